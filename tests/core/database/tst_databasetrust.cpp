#include "FileFaults.h"
#include "TestEnv.h"

#include "core/Booking.h"
#include "core/database/DatabaseCheck.h"
#include "core/database/DatabaseWatch.h"
#include "core/database/OfflineDB.h"
#include "core/database/DatabaseVfs.h"
#include "core/database/PacedSync.h"
#include "core/Sql.h"
#include "core/database/WorkerDb.h"

#include <QApplication>
#include <QFile>
#include <QSignalSpy>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <mutex>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// SQLite's lock bytes on a database file (its unix VFS): a connection
// reading the file holds a read lock in the shared range.
constexpr off_t kSharedFirst = 0x40000000 + 2;
constexpr off_t kSharedSize = 510;

// Whether another process sees a read lock held on the file's shared range:
// a child asks the kernel, which answers for every process but the asker.
bool sharedLockSeenFromOutside(const QString& path)
{
    const QByteArray local = QFile::encodeName(path);
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(local.constData(), O_RDONLY);
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = kSharedFirst;
        probe.l_len = kSharedSize;
        const bool held = fd >= 0 && ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
        ::_exit(held ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A booking of one cash row, as the postings write it.
Outcome bookCash()
{
    return Booking::run([] {
        sql::exec(QStringLiteral("INSERT INTO cash_flow (id, server_id, branchId, cash_in, description) VALUES (1, 'f1', 1, 50, 'Sale')"));
        return Outcome{};
    });
}

int cashRows()
{
    return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cash_flow")).toInt();
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A whole copy of what run holds, file and log, as an export makes it.
void exportOf(SQLite::Database& run, const QString& to)
{
    SQLite::Database copy(to.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    sqlite3_backup* backup = sqlite3_backup_init(copy.getHandle(), "main", run.getHandle(), "main");
    QVERIFY(backup);
    QCOMPARE(sqlite3_backup_step(backup, -1), SQLITE_DONE);
    sqlite3_backup_finish(backup);
    copy.exec("PRAGMA journal_mode = DELETE");
}

// A run that rewrites rows in place (balances, cash), with the file copied
// and exported at its steps, and killed with its last commits in the log.
// The log it leaves grew from the file as the second complete checkpoint
// left it. Copies: "clean.db" (closed normally, before the run),
// "exported.db" (an export in the middle of the first log), "checkpointed.db"
// (the file alone after the second checkpoint), "exported-late.db" (an
// export in the middle of the log left behind).
void killedRunWithCopies()
{
    const QString path = OfflineDB::_getDatabasePath();
    FileFaults::newShopFile();
    {
        SQLite::Database run = FileFaults::aRunToBeKilled();
        run.exec("INSERT INTO customers (id, server_id, name, branchId, balance) VALUES (1, 'c1', 'Saffron buyer', 1, 0)");
        run.exec("INSERT INTO cash_in_hand (server_id, branchId, cash_in_hand) VALUES ('cash', 1, 100)");
        run.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        FileFaults::copyFile(path, QStringLiteral("clean.db"));
        // A credit sale of 859: the balance and its ledger row.
        run.exec("BEGIN");
        run.exec("UPDATE customers SET balance = 859 WHERE id = 1");
        run.exec("INSERT INTO customer_ledger (sno, server_id, branchId, customer_id, sales, balance) VALUES (1, 'l1', 1, 1, 859, 859)");
        run.exec("COMMIT");
        exportOf(run, QStringLiteral("exported.db"));
        run.exec("UPDATE cash_in_hand SET cash_in_hand = 150");
        run.exec("PRAGMA wal_checkpoint(PASSIVE)");
        run.exec("UPDATE cash_in_hand SET cash_in_hand = 200");
        run.exec("PRAGMA wal_checkpoint(PASSIVE)");
        FileFaults::copyFile(path, QStringLiteral("checkpointed.db"));
        // A cash sale, the first commit of a new log, and another.
        run.exec("UPDATE cash_in_hand SET cash_in_hand = 275");
        exportOf(run, QStringLiteral("exported-late.db"));
        run.exec("UPDATE customers SET balance = 800 WHERE id = 1");
    }
    QFile::remove(path + QStringLiteral("-shm"));
}

} // namespace

// Whether the database file is trusted: as SQLite reads it with its log at
// the start, and while running (damage met, the file moved away).
class TestDatabaseTrust : public QObject {
    Q_OBJECT

private slots:
    void init() { TestEnv::freshDatabase(); }

    // A power cut in the middle of a checkpoint tears the file alone; with
    // its log it is whole, and it opens with every booking.
    void aFileTornWithItsLogOpensWhole_data()
    {
        QTest::addColumn<int>("tear");
        QTest::newRow("half of the commit's pages") << int(FileFaults::Tear::HalfOfTheCommit);
        QTest::newRow("the header page only") << int(FileFaults::Tear::HeaderPageOnly);
        QTest::newRow("every other page") << int(FileFaults::Tear::EveryOtherPage);
    }

    void aFileTornWithItsLogOpensWhole()
    {
        QFETCH(int, tear);
        const QString path = OfflineDB::_getDatabasePath();
        FileFaults::commitIntoTheLog(3000);
        FileFaults::tear(FileFaults::Tear(tear));

        QVERIFY(DatabaseCheck::logLeftBehind(path));
        const std::atomic_bool stop{false};
        QVERIFY(DatabaseCheck::thorough(path, {}, stop).usable());
        TestEnv::startAgain();
        QVERIFY2(OfflineDB::state() == OfflineDB::State::Open, qPrintable(OfflineDB::problem().detail));
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM customers")).toInt(), 3000);
        QCOMPARE(sql::scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }

    // A log played into a file it was not written for (an older copy of the
    // file put back by hand beside the log of a killed run) is caught by the
    // check of the two together, and nothing is written into either.
    void aLogBesideAnOlderCopyDisagrees()
    {
        const QString path = OfflineDB::_getDatabasePath();
        FileFaults::olderCopyBesideTheLog(QStringLiteral("older.db"));
        QVERIFY(DatabaseCheck::logLeftBehind(path));
        QFile log(path + QStringLiteral("-wal"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray logBefore = log.readAll();
        log.close();

        const std::atomic_bool stop{false};
        const DatabaseCheck::Finding found = DatabaseCheck::thorough(path, {}, stop);
        QCOMPARE(int(found.verdict), int(DatabaseCheck::Verdict::LogDisagrees));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(log.readAll(), logBefore);
        QFile copy(QStringLiteral("older.db"));
        QFile file(path);
        QVERIFY(copy.open(QIODevice::ReadOnly) && file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), copy.readAll());

        // A sound file passes, saying how far it is as it goes, to the end.
        QVERIFY(QFile::remove(path + QStringLiteral("-wal")));
        std::mutex lock;
        int steps = 0;
        qint64 furthest = 0;
        qint64 whole = -1;
        QVERIFY(DatabaseCheck::thorough(path,
                                        [&](qint64 done, qint64 total) {
                                            const std::lock_guard<std::mutex> held(lock);
                                            ++steps;
                                            furthest = std::max(furthest, done);
                                            whole = total;
                                        },
                                        stop)
                    .usable());
        QVERIFY(steps > 2);
        QCOMPARE(furthest, whole);
    }

    // A file and log of an earlier version carry no states: a checkpoint cut
    // short is judged by SQLite's own check alone, as before, and opens.
    void aFileWithoutStatesIsJudgedByItsPages()
    {
        const QString path = OfflineDB::_getDatabasePath();
        FileFaults::newShopFile();
        {
            SQLite::Database older(path.toStdString(), SQLite::OPEN_READWRITE);
            older.exec("DROP TABLE file_states");
            older.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        }
        {
            SQLite::Database run = FileFaults::aRunToBeKilled();
            run.exec("BEGIN");
            for (int i = 1; i <= 2000; ++i)
                run.exec("INSERT INTO customers (id, server_id, name, branchId) VALUES (" + std::to_string(i) + ", 'c"
                         + std::to_string(i) + "', 'A customer with a name long enough to fill pages', 1)");
            run.exec("COMMIT");
        }
        FileFaults::tear(FileFaults::Tear::EveryOtherPage);
        const std::atomic_bool stop{false};
        QVERIFY(DatabaseCheck::thorough(path, {}, stop).usable());
        TestEnv::startAgain();
        QCOMPARE(OfflineDB::state(), OfflineDB::State::Open);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM customers")).toInt(), 2000);
    }

    // A log is read only into the state of the file it was written on: the
    // file as the log began, or any state the log passed through (a
    // checkpoint held back or cut short, an export taken meanwhile). A copy
    // of an earlier state put back beside it is named, also when the log
    // only rewrote rows in place, and neither is changed.
    void aLogIsReadOnlyIntoTheStateItWasWrittenOn_data()
    {
        QTest::addColumn<QString>("copy");
        QTest::addColumn<bool>("paired");
        QTest::newRow("the file as the run left it") << QString() << true;
        QTest::newRow("a copy of the file as the log began") << "checkpointed.db" << true;
        QTest::newRow("an export taken while the log grew") << "exported-late.db" << true;
        QTest::newRow("a backup of the file closed normally") << "clean.db" << false;
        QTest::newRow("an export taken in an earlier log") << "exported.db" << false;
    }

    void aLogIsReadOnlyIntoTheStateItWasWrittenOn()
    {
        QFETCH(QString, copy);
        QFETCH(bool, paired);
        const QString path = OfflineDB::_getDatabasePath();
        killedRunWithCopies();
        if (!copy.isEmpty())
            FileFaults::copyFile(copy, path);
        const QByteArray file = bytesOf(path);
        const QByteArray log = bytesOf(path + QStringLiteral("-wal"));
        QVERIFY(DatabaseCheck::logLeftBehind(path));
        const std::atomic_bool stop{false};
        const DatabaseCheck::Finding found = DatabaseCheck::thorough(path, {}, stop);
        TestEnv::startAgain();
        if (paired) {
            QVERIFY2(found.usable(), qPrintable(found.detail));
            QCOMPARE(OfflineDB::state(), OfflineDB::State::Open);
            QCOMPARE(sql::scalar(QStringLiteral("SELECT balance FROM customers WHERE id = 1")).toInt(), 800);
            QCOMPARE(sql::scalar(QStringLiteral("SELECT cash_in_hand FROM cash_in_hand")).toInt(), 275);
            return;
        }
        QCOMPARE(int(found.verdict), int(DatabaseCheck::Verdict::LogDisagrees));
        QCOMPARE(OfflineDB::state(), OfflineDB::State::Unusable);
        QCOMPARE(int(OfflineDB::problem().verdict), int(DatabaseCheck::Verdict::LogDisagrees));
        QCOMPARE(bytesOf(path), file);
        QCOMPARE(bytesOf(path + QStringLiteral("-wal")), log);
        // The pages alone would not tell: SQLite's own check of the pair passes.
        SQLite::Database pair(path.toStdString(), SQLite::OPEN_READONLY);
        QCOMPARE(QString::fromStdString(pair.execAndGet("PRAGMA integrity_check").getString()), QStringLiteral("ok"));
    }

    // The check says how far it is from its start, and within a large
    // table's check too, not only as each table's check ends.
    void theCheckSaysHowFarItIsWithinATable()
    {
        const QString path = TestEnv::dir() + QStringLiteral("/big.db");
        {
            SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec("CREATE TABLE lines (id INTEGER PRIMARY KEY, code INTEGER, name TEXT)");
            db.exec("CREATE INDEX lines_code ON lines (code)");
            db.exec("CREATE INDEX lines_name ON lines (name)");
            db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300000) "
                    "INSERT INTO lines SELECT i, i * 7 % 1000, 'line ' || i FROM n");
        }
        std::mutex lock;
        QList<qint64> told;
        qint64 whole = 0;
        const std::atomic_bool stop{false};
        QVERIFY(DatabaseCheck::thorough(path,
                                        [&](qint64 done, qint64 total) {
                                            const std::lock_guard<std::mutex> held(lock);
                                            told << done;
                                            whole = total;
                                        },
                                        stop)
                    .usable());
        QVERIFY(!told.isEmpty());
        QCOMPARE(told.first(), 0);
        QCOMPARE(told.last(), whole);
        // The table's check weighs its rows and index entries, the file's own
        // check its rows: anything else was told while one was under way.
        const QList<qint64> ends = {0, 300000, 900000, 1200000};
        QCOMPARE(whole, 1200000);
        QVERIFY2(std::any_of(told.begin(), told.end(), [&](qint64 done) { return !ends.contains(done); }),
                 qPrintable(QString::number(told.size())));
    }

    // A rollback journal beside the file goes only where SQLite would never
    // play it back (its header zeroed) and the file is in write-ahead
    // logging: a journal that may be hot stays byte for byte.
    void onlyAJournalThatIsNeverPlayedBackIsRemoved_data()
    {
        QTest::addColumn<bool>("zeroed");
        QTest::addColumn<bool>("walMode");
        QTest::addColumn<bool>("removed");
        QTest::newRow("zeroed, beside a file in write-ahead logging") << true << true << true;
        QTest::newRow("with a header, beside a file in write-ahead logging") << false << true << false;
        QTest::newRow("zeroed, beside a file with a rollback journal") << true << false << false;
    }

    void onlyAJournalThatIsNeverPlayedBackIsRemoved()
    {
        QFETCH(bool, zeroed);
        QFETCH(bool, walMode);
        QFETCH(bool, removed);
        const QString live = OfflineDB::_getDatabasePath();
        OfflineDB::close();
        OfflineDB::resetForTests();
        if (!walMode) {
            SQLite::Database db(QFile::encodeName(live).toStdString(), SQLite::OPEN_READWRITE);
            db.exec("PRAGMA journal_mode = DELETE");
        }
        // A journal's header begins with its magic number; SQLite zeroes it where it ends a transaction so.
        const QByteArray header = zeroed ? QByteArray(28, '\0') : QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8) + QByteArray(20, '\1');
        const QByteArray journal = header + QByteArray(4616 - 28, '\x33');
        {
            QFile f(live + QStringLiteral("-journal"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(journal);
        }
        DatabaseCheck::removeStaleJournal(live);
        QCOMPARE(!QFile::exists(live + QStringLiteral("-journal")), removed);
        if (!removed)
            QCOMPARE(bytesOf(live + QStringLiteral("-journal")), journal);
    }

    // Once a read meets damage, nothing more is written into the file: a
    // booking is refused whole with the reason, a write on a worker too, and
    // the window is told once.
    void damageMetWhileRunningStopsEveryWrite()
    {
        FileFaults::addCustomers(1, 3000);
        FileFaults::damageTheLastLeavesOf("customers", 5);
        QSignalSpy told(&DatabaseWatch::notifier(), &DatabaseWatch::Notifier::halted);
        QVERIFY_THROWS_EXCEPTION(SQLite::Exception, sql::query(QStringLiteral("SELECT * FROM customers ORDER BY name")));
        QCOMPARE(DatabaseWatch::halted(), DatabaseWatch::Halt::Damaged);

        const Outcome booked = bookCash();
        QVERIFY(!booked);
        QCOMPARE(booked.error(), DatabaseWatch::reason());
        QVERIFY_THROWS_EXCEPTION(SQLite::Exception, sql::exec(QStringLiteral("INSERT INTO transections (id, server_id, branchId) VALUES (1, 't1', 1)")));
        bool workerWrote = true;
        bool ended = false;
        QVERIFY(WorkerDb::start(
            [&workerWrote](const std::atomic_bool&) {
                try {
                    sql::exec(QStringLiteral("INSERT INTO cash_flow (id, server_id, branchId) VALUES (2, 'f2', 1)"));
                } catch (const std::exception&) {
                    workerWrote = false;
                }
            },
            [&ended] { ended = true; }, WorkerDb::Access::Writes));
        QTRY_VERIFY(ended);
        QVERIFY(!workerWrote);
        QCOMPARE(cashRows(), 0);
        QVERIFY_THROWS_EXCEPTION(SQLite::Exception, sql::query(QStringLiteral("SELECT * FROM customers ORDER BY name")));
        QTRY_COMPARE(told.size(), 1);
        QTest::qWait(50);
        QCOMPARE(told.size(), 1);

        // Opened again, the same file stays refused for writes; another file is trusted afresh.
        OfflineDB::close();
        OfflineDB::reopen();
        QVERIFY(!bookCash());
        TestEnv::freshDatabase();
        QCOMPARE(DatabaseWatch::halted(), DatabaseWatch::Halt::None);
        QVERIFY(bookCash());
    }

    // A booking is "saved" only when the file at the database's path holds
    // it: into a file removed or moved away, it is refused, and so is every
    // write after it.
    void aBookingIntoAFileNoLongerThereIsRefused_data()
    {
        QTest::addColumn<bool>("removed");
        QTest::newRow("the file removed") << true;
        QTest::newRow("the file moved away") << false;
    }

    void aBookingIntoAFileNoLongerThereIsRefused()
    {
        QFETCH(bool, removed);
        const QString path = OfflineDB::_getDatabasePath();
        QVERIFY(bookCash());
        sql::exec(QStringLiteral("DELETE FROM cash_flow"));
        if (removed) {
            QVERIFY(QFile::remove(path));
        } else {
            QVERIFY(QFile::rename(path, QStringLiteral("moved.db")));
        }
        const Outcome booked = bookCash();
        QVERIFY(!booked);
        QCOMPARE(DatabaseWatch::halted(), DatabaseWatch::Halt::Moved);
        QCOMPARE(booked.error(), DatabaseWatch::reason());
        QCOMPARE(cashRows(), 0);
        QVERIFY(!bookCash());
    }

    // The paced sync's descriptor of one file is never closed while a
    // connection has that file open: syncing another file keeps the first
    // file's locks, which SQLite holds on it, in place.
    void theLocksOfOneFileOutliveAnotherFilesSync()
    {
        const QString first = TestEnv::dir() + QStringLiteral("/first.db");
        const QString second = TestEnv::dir() + QStringLiteral("/second.db");
        SQLite::Database reader(first.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, 1000,
                                DatabaseVfs::name());
        reader.exec("PRAGMA journal_mode = WAL");
        reader.exec("CREATE TABLE t (x)");
        reader.exec("INSERT INTO t VALUES (1)");
        reader.exec("BEGIN");
        QCOMPARE(reader.execAndGet("SELECT COUNT(*) FROM t").getInt(), 1);
        QVERIFY(sharedLockSeenFromOutside(first));
        for (const QString& path : {first, second}) {
            SQLite::Database writer(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, 1000,
                                    DatabaseVfs::name());
            writer.exec("PRAGMA journal_mode = WAL");
            writer.exec("CREATE TABLE IF NOT EXISTS u (x)");
            writer.exec("INSERT INTO u VALUES (1)");
            writer.exec("PRAGMA wal_checkpoint(PASSIVE)");
        }
        QVERIFY(sharedLockSeenFromOutside(first));
        reader.exec("COMMIT");
    }
};

DIRU_TEST_MAIN(TestDatabaseTrust)
#include "tst_databasetrust.moc"
