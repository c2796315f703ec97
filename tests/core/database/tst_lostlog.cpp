#include "KilledChild.h"
#include "TestEnv.h"

#include "core/Booking.h"
#include "core/database/DatabaseCheck.h"
#include "core/database/DatabaseWatch.h"
#include "core/database/OfflineDB.h"
#include "core/database/WorkerDb.h"
#include "core/Sql.h"

#include <QFile>
#include <QFileInfo>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>

namespace {

QString logOf(const QString& path)
{
    return path + QStringLiteral("-wal");
}

QString indexOf(const QString& path)
{
    return path + QStringLiteral("-shm");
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

// A cash sale, booked whole, said "saved" when it returns true.
bool sell(int number)
{
    return bool(Booking::run([number] {
        sql::exec(QStringLiteral("INSERT INTO cash_flow (id, server_id, branchId, cash_in, description) VALUES (?, ?, 1, 859, 'Sale')"),
                  {number, QStringLiteral("sale-%1").arg(number)});
        return Outcome{};
    }));
}

// The sales the files at the database's name hold, read as the next start
// reads them (the file with the log beside it), by another connection.
int salesAtTheName()
{
    SQLite::Database db(QFile::encodeName(OfflineDB::_getDatabasePath()).toStdString(), SQLite::OPEN_READONLY);
    return db.execAndGet("SELECT COUNT(*) FROM cash_flow WHERE description = 'Sale'").getInt();
}

// The sales of the file alone, as it lies on disk.
int salesInTheFileAlone()
{
    SQLite::Database db = DatabaseCheck::openAsIs(OfflineDB::_getDatabasePath());
    return db.execAndGet("SELECT COUNT(*) FROM cash_flow WHERE description = 'Sale'").getInt();
}

void removeSides(const QString& which)
{
    const QString path = OfflineDB::_getDatabasePath();
    if (which.contains(QLatin1String("log")))
        QVERIFY(QFile::remove(logOf(path)));
    if (which.contains(QLatin1String("index")))
        QVERIFY(QFile::remove(indexOf(path)));
}

} // namespace

// The log the window's connection writes (or its index) removed by hand
// while the application runs.
class TestLostLog : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        if (!KilledChild::isChild())
            TestEnv::freshDatabase();
    }

    // Two sales, the log removed within a fifth of a second, a third sale
    // later (or at once), then the process is killed: every sale said
    // "saved" is in the files at the database's name, and the cashier was
    // refused none of them.
    void everySaleSaidSavedOutlivesAKill_data()
    {
        QTest::addColumn<QString>("removed");
        QTest::addColumn<bool>("thirdAtOnce");
        QTest::newRow("the log") << "log" << false;
        QTest::newRow("the log and its index") << "log index" << false;
        QTest::newRow("the index") << "index" << false;
        QTest::newRow("the log, right before the third sale") << "log" << true;
        QTest::newRow("the log and its index, right before the third sale") << "log index" << true;
    }

    void everySaleSaidSavedOutlivesAKill()
    {
        if (KilledChild::isChild())
            QSKIP("the parent's test");
        QFETCH(QString, removed);
        QFETCH(bool, thirdAtOnce);
        writeFile(TestEnv::dir() + QStringLiteral("/how"), (removed + (thirdAtOnce ? " at once" : "")).toUtf8());
        OfflineDB::close();
        QVERIFY(KilledChild::killAtMarker(QStringLiteral("aRunWhoseLogIsRemoved")));
        const QList<QByteArray> saved = bytesOf(TestEnv::dir() + QStringLiteral("/saved")).split('\n');
        QCOMPARE(saved.count(QByteArrayLiteral("saved")), 3);
        QCOMPARE(OfflineDB::state(), OfflineDB::State::Open);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cash_flow WHERE description = 'Sale'")).toInt(), 3);
    }

    // Runs only in the child of everySaleSaidSavedOutlivesAKill.
    void aRunWhoseLogIsRemoved()
    {
        if (!KilledChild::isChild())
            QSKIP("runs in the child process only");
        KilledChild::open();
        const QString how = QString::fromUtf8(bytesOf(KilledChild::parentsFolder() + QStringLiteral("/how")));
        QFile said(KilledChild::parentsFolder() + QStringLiteral("/saved"));
        QVERIFY(said.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered));
        const auto sellAndSay = [&said](int number) { said.write(sell(number) ? "saved\n" : "refused\n"); };
        sellAndSay(1);
        sellAndSay(2);
        QTest::qWait(150);
        removeSides(how);
        if (!how.endsWith(QLatin1String("at once")))
            QTest::qWait(2000);
        sellAndSay(3);
        KilledChild::markAndWait();
    }

    // While the log is away, nothing opens the name to a log of its own,
    // and no worker starts; the window's connection then folds what it held
    // into the file and starts a new log at the name, without a word to the
    // cashier, and the shop goes on.
    void aLogRemovedIsFoldedAndRenewed_data()
    {
        QTest::addColumn<QString>("removed");
        QTest::newRow("the log") << "log";
        QTest::newRow("the log and its index") << "log index";
        QTest::newRow("the index") << "index";
    }

    void aLogRemovedIsFoldedAndRenewed()
    {
        QFETCH(QString, removed);
        const QString path = OfflineDB::_getDatabasePath();
        QSignalSpy halted(&DatabaseWatch::notifier(), &DatabaseWatch::Notifier::halted);
        QVERIFY(sell(1));
        removeSides(removed);
        QVERIFY(!DatabaseWatch::confirm());
        QVERIFY(DatabaseWatch::logAway());
        QVERIFY(!WorkerDb::start([](const std::atomic_bool&) {}));
        if (removed.contains(QLatin1String("log"))) {
            // Another connection at the name would make a log of its own and
            // read the file without the sale: it is refused.
            QVERIFY_THROWS_EXCEPTION(SQLite::Exception, salesAtTheName());
            QVERIFY(!QFileInfo::exists(logOf(path)));
        }
        QTRY_VERIFY(!DatabaseWatch::logAway());
        QCOMPARE(DatabaseWatch::halted(), DatabaseWatch::Halt::None);
        QCOMPARE(salesInTheFileAlone(), 1);
        QVERIFY(QFileInfo::exists(logOf(path)));
        QVERIFY(sell(2));
        QCOMPARE(salesAtTheName(), 2);
        QVERIFY(WorkerDb::start([](const std::atomic_bool&) {}));
        QCOMPARE(halted.count(), 0);
    }

    // Another file put at the log's name: what the window's connection held
    // goes into the file, the file put there stays as it was put, and
    // nothing more is booked (the cashier is told why).
    void anotherFileAtTheLogsNameIsLeftAsItIs()
    {
        const QString path = OfflineDB::_getDatabasePath();
        QVERIFY(sell(1));
        QVERIFY(QFile::remove(logOf(path)));
        const QByteArray put("another program's log, not a log of this file");
        writeFile(logOf(path), put);
        QTRY_COMPARE(DatabaseWatch::halted(), DatabaseWatch::Halt::LogReplaced);
        QCOMPARE(salesInTheFileAlone(), 1);
        QCOMPARE(bytesOf(logOf(path)), put);
        const Outcome refused = Booking::run([] { return Outcome{}; });
        QVERIFY(!refused);
        QCOMPARE(refused.error(), DatabaseWatch::reason());
        OfflineDB::close();
        QCOMPARE(bytesOf(logOf(path)), put);
        QCOMPARE(salesInTheFileAlone(), 1);
    }

    // A commit that slips in between the removal and the renewal is refused,
    // rolled back whole: no sale is said "saved" into a log no name holds.
    void aCommitIntoALogNoNameHoldsIsRefused()
    {
        const QString path = OfflineDB::_getDatabasePath();
        QVERIFY(QFile::remove(logOf(path)));
        QVERIFY_THROWS_EXCEPTION(SQLite::Exception,
                                 sql::exec(QStringLiteral("INSERT INTO cash_flow (id, server_id, branchId, cash_in, "
                                                          "description) VALUES (7, 'sale-7', 1, 5, 'Sale')")));
        QTRY_VERIFY(!DatabaseWatch::logAway());
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cash_flow")).toInt(), 0);
    }
};

DIRU_TEST_MAIN(TestLostLog)
#include "tst_lostlog.moc"
