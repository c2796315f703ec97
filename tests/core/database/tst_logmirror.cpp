#include "CashSales.h"
#include "KilledChild.h"
#include "TestEnv.h"

#include "core/Booking.h"
#include "core/database/Checkpoints.h"
#include "core/database/DatabaseVfs.h"
#include "core/database/DatabaseWatch.h"
#include "core/database/FileId.h"
#include "core/database/LogMirror.h"
#include "core/database/OfflineDB.h"
#include "core/database/Wal.h"
#include "core/database/WorkerDb.h"
#include "core/Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSignalSpy>

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

using namespace CashSales;

namespace {

QString logOf(const QString& path)
{
    return path + QStringLiteral("-wal");
}

QString mirrorPath()
{
    return LogMirror::pathOf(*FileId::of(OfflineDB::_getDatabasePath()));
}

// The file as SQLite recovers it after a crash: its header and last commit.
Wal::Recovered recovered(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    Wal::Recovered r = Wal::recover(fd);
    ::close(fd);
    return r;
}

// Another program with the shop's file open: SQLite's own VFS, none of the
// application's, so its writes into the log reach the mirror only as the
// application reads them in.
class AnotherProgram {
public:
    AnotherProgram()
        : m_db(QFile::encodeName(OfflineDB::_getDatabasePath()).toStdString(), SQLite::OPEN_READWRITE, 5000, "unix")
    {
        sqlite3_db_config(m_db.getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        m_db.exec("PRAGMA wal_autocheckpoint = 0");
    }
    void commit(int number)
    {
        SQLite::Statement st(m_db, "INSERT INTO units (id, server_id, branchId, unit_name) VALUES (?, ?, 1, 'Box')");
        st.bind(1, number);
        st.bind(2, "other-" + std::to_string(number));
        st.exec();
    }
    void checkpoint(int mode) { sqlite3_wal_checkpoint_v2(m_db.getHandle(), nullptr, mode, nullptr, nullptr); }

private:
    SQLite::Database m_db;
};

// A commit of a work's own connection, on its thread.
bool commitOnAWorker(int number)
{
    std::atomic_bool done{false};
    bool ended = false;
    const bool started = WorkerDb::start(
        [number, &done](const std::atomic_bool&) {
            done = bool(Booking::run([number] {
                sql::exec(QStringLiteral("INSERT INTO cash_flow (id, server_id, branchId, cash_in, description) VALUES (?, ?, 1, 5, 'Merged')"),
                          {number, QStringLiteral("merged-%1").arg(number)});
                return Outcome{};
            }));
        },
        [&ended] { ended = true; }, WorkerDb::Access::Writes);
    if (!started)
        return false;
    (void)QTest::qWaitFor([&ended] { return ended; }, 10000);
    return ended && done;
}

} // namespace

class TestLogMirror : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        if (!KilledChild::isChild())
            TestEnv::freshDatabase();
    }

    void cleanup()
    {
        LogMirror::setWriteForTests(nullptr);
        DatabaseVfs::failLogSyncsForTests(nullptr);
    }

    // The application's commits (the window's and a work's), another
    // program's commits, checkpoints of either (passive or truncating) and
    // the log started over by either, interleaved at random: after every
    // commit said saved, the mirror read back as SQLite recovers a log
    // reaches the same last commit as the log itself.
    void theMirrorReachesEveryCommitSaidSaved_data()
    {
        QTest::addColumn<quint32>("seed");
        for (const quint32 seed : {7u, 1913u, 424242u, 90001u})
            QTest::addRow("seed %u", seed) << seed;
    }

    void theMirrorReachesEveryCommitSaidSaved()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        const QString log = logOf(OfflineDB::_getDatabasePath());
        AnotherProgram other;
        int number = 100;
        for (int round = 0; round < 120; ++round) {
            bool saved = false;
            switch (random.bounded(8)) {
            case 0:
            case 1:
                saved = bool(sell(++number));
                break;
            case 2:
                saved = commitOnAWorker(++number);
                break;
            case 3:
                other.commit(++number);
                break;
            case 4:
                other.checkpoint(random.bounded(2) ? SQLITE_CHECKPOINT_PASSIVE : SQLITE_CHECKPOINT_TRUNCATE);
                break;
            case 5:
                sqlite3_wal_checkpoint_v2(OfflineDB::handle().getHandle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
                break;
            case 6:
                (void)Checkpoints::whole(OfflineDB::handle().getHandle(), 1000); // a checkpoint under way may hold it back
                break;
            case 7:
                QTest::qWait(int(random.bounded(300))); // the application's own idle checkpoints
                break;
            }
            if (!saved)
                continue;
            const Wal::Recovered inLog = recovered(log);
            const Wal::Recovered inMirror = recovered(mirrorPath());
            QVERIFY2(inLog.header && inMirror.header, qPrintable(QStringLiteral("round %1").arg(round)));
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(inMirror.header->salts), 8),
                     QByteArray(reinterpret_cast<const char*>(inLog.header->salts), 8));
            QCOMPARE(inMirror.committedEnd, inLog.committedEnd);
            QCOMPARE(inMirror.lastChecksum[0], inLog.lastChecksum[0]);
            QCOMPARE(inMirror.lastChecksum[1], inLog.lastChecksum[1]);
            QVERIFY(LogMirror::reachesTheLastCommit());
        }
        QCOMPARE(DatabaseWatch::halted(), DatabaseWatch::Halt::None);
    }

    // The mirror's disk full (or its folder unwritable): the sale is saved on
    // the log all the same, never refused for the mirror; the mirror is off,
    // emptied and gone from its name, and told; once it can be written it
    // comes back by itself, holding the log again.
    void aMirrorThatCantBeWrittenIsOffAndToldNotARefusal()
    {
        QVERIFY(sell(1));
        QSignalSpy told(&DatabaseWatch::notifier(), &DatabaseWatch::Notifier::mirrorChanged);
        LogMirror::setWriteForTests([](int, const void*, long long, long long) { return ENOSPC; });
        QVERIFY(sell(2));
        QCOMPARE(sales(), 2);
        QTRY_COMPARE(told.count(), 1);
        const std::optional<DatabaseWatch::MirrorOff> off = DatabaseWatch::mirrorOff();
        QVERIFY(off);
        QCOMPARE(off->folder, LogMirror::folder());
        QCOMPARE(off->why, QString::fromLocal8Bit(std::strerror(ENOSPC)));
        QVERIFY(!QFileInfo::exists(mirrorPath()));
        QVERIFY(!LogMirror::reachesTheLastCommit());
        QVERIFY(sell(3));
        LogMirror::setWriteForTests(nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!DatabaseWatch::mirrorOff(), 10000);
        QCOMPARE(told.count(), 2);
        QVERIFY(LogMirror::reachesTheLastCommit());
        QVERIFY(sell(4));
        // The log cut to nothing: the next start has every sale from the mirror.
        writeBytes(logOf(OfflineDB::_getDatabasePath()), {});
        OfflineDB::close();
        TestEnv::startAgain();
        QCOMPARE(sales(), 4);
    }

    // A commit whose log sync fails (the disk failing) is refused, and no
    // ending makes it a saved one: a kill right after the refusal leaves it
    // in no file, neither the log nor its mirror.
    void aRefusedSaleIsInNoFileAfterAKill()
    {
        if (KilledChild::isChild())
            QSKIP("the parent's test");
        OfflineDB::close();
        QVERIFY(KilledChild::killAtMarker(QStringLiteral("aRunWhoseSecondSaleIsRefused")));
        QCOMPARE(bytesOf(TestEnv::dir() + QStringLiteral("/said")), QByteArray("saved\nrefused\n"));
        QCOMPARE(OfflineDB::state(), OfflineDB::State::Open);
        QCOMPARE(sales(), 1);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cash_flow WHERE id = 2")).toInt(), 0);
    }

    // Runs only in the child of aRefusedSaleIsInNoFileAfterAKill.
    void aRunWhoseSecondSaleIsRefused()
    {
        if (!KilledChild::isChild())
            QSKIP("runs in the child process only");
        KilledChild::open();
        QFile said(KilledChild::parentsFolder() + QStringLiteral("/said"));
        QVERIFY(said.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        said.write(sell(1) ? "saved\n" : "refused\n");
        DatabaseVfs::failLogSyncsForTests([] { return true; });
        said.write(sell(2) ? "saved\n" : "refused\n");
        KilledChild::markAndWait();
    }

    // The mirror's folder emptied while the till runs (a clean-up tool): the
    // next sale finds it gone and makes it again from the log before it is
    // said saved, so that the log cut afterwards loses nothing.
    void aMirrorRemovedIsMadeAgainBeforeTheNextSale()
    {
        QVERIFY(sell(1));
        QVERIFY(sell(2));
        QVERIFY(QDir(LogMirror::folder()).removeRecursively());
        QVERIFY(sell(3));
        QVERIFY(QFileInfo::exists(mirrorPath()));
        QVERIFY(LogMirror::reachesTheLastCommit());
        QCOMPARE(recovered(mirrorPath()).committedEnd, recovered(logOf(OfflineDB::_getDatabasePath())).committedEnd);
        writeBytes(logOf(OfflineDB::_getDatabasePath()), {});
        OfflineDB::close();
        TestEnv::startAgain();
        QCOMPARE(sales(), 3);
    }

    // Another program's commit is read into the mirror while the till is
    // idle, before any sale of the application's: the log lost then loses
    // nothing of it either.
    void anotherProgramsCommitReachesTheMirrorWhileIdle()
    {
        QVERIFY(sell(1));
        {
            AnotherProgram other;
            other.commit(7);
        }
        const QString log = logOf(OfflineDB::_getDatabasePath());
        QTRY_COMPARE(recovered(mirrorPath()).committedEnd, recovered(log).committedEnd);
        QVERIFY(LogMirror::reachesTheLastCommit());
    }

    // A page in the middle of the log written over in place (the log's header
    // and last commit as they were): the checkpoint that would fold it into
    // the file finds it unlike the mirror's, folds nothing, and halts; the
    // next start puts the mirror back, with every sale.
    void aLogWrittenOverInTheMiddleIsNotFoldedIn()
    {
        const QString path = OfflineDB::_getDatabasePath();
        QVERIFY(sell(1));
        QVERIFY(sell(2));
        QVERIFY(sell(3));
        const Wal::Recovered log = recovered(logOf(path));
        QVERIFY(log.frames.size() >= 3);
        {
            QFile file(logOf(path));
            QVERIFY(file.open(QIODevice::ReadWrite));
            const qint64 at = log.frames.at(1).pageAt + 200;
            QVERIFY(file.seek(at));
            const QByteArray was = file.read(8);
            QVERIFY(file.seek(at));
            file.write(QByteArray(8, char(0x5a)) == was ? QByteArray(8, char(0x33)) : QByteArray(8, char(0x5a)));
        }
        const QByteArray fileBefore = bytesOf(path);
        QVERIFY(!Checkpoints::whole(OfflineDB::handle().getHandle()));
        QCOMPARE(DatabaseWatch::halted(), DatabaseWatch::Halt::LogOverwritten);
        QVERIFY(DatabaseWatch::mirrorReachesTheLog());
        QCOMPARE(bytesOf(path), fileBefore);
        OfflineDB::close();
        TestEnv::startAgain();
        QCOMPARE(OfflineDB::state(), OfflineDB::State::Open);
        QCOMPARE(sales(), 3);
        QCOMPARE(sql::scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }
};

DIRU_TEST_MAIN(TestLogMirror)
#include "tst_logmirror.moc"
