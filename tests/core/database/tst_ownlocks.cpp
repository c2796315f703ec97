/*
 * Checks how OwnLocks::of judges, from a list of locks in the kernel's format, whether this
 * process still holds its locks on a database file and on the index beside it. Before a test runs,
 * init builds a fresh database and notes the identities of both files, which the tests then pass
 * to OwnLocks::of. Some tests use the live list while the connection is open, others a list
 * composed by writeList or a path that can't be read. The last test follows lost locks through
 * Booking and DatabaseWatch to the refusal, the halt and the next start.
 */
#include "TestEnv.h"

#include "core/Booking.h"
#include "core/Wording.h"
#include "core/database/DatabaseWatch.h"
#include "core/database/FileId.h"
#include "core/database/OfflineDB.h"
#include "core/database/OwnLocks.h"
#include "core/database/SideFiles.h"
#include "core/Sql.h"

#include <QFile>
#include <QSignalSpy>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The list of the kernel's format written to a file, with {pid} (this
// process's), {file} and {index} filled in.
QByteArray writeList(const QString& path, QString lines, const FileId& file, const FileId& index)
{
    // The device part is fixed at fe:00 whatever disk the files lie on, so the rows expecting Held
    // rest on the inode and the process number. With pid 4321 and index inode 77, "READ {pid}
    // {index} 128 128" becomes "READ 4321 fe:00:77 128 128".
    lines.replace(QStringLiteral("{pid}"), QString::number(::getpid()))
        .replace(QStringLiteral("{file}"), QStringLiteral("fe:00:%1").arg(qulonglong(file.inode)))
        .replace(QStringLiteral("{index}"), QStringLiteral("fe:00:%1").arg(qulonglong(index.inode)));
    QFile out(path);
    // An empty result means the list couldn't be written; the caller checks for it before using
    // the path. On success the text is flushed when out is destroyed on return, so the reader
    // finds it complete.
    if (!out.open(QIODevice::WriteOnly))
        return {};
    out.write(lines.toUtf8());
    return QFile::encodeName(path);
}

} // namespace

// Whether this process still holds SQLite's locks on the shop's file and
// its index, as the kernel lists them.
class TestOwnLocks : public QObject {
    Q_OBJECT

    QString m_path;
    FileId m_file;
    FileId m_index;

private slots:
    // Qt Test calls this before each test function and again for each data row, so locks dropped
    // by one row don't carry over to the next.
    void init()
    {
        TestEnv::freshDatabase();
        m_path = OfflineDB::_getDatabasePath();
        // Writing through the connection comes before the lookups below, since the index must
        // exist to have an identity. This row is also the 1 in the ids compared after the restart
        // in the last test.
        sql::exec("INSERT INTO customers (id, name, branchId, server_id) VALUES (1, 'Zarmina', 1, 'c1')");
        const std::optional<FileId> file = FileId::of(m_path);
        const std::optional<FileId> index = FileId::of(SideFiles::indexOf(m_path));
        // Both lookups must have succeeded before they are dereferenced; a failure here makes Qt
        // Test skip the test function.
        QVERIFY(file && index);
        m_file = *file;
        m_index = *index;
    }

    void heldWhileTheConnectionIsOpen()
    {
        QCOMPARE(OwnLocks::of(m_file, m_index), OwnLocks::Standing::Held);
    }

    // What a file dialog reading a file for its icon does.
    void lostOnceOpenedAndClosedByHand_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("the file") << QString();
        // Losing the locks on one of the two files is enough for Lost, though those on the other
        // are untouched.
        QTest::newRow("its index") << QStringLiteral("-shm");
    }

    void lostOnceOpenedAndClosedByHand()
    {
        QFETCH(QString, suffix);
        // POSIX locks belong to the process and the file, not to the descriptor: closing any
        // descriptor of a file drops all the locks the process has on it, even those SQLite took
        // through its own. Opening read-only and closing is therefore enough.
        const int fd = ::open(QFile::encodeName(m_path + suffix).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        ::close(fd);
        QCOMPARE(OwnLocks::of(m_file, m_index), OwnLocks::Standing::Lost);
    }

    // Only this process's POSIX and OFD locks, held, on both files count.
    void linesOfTheList_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<bool>("held");
        const QString own = QStringLiteral("1: POSIX  ADVISORY  READ {pid} {index} 128 128\n"
                                           "2: POSIX  ADVISORY  READ {pid} {file} 1073741826 1073742335\n");
        QTest::newRow("this process's, on both") << own << true;
        // Foreign lines stand before and after our own, and the last one has no newline at its
        // end.
        QTest::newRow("among others'") << QStringLiteral("1: POSIX  ADVISORY  WRITE 1 fe:00:99 0 EOF\n") + own
                + QStringLiteral("3: FLOCK  ADVISORY  WRITE 1 fe:00:98 0 EOF") << true;
        QTest::newRow("open file description locks") << QStringLiteral("1: OFDLCK ADVISORY  READ {pid} {file} 0 EOF\n"
                                                                       "2: OFDLCK ADVISORY  READ {pid} {index} 128 128\n")
                                                     << true;
        QTest::newRow("on the file alone") << QStringLiteral("1: POSIX  ADVISORY  READ {pid} {file} 0 EOF\n") << false;
        QTest::newRow("another process's") << QStringLiteral("1: POSIX  ADVISORY  READ 1 {index} 128 128\n"
                                                             "2: POSIX  ADVISORY  READ 1 {file} 0 EOF\n")
                                           << false;
        // The 0 directly after the placeholder makes a longer number, 4321 turning into 43210, so
        // comparing only the beginning of the field would wrongly match.
        QTest::newRow("another process's of a longer number")
            << QStringLiteral("1: POSIX  ADVISORY  READ {pid}0 {index} 128 128\n"
                              "2: POSIX  ADVISORY  READ {pid}0 {file} 0 EOF\n")
            << false;
        // On Linux flock locks are separate from POSIX ones, so pid and files that match are not
        // enough; the kind of lock has to match too.
        QTest::newRow("this process's flocks") << QStringLiteral("1: FLOCK  ADVISORY  WRITE {pid} {file} 0 EOF\n"
                                                                 "2: FLOCK  ADVISORY  WRITE {pid} {index} 0 EOF\n")
                                               << false;
        // An arrow marks a request still blocked behind the lock above it. Pid and file match
        // here, yet nothing is held.
        QTest::newRow("waited for") << QStringLiteral("1: POSIX  ADVISORY  READ 1 {file} 0 EOF\n"
                                                      "1: -> POSIX  ADVISORY  READ {pid} {file} 0 EOF\n"
                                                      "2: -> POSIX  ADVISORY  READ {pid} {index} 128 128\n")
                                    << false;
        // The list can be read but has no lines, which is Lost and not Unknown.
        QTest::newRow("nothing") << QString() << false;
    }

    void linesOfTheList()
    {
        QFETCH(QString, lines);
        QFETCH(bool, held);
        const QByteArray list = writeList(TestEnv::dir() + QStringLiteral("/locks"), lines, m_file, m_index);
        QVERIFY(!list.isEmpty());
        QCOMPARE(OwnLocks::of(m_file, m_index, list.constData()),
                 held ? OwnLocks::Standing::Held : OwnLocks::Standing::Lost);
    }

    void unknownWhereTheListCantBeRead_data()
    {
        QTest::addColumn<QString>("list");
        QTest::newRow("no list") << QStringLiteral("/no-such-folder/locks");
        // Linux lets a folder be opened for reading but fails the read itself, so this covers a
        // different failure from the missing path above.
        QTest::newRow("a folder") << QStringLiteral("/");
    }

    void unknownWhereTheListCantBeRead()
    {
        QFETCH(QString, list);
        QCOMPARE(OwnLocks::of(m_file, m_index, QFile::encodeName(list).constData()), OwnLocks::Standing::Unknown);
    }

    // The locks let go while the till runs (a part of the application read
    // the file by hand): the next booking is refused with the reason, before
    // another program's close can fold the log in from under it; the watch
    // halts once, and every booking saved is in the file at the next start.
    void locksLetGoAreSaidBeforeTheNextBooking()
    {
        // The id also forms the server id, so sell(2) stores 2 and c2 and doesn't collide with the
        // 1 and c1 from init.
        const auto sell = [](int id) {
            return Booking::run([id] {
                sql::exec(QStringLiteral("INSERT INTO customers (id, name, branchId, server_id) VALUES (?, 'Amina', 1, ?)"),
                          {id, QStringLiteral("c%1").arg(id)});
                return Outcome{};
            });
        };
        // A booking that succeeds first shows that the later refusal comes from the lost locks.
        QVERIFY(sell(2));
        // The spy has to be listening before the locks go, or the signal could be missed.
        QSignalSpy halted(&DatabaseWatch::notifier(), &DatabaseWatch::Notifier::halted);
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        ::close(fd);
        const Outcome refused = sell(3);
        QVERIFY(!refused);
        QCOMPARE(refused.error(), Wording::text("database_refused_locks_lost"));
        QCOMPARE(DatabaseWatch::halted(), DatabaseWatch::Halt::LocksLost);
        QTRY_COMPARE(halted.count(), 1);
        OfflineDB::close();
        QVERIFY(!QFile::exists(SideFiles::logOf(m_path))); // folded in at the close, as ever
        TestEnv::startAgain();
        // The inner query sorts before group_concat joins the ids. 1 comes from init and 2 from
        // the accepted booking; the refused 3 must be absent.
        QCOMPARE(sql::scalar(QStringLiteral("SELECT group_concat(id) FROM (SELECT id FROM customers ORDER BY id)")).toString(),
                 QStringLiteral("1,2"));
    }
};

DIRU_TEST_MAIN(TestOwnLocks)
#include "tst_ownlocks.moc"
