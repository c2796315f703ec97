#include "FileFaults.h"
#include "CashSales.h"
#include "KilledChild.h"
#include "TestEnv.h"

#include "core/Booking.h"
#include "core/database/DatabaseCheck.h"
#include "core/database/FileId.h"
#include "core/database/LogAtStart.h"
#include "core/database/LogMirror.h"
#include "core/database/OfflineDB.h"
#include "core/database/SideFiles.h"
#include "core/Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

using namespace CashSales;

namespace {

// The sales a database file holds read with the log at logPath beside it,
// through copies made in a folder of their own.
int salesWith(const QString& file, const QString& logPath)
{
    const QString scratch = TestEnv::dir() + QStringLiteral("/scratch");
    QDir(scratch).removeRecursively();
    QDir().mkpath(scratch);
    QFile::copy(file, scratch + QStringLiteral("/read.db"));
    QFile::copy(logPath, scratch + QStringLiteral("/read.db-wal"));
    SQLite::Database db(QFile::encodeName(scratch + QStringLiteral("/read.db")).toStdString(), SQLite::OPEN_READONLY, 0,
                        "unix");
    return salesOf(db);
}

QString shopIn(const QString& folder)
{
    return TestEnv::dir() + QLatin1Char('/') + folder;
}

// The shop opened in folder (made when missing), as a start there opens it.
void openIn(const QString& folder)
{
    QVERIFY(QDir().mkpath(shopIn(folder)));
    QVERIFY(QDir::setCurrent(shopIn(folder)));
    TestEnv::startAgain();
}

// A child runs slot until its marker, and is killed (as kill -9).
void killedAt(const QString& slot, int afterMs = 0)
{
    const std::unique_ptr<QProcess> child = KilledChild::startUntilMarker(slot);
    QVERIFY(child);
    if (afterMs > 0)
        child->waitForFinished(afterMs);
    child->kill();
    child->waitForFinished();
}

// The shop's first sale folded into the file at a normal close, then a
// run of three sales more (aRunOfThreeSales) killed.
void firstSaleThenARunKilled()
{
    QVERIFY(sell(1));
    OfflineDB::close();
    killedAt(QStringLiteral("aRunOfThreeSales"));
}

// The same, the shop opened in a folder of its own ("shop").
void aShopInItsFolderWithARunKilled()
{
    OfflineDB::close();
    openIn(QStringLiteral("shop"));
    firstSaleThenARunKilled();
}

void removeTheLogsNames(const QString& database)
{
    QFile::remove(SideFiles::logOf(database));
    QFile::remove(SideFiles::indexOf(database));
    QDir(SideFiles::secondNamesOf(database)).removeRecursively();
}

// Another program that opens the file, writes and closes, as SQLite does:
// its log folded in and removed at its close.
void anotherProgramWrites(const QString& database)
{
    SQLite::Database other(QFile::encodeName(database).toStdString(), SQLite::OPEN_READWRITE, 1000, "unix");
    other.exec("UPDATE cash_flow SET cash_in = 4242 WHERE id = 1");
    other.exec("INSERT INTO units (id, server_id, branchId, unit_name) VALUES (9, 'other', 1, 'Crate')");
}

} // namespace

class TestMirrorAtStart : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        if (!KilledChild::isChild())
            TestEnv::freshDatabase();
    }

    // A run rings three sales after the shop's first and is killed; then
    // the file goes elsewhere or is changed, with its log's names removed or
    // the log left. A file that is the one the run left, wherever it is now,
    // gets the mirror of its log back (the log left at its earlier place is
    // named); a file changed since opens or is judged as it was found, and the
    // mirror is kept beside it, named with the bookings the file lacks. Every
    // sale said saved is in the file, or in the mirror kept and named.
    void theMirrorFollowsItsFileAndGoesIntoNoOther_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("logRemoved");
        for (const char* change : {"moved alone", "folder renamed", "another program wrote alone", "a backup written over it",
                                   "a new file at its inode"}) {
            for (const bool removed : {true, false})
                QTest::addRow("%s, %s", change, removed ? "the log's names removed" : "the log left")
                    << QString::fromLatin1(change) << removed;
        }
    }

    void theMirrorFollowsItsFileAndGoesIntoNoOther()
    {
        if (KilledChild::isChild())
            QSKIP("the parent's test");
        QFETCH(QString, change);
        QFETCH(bool, logRemoved);
        OfflineDB::close();
        const QString backup = TestEnv::dir() + QStringLiteral("/backup.db");
        openIn(QStringLiteral("shop"));
        const QString database = OfflineDB::_getDatabasePath();
        OfflineDB::close();
        QVERIFY(QFile::copy(database, backup)); // the shop before any sale
        TestEnv::startAgain();
        firstSaleThenARunKilled();
        if (QTest::currentTestFailed())
            return;
        const QString left = TestEnv::dir() + QStringLiteral("/as-left.db");
        QVERIFY(QFile::copy(database, left));
        QVERIFY(QFileInfo(SideFiles::logOf(database)).size() > 32);

        QString startIn = QStringLiteral("shop");
        QString now = database;
        QByteArray put;
        if (change == QLatin1String("moved alone")) {
            QVERIFY(QDir().mkpath(shopIn(QStringLiteral("shop2"))));
            now = shopIn(QStringLiteral("shop2")) + QStringLiteral("/dirudirevu.db");
            QVERIFY(QFile::rename(database, now));
            startIn = QStringLiteral("shop2");
        } else if (change == QLatin1String("folder renamed")) {
            QVERIFY(QDir().rename(shopIn(QStringLiteral("shop")), shopIn(QStringLiteral("shopB"))));
            now = shopIn(QStringLiteral("shopB")) + QStringLiteral("/dirudirevu.db");
            startIn = QStringLiteral("shopB");
        }
        if (logRemoved)
            removeTheLogsNames(change == QLatin1String("moved alone") ? database : now);
        if (change == QLatin1String("another program wrote alone")) {
            anotherProgramWrites(now);
        } else if (change == QLatin1String("a backup written over it")) {
            put = bytesOf(backup);
            writeBytes(now, put);
        } else if (change == QLatin1String("a new file at its inode")) {
            OfflineDB::resetForTests();
            QVERIFY(QDir().mkpath(shopIn(QStringLiteral("new"))));
            QVERIFY(QDir::setCurrent(shopIn(QStringLiteral("new"))));
            FileFaults::newShopFile();
            put = bytesOf(shopIn(QStringLiteral("new")) + QStringLiteral("/dirudirevu.db"));
            writeBytes(now, put);
        }
        const QByteArray logBefore = bytesOf(SideFiles::logOf(now));

        QVERIFY(QDir::setCurrent(shopIn(startIn)));
        OfflineDB::resetForTests();
        const LogAtStart::Settled settled = LogAtStart::settle(OfflineDB::_getDatabasePath());
        OfflineDB::init();
        QVERIFY2(settled.failure.isEmpty(), qPrintable(settled.failure));
        const bool changed = change != QLatin1String("moved alone") && change != QLatin1String("folder renamed");
        if (!changed) {
            QCOMPARE(OfflineDB::state(), OfflineDB::State::Open);
            QCOMPARE(sales(), 4);
            QVERIFY(settled.movedAside.isEmpty());
            const bool movedAway = change == QLatin1String("moved alone");
            QCOMPARE(settled.mirrorPutBack, movedAway || logRemoved);
            if (movedAway) {
                QCOMPARE(settled.movedFrom, database);
                QCOMPARE(settled.logLeftThere, logRemoved ? QString() : SideFiles::logOf(database));
            }
            return;
        }
        QVERIFY(!settled.mirrorPutBack);
        if (!logRemoved) {
            QVERIFY(settled.movedAside.isEmpty());
            if (change == QLatin1String("another program wrote alone")) {
                // It read the log and folded it in with its own writes: the file holds the mirror.
                QCOMPARE(OfflineDB::state(), OfflineDB::State::Open);
                QCOMPARE(sales(), 4);
                QCOMPARE(sql::scalar(QStringLiteral("SELECT cash_in FROM cash_flow WHERE id = 1")).toInt(), 4242);
                return;
            }
            // The log beside the file is judged with it, and left as it was.
            QCOMPARE(bytesOf(SideFiles::logOf(now)), logBefore);
            QCOMPARE(OfflineDB::state(), OfflineDB::State::Unusable);
            QCOMPARE(OfflineDB::problem().verdict, DatabaseCheck::Verdict::LogDisagrees);
            return;
        }
        // Opened as found: nothing of it taken back.
        QCOMPARE(OfflineDB::state(), OfflineDB::State::Open);
        if (change == QLatin1String("another program wrote alone")) {
            QCOMPARE(sales(), 1);
            QCOMPARE(sql::scalar(QStringLiteral("SELECT cash_in FROM cash_flow WHERE id = 1")).toInt(), 4242);
            QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM units WHERE server_id = 'other'")).toInt(), 1);
        } else {
            QCOMPARE(sales(), 0);
        }
        // The three sales of the run are in the mirror kept beside it, and said.
        QCOMPARE(settled.movedAside.size(), 1);
        const LogAtStart::Unplayed& kept = settled.movedAside.first();
        QCOMPARE(QFileInfo(kept.path).absolutePath(), QFileInfo(now).absolutePath());
        QCOMPARE(kept.bookings, 3);
        QVERIFY(kept.last.isValid());
        QCOMPARE(salesWith(left, kept.path), 4);
    }

    // Runs only in the child of theMirrorFollowsItsFileAndGoesIntoNoOther.
    void aRunOfThreeSales()
    {
        if (!KilledChild::isChild())
            QSKIP("runs in the child process only");
        KilledChild::enter();
        QVERIFY(QDir::setCurrent(QDir::currentPath() + QStringLiteral("/shop")));
        OfflineDB::resetForTests();
        OfflineDB::init();
        for (int number = 2; number <= 4; ++number)
            QVERIFY(sell(number));
        KilledChild::markAndWait();
    }

    // A run that rings sale after sale, the log folded into the file a
    // moment after each, killed at a moment of its own: its log untouched,
    // the next start puts nothing back, keeps nothing aside and says
    // nothing, and every sale said saved is there.
    void aKillDuringACheckpointIsNoFalseAlarm_data()
    {
        QTest::addColumn<int>("killAfterMs");
        QRandomGenerator random(2718);
        for (int i = 0; i < 8; ++i) {
            const int ms = int(random.bounded(1500));
            QTest::addRow("killed %d ms on", ms) << ms;
        }
    }

    void aKillDuringACheckpointIsNoFalseAlarm()
    {
        if (KilledChild::isChild())
            QSKIP("the parent's test");
        QFETCH(int, killAfterMs);
        OfflineDB::close();
        killedAt(QStringLiteral("aRunOfLargeSales"), killAfterMs);
        if (QTest::currentTestFailed())
            return;
        OfflineDB::resetForTests();
        const LogAtStart::Settled settled = LogAtStart::settle(OfflineDB::_getDatabasePath());
        OfflineDB::init();
        QVERIFY(!settled.mirrorPutBack);
        QVERIFY(settled.movedAside.isEmpty());
        QVERIFY(settled.waiting.isEmpty());
        QVERIFY(settled.otherAtLogName.isEmpty());
        QCOMPARE(OfflineDB::state(), OfflineDB::State::Open);
        const QList<QByteArray> said = bytesOf(TestEnv::dir() + QStringLiteral("/said")).split('\n');
        for (const QByteArray& number : said) {
            if (!number.isEmpty())
                QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cash_flow WHERE id = ?"), {number.toInt()}).toInt(), 1);
        }
    }

    // Runs only in the child of aKillDuringACheckpointIsNoFalseAlarm.
    void aRunOfLargeSales()
    {
        if (!KilledChild::isChild())
            QSKIP("runs in the child process only");
        KilledChild::open();
        QFile said(KilledChild::parentsFolder() + QStringLiteral("/said"));
        QVERIFY(said.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered));
        KilledChild::mark();
        for (int number = 1;; ++number) {
            // A sale with a long list of lines: its checkpoint writes a while.
            const Outcome sold = Booking::run([number] {
                for (int line = 0; line < 400; ++line)
                    sql::exec(QStringLiteral("INSERT INTO cash_flow (id, server_id, branchId, cash_in, description) "
                                             "VALUES (?, ?, 1, 1, ?)"),
                              {number * 1000 + line + 1, QStringLiteral("line-%1-%2").arg(number).arg(line),
                               QString(600, QLatin1Char('x'))});
                sql::exec(QStringLiteral("INSERT INTO cash_flow (id, server_id, branchId, cash_in, description) VALUES (?, ?, 1, 859, 'Sale')"),
                          {number, QStringLiteral("sale-%1").arg(number)});
                return Outcome{};
            });
            if (sold)
                said.write(QByteArray::number(number) + '\n');
            QTest::qWait(260 + int(QRandomGenerator::global()->bounded(60)));
        }
    }

    // The application's checkpoint cut short by a kill (some of the log's
    // pages in the file, its mark saying a write had begun), then the log's
    // names removed: the file is the one the run left, torn, and only its
    // log makes it whole: the mirror is put back, every sale with it.
    void aCheckpointCutShortThenTheLogLostGetsTheMirrorBack()
    {
        if (KilledChild::isChild())
            QSKIP("the parent's test");
        aShopInItsFolderWithARunKilled();
        if (QTest::currentTestFailed())
            return;
        OfflineDB::resetForTests();
        const QString database = OfflineDB::_getDatabasePath();
        const QString mark = LogMirror::markOf(LogMirror::pathOf(*FileId::of(database)));
        QByteArray recorded = bytesOf(mark);
        QVERIFY(recorded.contains("writing=0"));
        writeBytes(mark, recorded.replace("writing=0", "writing=1"));
        FileFaults::tear(FileFaults::Tear::HalfOfTheCommit);
        removeTheLogsNames(database);
        const LogAtStart::Settled settled = LogAtStart::settle(database);
        OfflineDB::init();
        QVERIFY(settled.mirrorPutBack);
        QVERIFY(settled.movedAside.isEmpty());
        QCOMPARE(OfflineDB::state(), OfflineDB::State::Open);
        QCOMPARE(sales(), 4);
        QCOMPARE(sql::scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }

    // The mirror of a file no longer at its place (its folder removed after a
    // crash) is named at the start of another shop, and left where it is for
    // a start at the file's new place; one that holds nothing goes.
    void aMirrorOfAFileGoneFromItsPlaceIsNamed()
    {
        if (KilledChild::isChild())
            QSKIP("the parent's test");
        aShopInItsFolderWithARunKilled();
        if (QTest::currentTestFailed())
            return;
        const QString gone = shopIn(QStringLiteral("shop")) + QStringLiteral("/dirudirevu.db");
        const QString mirror = LogMirror::pathOf(*FileId::of(gone));
        QVERIFY(QDir(shopIn(QStringLiteral("shop"))).removeRecursively());
        const QString empty = LogMirror::folder() + QStringLiteral("/1-2.wal");
        writeBytes(empty, {});
        writeBytes(LogMirror::markOf(empty), "path=/nowhere/dirudirevu.db\ndevice=1\ninode=2\nsize=0\nchanged=0\ncounter=0\nwriting=0\n");

        QVERIFY(QDir().mkpath(shopIn(QStringLiteral("other"))));
        QVERIFY(QDir::setCurrent(shopIn(QStringLiteral("other"))));
        OfflineDB::resetForTests();
        const LogAtStart::Settled settled = LogAtStart::settle(OfflineDB::_getDatabasePath());
        QCOMPARE(settled.waiting.size(), 1);
        QCOMPARE(settled.waiting.first().of, gone);
        QCOMPARE(settled.waiting.first().path, mirror);
        QCOMPARE(settled.waiting.first().bookings, 3);
        QVERIFY(QFileInfo::exists(mirror));
        QVERIFY(!QFileInfo::exists(empty));
        QVERIFY(!settled.mirrorPutBack);
        QVERIFY(settled.movedAside.isEmpty());
    }
};

DIRU_TEST_MAIN(TestMirrorAtStart)
#include "tst_mirroratstart.moc"
