#include "FileFaults.h"
#include "TestEnv.h"

#include "core/database/CommitNumbers.h"
#include "core/database/DatabaseCheck.h"
#include "core/database/FileStates.h"
#include "core/database/OfflineDB.h"
#include "core/Sql.h"

#include <QFile>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

namespace {

// The file's states, oldest first.
QList<qint64> states()
{
    QList<qint64> out;
    for (const sql::Row& r : sql::query(QStringLiteral("SELECT state FROM file_states ORDER BY seq")))
        out << r.value(QStringLiteral("state")).toLongLong();
    return out;
}

QString customer(int id)
{
    return QStringLiteral("INSERT INTO customers (id, server_id, name) VALUES (%1, 'c%1', 'Customer %1')").arg(id);
}

// How many states were added since before, each once, the last of them
// the file's last state (-1 when not so). A commit made while the whole log
// is in the file drops the states before it: those are not counted, nor is
// the mark a file without states grows its first log from (0).
int added(const QList<qint64>& before, const QList<qint64>& after)
{
    const QSet<qint64> old(before.begin(), before.end());
    QList<qint64> added;
    for (qint64 state : after) {
        if (!old.contains(state) && state != 0)
            added << state;
    }
    if (QSet<qint64>(added.begin(), added.end()).size() != added.size())
        return -1;
    if (!added.isEmpty() && added.last() != after.last())
        return -1;
    return int(added.size());
}

} // namespace

// Every commit that changes a row gets a state of its own, whatever undid
// part of its transaction first and whichever connection of the process
// makes it.
class TestFileStates : public QObject {
    Q_OBJECT

private slots:
    void init() { TestEnv::freshDatabase(); }

    // Each script runs on the window's connection ("other:" on a second
    // connection numbered as a worker's); a statement marked "fails:" fails,
    // every other one goes through. It commits `commits` transactions that
    // change rows.
    void everyCommitGetsAStateOfItsOwn_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<int>("commits");
        QTest::newRow("after a whole rollback")
            << QStringList{"BEGIN", customer(1), "ROLLBACK", "BEGIN", customer(2), "COMMIT"} << 1;
        QTest::newRow("after a conflict rolled the whole transaction back")
            << QStringList{"BEGIN", customer(1),
                           "fails:INSERT OR ROLLBACK INTO customers (id, server_id, name) VALUES (9, 'c1', 'Again')",
                           "BEGIN",
                           customer(2), "COMMIT"}
            << 1;
        QTest::newRow("after a rollback to a savepoint (a booking inside a booking undone)")
            << QStringList{"BEGIN", "SAVEPOINT inner", customer(1), "ROLLBACK TO inner", "RELEASE inner", customer(2),
                           "COMMIT"}
            << 1;
        QTest::newRow("after a statement failing part-way")
            << QStringList{"BEGIN",
                           "fails:INSERT INTO customers (id, server_id, name) VALUES (1, 'same', 'A'), (2, 'same', 'B')",
                           customer(3), "COMMIT"}
            << 1;
        // A statement's own conflict clause is its trigger's too.
        for (const char* clause : {"REPLACE", "ABORT", "ROLLBACK", "FAIL"})
            QTest::addRow("INSERT OR %s after a booking inside a booking undone", clause)
                << QStringList{"BEGIN", customer(1), "SAVEPOINT inner", customer(2), "ROLLBACK TO inner",
                               "RELEASE inner", customer(3).replace("INSERT", QStringLiteral("INSERT OR ") + clause),
                               "COMMIT"}
                << 1;
        QTest::newRow("a statement behind a comment")
            << QStringList{customer(1), "-- a note\n" + customer(2)} << 2;
        QTest::newRow("a rollback to a savepoint behind a comment")
            << QStringList{"BEGIN", "SAVEPOINT inner", customer(1), "-- undone\nROLLBACK TO inner", "RELEASE inner",
                           customer(2), "COMMIT"}
            << 1;
        QTest::newRow("commits of two connections taking turns")
            << QStringList{customer(1), "other:" + customer(2), customer(3), "other:" + customer(4)} << 4;
    }

    void everyCommitGetsAStateOfItsOwn()
    {
        QFETCH(QStringList, script);
        QFETCH(int, commits);
        SQLite::Database other(OfflineDB::_getDatabasePath().toStdString(), SQLite::OPEN_READWRITE, 1000);
        FileStates::number(other);
        const QList<qint64> before = states();
        for (QString statement : std::as_const(script)) {
            const bool fails = statement.startsWith(QLatin1String("fails:"));
            if (fails)
                statement.remove(0, 6);
            try {
                if (statement.startsWith(QLatin1String("other:")))
                    other.exec(statement.mid(6).toStdString());
                else
                    sql::exec(statement);
                QVERIFY2(!fails, qPrintable(statement));
            } catch (const SQLite::Exception& e) {
                QVERIFY2(fails, e.what()); // a failing statement's transaction goes on
            }
        }
        QCOMPARE(added(before, states()), commits);
    }

    // A file without states (made before the numbering, or rewritten by
    // another program) pairs only with a log grown from a file without
    // states: one grown from it opens; one carrying a state of the file it
    // was written on is named, and neither is changed.
    void aFileWithoutStatesPairsOnlyWithALogGrownFromOne_data()
    {
        QTest::addColumn<bool>("grownFromIt");
        QTest::newRow("a log grown from the file without states") << true;
        QTest::newRow("a log of the file before it was rewritten without states") << false;
    }

    void aFileWithoutStatesPairsOnlyWithALogGrownFromOne()
    {
        QFETCH(bool, grownFromIt);
        const QString path = OfflineDB::_getDatabasePath();
        const QString rewritten = TestEnv::dir() + QStringLiteral("/rewritten.db");
        const auto withoutStates = [](const QString& file) {
            SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READWRITE);
            db.exec("DROP TABLE file_states");
        };
        FileFaults::newShopFile();
        if (grownFromIt)
            withoutStates(path);
        {
            SQLite::Database run = FileFaults::aRunToBeKilled();
            if (grownFromIt) {
                FileStates::createTable(run); // as the application's start makes it
                FileStates::number(run);
            }
            run.exec(customer(1).toStdString());
            if (!grownFromIt)
                run.exec("PRAGMA wal_checkpoint(TRUNCATE)"); // the file's states, the log's base
            // The log, killed before it is in the file.
            run.exec("BEGIN");
            for (int id = 2; id <= 200; ++id)
                run.exec(customer(id).toStdString());
            run.exec("COMMIT");
        }
        if (!grownFromIt) {
            FileFaults::copyFile(path, rewritten);
            withoutStates(rewritten);
            FileFaults::copyFile(rewritten, path);
        }
        const QByteArray log = [&] {
            QFile f(path + QStringLiteral("-wal"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        OfflineDB::resetForTests();
        OfflineDB::init();
        if (grownFromIt) {
            QCOMPARE(OfflineDB::state(), OfflineDB::State::Open);
            QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM customers")).toInt(), 200);
            return;
        }
        QCOMPARE(OfflineDB::state(), OfflineDB::State::Unusable);
        QCOMPARE(OfflineDB::problem().verdict, DatabaseCheck::Verdict::LogDisagrees);
        QFile f(path + QStringLiteral("-wal"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), log);
    }

    // The states a new log no longer grows from go among the file's past
    // ones, which keep those of its last commits (an earlier copy of a log is
    // told by them), dropped a stretch at a time: not every state since the
    // file was made.
    void aFileKeepsTheStatesOfItsLastCommits()
    {
        // A long-used file's thirty thousand states, the whole log in the file.
        sql::exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT coalesce(max(seq), 0) + 1 FROM file_states "
                                 "UNION ALL SELECT i + 1 FROM n WHERE i < 30000) "
                                 "INSERT INTO file_states (seq, state) SELECT i, 2 * i + 1 FROM n"));
        (void)sql::scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        sql::exec(customer(1));
        const sql::Row now = sql::queryOne(QStringLiteral("SELECT min(seq) AS first, max(seq) AS last FROM file_states"));
        QCOMPARE(now.value(QStringLiteral("first")).toLongLong(), 30000); // the state the log grows from
        QCOMPARE(now.value(QStringLiteral("last")).toLongLong(), 30001);
        const sql::Row past = sql::queryOne(QStringLiteral(
            "SELECT min(seq) AS first, max(seq) AS last, COUNT(*) AS kept, "
            "SUM(state = 2 * seq + 1) AS same FROM past_file_states"));
        const qint64 kept = past.value(QStringLiteral("kept")).toLongLong();
        QCOMPARE(past.value(QStringLiteral("last")).toLongLong(), 29999);
        QCOMPARE(past.value(QStringLiteral("last")).toLongLong() - past.value(QStringLiteral("first")).toLongLong() + 1, kept);
        QCOMPARE(past.value(QStringLiteral("same")).toLongLong(), kept);
        QVERIFY2(kept >= CommitNumbers::kPastStates && kept < CommitNumbers::kPastStates + 256, qPrintable(QString::number(kept)));
    }

    // SQLite refuses to replace a function while a statement of its
    // connection runs: a numbering that can't be set up whole is not set up
    // at all (no trigger calls a function that isn't the numbering's), and
    // says so.
    void aNumberingRefusedHalfwayLeavesNothing()
    {
        SQLite::Database connection(OfflineDB::_getDatabasePath().toStdString(), SQLite::OPEN_READWRITE, 1000);
        const auto other = [](sqlite3_context* c, int, sqlite3_value**) { sqlite3_result_int(c, 0); };
        QCOMPARE(sqlite3_create_function_v2(connection.getHandle(), "diru_number", 0, SQLITE_UTF8, nullptr, other,
                                            nullptr, nullptr, nullptr),
                 SQLITE_OK);
        SQLite::Statement running(connection, "SELECT id FROM customers UNION ALL SELECT 1");
        QVERIFY(running.executeStep());
        QVERIFY_THROWS_EXCEPTION(SQLite::Exception, FileStates::number(connection));
        running.reset();
        QCOMPARE(connection.execAndGet("SELECT COUNT(*) FROM temp.sqlite_master WHERE type = 'trigger'").getInt(), 0);
        connection.exec(customer(1).toStdString());
    }

    // A file may hold a table no trigger can follow (a virtual table, in a
    // file imported from elsewhere): the commits into the others are numbered.
    void aTableNoTriggerFollowsLeavesTheOthersNumbered()
    {
        sql::exec(QStringLiteral("CREATE VIRTUAL TABLE notes USING fts5(body)"));
        OfflineDB::resetForTests();
        OfflineDB::init();
        QCOMPARE(OfflineDB::state(), OfflineDB::State::Open);
        const QList<qint64> before = states();
        sql::exec(customer(1));
        sql::exec(customer(2));
        QCOMPARE(added(before, states()), 2);
    }
};

DIRU_TEST_MAIN(TestFileStates)
#include "tst_filestates.moc"
