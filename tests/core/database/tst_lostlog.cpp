#include "CashSales.h"
#include "KilledChild.h"
#include "TestEnv.h"

#include "core/Booking.h"
#include "core/database/DatabaseCheck.h"
#include "core/database/DatabaseVfs.h"
#include "core/database/DatabaseWatch.h"
#include "core/database/FileId.h"
#include "core/database/SecondNames.h"
#include "core/database/MovedFile.h"
#include "core/database/OfflineDB.h"
#include "core/database/WorkerDb.h"
#include "core/Sql.h"
#include "core/Wording.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>
#include <cerrno>
#include <optional>

using namespace CashSales;

namespace {

QString logOf(const QString& path)
{
    return path + QStringLiteral("-wal");
}

QString indexOf(const QString& path)
{
    return path + QStringLiteral("-shm");
}

QString secondNamesOf(const QString& path)
{
    return path + QStringLiteral("-held");
}

// The sales the files at the database's name hold, read as the next start
// reads them (the file with the log beside it), by another connection.
int salesAtTheName()
{
    SQLite::Database db(QFile::encodeName(OfflineDB::_getDatabasePath()).toStdString(), SQLite::OPEN_READONLY);
    return salesOf(db);
}

// The sales of the file alone, as it lies on disk.
int salesInTheFileAlone()
{
    SQLite::Database db = DatabaseCheck::openAsIs(OfflineDB::_getDatabasePath());
    return salesOf(db);
}

// Removes the log, its index, or their second names, as a clean-up tool would.
void removeSides(const QString& which)
{
    const QString path = OfflineDB::_getDatabasePath();
    if (which.contains(QLatin1String("held")))
        QVERIFY(QDir(secondNamesOf(path)).removeRecursively());
    if (which.contains(QLatin1String("log")))
        QVERIFY(QFile::remove(logOf(path)));
    if (which.contains(QLatin1String("index")))
        QVERIFY(QFile::remove(indexOf(path)));
}

// As on a file system that takes no hard links, while it lives.
struct NoLinks {
    NoLinks()
    {
        SecondNames::setLinkForTests([](const char*, const char*) { return EPERM; });
    }
    ~NoLinks() { SecondNames::setLinkForTests({}); }
};

// Another program with the database open (to the application's child, this
// test's own process is another program), reading or not. A read is begun
// while the log is empty and held open until it ends, so that no checkpoint
// gets past it. Like a program that only reads, it checkpoints nothing at
// its close.
class AnotherProgram {
public:
    AnotherProgram(const QString& path, bool reading)
        : m_db(QFile::encodeName(path).toStdString(), SQLite::OPEN_READWRITE)
    {
        sqlite3_db_config(m_db.getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        m_db.exec("BEGIN");
        (void)salesOf(m_db);
        if (!reading)
            m_db.exec("COMMIT");
    }
    ~AnotherProgram() { m_db.tryExec("COMMIT"); }

private:
    SQLite::Database m_db;
};

// The shop's file closed with a sale in it; another program with it open
// (reading or not) or none; a child running slot until its marker, killed;
// the file opened again as the next start opens it.
void runAChildKilled(const QString& slot, std::optional<bool> anotherReading)
{
    QVERIFY(sell(1)); // the shop's tables are in the file before the read begins
    OfflineDB::close();
    std::optional<AnotherProgram> other;
    if (anotherReading)
        other.emplace(OfflineDB::_getDatabasePath(), *anotherReading);
    const std::unique_ptr<QProcess> child = KilledChild::startUntilMarker(slot);
    QVERIFY(child);
    child->kill();
    child->waitForFinished();
    other.reset();
    TestEnv::startAgain();
}

} // namespace

// The log the window's connection writes (or its index) removed by hand, or
// written over, while the application runs.
class TestLostLog : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        if (!KilledChild::isChild())
            TestEnv::freshDatabase();
    }

    // Two sales, the log (or index) removed within a moment of the second's
    // "saved", and the process killed at once or a little later (its window
    // live meanwhile), or after a sale that came at once and a second
    // removal: every sale said "saved" is at the database's name at the next
    // start, and the cashier was refused none of them.
    void everySaleSaidSavedOutlivesAKill_data()
    {
        QTest::addColumn<QString>("removed");
        QTest::addColumn<int>("killAfterMs");
        QTest::addColumn<bool>("saleBetween");
        QTest::newRow("the log, killed at once") << "log" << 0 << false;
        QTest::newRow("the log and its index, killed at once") << "log index" << 0 << false;
        QTest::newRow("the index, killed at once") << "index" << 0 << false;
        QTest::newRow("the log, killed 100 ms later") << "log" << 100 << false;
        QTest::newRow("the log, killed 400 ms later") << "log" << 400 << false;
        QTest::newRow("the log and its index, killed 2 s later") << "log index" << 2000 << false;
        QTest::newRow("the log, a sale at once, the log again, killed") << "log" << 0 << true;
        QTest::newRow("the log and its index, a sale at once, again, killed") << "log index" << 0 << true;
    }

    void everySaleSaidSavedOutlivesAKill()
    {
        if (KilledChild::isChild())
            QSKIP("the parent's test");
        QFETCH(QString, removed);
        QFETCH(int, killAfterMs);
        QFETCH(bool, saleBetween);
        writeBytes(TestEnv::dir() + QStringLiteral("/how"), (removed + (saleBetween ? " sale between" : "")).toUtf8());
        writeBytes(TestEnv::dir() + QStringLiteral("/wait"), QByteArray::number(killAfterMs));
        OfflineDB::close();
        QVERIFY(KilledChild::killAtMarker(QStringLiteral("aRunWhoseLogIsRemoved")));
        const QList<QByteArray> said = bytesOf(TestEnv::dir() + QStringLiteral("/said")).split('\n');
        const int saved = said.count(QByteArrayLiteral("saved"));
        QCOMPARE(said.count(QByteArrayLiteral("refused")), 0);
        QCOMPARE(saved, saleBetween ? 3 : 2);
        QCOMPARE(OfflineDB::state(), OfflineDB::State::Open);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cash_flow WHERE description = 'Sale'")).toInt(), saved);
    }

    // Runs only in the child of everySaleSaidSavedOutlivesAKill.
    void aRunWhoseLogIsRemoved()
    {
        if (!KilledChild::isChild())
            QSKIP("runs in the child process only");
        KilledChild::open();
        const QString how = QString::fromUtf8(bytesOf(KilledChild::parentsFolder() + QStringLiteral("/how")));
        QFile said(KilledChild::parentsFolder() + QStringLiteral("/said"));
        QVERIFY(said.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered));
        const auto sellAndSay = [&said](int number) { said.write(sell(number) ? "saved\n" : "refused\n"); };
        sellAndSay(1);
        sellAndSay(2);
        removeSides(how);
        if (how.endsWith(QLatin1String("sale between"))) {
            sellAndSay(3);
            removeSides(how);
        }
        QTest::qWait(bytesOf(KilledChild::parentsFolder() + QStringLiteral("/wait")).toInt());
        KilledChild::markAndWait();
    }

    // What one act on the shop's files takes of the log: its bytes written
    // over in place by an earlier copy of it (as a file-sync tool putting a
    // version back does), cut to nothing in place, every name of it removed
    // in one command (its second names with it), or its name removed where
    // the file system takes no links. Then the run is killed at once, or a
    // second later, or closes normally; another program reads the file
    // throughout, or nothing does; a sale is tried after the act unless the
    // kill comes at once. Every sale said "saved" is in the file after the
    // next start.
    void everySaleSaidSavedOutlivesWhatIsDoneToTheLog_data()
    {
        QTest::addColumn<QString>("act");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("reading");
        for (const char* act : {"written over", "cut to nothing", "every name removed", "removed without links"}) {
            for (const char* end : {"killed at once", "killed a second later", "closed"}) {
                for (const bool reading : {false, true}) {
                    QTest::addRow("%s, %s%s", act, end, reading ? ", another program reading" : "")
                        << QString::fromLatin1(act) << QString::fromLatin1(end) << reading;
                }
            }
        }
    }

    void everySaleSaidSavedOutlivesWhatIsDoneToTheLog()
    {
        if (KilledChild::isChild())
            QSKIP("the parent's test");
        QFETCH(QString, act);
        QFETCH(QString, end);
        QFETCH(bool, reading);
        writeBytes(TestEnv::dir() + QStringLiteral("/how"), (act + QLatin1Char('\n') + end).toUtf8());
        runAChildKilled(QStringLiteral("aRunWhoseLogIsTakenAway"), reading ? std::optional<bool>(true) : std::nullopt);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(OfflineDB::state(), OfflineDB::State::Open);
        const QList<QByteArray> said = bytesOf(TestEnv::dir() + QStringLiteral("/said")).split('\n');
        QVERIFY(said.count(QByteArrayLiteral("saved")) >= 3);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cash_flow WHERE description = 'Sale'")).toInt(),
                 1 + said.count(QByteArrayLiteral("saved")));
    }

    // A run on a file system without links killed after its sale was folded
    // into the file; another program then opens the file, writes and closes
    // (folding the log in and removing it, as SQLite does): the next start
    // leaves the file as that program left it, the log's copy not played
    // over it, with every sale and every row of the other program.
    void aCopyIsNotPlayedOverAFileThatWentOnWithoutIt()
    {
        if (KilledChild::isChild())
            QSKIP("the parent's test");
        const QString path = OfflineDB::_getDatabasePath();
        QVERIFY(sell(1));
        OfflineDB::close();
        const std::unique_ptr<QProcess> child = KilledChild::startUntilMarker(QStringLiteral("aRunKilledOnceItsSaleIsInTheFile"));
        QVERIFY(child);
        child->kill();
        child->waitForFinished();
        QVERIFY(bytesOf(logOf(path)).size() > 32);
        {
            SQLite::Database other(QFile::encodeName(path).toStdString(), SQLite::OPEN_READWRITE, 1000, "unix");
            other.exec("UPDATE cash_flow SET cash_in = cash_in + 1");
            other.exec("INSERT INTO cash_flow (id, server_id, branchId, cash_in, description) VALUES (100, 'other', 1, 5, 'Other')");
        }
        QVERIFY(!QFileInfo::exists(logOf(path)));
        TestEnv::startAgain();
        QCOMPARE(OfflineDB::state(), OfflineDB::State::Open);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cash_flow WHERE description = 'Sale'")).toInt(), 2);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cash_flow WHERE description = 'Other'")).toInt(), 1);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT SUM(cash_in) FROM cash_flow WHERE description = 'Sale'")).toInt(), 2 * 860);
        QCOMPARE(sql::scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }

    // Runs only in the child of aCopyIsNotPlayedOverAFileThatWentOnWithoutIt.
    void aRunKilledOnceItsSaleIsInTheFile()
    {
        if (!KilledChild::isChild())
            QSKIP("runs in the child process only");
        const NoLinks noLinks;
        KilledChild::open();
        QVERIFY(sell(2));
        QTRY_VERIFY(DatabaseVfs::logInFile(OfflineDB::handle().getHandle()));
        KilledChild::markAndWait();
    }

    // Runs only in the child of everySaleSaidSavedOutlivesWhatIsDoneToTheLog.
    void aRunWhoseLogIsTakenAway()
    {
        if (!KilledChild::isChild())
            QSKIP("runs in the child process only");
        const QStringList how = QString::fromUtf8(bytesOf(KilledChild::parentsFolder() + QStringLiteral("/how"))).split(QLatin1Char('\n'));
        const QString act = how.value(0);
        const QString end = how.value(1);
        std::optional<NoLinks> noLinks;
        if (act == QLatin1String("removed without links"))
            noLinks.emplace();
        KilledChild::open();
        const QString path = OfflineDB::_getDatabasePath();
        QFile said(KilledChild::parentsFolder() + QStringLiteral("/said"));
        QVERIFY(said.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered));
        const auto sellAndSay = [&said](int number) { said.write(sell(number) ? "saved\n" : "refused\n"); };
        sellAndSay(2);
        const QByteArray earlier = bytesOf(logOf(path));
        sellAndSay(3);
        sellAndSay(4);
        if (act == QLatin1String("written over")) {
            writeBytes(logOf(path), earlier);
        } else if (act == QLatin1String("cut to nothing")) {
            writeBytes(logOf(path), {});
        } else if (act == QLatin1String("every name removed")) {
            removeSides(QStringLiteral("log index held"));
        } else {
            removeSides(QStringLiteral("log"));
        }
        // Killed at once: nothing of the application has looked at the names since.
        if (end != QLatin1String("killed at once"))
            sellAndSay(5);
        if (end == QLatin1String("killed a second later"))
            QTest::qWait(1000);
        else if (end == QLatin1String("closed"))
            OfflineDB::close();
        KilledChild::markAndWait();
    }

    // The log, its index or their second names removed: the next commit
    // finds the names put back (the same files), without a word and without
    // stopping anything; another connection at the name reads every sale.
    void aNameRemovedIsPutBackAtOnce_data()
    {
        QTest::addColumn<QString>("removed");
        QTest::newRow("the log") << "log";
        QTest::newRow("the log and its index") << "log index";
        QTest::newRow("the index") << "index";
        QTest::newRow("the second names") << "held";
    }

    void aNameRemovedIsPutBackAtOnce()
    {
        QFETCH(QString, removed);
        const QString path = OfflineDB::_getDatabasePath();
        QSignalSpy halted(&DatabaseWatch::notifier(), &DatabaseWatch::Notifier::halted);
        QSignalSpy lost(&DatabaseWatch::notifier(), &DatabaseWatch::Notifier::logLost);
        QVERIFY(sell(1));
        const std::optional<FileId> log = FileId::of(logOf(path));
        QVERIFY(FileId::of(secondNamesOf(path) + QStringLiteral("/wal")) == log);
        std::atomic_bool workStopped{false};
        bool workEnded = false;
        QVERIFY(WorkerDb::start(
            [&workStopped](const std::atomic_bool& stop) {
                QThread::msleep(300);
                workStopped = stop.load();
            },
            [&workEnded] { workEnded = true; }));
        removeSides(removed);
        QVERIFY(sell(2));
        QVERIFY(FileId::of(logOf(path)) == log);
        QVERIFY(FileId::of(secondNamesOf(path) + QStringLiteral("/wal")) == log);
        QCOMPARE(salesAtTheName(), 2);
        QVERIFY(WorkerDb::start([](const std::atomic_bool&) {}));
        QTRY_VERIFY(workEnded);
        QVERIFY(!workStopped);
        QCOMPARE(lost.count(), 0);
        QCOMPARE(halted.count(), 0);
        // A normal close takes the second names away with the log.
        OfflineDB::close();
        QVERIFY(!QFileInfo::exists(secondNamesOf(path)));
        QVERIFY(!QFileInfo::exists(logOf(path)));
    }

    // Another program commits into the log between two sales: the copy
    // takes its commit from the log at the next sale, so that the log cut to
    // nothing afterwards loses neither.
    void anotherProgramsCommitReachesTheCopyAtTheNextSale()
    {
        const QString path = OfflineDB::_getDatabasePath();
        QVERIFY(sell(1));
        {
            SQLite::Database other(QFile::encodeName(path).toStdString(), SQLite::OPEN_READWRITE, 1000, "unix");
            sqlite3_db_config(other.getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            other.exec("INSERT INTO cash_flow (id, server_id, branchId, cash_in, description) VALUES (100, 'other', 1, 5, 'Sale')");
        }
        QVERIFY(sell(2));
        writeBytes(logOf(path), {});
        OfflineDB::close();
        TestEnv::startAgain();
        QCOMPARE(OfflineDB::state(), OfflineDB::State::Open);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cash_flow WHERE description = 'Sale'")).toInt(), 3);
    }

    // The log's name removed in the very moment a work opens the log (a
    // clean-up tool racing it): the work opens the log through its second
    // name, no new empty log is made at the name, nothing halts, and every
    // sale is read at the name.
    void aRemovalRacingAWorksOpenHaltsNothing()
    {
        QVERIFY(sell(1));
        static QString s_log;
        s_log = logOf(OfflineDB::_getDatabasePath());
        DatabaseVfs::beforeOpeningALogForTests([] { QFile::remove(s_log); });
        std::atomic_int read{-1};
        bool ended = false;
        QVERIFY(WorkerDb::start(
            [&read](const std::atomic_bool&) { read = sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cash_flow")).toInt(); },
            [&ended] { ended = true; }));
        QTRY_VERIFY(ended);
        DatabaseVfs::beforeOpeningALogForTests(nullptr);
        QCOMPARE(read.load(), 1);
        QCOMPARE(DatabaseWatch::check(), DatabaseWatch::Standing::Ours);
        QCOMPARE(DatabaseWatch::halted(), DatabaseWatch::Halt::None);
        QVERIFY(sell(2));
        QCOMPARE(salesAtTheName(), 2);
    }

    // Where no second name can be made (a file system without links): the
    // log lost is checkpointed into the file and a new log starts at the
    // name, without a word; meanwhile nothing opens the name to a log of its
    // own and no worker starts, and a commit that slips in is refused.
    void withoutLinksALostLogGetsANewOne_data()
    {
        QTest::addColumn<QString>("removed");
        QTest::newRow("the log") << "log";
        QTest::newRow("the log and its index") << "log index";
        QTest::newRow("the index") << "index";
    }

    void withoutLinksALostLogGetsANewOne()
    {
        QFETCH(QString, removed);
        const NoLinks noLinks;
        TestEnv::startAgain();
        QVERIFY(!DatabaseWatch::hasSecondNames());
        const QString path = OfflineDB::_getDatabasePath();
        QSignalSpy halted(&DatabaseWatch::notifier(), &DatabaseWatch::Notifier::halted);
        QVERIFY(sell(1));
        removeSides(removed);
        QCOMPARE(DatabaseWatch::check(), DatabaseWatch::Standing::LogLost);
        QVERIFY(!WorkerDb::start([](const std::atomic_bool&) {}));
        QVERIFY_THROWS_EXCEPTION(SQLite::Exception,
                                 sql::exec(QStringLiteral("INSERT INTO cash_flow (id, server_id, branchId, cash_in, "
                                                          "description) VALUES (7, 'sale-7', 1, 5, 'Sale')")));
        if (removed.contains(QLatin1String("log"))) {
            // Another connection at the name would make a log of its own and
            // read the file without the sale: it is refused.
            QVERIFY_THROWS_EXCEPTION(SQLite::Exception, salesAtTheName());
            QVERIFY(!QFileInfo::exists(logOf(path)));
        }
        QTRY_COMPARE(DatabaseWatch::check(), DatabaseWatch::Standing::Ours);
        QCOMPARE(salesInTheFileAlone(), 1);
        QVERIFY(QFileInfo::exists(logOf(path)));
        QVERIFY(sell(2));
        QCOMPARE(salesAtTheName(), 2);
        QVERIFY(WorkerDb::start([](const std::atomic_bool&) {}));
        QCOMPARE(halted.count(), 0);
    }

    // A second name that could not be made when the file was opened (links
    // refused for a moment) is made a while later: from then on the log's
    // name removed is put back, and nothing is lost or refused.
    void aSecondNameNotHeldAtFirstIsHeldLater()
    {
        {
            const NoLinks noLinks;
            TestEnv::startAgain();
            QVERIFY(!DatabaseWatch::hasSecondNames());
        }
        QTRY_VERIFY_WITH_TIMEOUT((DatabaseWatch::check(), DatabaseWatch::hasSecondNames()), 10000);
        QSignalSpy lost(&DatabaseWatch::notifier(), &DatabaseWatch::Notifier::logLost);
        QVERIFY(sell(1));
        removeSides(QStringLiteral("log"));
        QVERIFY(sell(2));
        QCOMPARE(lost.count(), 0);
        QCOMPARE(salesAtTheName(), 2);
    }

    // Another program has the file open, reading or not. It holds nothing of
    // the till back: with second names, a sale after the log's removal is
    // saved and every sale outlives a kill; without them, the sale is refused
    // at once with the reason (the log can't be checkpointed past the read,
    // nor a new log started beside another connection), nothing opens the
    // name meanwhile, and nothing is booked into a log no name holds.
    void anotherProgramHoldsNothingBack_data()
    {
        QTest::addColumn<bool>("links");
        QTest::addColumn<bool>("reading");
        QTest::newRow("second names held, a read held open") << true << true;
        QTest::newRow("no links, a read held open") << false << true;
        QTest::newRow("no links, the file open") << false << false;
    }

    void anotherProgramHoldsNothingBack()
    {
        if (KilledChild::isChild())
            QSKIP("the parent's test");
        QFETCH(bool, links);
        QFETCH(bool, reading);
        writeBytes(TestEnv::dir() + QStringLiteral("/how"), links ? "links" : "no links");
        runAChildKilled(QStringLiteral("aRunBesideAnotherProgram"), reading);
        if (QTest::currentTestFailed())
            return;
        const QList<QByteArray> said = bytesOf(TestEnv::dir() + QStringLiteral("/said")).split('\n');
        if (links) {
            QCOMPARE(said.count(QByteArrayLiteral("saved")), 3);
            QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cash_flow WHERE description = 'Sale'")).toInt(), 4);
        } else {
            QCOMPARE(said.mid(2, 2), (QList<QByteArray>{"refused: " + Wording::text("database_refused_log_held_open").toUtf8(),
                                                        "nothing opens the name"}));
        }
    }

    // Runs only in the child of anotherProgramHoldsNothingBack.
    void aRunBesideAnotherProgram()
    {
        if (!KilledChild::isChild())
            QSKIP("runs in the child process only");
        const bool links = bytesOf(KilledChild::parentsFolder() + QStringLiteral("/how")) == "links";
        std::optional<NoLinks> noLinks;
        if (!links)
            noLinks.emplace();
        KilledChild::open();
        const QString path = OfflineDB::_getDatabasePath();
        QFile said(KilledChild::parentsFolder() + QStringLiteral("/said"));
        QVERIFY(said.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered));
        const auto sellAndSay = [&said](int number) {
            const Outcome sold = sell(number);
            said.write(sold ? QByteArray("saved\n") : QByteArray("refused: " + sold.error().toUtf8() + "\n"));
        };
        sellAndSay(2);
        sellAndSay(3);
        removeSides(QStringLiteral("log"));
        sellAndSay(4);
        if (!links) {
            bool opened = true;
            try {
                (void)salesAtTheName();
            } catch (const SQLite::Exception&) {
                opened = false;
            }
            said.write(opened || QFileInfo::exists(logOf(path)) ? "the name opened\n" : "nothing opens the name\n");
        }
        KilledChild::markAndWait();
    }

    // Another file put at the log's name: nothing more is booked (the cashier
    // is told why), the file put there stays as it was put, what the
    // window's connection held is kept with the file, and the next start
    // puts the application's log back, the other file kept aside unchanged.
    void anotherFileAtTheLogsNameIsLeftAsItIs()
    {
        const QString path = OfflineDB::_getDatabasePath();
        QVERIFY(sell(1));
        QVERIFY(QFile::remove(logOf(path)));
        const QByteArray put("another program's log, not a log of this file");
        writeBytes(logOf(path), put);
        QTRY_COMPARE(DatabaseWatch::halted(), DatabaseWatch::Halt::LogReplaced);
        QCOMPARE(bytesOf(logOf(path)), put);
        const Outcome refused = Booking::run([] { return Outcome{}; });
        QVERIFY(!refused);
        QCOMPARE(refused.error(), DatabaseWatch::reason());
        const std::optional<MovedFile::Kept> kept = MovedFile::keep();
        QVERIFY(kept && kept->bookingsKept());
        QVERIFY(kept->copy.isEmpty());
        QCOMPARE(salesInTheFileAlone(), 1);
        OfflineDB::close();
        QCOMPARE(bytesOf(logOf(path)), put);
        TestEnv::startAgain();
        QCOMPARE(OfflineDB::state(), OfflineDB::State::Open);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cash_flow WHERE description = 'Sale'")).toInt(), 1);
        const QStringList aside = QDir(TestEnv::dir()).entryList({QStringLiteral("dirudirevu.db-wal.other-*")});
        QCOMPARE(aside.size(), 1);
        QCOMPARE(bytesOf(TestEnv::dir() + QLatin1Char('/') + aside.first()), put);
    }

    // Another program writes an earlier copy of the log over it in place (a
    // file-sync tool putting a version back) while a read holds the
    // checkpoint back: the next commit is refused with the reason, nothing
    // of the written-over log is checkpointed into the file, no start puts
    // those bytes back from a second name, and the next start puts back the
    // log's copy, with every sale said saved.
    void aLogWrittenOverInPlaceIsNoticedBeforeTheNextCommit_data()
    {
        QTest::addColumn<bool>("startedOver");
        QTest::newRow("an earlier copy of this log") << false;
        QTest::newRow("a copy from before the log started over") << true;
    }

    void aLogWrittenOverInPlaceIsNoticedBeforeTheNextCommit()
    {
        QFETCH(bool, startedOver);
        const QString path = OfflineDB::_getDatabasePath();
        QVERIFY(sell(1));
        QVERIFY(sell(2));
        const QByteArray earlier = bytesOf(logOf(path));
        // Checkpointed whole, the log starts over from its beginning at the next commit.
        if (startedOver)
            QTRY_VERIFY(DatabaseVfs::logInFile(OfflineDB::handle().getHandle()));
        SQLite::Database reader(QFile::encodeName(path).toStdString(), SQLite::OPEN_READONLY);
        if (!startedOver) {
            reader.exec("BEGIN");
            QCOMPARE(salesOf(reader), 2);
        }
        QVERIFY(sell(3));
        if (startedOver) {
            reader.exec("BEGIN");
            QCOMPARE(salesOf(reader), 3);
        }
        QVERIFY(sell(4));
        const std::optional<FileId> log = FileId::of(logOf(path));
        writeBytes(logOf(path), earlier); // in place: the same file
        QVERIFY(FileId::of(logOf(path)) == log);

        const Outcome refused = sell(5);
        QVERIFY(!refused);
        QCOMPARE(DatabaseWatch::halted(), DatabaseWatch::Halt::LogOverwritten);
        // Every sale said saved is in the log's copy: the reason says so.
        QVERIFY(DatabaseWatch::mirrorReachesTheLog());
        QCOMPARE(refused.error(), Wording::text("database_refused_log_overwritten_kept"));
        QVERIFY(!sell(6));
        QVERIFY(!QFileInfo::exists(secondNamesOf(path) + QStringLiteral("/wal")));
        reader.exec("COMMIT");
        QTest::qWait(600); // a checkpoint would have come by now
        {
            SQLite::Database alone = DatabaseCheck::openAsIs(path);
            QCOMPARE(alone.execAndGet("PRAGMA integrity_check").getString(), std::string("ok"));
        }
        // Started again, as the message says: the copy is put back, every sale with it.
        OfflineDB::close();
        TestEnv::startAgain();
        QCOMPARE(OfflineDB::state(), OfflineDB::State::Open);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cash_flow WHERE description = 'Sale'")).toInt(), 4);
    }

    // A stop interrupts what a work's statement is doing, and each one it
    // starts afterwards: a long read ends at once.
    void aStopInterruptsAWorksStatement()
    {
        std::atomic_int code{0};
        std::atomic_bool running{false};
        QVERIFY(WorkerDb::start([&](const std::atomic_bool&) {
            running = true;
            try {
                sql::scalar(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                                           "SELECT count(*) FROM n WHERE i < 0"));
            } catch (const SQLite::Exception& e) {
                code = e.getErrorCode();
            }
        }));
        QTRY_VERIFY(running);
        QTest::qWait(50);
        WorkerDb::stopAll();
        QCOMPARE(code.load(), SQLITE_INTERRUPT);
    }
};

DIRU_TEST_MAIN(TestLostLog)
#include "tst_lostlog.moc"
