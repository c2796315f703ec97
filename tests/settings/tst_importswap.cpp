#include "FileFaults.h"
#include "PrivateHome.h"
#include "TestEnv.h"

#include "core/database/DatabaseCheck.h"
#include "core/database/DatabaseWatch.h"
#include "core/database/MovedFile.h"
#include "core/database/OfflineDB.h"
#include "core/Sql.h"
#include "settings/DatabaseFiles.h"
#include "settings/ui/DatabaseImportFlow.h"
#include "settings/ui/DatabaseProblem.h"
#include "core/TextRuns.h"
#include "i18n/I18n.h"
#include "widgets/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QAbstractButton>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include <SQLiteCpp/Database.h>

#include <cstdio>

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A database of the application holding one customer, as an export leaves it.
QString goodCopy(const QString& name, const QString& customer)
{
    const QString path = TestEnv::dir() + QLatin1Char('/') + name;
    sql::exec(QStringLiteral("DELETE FROM customers"));
    sql::exec(QStringLiteral("INSERT INTO customers (id, server_id, branchId, name) VALUES (1, 's1', 7, ?)"), {customer});
    if (!DatabaseFiles::exportTo(path))
        return {};
    return path;
}

void answer(const QString& open)
{
    Dialogs::Answers a;
    a.openFile = [open](const QString&, const QString&) { return open; };
    a.confirm = [](const QString&, const QString&) { return true; };
    Dialogs::setTestAnswers(a);
}

// Renames as the system does, but the one from `from` (any, when empty) to `to` fails.
DatabaseFiles::Renamer failingAt(const QString& failingFrom, const QString& failingTo)
{
    return [failingFrom, failingTo](const QString& from, const QString& to) -> Outcome {
        if (to == failingTo && (failingFrom.isEmpty() || from == failingFrom))
            return Failure{QStringLiteral("no room on the disk")};
        if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
            return Failure{QStringLiteral("rename failed")};
        return {};
    };
}

// Customers whose last leaves a disk fault overwrote.
void damagedCustomers()
{
    FileFaults::addCustomers(10, 3000);
    FileFaults::damageTheLastLeavesOf("customers", 5);
}

// A read meets the damage while running: nothing more is written.
void meetTheDamage()
{
    QVERIFY_THROWS_EXCEPTION(std::exception, sql::query(QStringLiteral("SELECT * FROM customers ORDER BY name")));
    QCOMPARE(DatabaseWatch::halted(), DatabaseWatch::Halt::Damaged);
}

QString liveName()
{
    return QStringLiteral("Amina");
}

} // namespace

// The import's swap of the live file: a file that can't be trusted is kept
// aside whole, a swap that fails gives the old file its place back, and the
// copies run away from the window.
class TestImportSwap : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        TestEnv::freshDatabase();
        Dialogs::clearTestAnswers();
    }
    void cleanup()
    {
        Dialogs::clearTestAnswers();
        DatabaseFiles::setRenameForTests({});
    }

    // Damage met while running: the import keeps the damaged file aside as
    // it was (not as a backup copy of it), and the shop goes on in the new one.
    void damageMetWhileRunningIsKeptAsideByTheImport()
    {
        const QString live = OfflineDB::_getDatabasePath();
        const QString good = goodCopy(QStringLiteral("good.db"), QStringLiteral("Zarmina"));
        damagedCustomers();
        meetTheDamage();
        const QByteArray damaged = bytesOf(live);

        answer(good);
        const DatabaseImportFlow::Result r = DatabaseImportFlow::run(nullptr);
        QCOMPARE(int(r.outcome), int(DatabaseImportFlow::Outcome::Imported));
        QCOMPARE(r.damagedKeptAs, live + QStringLiteral(".damaged"));
        QCOMPARE(bytesOf(live + QStringLiteral(".damaged")), damaged);
        QVERIFY(!QFile::exists(DatabaseFiles::backupPath()));
        QCOMPARE(DatabaseWatch::halted(), DatabaseWatch::Halt::None);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT name FROM customers")).toString(), QStringLiteral("Zarmina"));
    }

    // The warning that damage stops the bookings is not closed by the Enter
    // of the next sale keyed on: only by its button.
    void theHaltedWarningOutlastsTheNextSalesEnter()
    {
        damagedCustomers();
        meetTheDamage();
        bool stayed = false;
        QTimer::singleShot(500, [&stayed] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Return);
            stayed = box->isVisible();
            box->buttons().first()->click();
        });
        DatabaseProblem::tellHalted(nullptr);
        QVERIFY(stayed);
    }

    // All or nothing: when the new file can't be put in place, or the old
    // one can't be moved aside whole, the old file (its log with it) is where
    // it was, and the shop never ends on an empty database.
    void aFailedSwapGivesTheOldFileItsPlaceBack_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<QString>("failingFrom"); // after the live path; "*": any rename
        QTest::addColumn<QString>("failingTo");   // after the live path
        QTest::newRow("a sound file, the new one not put in place") << false << ".import" << "";
        QTest::newRow("a damaged file, the new one not put in place") << true << ".import" << "";
        QTest::newRow("a damaged file whose log can't be moved") << true << "*" << ".damaged-wal";
        QTest::newRow("a damaged file that can't be put back either") << true << "*" << "";
    }

    void aFailedSwapGivesTheOldFileItsPlaceBack()
    {
        QFETCH(bool, damaged);
        QFETCH(QString, failingFrom);
        QFETCH(QString, failingTo);
        const QString live = OfflineDB::_getDatabasePath();
        const QString other = goodCopy(QStringLiteral("other.db"), QStringLiteral("Zarmina"));
        sql::exec(QStringLiteral("UPDATE customers SET name = ?"), {liveName()});
        if (damaged) {
            // Damage met while running, a booking before it still only in the log.
            damagedCustomers();
            sql::exec(QStringLiteral("INSERT INTO cash_flow (id, server_id, branchId, cash_in) VALUES (1, 'f1', 7, 50)"));
            meetTheDamage();
        }
        const QByteArray fileBefore = bytesOf(live);
        const QByteArray logBefore = bytesOf(live + QStringLiteral("-wal"));
        DatabaseFiles::setRenameForTests(
            failingAt(failingFrom == QLatin1String("*") ? QString() : live + failingFrom, live + failingTo));
        const auto refused = DatabaseFiles::importFrom(other);
        QVERIFY(!refused);
        QVERIFY2(refused.error().contains(QStringLiteral("no room on the disk")), qPrintable(refused.error()));
        const bool putBack = failingFrom != QLatin1String("*") || !failingTo.isEmpty();
        if (!putBack) {
            // Kept aside whole, said where; no empty shop made in its place.
            QVERIFY2(refused.error().contains(live + QStringLiteral(".damaged")), qPrintable(refused.error()));
            QVERIFY(!QFile::exists(live));
            QVERIFY(OfflineDB::state() != OfflineDB::State::Open);
            QCOMPARE(bytesOf(live + QStringLiteral(".damaged")), fileBefore);
            QCOMPARE(bytesOf(live + QStringLiteral(".damaged-wal")), logBefore);
            return;
        }
        if (damaged) {
            QVERIFY(logBefore.size() > 32);
            QCOMPARE(bytesOf(live), fileBefore);
            QCOMPARE(bytesOf(live + QStringLiteral("-wal")), logBefore);
            QVERIFY(!QFile::exists(live + QStringLiteral(".damaged")));
            QCOMPARE(DatabaseWatch::halted(), DatabaseWatch::Halt::Damaged); // still nothing written into it
        } else {
            QCOMPARE(OfflineDB::state(), OfflineDB::State::Open);
            QCOMPARE(sql::scalar(QStringLiteral("SELECT name FROM customers")).toString(), liveName());
        }
        // A second try, the disk mended, replaces the old file as a first would have.
        DatabaseFiles::setRenameForTests({});
        const auto imported = DatabaseFiles::importFrom(other);
        QVERIFY2(imported, qPrintable(imported.error()));
        QCOMPARE(sql::scalar(QStringLiteral("SELECT name FROM customers")).toString(), QStringLiteral("Zarmina"));
        if (damaged) {
            QCOMPARE(bytesOf(live + QStringLiteral(".damaged")), fileBefore);
            QCOMPARE(bytesOf(live + QStringLiteral(".damaged-wal")), logBefore);
        } else {
            QCOMPARE(SQLite::Database(QFile::encodeName(DatabaseFiles::backupPath()).toStdString())
                         .execAndGet("SELECT name FROM customers")
                         .getString(),
                     liveName().toStdString());
        }
    }

    // A file refused for its log (an older copy put back beside a later
    // log) moves aside first, its log last: Restore Backup cut short at any
    // rename (a power cut) leaves at the name a log without its file, which
    // is refused, or nothing; never the refused file without its log, which
    // would open. The pair stays whole, at the name or aside.
    void aMoveAsideCutShortLeavesNothingThatOpens_data()
    {
        QTest::addColumn<int>("renames");
        QTest::newRow("cut after the file") << 1;
        QTest::newRow("cut after the file and the index") << 2;
        QTest::newRow("cut after the file, the index and the log") << 3;
    }

    void aMoveAsideCutShortLeavesNothingThatOpens()
    {
        QFETCH(int, renames);
        const QString live = OfflineDB::_getDatabasePath();
        const QString other = goodCopy(QStringLiteral("other.db"), QStringLiteral("Zarmina"));
        FileFaults::olderCopyBesideTheLog(TestEnv::dir() + QStringLiteral("/older.db"));
        OfflineDB::resetForTests();
        OfflineDB::init();
        QCOMPARE(OfflineDB::problem().verdict, DatabaseCheck::Verdict::LogDisagrees);
        {
            // The log's index, as the killed run left it (the check leaves it as it was).
            QFile index(live + QStringLiteral("-shm"));
            QVERIFY(index.open(QIODevice::WriteOnly));
            index.write(QByteArray(32768, '\0'));
        }
        const QByteArray file = bytesOf(live);
        const QByteArray log = bytesOf(live + QStringLiteral("-wal"));
        int done = 0;
        DatabaseFiles::setRenameForTests([&done, renames](const QString& from, const QString& to) -> Outcome {
            if (done == renames)
                return Failure{QStringLiteral("the power went")};
            ++done;
            if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
                return Failure{QStringLiteral("rename failed")};
            return {};
        });
        QVERIFY(!DatabaseFiles::importFrom(other));
        QCOMPARE(done, renames);
        const DatabaseCheck::Finding atTheName = DatabaseCheck::contents(live);
        if (QFile::exists(live + QStringLiteral("-wal")))
            QCOMPARE(atTheName.verdict, DatabaseCheck::Verdict::LogWithoutFile);
        QVERIFY(!QFile::exists(live));
        const QString aside = live + QStringLiteral(".mismatched");
        QCOMPARE(bytesOf(aside), file);
        QCOMPARE(bytesOf(QFile::exists(live + QStringLiteral("-wal")) ? live + QStringLiteral("-wal") : aside + QStringLiteral("-wal")),
                 log);
    }

    // The file removed while running: Export Database still writes every
    // saved booking, from what the application holds; Import Database then
    // puts a file in its place and the shop goes on.
    void aFileNoLongerAtItsNameIsExportedAndReplaced()
    {
        const QString live = OfflineDB::_getDatabasePath();
        const QString other = goodCopy(QStringLiteral("other.db"), QStringLiteral("Zarmina"));
        sql::exec(QStringLiteral("UPDATE customers SET name = ?"), {liveName()});
        QVERIFY(QFile::remove(live));
        QCOMPARE(DatabaseWatch::check(), DatabaseWatch::Standing::Halted);
        QCOMPARE(DatabaseWatch::halted(), DatabaseWatch::Halt::Moved);
        const QString saved = TestEnv::dir() + QStringLiteral("/saved.db");
        QVERIFY(DatabaseFiles::canExport());
        const Outcome exported = DatabaseFiles::exportTo(saved);
        QVERIFY2(exported, qPrintable(exported.error()));
        QCOMPARE(SQLite::Database(QFile::encodeName(saved).toStdString()).execAndGet("SELECT name FROM customers").getString(),
                 liveName().toStdString());
        const auto imported = DatabaseFiles::importFrom(saved);
        QVERIFY2(imported, qPrintable(imported.error()));
        QCOMPARE(DatabaseWatch::halted(), DatabaseWatch::Halt::None);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT name FROM customers")).toString(), liveName());
        QVERIFY(sql::exec(QStringLiteral("INSERT INTO cash_flow (id, server_id, branchId, cash_in) VALUES (2, 'f2', 7, 5)")) == 1);
    }

    // Another file put at the log's name: nothing opens the name, but Export
    // Database writes every saved booking from what the application holds,
    // and the file put there stays as it was put.
    void anotherFileAtTheLogsNameStillExports()
    {
        const QString live = OfflineDB::_getDatabasePath();
        sql::exec(QStringLiteral("INSERT INTO cash_flow (id, server_id, branchId, cash_in) VALUES (1, 'f1', 7, 50)"));
        QVERIFY(QFile::remove(live + QStringLiteral("-wal")));
        const QByteArray put("another program's log");
        QFile log(live + QStringLiteral("-wal"));
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write(put);
        log.close();
        QTRY_COMPARE(DatabaseWatch::halted(), DatabaseWatch::Halt::LogReplaced);
        const QString saved = TestEnv::dir() + QStringLiteral("/saved.db");
        const Outcome exported = DatabaseFiles::exportTo(saved);
        QVERIFY2(exported, qPrintable(exported.error()));
        QCOMPARE(SQLite::Database(QFile::encodeName(saved).toStdString()).execAndGet("SELECT COUNT(*) FROM cash_flow").getInt(), 1);
        QCOMPARE(bytesOf(live + QStringLiteral("-wal")), put);
    }

    // With the database's folder gone, what was saved is copied into the
    // user's documents: once there is a folder again to put a file in,
    // Restore Backup's file dialog opens there.
    void restoreBackupLooksWhereTheCopyWasKept()
    {
        const PrivateHome home;
        sql::exec(QStringLiteral("INSERT INTO cash_flow (id, server_id, branchId, cash_in) VALUES (1, 'f1', 7, 50)"));
        QVERIFY(QDir(TestEnv::dir()).removeRecursively());
        QCOMPARE(DatabaseWatch::check(), DatabaseWatch::Standing::Halted);
        const std::optional<MovedFile::Kept> kept = MovedFile::keep();
        QVERIFY(kept && !kept->copy.isEmpty());
        QVERIFY2(kept->copy.startsWith(home.path()), qPrintable(kept->copy));
        QVERIFY(QDir().mkpath(TestEnv::dir()));
        QString looked;
        Dialogs::Answers a;
        a.openFile = [&looked](const QString&, const QString& folder) {
            looked = folder;
            return QString();
        };
        Dialogs::setTestAnswers(a);
        (void)DatabaseImportFlow::run(nullptr);
        QCOMPARE(looked, QFileInfo(kept->copy).absolutePath());
    }

    // What the window is told once the file has left its name: where every
    // saved booking is, and the name a moved file must go back to.
    void theWindowIsToldWhereTheBookingsAre_data()
    {
        QTest::addColumn<bool>("removed");
        QTest::newRow("moved away") << false;
        QTest::newRow("removed") << true;
    }

    void theWindowIsToldWhereTheBookingsAre()
    {
        QFETCH(bool, removed);
        const QString live = OfflineDB::_getDatabasePath();
        const QString moved = TestEnv::dir() + QStringLiteral("/moved.db");
        sql::exec(QStringLiteral("INSERT INTO cash_flow (id, server_id, branchId, cash_in) VALUES (1, 'f1', 7, 50)"));
        QVERIFY(removed ? QFile::remove(live) : QFile::rename(live, moved));
        QCOMPARE(DatabaseWatch::check(), DatabaseWatch::Standing::Halted);
        QStringList told;
        Dialogs::Answers a;
        a.inform = [&told](const QString&, const QString& body) { told << body; };
        Dialogs::setTestAnswers(a);
        DatabaseProblem::tellHalted(nullptr);
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().contains(isolatedPath(live)), qPrintable(told.first()));
        if (removed) {
            const QStringList copies = QDir(TestEnv::dir()).entryList({QStringLiteral("dirudirevu.db.recovered-*")});
            QCOMPARE(copies.size(), 1);
            QCOMPARE(told.first(), tk("database_halted_moved_copied").arg(isolatedPath(live), isolatedPath(TestEnv::dir() + QLatin1Char('/') + copies.first())));
        } else {
            QCOMPARE(told.first(), tk("database_halted_moved_folded").arg(isolatedPath(live), isolatedPath(moved)));
        }
    }

    // The chosen file is copied and checked away from the window: it goes on
    // drawing and answering meanwhile.
    void theWindowStaysLiveWhileTheChosenFileIsCopied()
    {
        {
            const QString big = TestEnv::dir() + QStringLiteral("/big.db");
            SQLite::Database db(QFile::encodeName(big).toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec("CREATE TABLE customers (id BIGINT, name TEXT, picture BLOB)");
            db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                    "INSERT INTO customers SELECT i, 'c' || i, randomblob(200000) FROM n");
            answer(big);
        }
        int ticks = 0;
        QTimer ticking;
        QObject::connect(&ticking, &QTimer::timeout, [&ticks] { ++ticks; });
        ticking.start(5);
        const DatabaseImportFlow::Result r = DatabaseImportFlow::run(nullptr);
        ticking.stop();
        QCOMPARE(int(r.outcome), int(DatabaseImportFlow::Outcome::Imported));
        QVERIFY2(ticks > 0, "the window's loop stood still while the file was copied");
    }
};

DIRU_TEST_MAIN(TestImportSwap)
#include "tst_importswap.moc"
