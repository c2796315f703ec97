#include "FileFaults.h"
#include "InLanguage.h"
#include "PrivateHome.h"
#include "TestEnv.h"

#include "core/Booking.h"
#include "core/database/DatabaseWatch.h"
#include "core/database/MovedFile.h"
#include "core/database/OfflineDB.h"
#include "core/Sql.h"
#include "core/database/WholeCopy.h"
#include "core/database/WorkerDb.h"
#include "i18n/I18n.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <thread>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Another shop's file, as an export or a copy by hand leaves it.
QString anotherShopsFile()
{
    const QString path = TestEnv::dir() + QStringLiteral("/other-shop.db");
    SQLite::Database other(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    other.exec("CREATE TABLE cash_flow (id BIGINT, server_id TEXT, branchId BIGINT, cash_in REAL)");
    other.exec("INSERT INTO cash_flow VALUES (9, 'o9', 2, 10)");
    return path;
}

// A sale said "saved": a cash row booked whole.
void bookASale()
{
    const Outcome booked = Booking::run([] {
        sql::exec(QStringLiteral("INSERT INTO cash_flow (id, server_id, branchId, cash_in, description) VALUES (1, 'f1', 1, 859, 'Sale')"));
        return Outcome{};
    });
    QVERIFY(booked);
}

// The sales a file holds, read alone (it has no log where it is now).
int salesIn(const QString& path)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    return db.execAndGet("SELECT COUNT(*) FROM cash_flow WHERE server_id = 'f1'").getInt();
}

// Gives a renamed folder its name back, however the test ends.
struct NameBack {
    QString renamed;
    QString name;
    ~NameBack()
    {
        if (QFileInfo::exists(renamed))
            QDir().rename(renamed, name);
    }
};

bool sideFilesAt(const QString& path)
{
    return QFile::exists(path + QStringLiteral("-wal")) || QFile::exists(path + QStringLiteral("-shm"));
}

} // namespace

// The database file no longer at its name while the application runs.
class TestMovedFile : public QObject {
    Q_OBJECT

private slots:
    void init() { TestEnv::freshDatabase(); }

    // Right after a sale (before its checkpoint) the file is moved, removed,
    // replaced or its folder renamed. Nothing opens the name again: a file
    // put there stays as it was put, with nothing of the running log beside
    // it, and the sale is in the moved file, or in a whole copy when the file
    // has no name left.
    void everySavedBookingIsKeptWhenTheFileLeavesItsName_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("moved away") << "moved";
        QTest::newRow("moved away, another file put in its place") << "moved, replaced";
        QTest::newRow("removed") << "removed";
        QTest::newRow("removed, another file put in its place") << "removed, replaced";
        QTest::newRow("its folder renamed") << "folder";
        QTest::newRow("its folder removed") << "folder removed";
    }

    void everySavedBookingIsKeptWhenTheFileLeavesItsName()
    {
        QFETCH(QString, how);
        const QString dir = TestEnv::dir();
        const QString path = OfflineDB::_getDatabasePath();
        const QString other = anotherShopsFile();
        const QString moved = dir + QStringLiteral("/dirudirevu.db.old");
        const QString renamedDir = dir + QStringLiteral("-renamed");
        const NameBack nameBack{renamedDir, dir};
        // With its folder gone, the copy goes to the user's documents: here, a folder of the test's.
        const PrivateHome home;
        bookASale();
        if (how == QLatin1String("folder")) {
            QVERIFY(QDir().rename(dir, renamedDir));
        } else if (how == QLatin1String("folder removed")) {
            QVERIFY(QDir(dir).removeRecursively());
        } else if (how.startsWith(QLatin1String("moved"))) {
            QVERIFY(QFile::rename(path, moved));
        } else {
            QVERIFY(QFile::remove(path));
        }
        if (how.endsWith(QLatin1String("replaced")))
            QVERIFY(QFile::copy(other, path));
        const QByteArray put = bytesOf(path);

        // The checkpoint due after the sale finds the name taken from it.
        QTRY_COMPARE_WITH_TIMEOUT(DatabaseWatch::halted(), DatabaseWatch::Halt::Moved, 5000);
        QVERIFY(!WorkerDb::start([](const std::atomic_bool&) {}));
        const std::optional<MovedFile::Kept> kept = MovedFile::keep();
        QVERIFY(kept);
        QVERIFY2(kept->bookingsKept(), qPrintable(kept->failure));
        QCOMPARE(kept->path, path);
        OfflineDB::close();

        if (how == QLatin1String("folder")) {
            const QString now = renamedDir + QStringLiteral("/dirudirevu.db");
            QCOMPARE(kept->movedTo, now);
            QCOMPARE(salesIn(now), 1);
            return;
        }
        if (how == QLatin1String("folder removed")) {
            QVERIFY2(kept->copy.startsWith(home.path()), qPrintable(kept->copy));
            QCOMPARE(salesIn(kept->copy), 1);
            return;
        }
        QCOMPARE(bytesOf(path), put);
        QVERIFY(!sideFilesAt(path));
        if (how.startsWith(QLatin1String("moved"))) {
            QCOMPARE(kept->movedTo, moved);
            QVERIFY(kept->copy.isEmpty());
            QCOMPARE(salesIn(moved), 1);
        } else {
            QVERIFY(kept->movedTo.isEmpty());
            QVERIFY2(kept->copy.startsWith(path + QStringLiteral(".recovered-")), qPrintable(kept->copy));
            QCOMPARE(salesIn(kept->copy), 1);
        }
        // The next start finds the file put there as it was put.
        TestEnv::startAgain();
        if (how.endsWith(QLatin1String("replaced"))) {
            QCOMPARE(OfflineDB::state(), OfflineDB::State::Open);
            QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cash_flow WHERE server_id = 'f1'")).toInt(), 0);
        }
    }

    // After the file left its name, a write outside any booking (a unit, a
    // shop's detail) is refused like a booking, with the reason, and told
    // (where the bookings were kept is then said).
    void aWriteOutsideABookingIsRefusedAndTold()
    {
        const QString path = OfflineDB::_getDatabasePath();
        const PrivateHome home;
        bookASale();
        QVERIFY(QFile::rename(path, TestEnv::dir() + QStringLiteral("/dirudirevu.db.old")));
        QTRY_COMPARE_WITH_TIMEOUT(DatabaseWatch::halted(), DatabaseWatch::Halt::Moved, 5000);
        QSignalSpy refused(&DatabaseWatch::notifier(), &DatabaseWatch::Notifier::refused);
        QString why;
        try {
            sql::exec(QStringLiteral("INSERT INTO units (id, server_id, branchId, unit_name) VALUES (1, 'u1', 1, 'kg')"));
        } catch (const std::exception& e) {
            why = sql::reason(e);
        }
        QCOMPARE(why, DatabaseWatch::reason());
        QTRY_COMPARE(refused.count(), 1);
        OfflineDB::close();
    }

    // Another file put at the name after the checkpoint, with no booking
    // since: the close takes nothing of the running log there, and the next
    // start reads nothing of it into that file.
    void theCloseLeavesAFilePutInPlaceAsItWas()
    {
        const QString path = OfflineDB::_getDatabasePath();
        const QString other = anotherShopsFile();
        const QString moved = TestEnv::dir() + QStringLiteral("/dirudirevu.db.old");
        bookASale();
        QTest::qWait(1000); // its checkpoint has run
        QVERIFY(QFile::rename(path, moved));
        QVERIFY(QFile::copy(other, path));
        const QByteArray put = bytesOf(path);
        OfflineDB::close();
        QCOMPARE(DatabaseWatch::halted(), DatabaseWatch::Halt::Moved);
        QCOMPARE(bytesOf(path), put);
        QVERIFY(!sideFilesAt(path));
        QCOMPARE(salesIn(moved), 1);
    }

    // A file deleted in a file manager goes to the Trash and keeps a name
    // there: the log is folded into it, and, since emptying the Trash would
    // lose it, a whole copy is kept beside the database too.
    void aFileMovedToTheTrashIsCopiedToo()
    {
        const PrivateHome home;
        const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/files");
        QVERIFY(QDir().mkpath(trash));
        const QString path = OfflineDB::_getDatabasePath();
        bookASale();
        QVERIFY(QFile::rename(path, trash + QStringLiteral("/dirudirevu.db")));
        QCOMPARE(DatabaseWatch::check(), DatabaseWatch::Standing::Halted);
        const std::optional<MovedFile::Kept> kept = MovedFile::keep();
        QVERIFY(kept && kept->bookingsKept());
        QVERIFY(kept->inTrash);
        QCOMPARE(QFileInfo(kept->movedTo).canonicalFilePath(), QFileInfo(trash + QStringLiteral("/dirudirevu.db")).canonicalFilePath());
        QVERIFY2(kept->copy.startsWith(path + QStringLiteral(".recovered-")), qPrintable(kept->copy));
        OfflineDB::close();
        QCOMPARE(salesIn(kept->copy), 1);
        QCOMPARE(salesIn(kept->movedTo), 1);
    }

    // The copy waits out a write under way on the window's connection; one
    // that could not be made is tried again at the next call, and its reason
    // is said in the language chosen.
    void theCopyWaitsOutAWriteAndIsTriedAgain_data()
    {
        QTest::addColumn<int>("holdMs");
        QTest::newRow("a short write") << 500;
        QTest::newRow("a write longer than the wait") << WholeCopy::kBusyWaitMs + 1500;
    }

    void theCopyWaitsOutAWriteAndIsTriedAgain()
    {
        QFETCH(int, holdMs);
        const InLanguage arabic(QStringLiteral("ar"));
        const QString path = OfflineDB::_getDatabasePath();
        bookASale();
        QVERIFY(QFile::remove(path));
        QCOMPARE(DatabaseWatch::check(), DatabaseWatch::Standing::Halted);
        OfflineDB::handle().exec("BEGIN IMMEDIATE");
        OfflineDB::handle().exec("INSERT INTO cash_flow (id, server_id, branchId, cash_in) VALUES (2, 'f2', 1, 5)");
        std::optional<MovedFile::Kept> first;
        std::thread keeping([&first] { first = MovedFile::keep(); });
        QTest::qWait(holdMs);
        OfflineDB::handle().exec("ROLLBACK");
        keeping.join();
        QVERIFY(first);
        if (holdMs < WholeCopy::kBusyWaitMs) {
            QVERIFY2(first->bookingsKept(), qPrintable(first->failure));
        } else {
            QCOMPARE(first->failure, tk("db_reason_busy"));
            const std::optional<MovedFile::Kept> again = MovedFile::keep();
            QVERIFY(again && again->bookingsKept());
            first = again;
        }
        QCOMPARE(salesIn(first->copy), 1);
    }

    // Once another file is at the name, no connection opens it, on any thread.
    void nothingOpensTheNameOnceAnotherFileIsThere()
    {
        const QString path = OfflineDB::_getDatabasePath();
        const QString other = anotherShopsFile();
        QVERIFY(QFile::rename(path, TestEnv::dir() + QStringLiteral("/moved.db")));
        QVERIFY(QFile::copy(other, path));
        const QByteArray put = bytesOf(path);
        QVERIFY_THROWS_EXCEPTION(SQLite::Exception,
                                 SQLite::Database(OfflineDB::handle().getFilename(), SQLite::OPEN_READWRITE));
        QCOMPARE(DatabaseWatch::halted(), DatabaseWatch::Halt::Moved);
        QCOMPARE(bytesOf(path), put);
    }
};

DIRU_TEST_MAIN(TestMovedFile)
#include "tst_movedfile.moc"
