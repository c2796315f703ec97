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
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

QString logOf(const QString& path)
{
    return path + QStringLiteral("-wal");
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

Outcome sell(int number)
{
    return Booking::run([number] {
        sql::exec(QStringLiteral("INSERT INTO cash_flow (id, server_id, branchId, cash_in, description) VALUES (?, ?, 1, 859, 'Sale')"),
                  {number, QStringLiteral("sale-%1").arg(number)});
        return Outcome{};
    });
}

int sales()
{
    return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cash_flow WHERE description = 'Sale'")).toInt();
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
    QTest::qWaitFor([&ended] { return ended; }, 10000);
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
            QVERIFY(LogMirror::holdsTheLastCommit());
        }
        QCOMPARE(DatabaseWatch::halted(), DatabaseWatch::Halt::None);
    }
};

DIRU_TEST_MAIN(TestLogMirror)
#include "tst_logmirror.moc"
