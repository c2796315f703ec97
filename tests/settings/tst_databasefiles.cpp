#include "FileFaults.h"
#include "InLanguage.h"
#include "PrivateHome.h"
#include "TestEnv.h"

#include "core/Booking.h"
#include "i18n/I18n.h"
#include "i18n/I18nTables.h"
#include "core/database/DatabaseCheck.h"
#include "core/database/FileId.h"
#include "core/database/FileStates.h"
#include "core/database/OfflineDB.h"
#include "core/database/OwnLocks.h"
#include "core/Schema.h"
#include "core/Sql.h"
#include "core/TextRuns.h"
#include "documents/Printing.h"
#include "documents/ReportJob.h"
#include "documents/ReportProgress.h"
#include "settings/DatabaseFiles.h"
#include "settings/ui/DatabaseImportFlow.h"
#include "settings/ui/SettingsScreen.h"
#include "widgets/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <optional>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>
#include <unistd.h>

// Export, import and flush of the live database, headless and through the
// settings page.
class TestDatabaseFiles : public QObject {
    Q_OBJECT

    static void addCustomer(qint64 id, const QString& name)
    {
        sql::exec("INSERT INTO customers (id, server_id, branchId, name) VALUES (?, ?, 7, ?)",
                  {id, QString(QStringLiteral("sid-") + QString::number(id)), name});
    }
    // Every row of every table of a file, as text, in a stable order.
    static QStringList contents(const QString& path)
    {
        QStringList out;
        SQLite::Database db(QFile::encodeName(path).constData(), SQLite::OPEN_READONLY);
        QStringList tables;
        SQLite::Statement names(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name");
        while (names.executeStep())
            tables << QString::fromUtf8(names.getColumn(0).getText());
        for (const QString& t : tables) {
            SQLite::Statement rows(db, QString(QStringLiteral("SELECT * FROM \"") + t + QStringLiteral("\" ORDER BY rowid")).toStdString());
            while (rows.executeStep()) {
                QStringList cells;
                for (int i = 0; i < rows.getColumnCount(); ++i)
                    cells << QString::fromUtf8(rows.getColumn(i).getText());
                out << t + QLatin1Char(':') + cells.join(QLatin1Char('|'));
            }
        }
        return out;
    }
    // A database of this application (every table) holding the customers;
    // in WAL mode, the rows stay in the -wal beside it while db lives.
    static void fill(SQLite::Database& db, const QStringList& customerNames)
    {
        for (const Schema::Table& t : Schema::tables())
            db.exec(std::string("CREATE TABLE ") + t.name + " (" + t.columns + ")");
        SQLite::Transaction transaction(db);
        for (const QString& n : customerNames) {
            SQLite::Statement st(db, "INSERT INTO customers (name, branchId) VALUES (?, 7)");
            st.bind(1, n.toStdString());
            st.exec();
        }
        transaction.commit();
    }
    static QString makeDatabase(const QString& name, const QStringList& customerNames)
    {
        const QString path = TestEnv::dir() + QLatin1Char('/') + name;
        SQLite::Database db(QFile::encodeName(path).constData(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        fill(db, customerNames);
        return path;
    }
    // What an export or import left beside the live file (its own log and its
    // index of the log are the live database's).
    static QStringList sideFiles()
    {
        return QDir(TestEnv::dir()).entryList({"dirudirevu.db?*"}, QDir::Files).filter(QRegularExpression("(-journal|\\.import.*|\\.part.*)$"));
    }
    // A file as it lies on disk, its write-ahead log left aside.
    static QStringList contentsAsIs(const QString& path)
    {
        QFile copy(path);
        const QString bare = TestEnv::dir() + "/as-is.db";
        QFile::remove(bare);
        if (!copy.copy(bare))
            return {};
        return contents(bare);
    }
    // The file is one whole database: the rollback journal's format in its
    // header, nothing beside it, every row readable from it alone.
    static void verifyWhole(const QString& path, const QStringList& rows)
    {
        QCOMPARE(bytesOf(path).mid(18, 2), QByteArray("\x01\x01", 2));
        QVERIFY(!QFile::exists(path + "-wal"));
        QVERIFY(!QFile::exists(path + "-shm"));
        QCOMPARE(contentsAsIs(path), rows);
        QVERIFY(DatabaseFiles::check(path).ok());
    }
    // A customer committed on the live connection that is still only in its
    // write-ahead log, not in the file.
    static void addCustomerOnlyInTheLog()
    {
        addCustomer(3, "Chandni");
        QVERIFY(QFileInfo(OfflineDB::_getDatabasePath() + "-wal").size() > 0);
        QVERIFY(!contentsAsIs(OfflineDB::_getDatabasePath()).join('\n').contains("Chandni"));
    }
    // How a copy of a file pairs with the live file's log put beside it.
    static FileStates::Pairing pairingWithTheLog(const QString& copy)
    {
        const QString pair = QStringLiteral("pair.db");
        for (const char* side : {"", "-wal", "-shm"})
            QFile::remove(pair + QLatin1String(side));
        FileFaults::copyFile(copy, pair);
        FileFaults::copyFile(OfflineDB::_getDatabasePath() + QStringLiteral("-wal"), pair + QStringLiteral("-wal"));
        SQLite::Database alone = DatabaseCheck::openAsIs(pair);
        SQLite::Database withLog(pair.toStdString(), SQLite::OPEN_READWRITE);
        return FileStates::pairing(alone, withLog);
    }
    static QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void answer(const QString& open, bool confirm, const QString& save = {})
    {
        Dialogs::Answers a;
        a.openFile = [open](const QString&, const QString&) { return open; };
        a.confirm = [confirm](const QString&, const QString&) { return confirm; };
        a.saveFile = [save](const QString&, const QString&) { return save; };
        Dialogs::setTestAnswers(a);
    }

private slots:
    void init()
    {
        TestEnv::freshDatabase();
        Dialogs::clearTestAnswers();
        addCustomer(1, "Amina");
        addCustomer(2, "Bilal");
        // In the file itself: the checkpoint that would follow them (while an
        // import's progress panel turns the event loop) has nothing left to write.
        (void)sql::scalar("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    void cleanup()
    {
        Dialogs::clearTestAnswers();
        Printing::setSaveAsker({});
        Printing::clearTestHooks();
    }

    void exportOfAnIdleDatabaseIsIdenticalInContent()
    {
        const QString target = TestEnv::dir() + "/Vendaro.db";
        QFile::remove(target);
        QVERIFY(DatabaseFiles::exportTo(target).ok());
        QCOMPARE(contents(target), contents(OfflineDB::_getDatabasePath()));
        // a second export replaces the first copy
        addCustomer(3, "Chandni");
        QVERIFY(DatabaseFiles::exportTo(target).ok());
        QCOMPARE(contents(target), contents(OfflineDB::_getDatabasePath()));
        QVERIFY(!QFile::exists(target + ".part"));
    }

    void exportOfADatabaseInUseTakesTheCommittedState()
    {
        const QStringList committed = contents(OfflineDB::_getDatabasePath());
        const QString target = TestEnv::dir() + "/busy.db";
        {
            Booking booking; // a write in progress on the live connection
            addCustomer(3, "Uncommitted");
            const Outcome r = DatabaseFiles::exportTo(target);
            QVERIFY2(r.ok(), qPrintable(r.error()));
            booking.rollback();
        }
        QCOMPARE(contents(target), committed);
        QVERIFY(DatabaseFiles::check(target).ok());
    }

    // Export Database right after the log and its index were removed by
    // hand, nothing booked since: the copy is made, whole.
    void exportRightAfterTheLogsRemovalHoldsEverything()
    {
        addCustomer(3, "Chandni");
        const QString live = OfflineDB::_getDatabasePath();
        QVERIFY(QFile::remove(live + "-wal"));
        QVERIFY(QFile::remove(live + "-shm"));
        const QString target = TestEnv::dir() + "/right-after.db";
        const Outcome r = DatabaseFiles::exportTo(target);
        QVERIFY2(r.ok(), qPrintable(r.error()));
        QCOMPARE(contents(target), contents(live));
    }

    void exportWithoutLiveFileOrToAnUnwritablePlace()
    {
        OfflineDB::close();
        QFile::remove(OfflineDB::_getDatabasePath());
        answer({}, true, TestEnv::dir() + "/x.db");
        SettingsScreen screen;
        QCOMPARE(screen.exportDatabase(), tk("database_not_found"));

        TestEnv::freshDatabase();
        answer({}, true, TestEnv::dir() + "/no/such/folder/x.db");
        SettingsScreen again;
        QVERIFY(again.exportDatabase().startsWith(tk("database_export_failed")));
        answer({}, true, QString()); // cancelled: nothing shown
        QCOMPARE(again.exportDatabase(), QString());
    }

    void importRefusesBadFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("damage");
        QTest::newRow("text file") << QByteArray("name,phone\nAmina,123\n") << false;
        QTest::newRow("empty file") << QByteArray() << false;
        QTest::newRow("damaged database") << QByteArray() << true;
    }
    void importRefusesBadFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, damage);
        QString chosen = TestEnv::dir() + "/chosen.db";
        if (damage) {
            QStringList many;
            for (int i = 0; i < 2000; ++i)
                many << QStringLiteral("customer number %1 with a long enough name").arg(i);
            chosen = makeDatabase("chosen.db", many);
            qint64 root = 0;
            {
                SQLite::Database db(QFile::encodeName(chosen).constData(), SQLite::OPEN_READONLY);
                root = db.execAndGet("SELECT rootpage FROM sqlite_master WHERE name = 'customers'").getInt64();
            }
            QFile f(chosen);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.size() > (root + 1) * 4096);
            f.seek((root - 1) * 4096); // over the customers' root page
            f.write(QByteArray(3000, '\xA5'));
            f.close();
        } else {
            QFile f(chosen);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const QByteArray before = bytesOf(OfflineDB::_getDatabasePath());
        answer(chosen, true);
        const DatabaseImportFlow::Result r = DatabaseImportFlow::run(nullptr);
        QCOMPARE(int(r.outcome), int(DatabaseImportFlow::Outcome::Failed));
        // The message, one separator, the reason in words: no SQLite codes.
        const QString said = tk("database_import_failed") + ": ";
        QVERIFY2(r.message.startsWith(said) && r.message.size() > said.size(), qPrintable(r.message));
        QVERIFY2(!r.message.contains("code"), qPrintable(r.message));
        QCOMPARE(bytesOf(OfflineDB::_getDatabasePath()), before);
        QVERIFY(!QFile::exists(DatabaseFiles::backupPath()));
        QCOMPARE(OfflineDB::state(), OfflineDB::State::Open); // still usable
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers").toInt(), 2);
    }

    // A file chosen for import that SQLite would take for empty, beside a
    // log with rows: a log without its file. Refused with that reason, and
    // nothing beside the chosen file changes.
    void importRefusesALogWithoutItsFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("an empty file") << QByteArray();
        QTest::newRow("a file of one byte") << QByteArray("x");
    }
    void importRefusesALogWithoutItsFile()
    {
        QFETCH(QByteArray, file);
        const QString written = TestEnv::dir() + "/written.db";
        {
            SQLite::Database db(QFile::encodeName(written).constData(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec("PRAGMA journal_mode = WAL");
            db.exec("PRAGMA wal_autocheckpoint = 0");
            fill(db, {"Zarmina", "Yusuf"});
            sqlite3_db_config(db.getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        }
        const QString chosen = TestEnv::dir() + "/chosen.db";
        QVERIFY(QFile::copy(written + "-wal", chosen + "-wal"));
        QFile f(chosen);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
        f.close();
        const QByteArray log = bytesOf(chosen + "-wal");
        QVERIFY(log.size() > 32);
        const QByteArray before = bytesOf(OfflineDB::_getDatabasePath());

        const auto r = DatabaseFiles::importFrom(chosen);
        QVERIFY(!r);
        QCOMPARE(r.error(), tk("database_reason_log_without_file"));
        QCOMPARE(bytesOf(chosen), file);
        QCOMPARE(bytesOf(chosen + "-wal"), log);
        QCOMPARE(bytesOf(OfflineDB::_getDatabasePath()), before);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers").toInt(), 2);
    }

    // The old file's backup is named in what the import says.
    void importReplacesAndKeepsTheBackup()
    {
        const QStringList old = contents(OfflineDB::_getDatabasePath());
        const QString first = makeDatabase("first.db", {"Zarmina"});
        answer(first, true);
        SettingsScreen screen;
        const QString imported =
            tk("database_import_success") + ' ' + tk("database_backup_kept").arg(isolatedPath(DatabaseFiles::backupPath()));
        QCOMPARE(screen.importDatabase(), imported);
        QCOMPARE(OfflineDB::state(), OfflineDB::State::Open); // in use at once
        QCOMPARE(contents(OfflineDB::_getDatabasePath()), contents(first));
        QCOMPARE(contents(DatabaseFiles::backupPath()), old);

        // a second import: the backup holds the database as it was before it
        const QString second = makeDatabase("second.db", {"Yusuf"});
        answer(second, true);
        QCOMPARE(screen.importDatabase(), imported);
        QCOMPARE(contents(OfflineDB::_getDatabasePath()), contents(second));
        QCOMPARE(contents(DatabaseFiles::backupPath()), contents(first));
        QVERIFY(!QFile::exists(OfflineDB::_getDatabasePath() + ".import"));
    }

    // A report being written when the file is replaced or emptied stops,
    // leaves no file and says why: through its page, or on its panel when the
    // page has gone meanwhile.
    void aReportStoppedForTheFileSaysWhy_data()
    {
        QTest::addColumn<bool>("replacing");
        QTest::addColumn<bool>("pageGone");
        QTest::addColumn<QString>("why");
        const QString replaced = QStringLiteral("stopped for the import of a database file");
        const QString emptied = QStringLiteral("stopped for the emptying of the database");
        QTest::newRow("import") << true << false << replaced;
        QTest::newRow("flush") << false << false << emptied;
        QTest::newRow("import, its page gone") << true << true << replaced;
    }
    void aReportStoppedForTheFileSaysWhy()
    {
        QFETCH(bool, replacing);
        QFETCH(bool, pageGone);
        QFETCH(QString, why);
        const QString pdf = TestEnv::dir() + "/report.pdf";
        Printing::useNoPrinterForTests();
        Printing::setSaveAsker([pdf](QWidget*, const QString&, const QString&) { return pdf; });
        QWidget window;
        auto* page = new QWidget(&window);
        std::atomic_bool running{false};
        std::optional<Printing::Outcome> out;
        ReportJob::start(
            page, QStringLiteral("Ledger"), {},
            [&running](const ReportRun& run) {
                running = true;
                for (int i = 0; i < 6000; ++i) { // until stopped (a minute at most)
                    run.rows(i, 0);
                    QThread::msleep(10);
                }
            },
            [&out](const Printing::Outcome& o) { out = o; });
        QTRY_VERIFY(running);
        if (pageGone)
            delete page;
        if (replacing)
            QVERIFY(DatabaseFiles::importFrom(makeDatabase("other.db", {"Zarmina"})).ok());
        else
            QVERIFY(DatabaseFiles::flush().ok());
        if (pageGone) {
            auto* panel = window.findChild<ReportProgress*>();
            QVERIFY(panel);
            auto* status = panel->findChild<QLabel*>(QStringLiteral("reportStatus"));
            QVERIFY(status);
            QTRY_VERIFY(status->text().startsWith(QStringLiteral("Not written: ")));
            QVERIFY(status->text().contains(why));
            QVERIFY(!out.has_value());
        } else {
            QTRY_VERIFY(out.has_value());
            QCOMPARE(int(out->kind), int(Printing::Outcome::Kind::Failed));
            QCOMPARE(out->error, why);
        }
        QVERIFY(!QFile::exists(pdf));
    }

    // Another program's SQLite file is no backup of this shop.
    void importRefusesAForeignDatabase()
    {
        const QString chosen = TestEnv::dir() + "/other.db";
        {
            SQLite::Database db(QFile::encodeName(chosen).constData(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec("CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT)");
            db.exec("INSERT INTO notes (text) VALUES ('hello')");
        }
        const QByteArray before = bytesOf(OfflineDB::_getDatabasePath());
        answer(chosen, true);
        const DatabaseImportFlow::Result r = DatabaseImportFlow::run(nullptr);
        QCOMPARE(int(r.outcome), int(DatabaseImportFlow::Outcome::Failed));
        QVERIFY2(r.message.contains("not a database of this application"), qPrintable(r.message));
        QCOMPARE(bytesOf(OfflineDB::_getDatabasePath()), before);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers").toInt(), 2);
        QVERIFY(sideFiles().isEmpty());
    }

    // Every reason an import gives is said in the language chosen: the
    // sentence is the chosen language's, the system's own words (a file
    // system's error) may only follow it.
    void importReasonsAreInTheLanguageChosen_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a text file") << "text" << "file_reason_not_database";
        QTest::newRow("an empty file") << "empty" << "file_reason_empty";
        QTest::newRow("another program's database") << "foreign" << "file_reason_foreign";
    }

    void importReasonsAreInTheLanguageChosen()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        QTemporaryDir elsewhere;
        const QString chosen = elsewhere.filePath(QStringLiteral("chosen.db"));
        {
            QFile f(chosen);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (fault == QLatin1String("text"))
                f.write("name,phone\nAmina,123\n");
        }
        if (fault == QLatin1String("foreign")) {
            SQLite::Database db(QFile::encodeName(chosen).constData(), SQLite::OPEN_READWRITE);
            db.exec("CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT)");
        }
        const InLanguage arabic(QStringLiteral("ar"));
        answer(chosen, true);
        const DatabaseImportFlow::Result r = DatabaseImportFlow::run(nullptr);
        QCOMPARE(int(r.outcome), int(DatabaseImportFlow::Outcome::Failed));
        QVERIFY2(r.message.startsWith(tk("database_import_failed") + QStringLiteral(": ") + tk(reason.toLatin1().constData())),
                 qPrintable(r.message));
        const QString english = I18nTables::table(QStringLiteral("en"))->value(reason);
        QVERIFY(!english.isEmpty());
        QVERIFY2(!r.message.contains(english), qPrintable(r.message));
    }

    // The shop's folder renamed or removed while running: Import Database
    // says at once, in the language chosen and before any file is asked for
    // or copied, that the database file is gone from its place and where its
    // bookings were kept (the file where it went, or a copy in the documents).
    // Nothing can be put where there is no folder: a copy is restored with
    // Restore Backup once the application is started again, not with Import
    // Database, which only says this again.
    void anImportWithTheShopsFolderGoneSaysWhereTheBookingsAre_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("removed");
        for (const char* language : {"en", "ps", "ar"}) {
            QTest::addRow("%s, the folder renamed", language) << QString::fromLatin1(language) << false;
            QTest::addRow("%s, the folder removed", language) << QString::fromLatin1(language) << true;
        }
    }

    void anImportWithTheShopsFolderGoneSaysWhereTheBookingsAre()
    {
        QFETCH(QString, language);
        QFETCH(bool, removed);
        const PrivateHome home;
        const QString live = OfflineDB::_getDatabasePath();
        const QString moved = TestEnv::dir() + QStringLiteral("-moved");
        const auto folderBack = qScopeGuard([&] { QDir().rename(moved, TestEnv::dir()); });
        QVERIFY(removed ? QDir(TestEnv::dir()).removeRecursively() : QDir().rename(TestEnv::dir(), moved));
        const InLanguage speaking(language);
        QStringList told;
        bool asked = false;
        Dialogs::Answers a;
        a.openFile = [&asked](const QString&, const QString&) {
            asked = true;
            return QString();
        };
        a.inform = [&told](const QString&, const QString& body) { told << body; };
        Dialogs::setTestAnswers(a);
        const DatabaseImportFlow::Result r = DatabaseImportFlow::run(nullptr);
        QVERIFY(!asked);
        QCOMPARE(int(r.outcome), int(DatabaseImportFlow::Outcome::Failed));
        QString said;
        if (removed) {
            const QDir documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
            const QStringList copies = documents.entryList({QStringLiteral("dirudirevu.db.recovered-*")});
            QCOMPARE(copies.size(), 1);
            said = tk("database_halted_moved_copied_restart")
                       .arg(isolatedPath(live), isolatedPath(documents.filePath(copies.first())));
        } else {
            said = tk("database_halted_moved_folded").arg(isolatedPath(live), isolatedPath(moved + QStringLiteral("/dirudirevu.db")));
        }
        QCOMPARE(told, QStringList{said});
        QCOMPARE(r.message, said);
        if (removed) {
            QVERIFY(r.message.contains(tk("restore_backup")));
            QVERIFY(!r.message.contains(tk("import_database")));
        }
    }

    // A backup of an earlier layout (fewer tables) is restored; the tables it
    // lacks are made when it opens.
    void importOfAnEarlierLayoutMakesTheMissingTables()
    {
        const QString chosen = TestEnv::dir() + "/earlier.db";
        {
            SQLite::Database db(QFile::encodeName(chosen).constData(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            for (const Schema::Table& t : Schema::tables())
                if (std::string(t.name) != "bank_accounts" && std::string(t.name) != "cash_flow")
                    db.exec(std::string("CREATE TABLE ") + t.name + " (" + t.columns + ")");
            db.exec("INSERT INTO customers (name, branchId) VALUES ('Zarmina', 7)");
        }
        const auto r = DatabaseFiles::importFrom(chosen);
        QVERIFY2(r.ok(), qPrintable(r.error()));
        QCOMPARE(sql::scalar("SELECT name FROM customers").toString(), QStringLiteral("Zarmina"));
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('bank_accounts', 'cash_flow')").toInt(), 2);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM bank_accounts").toInt(), 0);
    }

    // A file in WAL mode comes in whole (its -wal rows too), and the live
    // database runs with write-ahead logging whatever mode the file was in.
    void importOfAWalFileBringsItsLogRows()
    {
        const QString chosen = TestEnv::dir() + "/wal.db";
        SQLite::Database db(QFile::encodeName(chosen).constData(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("PRAGMA journal_mode = WAL");
        db.exec("PRAGMA wal_autocheckpoint = 0");
        fill(db, {"Zarmina", "Yusuf"});
        QVERIFY(QFileInfo(chosen + "-wal").size() > 0); // the rows are in the WAL only

        const auto r = DatabaseFiles::importFrom(chosen);
        QVERIFY2(r.ok(), qPrintable(r.error()));
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers").toInt(), 2);
        QCOMPARE(sql::scalar("PRAGMA journal_mode").toString(), QStringLiteral("wal"));
        sql::exec("INSERT INTO customers (id, server_id, branchId, name) VALUES (9, 'sid-9', 7, 'after')");
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers").toInt(), 3);
        QVERIFY2(sideFiles().isEmpty(), qPrintable(sideFiles().join(", ")));
    }

    // Rows committed but still only in the live file's write-ahead log are in
    // the export and in the backup an import keeps; each is one whole file.
    void copiesOfTheLiveFileHoldWhatIsOnlyInItsLog_data()
    {
        QTest::addColumn<bool>("backup");
        QTest::newRow("export") << false;
        QTest::newRow("backup before an import") << true;
    }
    void copiesOfTheLiveFileHoldWhatIsOnlyInItsLog()
    {
        QFETCH(bool, backup);
        addCustomerOnlyInTheLog();
        const QStringList live = contents(OfflineDB::_getDatabasePath());
        QVERIFY(live.join('\n').contains("Chandni"));
        QString copy = TestEnv::dir() + "/Vendaro.db";
        if (backup) {
            QVERIFY(DatabaseFiles::importFrom(makeDatabase("first.db", {"Zarmina"})).ok());
            copy = DatabaseFiles::backupPath();
        } else {
            QVERIFY(DatabaseFiles::exportTo(copy).ok());
        }
        verifyWhole(copy, live);
    }

    // The shop's own file chosen for import under another name is read
    // through SQLite, with its log; its index is no database. Read by hand,
    // either would let go of SQLite's locks on them.
    void theShopsFilesChosenByAnotherNameAreNotReadByHand_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("staged");
        QTest::newRow("a link to the file") << QString() << true;
        QTest::newRow("a link to its index") << QStringLiteral("-shm") << false;
    }
    void theShopsFilesChosenByAnotherNameAreNotReadByHand()
    {
        QFETCH(QString, suffix);
        QFETCH(bool, staged);
        // Not addCustomerOnlyInTheLog(): its look at the file copies it by hand.
        addCustomer(3, "Chandni");
        const QString live = QFileInfo(OfflineDB::_getDatabasePath()).absoluteFilePath();
        QVERIFY(QFileInfo(live + "-wal").size() > 0);
        const std::optional<FileId> file = FileId::of(live);
        const std::optional<FileId> index = FileId::of(live + "-shm");
        QVERIFY(file && index);
        QVERIFY(QDir(TestEnv::dir()).mkpath("elsewhere"));
        const QString chosen = TestEnv::dir() + "/elsewhere/shop.db";
        QCOMPARE(::link(QFile::encodeName(live + suffix).constData(), QFile::encodeName(chosen).constData()), 0);
        const Outcome r = DatabaseFiles::stageImport(chosen);
        QCOMPARE(r.ok(), staged);
        QCOMPARE(OwnLocks::of(*file, *index), OwnLocks::Standing::Held);
        if (staged)
            QVERIFY(contents(live + ".import").join('\n').contains("Chandni"));
        DatabaseFiles::dropStagedImport();
    }

    // A log left beside the old file (its program killed, or another still
    // holding it) is never played into the file that replaces it.
    void aLogLeftBesideTheOldFileIsNotPlayedIntoTheNew()
    {
        const QString other = TestEnv::dir() + "/other.db";
        SQLite::Database db(QFile::encodeName(other).constData(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("PRAGMA journal_mode = WAL");
        db.exec("PRAGMA wal_autocheckpoint = 0");
        fill(db, {"Stale"});
        OfflineDB::close();
        const QString live = OfflineDB::_getDatabasePath();
        for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            QFile::remove(live + suffix);
            QVERIFY(QFile::copy(other + suffix, live + suffix));
        }
        const QString chosen = makeDatabase("chosen.db", {"Zarmina"});
        const auto r = DatabaseFiles::importFrom(chosen);
        QVERIFY2(r.ok(), qPrintable(r.error()));
        QCOMPARE(contents(live), contents(chosen));
        QCOMPARE(sql::scalar("PRAGMA quick_check").toString(), QStringLiteral("ok"));
    }

    // The kept copy is offered by the import dialog, and it imports.
    void theBackupCanBePickedAndImported()
    {
        const QString suffix = QFileInfo(DatabaseFiles::backupPath()).suffix();
        QVERIFY(DatabaseImportFlow::fileFilters().first().extensions.contains(suffix));
        const QStringList old = contents(OfflineDB::_getDatabasePath());
        QVERIFY(DatabaseFiles::importFrom(makeDatabase("first.db", {"Zarmina"})).ok());
        const QString kept = TestEnv::dir() + "/kept." + suffix;
        QVERIFY(QFile::copy(DatabaseFiles::backupPath(), kept));
        QVERIFY(DatabaseFiles::importFrom(kept).ok());
        QCOMPARE(contents(OfflineDB::_getDatabasePath()), old);
    }

    // Export writes a regular file, never over the live database or its side files.
    void exportRefusesUnsafeTargets_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("the live file") << "dirudirevu.db";
        QTest::newRow("its journal") << "dirudirevu.db-journal";
        QTest::newRow("its WAL") << "dirudirevu.db-wal";
        QTest::newRow("its shared memory") << "dirudirevu.db-shm";
        QTest::newRow("its lock") << "dirudirevu.db.lock";
        QTest::newRow("the journal by another path") << "sub/../dirudirevu.db-journal";
        QTest::newRow("a link to the live file") << "link.db";
        QTest::newRow("a folder") << "sub";
        QTest::newRow("a device") << "/dev/null";
    }
    void exportRefusesUnsafeTargets()
    {
        QFETCH(QString, target);
        QVERIFY(QDir(TestEnv::dir()).mkpath("sub"));
        QVERIFY(QFile::link(OfflineDB::_getDatabasePath(), TestEnv::dir() + "/link.db"));
        const QString path = target.startsWith('/') ? target : TestEnv::dir() + '/' + target;
        const QStringList before = contents(OfflineDB::_getDatabasePath());
        const Outcome r = DatabaseFiles::exportTo(path);
        QVERIFY(!r.ok());
        QVERIFY(!r.error().isEmpty());
        QCOMPARE(contents(OfflineDB::_getDatabasePath()), before);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers").toInt(), 2);
        QVERIFY(QFileInfo(TestEnv::dir() + "/sub").isDir());
        QVERIFY(!QFileInfo("/dev/null").isFile());
        QVERIFY(!QFile::exists(OfflineDB::_getDatabasePath() + "-journal"));
    }

    // A killed copy left its pieces; the next export or import clears them
    // (and no stale journal is played back into the new copy).
    void leftoversGoAtTheNextCopy()
    {
        const QString target = TestEnv::dir() + "/Vendaro.db";
        const QStringList leftovers = {target + ".part", target + ".part-journal",
                                       OfflineDB::_getDatabasePath() + ".import",
                                       OfflineDB::_getDatabasePath() + ".import-journal"};
        for (const QString& name : leftovers) {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        }
        const Outcome r = DatabaseFiles::exportTo(target);
        QVERIFY2(r.ok(), qPrintable(r.error()));
        QCOMPARE(contents(target), contents(OfflineDB::_getDatabasePath()));
        for (const QString& name : leftovers)
            QVERIFY2(!QFile::exists(name), qPrintable(name));
    }

    void importWithoutLiveFileMakesNoBackup()
    {
        OfflineDB::close();
        QFile::remove(OfflineDB::_getDatabasePath());
        const QString chosen = makeDatabase("chosen.db", {"Zarmina"});
        const auto r = DatabaseFiles::importFrom(chosen);
        QVERIFY2(r.ok(), qPrintable(r.error()));
        QVERIFY(!r->backupMade);
        QVERIFY(!QFile::exists(DatabaseFiles::backupPath()));
        QCOMPARE(contents(OfflineDB::_getDatabasePath()), contents(chosen));
    }

    void importAnsweredNoOrWithoutAFile()
    {
        const QByteArray before = bytesOf(OfflineDB::_getDatabasePath());
        answer(QString(), true);
        DatabaseImportFlow::Result r = DatabaseImportFlow::run(nullptr);
        QCOMPARE(int(r.outcome), int(DatabaseImportFlow::Outcome::NoFile));
        QCOMPARE(r.message, tk("no_file_selected_for_import"));

        answer(makeDatabase("chosen.db", {"Zarmina"}), false);
        r = DatabaseImportFlow::run(nullptr);
        QCOMPARE(int(r.outcome), int(DatabaseImportFlow::Outcome::Cancelled));
        QVERIFY(r.message.isEmpty());
        QCOMPARE(OfflineDB::state(), OfflineDB::State::Open);
        QCOMPARE(bytesOf(OfflineDB::_getDatabasePath()), before);
        QCOMPARE(sideFiles(), QStringList()); // the checked copy went with the answer
    }

    // What was checked is what goes in place: the chosen file changed between
    // its check and the confirmation changes nothing.
    void theCheckedCopyIsWhatGoesInPlace()
    {
        const QString chosen = makeDatabase("chosen.db", {"Zarmina"});
        const QStringList checked = contents(chosen);
        Dialogs::Answers a;
        a.openFile = [chosen](const QString&, const QString&) { return chosen; };
        a.confirm = [chosen](const QString&, const QString&) {
            QFile f(chosen);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write("not a database any more");
            return true;
        };
        Dialogs::setTestAnswers(a);
        const DatabaseImportFlow::Result r = DatabaseImportFlow::run(nullptr);
        QCOMPARE(int(r.outcome), int(DatabaseImportFlow::Outcome::Imported));
        QCOMPARE(contents(OfflineDB::_getDatabasePath()), checked);
    }

    // A live file that can't be read whole doesn't keep its backup out: it is
    // kept aside as it was, never copied through or written over, and the
    // chosen file takes its place.
    void importKeepsADamagedLiveFileAside_data()
    {
        QTest::addColumn<bool>("atStart");
        QTest::newRow("named at the start (cut to half)") << true;
        QTest::newRow("its header overwritten while open") << false;
    }
    void importKeepsADamagedLiveFileAside()
    {
        QFETCH(bool, atStart);
        const QString live = OfflineDB::_getDatabasePath();
        const QString good = makeDatabase("good.db", {"Zarmina"});
        QByteArray damaged;
        if (atStart) {
            OfflineDB::close();
            OfflineDB::resetForTests();
            damaged = bytesOf(live).left(bytesOf(live).size() / 2);
            QFile f(live);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(damaged);
            f.close();
            OfflineDB::init();
            QCOMPARE(OfflineDB::state(), OfflineDB::State::Unusable);
        } else {
            (void)sql::query("PRAGMA wal_checkpoint(TRUNCATE)");
            QFile f(live);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.write(QByteArray(100, '\xA5'));
            f.close();
            damaged = bytesOf(live);
        }
        answer(good, true);
        const DatabaseImportFlow::Result r = DatabaseImportFlow::run(nullptr);
        QCOMPARE(int(r.outcome), int(DatabaseImportFlow::Outcome::Imported));
        QCOMPARE(r.damagedKeptAs, live + ".damaged");
        QCOMPARE(bytesOf(live + ".damaged"), damaged);
        QVERIFY(r.message.contains(isolatedPath(live + ".damaged")));
        QVERIFY(!QFile::exists(DatabaseFiles::backupPath()));
        QCOMPARE(OfflineDB::state(), OfflineDB::State::Open);
        QCOMPARE(sql::scalar("SELECT name FROM customers").toString(), QStringLiteral("Zarmina"));
    }

    // Another program still holding the file would go on writing into a log
    // that an import removed, its sales in no file after a restart: an import
    // or a flush is refused, removes nothing, and that program's writes stay
    // in the live file.
    void refusedWhileAnotherConnectionHoldsTheFile_data()
    {
        QTest::addColumn<bool>("import");
        QTest::newRow("import") << true;
        QTest::newRow("flush") << false;
    }
    void refusedWhileAnotherConnectionHoldsTheFile()
    {
        QFETCH(bool, import);
        const QString chosen = makeDatabase("chosen.db", {"Zarmina"});
        const QString live = OfflineDB::_getDatabasePath();
        SQLite::Database other(QFile::encodeName(live).constData(), SQLite::OPEN_READWRITE);
        QCOMPARE(other.execAndGet("SELECT COUNT(*) FROM customers").getInt(), 2);
        const QStringList beside = QDir(TestEnv::dir()).entryList({"dirudirevu.db*"}, QDir::Files);
        const QString refusal = import ? DatabaseFiles::importFrom(chosen).error() : DatabaseFiles::flush().error();
        QCOMPARE(refusal, tk("database_open_elsewhere"));
        QCOMPARE(QDir(TestEnv::dir()).entryList({"dirudirevu.db*"}, QDir::Files), beside);
        QCOMPARE(OfflineDB::state(), OfflineDB::State::Open);
        other.exec("INSERT INTO customers (id, server_id, branchId, name) VALUES (3, 'sid-3', 7, 'Chandni')");
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers").toInt(), 3);
    }

    void flushEmptiesEveryTable()
    {
        sql::exec("INSERT INTO shop_details (id, branchId, server_id) VALUES (1, 7, 's')");
        answer({}, false);
        SettingsScreen screen;
        QCOMPARE(screen.flushDatabase(), QString()); // answered no: untouched
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers").toInt(), 2);

        answer({}, true);
        QCOMPARE(screen.flushDatabase(), tk("database_reset_success"));
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers").toInt(), 0);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM shop_details").toInt(), 0);
    }

    // An emptying is a commit like any other: the file's states go on, with
    // its own. The log written after it is read into the file as the emptying
    // left it, and into no copy of the file from before it.
    void aLogWrittenAfterAnEmptyingPairsWithTheEmptiedFile()
    {
        const QString path = OfflineDB::_getDatabasePath();
        FileFaults::copyFile(path, QStringLiteral("before.db"));
        QVERIFY(DatabaseFiles::flush().ok());
        FileFaults::copyFile(path, QStringLiteral("emptied.db"));
        addCustomer(4, "Dawood"); // only in the log
        QCOMPARE(int(pairingWithTheLog(QStringLiteral("emptied.db"))), int(FileStates::Pairing::Paired));
        QCOMPARE(int(pairingWithTheLog(QStringLiteral("before.db"))), int(FileStates::Pairing::Apart));
    }

    void flushIsAllOrNothing()
    {
        sql::exec("INSERT INTO units (id, branchId, unit_name) VALUES (1, 7, 'kg')");
        sql::exec("CREATE TRIGGER keep_units BEFORE DELETE ON units BEGIN SELECT RAISE(ABORT, 'units are kept'); END");
        answer({}, true);
        SettingsScreen screen;
        QCOMPARE(screen.flushDatabase(), tk("database_reset_failed"));
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers").toInt(), 2);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM units").toInt(), 1);
    }

    void flushFailureIsReported()
    {
        OfflineDB::close();
        answer({}, true);
        SettingsScreen screen;
        QCOMPARE(screen.flushDatabase(), tk("database_reset_failed"));
        QVERIFY(!DatabaseFiles::flush().ok());
    }
};

DIRU_TEST_MAIN(TestDatabaseFiles)
#include "tst_databasefiles.moc"
