#include "FileFaults.h"
#include "KilledChild.h"
#include "PrivateHome.h"
#include "SyncFixtures.h"
#include "TestEnv.h"

#include "banking/BankController.h"
#include "banking/ui/CashWidgets.h"
#include "banking/BankLedgerController.h"
#include "banking/CashFlowController.h"
#include "banking/CashInHandController.h"
#include "banking/TransactionController.h"
#include "core/Booking.h"
#include "core/database/DatabaseCheck.h"
#include "core/database/KeptFrom.h"
#include "core/database/LogMirror.h"
#include "core/database/MovedFile.h"
#include "core/database/OfflineDB.h"
#include "core/database/WholeCopy.h"
#include "core/Preferences.h"
#include "core/Session.h"
#include "core/Registry.h"
#include "core/Sql.h"
#include "core/TextRuns.h"
#include "app/Startup.h"
#include "i18n/I18n.h"
#include "products/ProductsController.h"
#include "core/database/DatabaseWatch.h"
#include "settings/DatabaseFiles.h"
#include "settings/KeptCopies.h"
#include "settings/RestoreNote.h"
#include "settings/ui/DatabaseImportFlow.h"
#include "settings/ui/DatabaseProblem.h"
#include "settings/ui/SettingsScreen.h"
#include "users/CredentialStore.h"
#include "users/PasswordHasher.h"
#include "users/UserController.h"
#include "users/ui/LoginScreen.h"
#include "widgets/Navigation.h"
#include "shell/Vendaro.h"
#include "widgets/Dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QWheelEvent>
#include <QScreen>
#include <QStandardPaths>
#include <QWindow>
#include <QRandomGenerator>

#include <SQLiteCpp/Database.h>

#include <csignal>
#include <cstdio>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

class TestStartup : public QObject {
    Q_OBJECT
    // A shop's file with one user, left as the application leaves it at exit.
    static QByteArray makeShopFile()
    {
        OfflineDB::init();
        sql::exec("INSERT INTO users (id, server_id, name, email, password, branchId, role) "
                  "VALUES (1, 'u1', 'Zarmina', 'z@shop', 'h', 1, 'admin')");
        OfflineDB::close();
        OfflineDB::resetForTests();
        return readFile(OfflineDB::_getDatabasePath());
    }

    // A run killed right after a cash sale (aRunKilledAfterACashSale).
    static void killedAfterACashSale()
    {
        const std::unique_ptr<QProcess> run = KilledChild::startUntilMarker(QStringLiteral("aRunKilledAfterACashSale"));
        QVERIFY(run);
        run->kill();
        QVERIFY(run->waitForFinished());
    }

    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static void setMode(const QString& path, unsigned mode)
    {
        QVERIFY(::chmod(QFile::encodeName(path).constData(), mode) == 0);
    }

    static void giveToTheOtherUser(const QString& path)
    {
        QVERIFY(::chown(QFile::encodeName(path).constData(), KilledChild::otherUid(), KilledChild::otherGid()) == 0);
    }

    // What a child start said (its messages, a line each) and whether it
    // opened and could book.
    static void startAndSay()
    {
        KilledChild::enter();
        Dialogs::Answers answers;
        const auto say = [](const QString& body) {
            std::printf("TOLD %s\n", qPrintable(QString(body).replace(QLatin1Char('\n'), QLatin1Char(' '))));
            std::fflush(stdout);
        };
        answers.inform = [say](const QString&, const QString& body) { say(body); };
        answers.confirm = [say](const QString&, const QString& body) {
            say(body);
            return false;
        };
        answers.choose = [say](const QString&, const QString& body, const QStringList&) {
            say(body);
            return 0;
        };
        Dialogs::setTestAnswers(answers);
        const std::unique_ptr<Vendaro> window(Startup::run());
        if (window) {
            try {
                sql::exec("INSERT INTO customers (id, name, branchId, server_id) VALUES (5, 'Saff', 1, 'c5')");
                std::printf("STARTED AND BOOKED\n");
            } catch (const std::exception& e) {
                std::printf("STARTED, BOOKING FAILED %s\n", e.what());
            }
            std::fflush(stdout);
        }
        Dialogs::clearTestAnswers();
    }

    static QString toldBefore(const QString& text)
    {
        return QStringLiteral("TOLD ") + text.section(QStringLiteral("%1"), 0, 0);
    }

    // Starts the application and answers what it asks: every question and
    // message is kept in asked, a question is answered restore (Restore
    // Backup, which then opens backup) or not.
    static std::unique_ptr<Vendaro> startAnswering(QStringList& asked, bool restore, const QString& backup = {})
    {
        Dialogs::Answers answers;
        answers.confirm = [&asked, restore](const QString&, const QString& body) {
            asked << body;
            return restore;
        };
        // Of a file that doesn't agree with its log: Quit, Restore Backup, or Set the log aside.
        answers.choose = [&asked, restore](const QString&, const QString& body, const QStringList&) {
            asked << body;
            return restore ? 1 : 0;
        };
        answers.openFile = [backup](const QString&, const QString&) { return backup; };
        answers.inform = [&asked](const QString&, const QString& body) { asked << body; };
        Dialogs::setTestAnswers(answers);
        std::unique_ptr<Vendaro> window(Startup::run());
        Dialogs::clearTestAnswers();
        return window;
    }

    // The first line of a message: what it says is wrong.
    static QString firstLine(const QString& message)
    {
        return message.section(QLatin1Char('\n'), 0, 0);
    }

    // The first line of the start's message on an unusable file.
    static QString unusable(const QString& path, const char* reason)
    {
        return firstLine(tk("database_unusable").arg(isolatedPath(path), tk(reason)));
    }

    // The first line of the start's message on a log without its file.
    static QString withoutFile(const QString& path)
    {
        return firstLine(tk("database_log_without_file").arg(isolatedPath(path), isolatedPath(path + QStringLiteral("-wal"))));
    }

    // The user's documents and home folder, where every start looks for
    // kept copies of the bookings, are the test program's own.
    std::unique_ptr<PrivateHome> m_home;

    static QString documents() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

    // Whatever the start asks or says, with its answers: a restore cut short
    // is finished, a kept copy answered keptCopyAnswer, a restore that did
    // not happen done again or not, every other question answered Quit; no
    // question at the start opens the file dialog.
    struct Asked {
        QStringList said;
    };
    static std::unique_ptr<Vendaro> startAsked(Asked& asked, int keptCopyAnswer = 0, bool doItAgain = false)
    {
        Dialogs::Answers answers;
        const QString cutShort = tk("database_restore_cut_short").section(QStringLiteral("%1"), 0, 0);
        const QString notDone = tk("restore_not_done").section(QStringLiteral("%1"), 0, 0);
        answers.confirm = [&asked, cutShort, notDone, doItAgain](const QString&, const QString& body) {
            asked.said << body;
            return body.startsWith(cutShort) || (doItAgain && body.startsWith(notDone));
        };
        answers.choose = [&asked, keptCopyAnswer](const QString&, const QString& body, const QStringList&) {
            asked.said << body;
            return body.startsWith(tk("kept_copy_waiting").section(QStringLiteral("%1"), 0, 0)) ? keptCopyAnswer : 0;
        };
        answers.openFile = [](const QString&, const QString&) {
            QTest::qFail("the start opened the file dialog", __FILE__, __LINE__);
            return QString();
        };
        answers.inform = [&asked](const QString&, const QString& body) { asked.said << body; };
        Dialogs::setTestAnswers(answers);
        std::unique_ptr<Vendaro> window(Startup::run());
        Dialogs::clearTestAnswers();
        return window;
    }

    static int users()
    {
        return sql::scalar("SELECT COUNT(*) FROM users").toInt();
    }

    // A copy of the bookings of the shop in folder (one user), kept as a run
    // keeps it when the shop's file leaves its place while it runs: the file
    // removed (the copy beside it), or its whole folder (the copy in the
    // user's documents; the folder is then made again, empty). The copy.
    static QString keptCopyOf(const QString& folder, bool folderGoes)
    {
        if (!QDir().mkpath(folder) || !QDir::setCurrent(folder))
            return {};
        OfflineDB::resetForTests();
        OfflineDB::init();
        sql::exec("INSERT INTO users (id, server_id, name, email, password, branchId, role) "
                  "VALUES (1, 'u1', 'Zarmina', 'z@shop', 'h', 1, 'admin')");
        const bool gone = folderGoes ? QDir(folder).removeRecursively() : QFile::remove(OfflineDB::_getDatabasePath());
        const std::optional<MovedFile::Kept> kept = gone ? MovedFile::keep() : std::nullopt;
        OfflineDB::close();
        OfflineDB::resetForTests();
        QDir().mkpath(folder);
        QDir::setCurrent(TestEnv::dir());
        return kept ? kept->copy : QString();
    }

    // The shop's customers and users, as they are named.
    static QStringList shopRows()
    {
        QStringList rows;
        for (const QVariantMap& row : sql::query("SELECT name FROM customers UNION ALL SELECT email FROM users"))
            rows << row.value(QStringLiteral("name")).toString();
        return rows;
    }

    // A restore of chosen, run in a child (aRestoreKilledPartWay) from where
    // `from` says, killed (kill -9) at its cut-th rename, or (cut 0) while the
    // old file's backup is written.
    static void killRestorePartWay(const QString& chosen, int cut, const QString& from)
    {
        {
            QFile plan(QStringLiteral("restore-plan"));
            QVERIFY(plan.open(QIODevice::WriteOnly));
            plan.write(QString(chosen + QLatin1Char('\n') + QString::number(cut) + QLatin1Char('\n') + from).toUtf8());
        }
        if (cut == 0) {
            const QString said = KilledChild::runToEnd(QStringLiteral("aRestoreKilledPartWay"));
            QVERIFY2(!said.contains(QStringLiteral("ENDED")), "the backup was written whole before the kill");
            QVERIFY(QFile::exists(WholeCopy::partOf(DatabaseFiles::backupPath())));
            return;
        }
        const std::unique_ptr<QProcess> child = KilledChild::startUntilMarker(QStringLiteral("aRestoreKilledPartWay"));
        QVERIFY2(child, "the restore never got to that rename");
        child->kill();
        QVERIFY(child->waitForFinished());
    }

    // This process killed (as kill -9) the moment path is there: while it is written.
    static void killedOnceThere(const QString& path)
    {
        std::thread([name = QFile::encodeName(path)] {
            while (::access(name.constData(), F_OK) != 0) {
            }
            ::kill(::getpid(), SIGKILL);
        }).detach();
    }

private slots:
    void initTestCase()
    {
        m_home = std::make_unique<PrivateHome>();
    }
    void cleanupTestCase()
    {
        m_home.reset();
    }

    // Only what the start-up registers: a controller it looks up without
    // registering stops the test.
    void init()
    {
        TestEnv::reset();
        Registry::clear();
        QVERIFY(QDir(documents()).removeRecursively());
    }

    void opensTheDatabaseAndFixesTheWindow()
    {
        Vendaro* window = Startup::run();
        QVERIFY(window);
        QVERIFY(QFile::exists(QStringLiteral("dirudirevu.db")));
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'").toInt(), 29 + 2); // and the file's states, present and past
        QCOMPARE(window->windowTitle(), QStringLiteral("DirudirEVU"));
        // The inside is the work area less the frame the platform draws around it.
        const QMargins frame = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
        const QSize inside = window->screen()->availableGeometry().size().shrunkBy(frame);
        QCOMPARE(window->minimumSize(), inside);
        QCOMPARE(window->maximumSize(), inside);
        window->resize(inside.width() / 2, inside.height() / 2);
        QCOMPARE(window->size(), inside); // can be neither shrunk nor enlarged
        QVERIFY(window->currentPage());
        delete window;
    }

    void registersTheMoneyControllers()
    {
        OfflineDB::init();
        Startup::registerControllers();
        QVERIFY(Registry::findBuilt<CashFlowController>());
        QVERIFY(Registry::findBuilt<TransactionController>());
        QVERIFY(Registry::findBuilt<CashInHandController>());
        QVERIFY(Registry::findBuilt<BankController>());
        QVERIFY(Registry::findBuilt<BankLedgerController>());
    }

    // A kill during an import or export leaves its copies; the next start removes them.
    void leftoversOfAKilledCopyGoAtTheNextStart()
    {
        const QStringList leftovers = {"dirudirevu.db.import", "dirudirevu.db.import-journal",
                                       "dirudirevu.db.import-wal", "dirudirevu.db.import-shm",
                                       "dirudirevu.db.backup.part", "dirudirevu.db.backup.part-journal"};
        for (const QString& name : leftovers) {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("left over");
        }
        std::unique_ptr<Vendaro> window(Startup::run());
        for (const QString& name : leftovers)
            QVERIFY2(!QFile::exists(name), qPrintable(name));
    }

    // One copy per database file: a copy started on a file that a running
    // copy holds says so and ends before it touches anything beside the file;
    // once that copy is killed (kill -9), the next start opens the file.
    void aSecondCopyOnTheSameFileSaysSoAndEnds()
    {
        if (KilledChild::isChild())
            QSKIP("the parent's test");
        const std::unique_ptr<QProcess> first = KilledChild::startUntilMarker(QStringLiteral("aCopyRunsUntilKilled"));
        QVERIFY(first);
        QFile importing(QStringLiteral("dirudirevu.db.import")); // the first copy's import under way
        QVERIFY(importing.open(QIODevice::WriteOnly));
        importing.close();
        QStringList told;
        Dialogs::Answers answers;
        answers.inform = [&told](const QString&, const QString& body) { told << body; };
        Dialogs::setTestAnswers(answers);
        const std::unique_ptr<Vendaro> second(Startup::run());
        QVERIFY(!second);
        QCOMPARE(told, QStringList{tk("database_in_use")});
        QCOMPARE(OfflineDB::state(), OfflineDB::State::Unset);
        QVERIFY(importing.exists());

        first->kill();
        QVERIFY(first->waitForFinished());
        const std::unique_ptr<Vendaro> next(Startup::run());
        Dialogs::clearTestAnswers();
        QVERIFY(next);
        QCOMPARE(told.size(), 1);
        QCOMPARE(OfflineDB::state(), OfflineDB::State::Open);
    }

    // Runs only in the child of aSecondCopyOnTheSameFileSaysSoAndEnds: a copy
    // of the application on the parent's folder, until it is killed.
    void aCopyRunsUntilKilled()
    {
        if (!KilledChild::isChild())
            QSKIP("runs in the child process only");
        KilledChild::enter();
        const std::unique_ptr<Vendaro> window(Startup::run());
        QVERIFY(window);
        KilledChild::markAndWait();
    }

    // A damaged file is named at the start, nothing opens on it, and Restore
    // Backup puts a good copy in its place, the damaged file kept aside as it was.
    void aDamagedFileIsNamedAndRestoredFromABackup_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("restore");
        QTest::newRow("random bytes, restored") << "random" << true;
        QTest::newRow("cut to half, restored") << "half" << true;
        QTest::newRow("cut to half, quit") << "half" << false;
    }

    void aDamagedFileIsNamedAndRestoredFromABackup()
    {
        QFETCH(QString, damage);
        QFETCH(bool, restore);
        const QByteArray sound = makeShopFile();
        const QString live = OfflineDB::_getDatabasePath();
        const QString backup = TestEnv::dir() + QStringLiteral("/backup.db");
        QVERIFY(QFile::copy(live, backup));
        QByteArray damaged = sound.left(sound.size() / 2);
        if (damage == QLatin1String("random")) {
            for (char& byte : damaged)
                byte = char(QRandomGenerator::global()->bounded(256));
        }
        {
            QFile f(live);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(damaged);
        }

        QStringList asked;
        const std::unique_ptr<Vendaro> window = startAnswering(asked, restore, backup);

        QVERIFY(!asked.isEmpty());
        QCOMPARE(firstLine(asked.first()),
                 unusable(live, damage == QLatin1String("random") ? "database_reason_not_database" : "database_reason_damaged"));
        if (!restore) {
            QVERIFY(!window);
            QCOMPARE(asked.size(), 1);
            QCOMPARE(readFile(live), damaged);
            QVERIFY(!QFile::exists(live + QStringLiteral("-wal")));
            QVERIFY(!QFile::exists(live + QStringLiteral("-shm")));
            return;
        }
        QVERIFY(window);
        QCOMPARE(OfflineDB::state(), OfflineDB::State::Open);
        QCOMPARE(sql::scalar("SELECT name FROM users WHERE id = 1").toString(), QStringLiteral("Zarmina"));
        // Kept aside under a name that says what it is.
        const QString kept = live + (damage == QLatin1String("random") ? QStringLiteral(".not-a-database") : QStringLiteral(".damaged"));
        QCOMPARE(readFile(kept), damaged);
        QVERIFY(asked.last().contains(isolatedPath(kept)));
        // The shop has its user again: the login page offers no sign-up over it.
        auto* signup = window->findChild<QWidget*>(QStringLiteral("signupButton"));
        QVERIFY(signup);
        QVERIFY(signup->isHidden());
    }

    // After a run that did not end cleanly, the file and its log are checked
    // together before anything opens: a file torn by a power cut opens whole
    // with its log; an older copy put back beside a later log is named, and
    // Restore Backup keeps the two aside together, as they were.
    void aLogLeftBehindIsCheckedWithItsFile_data()
    {
        QTest::addColumn<bool>("torn");
        QTest::newRow("a file torn in a checkpoint, with its own log") << true;
        QTest::newRow("an older copy put back beside the log") << false;
    }

    void aLogLeftBehindIsCheckedWithItsFile()
    {
        QFETCH(bool, torn);
        const QString live = OfflineDB::_getDatabasePath();
        const QString backup = TestEnv::dir() + QStringLiteral("/backup.db");
        makeShopFile();
        QVERIFY(QFile::copy(live, backup));
        if (torn) {
            FileFaults::commitIntoTheLog(3000);
            FileFaults::tear(FileFaults::Tear::HalfOfTheCommit);
        } else {
            FileFaults::olderCopyBesideTheLog(TestEnv::dir() + QStringLiteral("/older.db"));
        }
        const QByteArray file = readFile(live);
        const QByteArray log = readFile(live + QStringLiteral("-wal"));
        QStringList asked;
        const std::unique_ptr<Vendaro> window = startAnswering(asked, true, backup);
        QVERIFY(window);
        QCOMPARE(OfflineDB::state(), OfflineDB::State::Open);
        if (torn) {
            QCOMPARE(asked, QStringList());
            QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers").toInt(), 3000);
            return;
        }
        QVERIFY(!asked.isEmpty());
        QCOMPARE(firstLine(asked.first()), unusable(live, "database_reason_log_disagrees"));
        QCOMPARE(readFile(live + QStringLiteral(".mismatched")), file);
        QCOMPARE(readFile(live + QStringLiteral(".mismatched-wal")), log);
        // Both are named: the log holds bookings too.
        QCOMPARE(asked.last(), tk("database_kept_with_log")
                                   .arg(isolatedPath(live + QStringLiteral(".mismatched")),
                                        isolatedPath(live + QStringLiteral(".mismatched-wal"))));
        QCOMPARE(sql::scalar("SELECT name FROM users WHERE id = 1").toString(), QStringLiteral("Zarmina"));
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers").toInt(), 0);
    }

    // A log left without its file is named at the start; Restore Backup
    // keeps it aside whole and puts the backup in place.
    void aLogWithoutItsFileIsKeptAsideByRestoreBackup()
    {
        const QString live = OfflineDB::_getDatabasePath();
        const QString backup = TestEnv::dir() + QStringLiteral("/backup.db");
        makeShopFile();
        QVERIFY(QFile::copy(live, backup));
        FileFaults::commitIntoTheLog(40);
        QVERIFY(QFile::remove(live));
        const QByteArray log = readFile(live + QStringLiteral("-wal"));
        QStringList asked;
        const std::unique_ptr<Vendaro> window = startAnswering(asked, true, backup);
        QVERIFY(window);
        QVERIFY(!asked.isEmpty());
        QCOMPARE(firstLine(asked.first()), withoutFile(live));
        QCOMPARE(readFile(live + QStringLiteral(".without-file-wal")), log);
        // What was kept is named: the log alone, there being no file.
        QVERIFY(!QFile::exists(live + QStringLiteral(".without-file")));
        QCOMPARE(asked.last(), tk("database_log_kept").arg(isolatedPath(live + QStringLiteral(".without-file-wal"))));
        QCOMPARE(sql::scalar("SELECT name FROM users WHERE id = 1").toString(), QStringLiteral("Zarmina"));
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers").toInt(), 0);
    }

    // Beside a log with rows, a file SQLite would take for empty (none, of
    // zero bytes, of one) is named as a log without its file, and an older
    // export as a file the log doesn't agree with: nothing opens, the log
    // and the file stay byte for byte. A copy of the file in the state the
    // log grew from opens with the log's bookings.
    void aFileBesideALogIsJudgedBeforeAnythingOpensIt_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("missing") << "missing";
        QTest::newRow("zero bytes") << "zero bytes";
        QTest::newRow("one byte") << "one byte";
        QTest::newRow("an older export") << "older export";
        QTest::newRow("a copy of the same state") << "same state";
    }

    void aFileBesideALogIsJudgedBeforeAnythingOpensIt()
    {
        QFETCH(QString, file);
        const QString live = OfflineDB::_getDatabasePath();
        const QString older = TestEnv::dir() + QStringLiteral("/older.db");
        const QString same = TestEnv::dir() + QStringLiteral("/same.db");
        makeShopFile();
        {
            SQLite::Database run = FileFaults::aRunToBeKilled();
            run.exec("INSERT INTO customers (id, server_id, name, branchId) VALUES (1, 'c1', 'Saff', 1)");
            run.exec("PRAGMA wal_checkpoint(TRUNCATE)");
            QVERIFY(WholeCopy::write(run, older));
            run.exec("INSERT INTO customers (id, server_id, name, branchId) VALUES (2, 'c2', 'Gul', 1)");
            run.exec("PRAGMA wal_checkpoint(TRUNCATE)");
            FileFaults::copyFile(live, same);
            run.exec("BEGIN");
            for (int id = 3; id <= 40; ++id)
                run.exec("INSERT INTO customers (id, server_id, name, branchId) VALUES (" + std::to_string(id) + ", 'c"
                         + std::to_string(id) + "', 'Customer', 1)");
            run.exec("COMMIT");
        }
        QFile::remove(live + QStringLiteral("-shm"));
        QVERIFY(QFile::remove(live));
        if (file == QLatin1String("zero bytes") || file == QLatin1String("one byte")) {
            QFile put(live);
            QVERIFY(put.open(QIODevice::WriteOnly));
            put.write(file == QLatin1String("one byte") ? "x" : "");
        } else if (file != QLatin1String("missing")) {
            FileFaults::copyFile(file == QLatin1String("same state") ? same : older, live);
        }
        const bool existed = QFile::exists(live);
        const QByteArray fileBefore = readFile(live);
        const QByteArray log = readFile(live + QStringLiteral("-wal"));
        QVERIFY(log.size() > 32);

        QStringList asked;
        const std::unique_ptr<Vendaro> window = startAnswering(asked, false);
        if (file == QLatin1String("same state")) {
            QVERIFY(window);
            QCOMPARE(asked, QStringList());
            QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers").toInt(), 40);
            return;
        }
        QVERIFY(!window);
        QVERIFY(!asked.isEmpty());
        QCOMPARE(firstLine(asked.first()), file == QLatin1String("older export")
                                               ? unusable(live, "database_reason_log_disagrees")
                                               : withoutFile(live));
        QCOMPARE(readFile(live + QStringLiteral("-wal")), log);
        QCOMPARE(QFile::exists(live), existed);
        QCOMPARE(readFile(live), fileBefore);
    }

    // A backup of the file closed normally, put back beside the log of a
    // later run killed right after a cash sale (its credit sale folded into
    // the file before): named at the start, and both left as they were.
    void aBackupPutBackBesideALaterLogIsNamed()
    {
        if (KilledChild::isChild())
            QSKIP("the parent's test");
        const QString live = OfflineDB::_getDatabasePath();
        const QString backup = TestEnv::dir() + QStringLiteral("/backup.db");
        makeShopFile();
        QVERIFY(QFile::copy(live, backup));
        killedAfterACashSale();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(QFile::remove(live));
        QVERIFY(QFile::copy(backup, live));
        const QByteArray file = readFile(live);
        const QByteArray log = readFile(live + QStringLiteral("-wal"));
        const bool indexed = QFile::exists(live + QStringLiteral("-shm"));
        const QByteArray index = readFile(live + QStringLiteral("-shm"));
        QVERIFY(log.size() > 32);
        QStringList asked;
        const std::unique_ptr<Vendaro> window = startAnswering(asked, false);
        QVERIFY(!window);
        QVERIFY(!asked.isEmpty());
        QCOMPARE(firstLine(asked.first()), unusable(live, "database_reason_log_disagrees"));
        QCOMPARE(readFile(live), file);
        QCOMPARE(readFile(live + QStringLiteral("-wal")), log);
        // Said to be unchanged, the log's index too.
        QCOMPARE(QFile::exists(live + QStringLiteral("-shm")), indexed);
        QCOMPARE(readFile(live + QStringLiteral("-shm")), index);
    }

    // The log of a run killed right after a cash sale, cut to nothing or
    // written over while the application was not running: the start puts
    // the application's own copy of it back, says so (and where what was at
    // the log's name is kept), and opens with the sale.
    void aLogTakenAwayWhileStoppedIsPutBackFromItsCopy_data()
    {
        QTest::addColumn<QByteArray>("writtenOver");
        QTest::newRow("cut to nothing") << QByteArray();
        QTest::newRow("written over") << QByteArray("another program's bytes, not a log of this file");
    }

    void aLogTakenAwayWhileStoppedIsPutBackFromItsCopy()
    {
        if (KilledChild::isChild())
            QSKIP("the parent's test");
        QFETCH(QByteArray, writtenOver);
        const QString live = OfflineDB::_getDatabasePath();
        makeShopFile();
        killedAfterACashSale();
        if (QTest::currentTestFailed())
            return;
        {
            QFile log(live + QStringLiteral("-wal"));
            QVERIFY(log.open(QIODevice::WriteOnly | QIODevice::Truncate)); // in place, as ": >" or a copy put back
            QCOMPARE(log.write(writtenOver), writtenOver.size());
        }
        Asked asked;
        const std::unique_ptr<Vendaro> window = startAsked(asked);
        QVERIFY(window);
        const QStringList aside = QDir(TestEnv::dir()).entryList({QStringLiteral("dirudirevu.db-wal.other-*")});
        QCOMPARE(aside.size(), writtenOver.isEmpty() ? 0 : 1);
        QString said = tk("database_log_copy_put_back").arg(isolatedPath(live + QStringLiteral("-wal")));
        if (!writtenOver.isEmpty()) {
            said += QStringLiteral("\n\n")
                + tk("database_log_other_kept_aside").arg(isolatedPath(TestEnv::dir() + QLatin1Char('/') + aside.first()));
            QCOMPARE(readFile(TestEnv::dir() + QLatin1Char('/') + aside.first()), writtenOver);
        }
        QCOMPARE(asked.said, QStringList{said});
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM cash_flow WHERE description = 'Sale'").toInt(), 1);
        QCOMPARE(sql::scalar("SELECT balance FROM customers WHERE id = 5").toInt(), 859);
    }

    // A run killed after a cash sale; then the file, its log's names
    // removed, is written into alone by another program, or moved alone to
    // another folder. The start in its folder says what it did with the log's
    // mirror: kept beside a file changed since, as found, with the booking it
    // lacks; put back beside the file moved, naming the log left behind.
    void aFileChangedOrMovedSinceIsSaidWhatBecameOfItsMirror_data()
    {
        QTest::addColumn<bool>("moved");
        QTest::newRow("written into alone by another program") << false;
        QTest::newRow("moved alone to another folder") << true;
    }

    void aFileChangedOrMovedSinceIsSaidWhatBecameOfItsMirror()
    {
        if (KilledChild::isChild())
            QSKIP("the parent's test");
        QFETCH(bool, moved);
        const QString live = OfflineDB::_getDatabasePath();
        makeShopFile();
        killedAfterACashSale();
        if (QTest::currentTestFailed())
            return;
        QString now = live;
        if (moved) {
            const QString folder = TestEnv::dir() + QStringLiteral("/moved");
            QVERIFY(QDir().mkpath(folder));
            now = folder + QStringLiteral("/dirudirevu.db");
            QVERIFY(QFile::rename(live, now));
            QVERIFY(QDir::setCurrent(folder));
            OfflineDB::resetForTests();
        } else {
            for (const char* side : {"-wal", "-shm"})
                QVERIFY(QFile::remove(live + QLatin1String(side)));
            QVERIFY(QDir(live + QStringLiteral("-held")).removeRecursively());
            SQLite::Database other(live.toStdString(), SQLite::OPEN_READWRITE, 1000, "unix");
            other.exec("UPDATE customers SET balance = 4242 WHERE id = 5");
        }
        Asked asked;
        const std::unique_ptr<Vendaro> window = startAsked(asked);
        QVERIFY(window);
        QCOMPARE(asked.said.size(), 1);
        if (moved) {
            QCOMPARE(asked.said.first(), tk("database_log_copy_put_back").arg(isolatedPath(now + QStringLiteral("-wal")))
                                             + QStringLiteral("\n\n")
                                             + tk("database_moved_log_left").arg(isolatedPath(live), isolatedPath(live + QStringLiteral("-wal"))));
            QCOMPARE(sql::scalar("SELECT COUNT(*) FROM cash_flow WHERE description = 'Sale'").toInt(), 1);
            return;
        }
        const QStringList beside = QDir(TestEnv::dir()).entryList({QStringLiteral("dirudirevu.db-wal.copy-*")});
        QCOMPARE(beside.size(), 1);
        const QString said = asked.said.first();
        QVERIFY2(said.startsWith(tk("database_log_mirror_kept_aside").section(QStringLiteral("%3"), 0, 0).arg(isolatedPath(live), QStringLiteral("1"))),
                 qPrintable(said));
        QVERIFY(said.contains(isolatedPath(TestEnv::dir() + QLatin1Char('/') + beside.first())));
        QCOMPARE(sql::scalar("SELECT balance FROM customers WHERE id = 5").toInt(), 4242);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM cash_flow WHERE description = 'Sale'").toInt(), 0);
    }

    // Runs only in the child of aBackupPutBackBesideALaterLogIsNamed: an
    // unpaid credit sale of 859, its checkpoint, then a cash sale, and the
    // process is killed before that one is folded into the file.
    void aRunKilledAfterACashSale()
    {
        if (!KilledChild::isChild())
            QSKIP("runs in the child process only");
        KilledChild::open();
        const Outcome credit = Booking::run([] {
            sql::exec("INSERT INTO customers (id, server_id, name, branchId, balance) VALUES (5, 'c5', 'Saff', 1, 859)");
            sql::exec("INSERT INTO customer_ledger (sno, server_id, branchId, customer_id, sales, balance) "
                      "VALUES (1, 'l1', 1, 5, 859, 859)");
            return Outcome{};
        });
        QVERIFY(credit);
        QTest::qWait(2000);
        const Outcome cash = Booking::run([] {
            sql::exec("INSERT INTO cash_flow (id, server_id, branchId, cash_in, description) VALUES (1, 'f1', 1, 40, 'Sale')");
            return Outcome{};
        });
        QVERIFY(cash);
        KilledChild::markAndWait();
    }

    // However a second copy reaches the file, it is refused while the first
    // runs: through a link from another folder, or after the lock file beside
    // the file was removed.
    void aSecondCopyIsRefusedWhateverPathReachesTheFile_data()
    {
        QTest::addColumn<bool>("throughALink");
        QTest::newRow("through a link in another folder") << true;
        QTest::newRow("after the lock file was removed") << false;
    }

    void aSecondCopyIsRefusedWhateverPathReachesTheFile()
    {
        if (KilledChild::isChild())
            QSKIP("the parent's test");
        QFETCH(bool, throughALink);
        const QString dir = TestEnv::dir();
        const std::unique_ptr<QProcess> first = KilledChild::startUntilMarker(QStringLiteral("aCopyRunsUntilKilled"));
        QVERIFY(first);
        const QString live = OfflineDB::_getDatabasePath();
        if (throughALink) {
            QVERIFY(QDir(dir).mkdir(QStringLiteral("other")));
            QVERIFY(QFile::link(live, dir + QStringLiteral("/other/dirudirevu.db")));
            QVERIFY(QDir::setCurrent(dir + QStringLiteral("/other")));
        } else {
            QVERIFY(QFile::remove(live + QStringLiteral(".lock")));
        }
        QStringList told;
        Dialogs::Answers answers;
        answers.inform = [&told](const QString&, const QString& body) { told << body; };
        Dialogs::setTestAnswers(answers);
        const std::unique_ptr<Vendaro> second(Startup::run());
        Dialogs::clearTestAnswers();
        QVERIFY(QDir::setCurrent(dir));
        QVERIFY(!second);
        QCOMPARE(told, QStringList{tk("database_in_use")});
        first->kill();
        QVERIFY(first->waitForFinished());
    }

    // A file or folder this user can't write is named at the start, and
    // nothing is made in it or beside it.
    void aFileOrFolderThatCantBeWrittenIsNamed_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("another user's file") << "file";
        QTest::newRow("a folder it can't write") << "folder";
    }

    void aFileOrFolderThatCantBeWrittenIsNamed()
    {
        if (KilledChild::isChild())
            QSKIP("the parent's test");
        QFETCH(QString, what);
        const QString dir = TestEnv::dir();
        const QString live = OfflineDB::_getDatabasePath();
        QByteArray before;
        if (what == QLatin1String("file")) {
            before = makeShopFile();
            setMode(live, 0444);
            setMode(dir, 0777);
        } else {
            setMode(dir, 0555);
        }
        const QString said = KilledChild::runToEnd(QStringLiteral("aStartInTheParentsFolder"), KilledChild::As::OtherUser);
        setMode(dir, 0700);
        QVERIFY2(said.contains(toldBefore(tk("database_not_writable")) + isolatedPath(what == QLatin1String("file") ? live : dir)),
                 qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("STARTED")), qPrintable(said));
        QCOMPARE(readFile(live), before);
        for (const char* side : {"-wal", "-shm", ".lock"})
            QVERIFY2(!QFile::exists(live + QLatin1String(side)), side);
    }

    // A log index that a run on a read-only file left read-only: once the
    // file is writable again, the next start works and books.
    void aFileMadeWritableAgainWorks()
    {
        if (KilledChild::isChild())
            QSKIP("the parent's test");
        const QString dir = TestEnv::dir();
        const QString live = OfflineDB::_getDatabasePath();
        makeShopFile();
        {
            QFile index(live + QStringLiteral("-shm"));
            QVERIFY(index.open(QIODevice::WriteOnly));
            index.write(QByteArray(32768, '\0'));
        }
        for (const QString& path : QStringList{live, live + QStringLiteral("-shm")})
            giveToTheOtherUser(path);
        setMode(live + QStringLiteral("-shm"), 0444);
        setMode(dir, 0777);
        const QString said = KilledChild::runToEnd(QStringLiteral("aStartInTheParentsFolder"), KilledChild::As::OtherUser);
        setMode(dir, 0700);
        QVERIFY2(said.contains(QStringLiteral("STARTED AND BOOKED")), qPrintable(said));
    }

    // However the lock file is, one copy runs per file: a lock file this user
    // may only read still keeps a second copy off; one it can't open at all
    // is named, and the start ends.
    void theOneCopyRuleHoldsWhateverTheLockFile()
    {
        if (KilledChild::isChild())
            QSKIP("the parent's test");
        const QString dir = TestEnv::dir();
        const QString lock = OfflineDB::_getDatabasePath() + QStringLiteral(".lock");
        makeShopFile();
        giveToTheOtherUser(OfflineDB::_getDatabasePath());
        {
            QFile f(lock);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        setMode(lock, 0444);
        setMode(dir, 0777);
        {
            const std::unique_ptr<QProcess> first =
                KilledChild::startUntilMarker(QStringLiteral("aStartThatStaysUp"), KilledChild::As::OtherUser);
            QVERIFY(first);
            const QString second = KilledChild::runToEnd(QStringLiteral("aStartInTheParentsFolder"), KilledChild::As::OtherUser);
            QVERIFY2(second.contains(QStringLiteral("TOLD ") + tk("database_in_use")), qPrintable(second));
            QVERIFY2(!second.contains(QStringLiteral("STARTED")), qPrintable(second));
            first->kill();
            first->waitForFinished();
        }
        setMode(lock, 0);
        const QString said = KilledChild::runToEnd(QStringLiteral("aStartInTheParentsFolder"), KilledChild::As::OtherUser);
        setMode(dir, 0700);
        QVERIFY2(said.contains(toldBefore(tk("database_lock_unavailable"))), qPrintable(said));
        QVERIFY2(said.contains(lock), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("STARTED")), qPrintable(said));
    }

    // A second copy started by another user, who may not write the running
    // copy's file, is told the file is in use (not that it can't write it).
    void aSecondCopyOfAnotherUserIsToldTheFileIsInUse()
    {
        if (KilledChild::isChild())
            QSKIP("the parent's test");
        const QString dir = TestEnv::dir();
        makeShopFile();
        setMode(dir, 0777);
        const std::unique_ptr<QProcess> first = KilledChild::startUntilMarker(QStringLiteral("aStartThatStaysUp"));
        QVERIFY(first);
        const QString said = KilledChild::runToEnd(QStringLiteral("aStartInTheParentsFolder"), KilledChild::As::OtherUser);
        first->kill();
        first->waitForFinished();
        setMode(dir, 0700);
        QVERIFY2(said.contains(QStringLiteral("TOLD ") + tk("database_in_use")), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("STARTED")), qPrintable(said));
    }

    // Runs only in a child: a start on the parent's folder that says what it was told.
    void aStartInTheParentsFolder()
    {
        if (!KilledChild::isChild())
            QSKIP("runs in the child process only");
        startAndSay();
    }

    // Runs only in a child: as aStartInTheParentsFolder, then stays up until killed.
    void aStartThatStaysUp()
    {
        if (!KilledChild::isChild())
            QSKIP("runs in the child process only");
        startAndSay();
        KilledChild::markAndWait();
    }

    // The running application follows a flush and an import at once: no stale
    // rows, no closed handle, edits of the imported rows work.
    void flushAndImportReloadTheRunningApplication()
    {
        std::unique_ptr<Vendaro> window(Startup::run());
        auto* products = Registry::find<ProductsController>();
        QVERIFY(products);
        sql::exec("INSERT INTO products (id, item_code, item_name, quantity, branchId, server_id) "
                  "VALUES (11, 1001, 'Tea', 4, 7, 'p-11')");
        QVERIFY(products->reloadLists());
        QVERIFY(DatabaseFiles::exportTo(TestEnv::dir() + "/saved.db").ok());

        QVERIFY(DatabaseFiles::flush().ok());
        QVERIFY(!products->findById(11));

        const auto imported = DatabaseFiles::importFrom(TestEnv::dir() + "/saved.db");
        QVERIFY2(imported.ok(), qPrintable(imported.error()));
        QCOMPARE(OfflineDB::state(), OfflineDB::State::Open);
        const std::optional<ProductsModel> stored = products->findById(11);
        QVERIFY(stored);
        ProductsModel tea = *stored;
        tea.item_name = QStringLiteral("Green tea");
        const Outcome updated = products->updateProduct(tea);
        QVERIFY2(updated, qPrintable(updated.error()));
        QCOMPARE(sql::scalar("SELECT item_name FROM products WHERE id = 11").toString(), QStringLiteral("Green tea"));
    }

    // An import from the settings page ends the signed-in session: the login
    // page of the imported file opens, and a remembered sign-in of the other
    // file is not used, so nothing is booked before one of its users signs in.
    void anImportEndsTheSignedInSession()
    {
        std::unique_ptr<Vendaro> window(Startup::run());
        QVERIFY(window);
        const QString other = TestEnv::dir() + QStringLiteral("/other-shop.db");
        QVERIFY(DatabaseFiles::exportTo(other));
        sql::exec("INSERT INTO users (id, server_id, name, email, password, branchId, role) "
                  "VALUES (1, 'u1', 'Zarmina', 'z@shop', 'h', 7, 'admin')");
        auto* users = Registry::find<UserController>();
        users->setCurrentUser(users->getUserByEmail(QStringLiteral("z@shop")));
        Preferences::setValue(Preferences::kIsLogin, true);
        Navigation::setRoot(Navigation::Route::Dashboard);
        QVERIFY(Session::instance().signedIn());

        Dialogs::Answers answers;
        answers.openFile = [&](const QString&, const QString&) { return other; };
        answers.confirm = [](const QString&, const QString&) { return true; };
        Dialogs::setTestAnswers(answers);
        SettingsScreen settings;
        const QString said = settings.importDatabase();
        Dialogs::clearTestAnswers();
        QVERIFY2(said.startsWith(tk("database_import_success")), qPrintable(said));
        QCOMPARE(OfflineDB::state(), OfflineDB::State::Open);
        QVERIFY(!Session::instance().signedIn());
        QVERIFY(!users->currentUser());
        QVERIFY(!Preferences::boolValue(Preferences::kIsLogin));
        QVERIFY(qobject_cast<LoginScreen*>(window->currentPage()));
    }

    // Every way a file is put in place ends the session, the remembered
    // sign-in with it (its preferences and its keyring entries), and the lock
    // of the figures the last run left: the login page shows, nobody is
    // signed in, a login page opened again (as the next start's) signs the
    // remembered e-mail's user of the new file in without a password no more,
    // and a password sign-in opens the home page unlocked.
    void everyImportEndsTheSessionAndTheRememberedSignIn_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("Import Database on the settings page") << "settings";
        QTest::newRow("Restore Backup on the login page") << "login";
        QTest::newRow("Restore Backup at the start, on a damaged file") << "start";
        QTest::newRow("a restore cut short, finished at the start") << "finish";
        QTest::newRow("a file put in place by a run killed before its session ended") << "placed";
    }

    void everyImportEndsTheSessionAndTheRememberedSignIn()
    {
        QFETCH(QString, path);
        auto* store = new MemoryCredentialStore;
        CredentialStore::install(std::unique_ptr<CredentialStore>(store));
        const auto systemKeyring = qScopeGuard([] { CredentialStore::install(std::make_unique<KeychainCredentialStore>()); });
        const QString email = QStringLiteral("z@shop");
        const auto remember = [&] {
            Preferences::setValue(Preferences::kIsLogin, true);
            Preferences::setValue(Preferences::kEmail, email);
            store->entries.insert(CredentialStore::passwordKey(email), QStringLiteral("secret1"));
            store->entries.insert(CredentialStore::tokensKey(email), QStringLiteral("{}"));
            Preferences::setValue(Preferences::kSecureLockState, true); // as a remembered sign-in leaves it
        };
        // The file put in place holds the remembered e-mail's user.
        const QString live = OfflineDB::_getDatabasePath();
        const QString backup = TestEnv::dir() + QStringLiteral("/backup.db");
        const QByteArray shop = makeShopFile();
        QVERIFY(QFile::copy(live, backup));
        Dialogs::Answers answers;
        answers.openFile = [&](const QString&, const QString&) { return backup; };
        answers.confirm = [](const QString&, const QString&) { return true; };
        answers.inform = [](const QString&, const QString&) {};

        remember();
        if (path == QLatin1String("start")) {
            QFile damaged(live);
            QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
            damaged.write(shop.left(shop.size() / 2));
        } else if (path == QLatin1String("login")) {
            QVERIFY(QFile::remove(live)); // a new shop: the remembered start finds nobody
        } else if (path == QLatin1String("finish")) {
            // Killed once the old file was aside, the checked copy not yet in its place.
            const QString staged = live + QStringLiteral(".import");
            QVERIFY(QFile::copy(backup, staged));
            QVERIFY(RestoreNote::write(live, staged, {live + QStringLiteral(".damaged"), backup}));
            QVERIFY(QFile::rename(live, live + QStringLiteral(".damaged")));
        } else if (path == QLatin1String("placed")) {
            // The checked copy renamed into place, the process killed before the session ended.
            QVERIFY(RestoreNote::write(live, live, {QString(), backup}));
        }
        Dialogs::setTestAnswers(answers);
        const std::unique_ptr<Vendaro> window(Startup::run());
        QVERIFY(window);
        QTest::qWait(0); // the login page's remembered start
        if (path == QLatin1String("login")) {
            auto* restore = window->findChild<QPushButton*>(QStringLiteral("restoreBackup"));
            QVERIFY(restore && restore->isVisible());
            restore->click();
        } else if (path == QLatin1String("settings")) {
            QVERIFY(Session::instance().signedIn());
            SettingsScreen settings;
            QVERIFY(settings.importDatabase().startsWith(tk("database_import_success")));
        }
        Dialogs::clearTestAnswers();
        QCOMPARE(OfflineDB::state(), OfflineDB::State::Open);
        auto* users = Registry::find<UserController>();
        QVERIFY(users->getUserByEmail(email));

        QTest::qWait(10); // the login page's remembered start
        QVERIFY(qobject_cast<LoginScreen*>(window->currentPage()));
        QVERIFY(!Session::instance().signedIn());
        QVERIFY(!users->currentUser());
        QVERIFY(!Preferences::boolValue(Preferences::kIsLogin));
        QCOMPARE(Preferences::text(Preferences::kEmail), QString());
        QCOMPARE(store->entries, (QHash<QString, QString>()));
        QVERIFY(!Preferences::boolValue(Preferences::kSecureLockState));

        Navigation::setRoot(Navigation::Route::Login);
        QTest::qWait(10);
        QVERIFY(qobject_cast<LoginScreen*>(window->currentPage()));
        QVERIFY(!Session::instance().signedIn());

        sql::exec(QStringLiteral("UPDATE users SET password = ?"), {PasswordHasher::hash(QStringLiteral("secret1"))});
        window->currentPage()->findChild<QLineEdit*>(QStringLiteral("email"))->setText(email);
        window->currentPage()->findChild<QLineEdit*>(QStringLiteral("password"))->setText(QStringLiteral("secret1"));
        window->currentPage()->findChild<QPushButton*>(QStringLiteral("loginButton"))->click();
        const auto homeBody = [&] {
            QWidget* unlocked = window->findChild<QWidget*>(QStringLiteral("unlockedView"));
            return unlocked ? unlocked : window->findChild<QWidget*>(QStringLiteral("lockedView"));
        };
        QTRY_VERIFY(homeBody());
        QCOMPARE(homeBody()->objectName(), QStringLiteral("unlockedView"));
    }

    // A restore killed at any of its renames never leaves a new empty shop
    // for the next start: that start finds the old file, refused as before or
    // opened as it was (the restore said not to have happened), or says the
    // restore was cut short and finishes it; what was kept aside stays byte
    // for byte.
    void aRestoreCutShortNeverOpensAnEmptyShop_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<int>("cut");
        QTest::addColumn<QString>("next"); // what the next start does
        QTest::newRow("a log alone, before anything moved") << "log alone" << 1 << "refuses as before";
        QTest::newRow("a log alone, its index moved") << "log alone" << 2 << "finishes";
        QTest::newRow("a log alone, moved aside whole") << "log alone" << 3 << "finishes";
        QTest::newRow("a file and its log, before anything moved") << "mismatched" << 1 << "refuses as before";
        QTest::newRow("a file and its log, the file moved") << "mismatched" << 2 << "finishes";
        QTest::newRow("a file and its log, moved aside whole") << "mismatched" << 3 << "finishes";
        QTest::newRow("a sound file, before the backup is in place") << "sound" << 1 << "opens the old file";
    }

    void aRestoreCutShortNeverOpensAnEmptyShop()
    {
        if (KilledChild::isChild())
            QSKIP("the parent's test");
        QFETCH(QString, old);
        QFETCH(int, cut);
        QFETCH(QString, next);
        const QString live = OfflineDB::_getDatabasePath();
        const QString backup = TestEnv::dir() + QStringLiteral("/backup.db");
        makeShopFile();
        QVERIFY(QFile::copy(live, backup));
        if (old == QLatin1String("log alone")) {
            FileFaults::commitIntoTheLog(40);
            QVERIFY(QFile::remove(live));
        } else if (old == QLatin1String("mismatched")) {
            FileFaults::olderCopyBesideTheLog(TestEnv::dir() + QStringLiteral("/older.db"));
        } else {
            OfflineDB::init();
            sql::exec("INSERT INTO customers (id, server_id, name, branchId) VALUES (1, 'c1', 'Old shop', 1)");
            OfflineDB::close();
            OfflineDB::resetForTests();
        }
        const QByteArray file = readFile(live);
        const QByteArray log = readFile(live + QStringLiteral("-wal"));
        killRestorePartWay(backup, cut, old);
        if (QTest::currentTestFailed())
            return;
        OfflineDB::resetForTests();

        Asked asked;
        const std::unique_ptr<Vendaro> window = startAsked(asked);
        QVERIFY(!asked.said.isEmpty());
        if (next == QLatin1String("refuses as before")) {
            QVERIFY(!window);
            QCOMPARE(firstLine(asked.said.first()), old == QLatin1String("log alone") ? withoutFile(live)
                                                                                        : unusable(live, "database_reason_log_disagrees"));
            QCOMPARE(readFile(live), file);
            QCOMPARE(readFile(live + QStringLiteral("-wal")), log);
            return;
        }
        QVERIFY(window);
        if (next == QLatin1String("opens the old file")) {
            QCOMPARE(asked.said, QStringList{tk("restore_not_done").arg(isolatedPath(backup), isolatedPath(live))});
            QCOMPARE(sql::scalar("SELECT name FROM customers").toString(), QStringLiteral("Old shop"));
            return;
        }
        // Said, finished, and what was kept named: the backup's shop opens.
        const QString kept = live + (old == QLatin1String("log alone") ? QStringLiteral(".without-file") : QStringLiteral(".mismatched"));
        QCOMPARE(asked.said.first(), tk("database_restore_cut_short")
                                         .arg(isolatedPath(live), isolatedPath(live + QStringLiteral(".import")), isolatedPath(kept)));
        QCOMPARE(users(), 1);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers").toInt(), 0);
        QCOMPARE(readFile(kept + QStringLiteral("-wal")), log);
        if (old == QLatin1String("mismatched"))
            QCOMPARE(readFile(kept), file);
        QVERIFY(!QFile::exists(live + QStringLiteral(".import")));
        QVERIFY(!QFile::exists(live + QStringLiteral(".restoring")));
    }

    // Restore Backup on a new shop's login page, or Import Database on a
    // signed-in shop, killed before anything of the old file moved (while
    // the old file's backup is written, or before the checked copy is
    // renamed into place): the next start says that the restore of the file
    // chosen did not happen, and offers to do it again. Done again, with no
    // second confirmation, the chosen file is copied and checked again (a
    // booking made in it since comes along), its shop is in place, the
    // session ended, and the old file's backup is named; not now, the old
    // shop opens as it was; the file chosen no longer there, it is only said.
    // Nothing the restore left stays.
    void aRestoreThatDidNotHappenIsSaid_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("cut"); // 0: while the backup is written; 1: at the rename into place
        QTest::addColumn<QString>("next");
        for (const char* from : {"new shop", "signed in"}) {
            for (const int cut : {0, 1}) {
                for (const char* next : {"do it again", "not now"})
                    QTest::addRow("%s, %s, %s", from, cut == 0 ? "killed while the backup is written" : "killed before the copy is renamed into place", next)
                        << QString::fromLatin1(from) << cut << QString::fromLatin1(next);
            }
        }
        QTest::newRow("new shop, killed while the backup is written, the file chosen gone since")
            << "new shop" << 0 << "chosen gone";
        QTest::newRow("signed in, killed before the copy is renamed into place, the file chosen gone since")
            << "signed in" << 1 << "chosen gone";
    }

    void aRestoreThatDidNotHappenIsSaid()
    {
        if (KilledChild::isChild())
            QSKIP("the parent's test");
        QFETCH(QString, from);
        QFETCH(int, cut);
        QFETCH(QString, next);
        const QString live = OfflineDB::_getDatabasePath();
        const QString chosen = TestEnv::dir() + QStringLiteral("/chosen shop.db");
        OfflineDB::init();
        sql::exec("INSERT INTO users (id, server_id, name, email, password, branchId, role) "
                  "VALUES (1, 'u1', 'Yusuf', 'y@shop', 'h', 1, 'admin')");
        sql::exec("INSERT INTO customers (id, server_id, name, branchId) VALUES (1, 'c1', 'Chosen shop', 1)");
        OfflineDB::close();
        OfflineDB::resetForTests();
        QVERIFY(QFile::rename(live, chosen));
        // The old shop: large enough that its backup takes a while.
        OfflineDB::init();
        if (from == QLatin1String("signed in"))
            sql::exec("INSERT INTO users (id, server_id, name, email, password, branchId, role) "
                      "VALUES (1, 'u1', 'Zarmina', 'z@shop', 'h', 1, 'admin')");
        sql::exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                  "INSERT INTO customers (id, server_id, name, branchId) SELECT i, 'c' || i, 'Old shop ' || i, 1 FROM n");
        const QStringList oldShop = shopRows();
        const int oldCustomers = sql::scalar("SELECT COUNT(*) FROM customers").toInt();
        OfflineDB::close();
        OfflineDB::resetForTests();
        killRestorePartWay(chosen, cut, from);
        if (QTest::currentTestFailed())
            return;
        OfflineDB::resetForTests();
        if (next == QLatin1String("chosen gone"))
            QVERIFY(QFile::remove(chosen));
        else
            SQLite::Database(QFile::encodeName(chosen).toStdString(), SQLite::OPEN_READWRITE)
                .exec("INSERT INTO customers (id, server_id, name, branchId) VALUES (2, 'c2', 'Booked since', 1)");
        // A remembered sign-in and the figures' lock, as a signed-in run leaves them.
        Preferences::setValue(Preferences::kIsLogin, true);
        Preferences::setValue(Preferences::kSecureLockState, true);

        Asked asked;
        const std::unique_ptr<Vendaro> window = startAsked(asked, 0, next == QLatin1String("do it again"));
        QVERIFY(window);
        const char* said = next == QLatin1String("chosen gone") ? "restore_not_done_gone" : "restore_not_done";
        QStringList told{tk(said).arg(isolatedPath(chosen), isolatedPath(live))};
        if (next == QLatin1String("do it again"))
            told << tk("database_backup_kept").arg(isolatedPath(DatabaseFiles::backupPath()));
        QCOMPARE(asked.said, told);
        for (const char* left : {".restoring", ".import", ".backup.part"})
            QVERIFY2(!QFile::exists(live + QLatin1String(left)), left);
        if (next == QLatin1String("do it again")) {
            QCOMPARE(shopRows(),
                     (QStringList{QStringLiteral("Chosen shop"), QStringLiteral("Booked since"), QStringLiteral("y@shop")}));
            QCOMPARE(SQLite::Database(QFile::encodeName(DatabaseFiles::backupPath()).toStdString())
                         .execAndGet("SELECT COUNT(*) FROM customers")
                         .getInt(),
                     oldCustomers);
            QVERIFY(!Preferences::boolValue(Preferences::kIsLogin));
            QVERIFY(!Preferences::boolValue(Preferences::kSecureLockState));
            QVERIFY(KeptCopies::waiting(live).isEmpty());
        } else {
            QCOMPARE(shopRows(), oldShop);
        }
    }

    // Runs only in the child of aRestoreCutShortNeverOpensAnEmptyShop and
    // aRestoreThatDidNotHappenIsSaid: Restore Backup (at the start, on the
    // login page, after the start of a sound file) or Import Database on the
    // settings page of a signed-in shop, killed at the planned rename, or
    // (cut 0) while the old file's backup is written.
    void aRestoreKilledPartWay()
    {
        if (!KilledChild::isChild())
            QSKIP("runs in the child process only");
        KilledChild::enter();
        const QStringList plan = QString::fromUtf8(readFile(QStringLiteral("restore-plan"))).split(QLatin1Char('\n'));
        QCOMPARE(plan.size(), 3);
        const int cut = plan.at(1).toInt();
        int renames = 0;
        DatabaseFiles::setRenameForTests([&renames, cut](const QString& from, const QString& to) -> Outcome {
            if (++renames == cut)
                KilledChild::markAndWait();
            if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
                return Failure{QStringLiteral("rename failed")};
            return {};
        });
        if (cut == 0)
            killedOnceThere(WholeCopy::partOf(DatabaseFiles::backupPath()));
        Dialogs::Answers answers;
        answers.confirm = [](const QString&, const QString&) { return true; };
        answers.choose = [](const QString&, const QString&, const QStringList&) { return 1; };
        answers.openFile = [backup = plan.at(0)](const QString&, const QString&) { return backup; };
        answers.inform = [](const QString&, const QString&) {};
        Dialogs::setTestAnswers(answers);
        const std::unique_ptr<Vendaro> window(Startup::run());
        const QString from = plan.at(2);
        if (window && from == QLatin1String("sound")) {
            (void)DatabaseImportFlow::run(window.get());
        } else if (window && from == QLatin1String("new shop")) {
            auto* restore = window->findChild<QPushButton*>(QStringLiteral("restoreBackup"));
            QVERIFY(restore && restore->isVisible());
            restore->click();
        } else if (window && from == QLatin1String("signed in")) {
            auto* users = Registry::find<UserController>();
            users->setCurrentUser(users->getUserByEmail(QStringLiteral("z@shop")));
            Navigation::setRoot(Navigation::Route::Dashboard);
            QVERIFY(Session::instance().signedIn());
            SettingsScreen settings;
            (void)settings.importDatabase();
        }
        std::printf("ENDED AFTER %d RENAMES\n", renames);
    }

    // A copy of the bookings that a run kept when its file left its place is
    // named at every start on that file, beside it or in the user's
    // documents, with where it was kept from, until it is restored ("Restore
    // it" puts that very copy in place, with no file dialog) or put aside
    // (renamed, byte for byte); Restore Backup opens where it is. Another
    // shop's copy, or a file that only has a copy's name, is never named.
    void aKeptCopyIsNamedUntilRestoredOrPutAside_data()
    {
        QTest::addColumn<QString>("whose");
        QTest::addColumn<bool>("inDocuments");
        QTest::addColumn<int>("answer"); // Not now, Restore it, Put it aside
        QTest::newRow("beside the file, not now") << "this shop's" << false << 0;
        QTest::newRow("beside the file, restored") << "this shop's" << false << 1;
        QTest::newRow("in the documents, not now") << "this shop's" << true << 0;
        QTest::newRow("in the documents, restored") << "this shop's" << true << 1;
        QTest::newRow("in the documents, put aside") << "this shop's" << true << 2;
        QTest::newRow("another shop's copy in the documents") << "another shop's" << true << 1;
        QTest::newRow("a text file under a copy's name") << "a text file" << false << 1;
    }

    void aKeptCopyIsNamedUntilRestoredOrPutAside()
    {
        QFETCH(QString, whose);
        QFETCH(bool, inDocuments);
        QFETCH(int, answer);
        const QString live = OfflineDB::_getDatabasePath();
        QString copy;
        if (whose == QLatin1String("a text file")) {
            copy = live + QStringLiteral(".recovered-20240102-030405.db");
            QFile text(copy);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("name,phone\nAmina,1\n");
        } else {
            const QString shop = whose == QLatin1String("this shop's") ? TestEnv::dir() : TestEnv::dir() + QStringLiteral("/other shop");
            copy = keptCopyOf(shop, inDocuments);
            QVERIFY(!copy.isEmpty());
        }
        const QString folder = QFileInfo(copy).absolutePath();
        QCOMPARE(folder, inDocuments ? documents() : TestEnv::dir());
        const QByteArray kept = readFile(copy);
        const QString aside = KeptCopies::asideName(live, copy);
        const bool named = whose == QLatin1String("this shop's");

        Asked asked;
        const std::unique_ptr<Vendaro> window = startAsked(asked, answer);
        QVERIFY(window);
        const QStringList stillNamed = KeptCopies::waiting(live);
        if (!named) {
            QCOMPARE(asked.said, QStringList());
            QCOMPARE(aside, QString());
            QCOMPARE(stillNamed, QStringList());
            QCOMPARE(readFile(copy), kept);
            QCOMPARE(users(), 0);
            return;
        }
        QVERIFY(!asked.said.isEmpty());
        QCOMPARE(asked.said.first(), tk("kept_copy_waiting").arg(isolatedPath(live), isolatedPath(copy), isolatedPath(aside)));
        switch (answer) {
        case 0:
            QCOMPARE(stillNamed, QStringList{copy});
            QCOMPARE(users(), 0);
            break;
        case 1:
            // The copy's shop, without the mark of where it was kept from.
            QCOMPARE(users(), 1);
            QCOMPARE(sql::scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = ?", {QString::fromLatin1(KeptFrom::kTable)}).toInt(), 0);
            QVERIFY(!QFile::exists(copy));
            QCOMPARE(readFile(copy.chopped(3) + QStringLiteral(".restored.db")), kept);
            break;
        default:
            QVERIFY(!QFile::exists(copy));
            QCOMPARE(readFile(aside), kept);
            QCOMPARE(users(), 0);
            break;
        }
        if (answer != 0)
            QCOMPARE(stillNamed, QStringList());

        // The next start names what is still waiting, and only that.
        Asked again;
        QStringList openedIn;
        Dialogs::Answers answers;
        answers.choose = [&again](const QString&, const QString& body, const QStringList&) {
            again.said << body;
            return 0;
        };
        answers.openFile = [&openedIn](const QString&, const QString& in) {
            openedIn << in;
            return QString();
        };
        answers.inform = [](const QString&, const QString&) {};
        Dialogs::setTestAnswers(answers);
        DatabaseProblem::nameKeptCopies();
        QCOMPARE(again.said.size(), stillNamed.size());
        // Restore Backup opens where the newest copy waiting is.
        (void)DatabaseImportFlow::run(nullptr);
        Dialogs::clearTestAnswers();
        if (!stillNamed.isEmpty())
            QCOMPARE(openedIn.last(), folder);
    }

    // The shop's folder moved to the Trash while running, Manage Cash the
    // first booking after it: the refusal is said on its dialog, and where
    // every saved booking is kept (a copy in the documents, the Trash being
    // emptied some day) is said at once too, once, with the folder gone the
    // copy restored after a new start.
    void aCopyKeptAtTheFirstRefusedBookingIsSaidAtOnce()
    {
        QStringList told;
        Dialogs::Answers answers;
        answers.inform = [&told](const QString&, const QString& body) { told << body; };
        Dialogs::setTestAnswers(answers);
        const auto clear = qScopeGuard([] { Dialogs::clearTestAnswers(); });
        std::unique_ptr<Vendaro> window(Startup::run());
        QVERIFY(window);
        fixtures::signIn(1);
        const QString live = OfflineDB::_getDatabasePath();
        const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/files");
        QVERIFY(QDir().mkpath(trash));
        const QString trashed = trash + QLatin1Char('/') + QFileInfo(TestEnv::dir()).fileName();
        QVERIFY(QDir().rename(TestEnv::dir(), trashed));
        auto* cash = new CashManagementWidget(window.get());
        cash->setAttribute(Qt::WA_DeleteOnClose);
        cash->open();
        cash->amountField()->setText(QStringLiteral("25"));
        cash->save();
        QVERIFY(cash->isVisible()); // refused: what was entered stays
        QTRY_COMPARE(told.size(), 1);
        const QStringList copies = QDir(documents()).entryList({QStringLiteral("dirudirevu.db.recovered-*.db")});
        QCOMPARE(copies.size(), 1);
        const QString copy = documents() + QLatin1Char('/') + copies.first();
        QCOMPARE(told.first(), tk("database_halted_moved_trash_restart")
                                   .arg(isolatedPath(live), isolatedPath(trashed + QStringLiteral("/dirudirevu.db")), isolatedPath(copy)));
        // Not said again: not at the next refused booking, nor as the window closes.
        cash->save();
        window->close();
        QTest::qWait(50);
        QCOMPARE(told.size(), 1);
        QVERIFY(QDir().rename(trashed, TestEnv::dir()));
    }

    // The file removed while running, nothing booked after: what the
    // application holds is kept as the window closes, and said where before
    // it goes (the close at the very end can show nothing).
    void whatIsKeptAtTheEndIsSaidBeforeTheWindowGoes()
    {
        const QString live = OfflineDB::_getDatabasePath();
        QStringList told;
        Dialogs::Answers answers;
        answers.inform = [&told](const QString&, const QString& body) { told << body; };
        Dialogs::setTestAnswers(answers);
        std::unique_ptr<Vendaro> window(Startup::run());
        QVERIFY(window);
        sql::exec("INSERT INTO customers (id, server_id, name, branchId) VALUES (5, 'c5', 'Saff', 1)");
        QVERIFY(QFile::remove(live));
        window->close();
        Dialogs::clearTestAnswers();
        const QStringList copies = QDir(TestEnv::dir()).entryList({QStringLiteral("dirudirevu.db.recovered-*.db")});
        QCOMPARE(copies.size(), 1);
        const QString copy = TestEnv::dir() + QLatin1Char('/') + copies.first();
        QCOMPARE(told, QStringList{tk("database_halted_moved_copied").arg(isolatedPath(live), isolatedPath(copy))});
        QCOMPARE(SQLite::Database(QFile::encodeName(copy).toStdString()).execAndGet("SELECT name FROM customers").getString(),
                 std::string("Saff"));
    }

    // A journal SQLite would never play back (its header zeroed) beside a
    // file in write-ahead logging, left by a renewal of the log cut short,
    // goes at the start; the shop opens.
    void aStaleJournalGoesAtTheStart()
    {
        const QString live = OfflineDB::_getDatabasePath();
        makeShopFile();
        QFile journal(live + QStringLiteral("-journal"));
        QVERIFY(journal.open(QIODevice::WriteOnly));
        journal.write(QByteArray(512, '\0') + QByteArray(4104, '\x33'));
        journal.close();
        Asked asked;
        const std::unique_ptr<Vendaro> window = startAsked(asked);
        QVERIFY(window);
        QCOMPARE(asked.said, QStringList());
        QVERIFY(!journal.exists());
        QCOMPARE(users(), 1);
    }

    // A file that does not agree with the log beside it, though it reads
    // alone, is named so (not damaged): where it already holds every booking
    // of that log (an earlier copy of the log put back) it says so; either way
    // the person may set the log aside, kept byte for byte, and open the file
    // as it is. Answered Quit, nothing is changed, the log's index included.
    void aFileThatDoesNotAgreeWithItsLogMayOpenAlone_data()
    {
        QTest::addColumn<QString>("log");
        QTest::addColumn<bool>("setAside");
        QTest::newRow("an earlier copy of its log, set aside") << "earlier" << true;
        QTest::newRow("an earlier copy of its log, quit") << "earlier" << false;
        QTest::newRow("another copy's log, set aside") << "another" << true;
        QTest::newRow("another copy's log, quit") << "another" << false;
    }

    void aFileThatDoesNotAgreeWithItsLogMayOpenAlone()
    {
        QFETCH(QString, log);
        QFETCH(bool, setAside);
        const QString live = OfflineDB::_getDatabasePath();
        const bool earlier = log == QLatin1String("earlier");
        int customers = 60;
        if (earlier) {
            FileFaults::earlierLogBesideTheFile(customers);
        } else {
            FileFaults::anotherShopsLogBesideTheFile(3000);
            customers = 1500;
        }
        const QByteArray file = readFile(live);
        const QByteArray logBytes = readFile(live + QStringLiteral("-wal"));
        QVERIFY(logBytes.size() > 32);
        QVERIFY(!QFile::exists(live + QStringLiteral("-shm")));

        QStringList asked;
        Dialogs::Answers answers;
        answers.choose = [&asked, setAside](const QString&, const QString& body, const QStringList& choices) {
            asked << body;
            return setAside ? int(choices.indexOf(tk("set_log_aside"))) : 0;
        };
        answers.confirm = [&asked](const QString&, const QString& body) {
            asked << body;
            return false;
        };
        answers.inform = [&asked](const QString&, const QString& body) { asked << body; };
        Dialogs::setTestAnswers(answers);
        const std::unique_ptr<Vendaro> window(Startup::run());
        Dialogs::clearTestAnswers();
        QVERIFY(!asked.isEmpty());
        QCOMPARE(asked.first(), tk(earlier ? "database_log_behind" : "database_log_apart")
                                    .arg(isolatedPath(live), tk("database_reason_log_disagrees"),
                                         isolatedPath(live + QStringLiteral("-wal"))));
        if (!setAside) {
            QVERIFY(!window);
            QCOMPARE(readFile(live), file);
            QCOMPARE(readFile(live + QStringLiteral("-wal")), logBytes);
            QVERIFY(!QFile::exists(live + QStringLiteral("-shm")));
            return;
        }
        QVERIFY(window);
        const QString aside = live + QStringLiteral(".log-set-aside-wal");
        QCOMPARE(asked.last(), tk("database_log_set_aside").arg(isolatedPath(aside)));
        QCOMPARE(readFile(aside), logBytes);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers").toInt(), customers);
    }

    // A backup written over the file in place beside the log of a run killed
    // after a sale: the file does not agree with its log, and set aside, the
    // log stays aside (its copy with it): the file opens alone.
    void aLogSetAsideStaysAsideWithItsCopy()
    {
        if (KilledChild::isChild())
            QSKIP("the parent's test");
        const QString live = OfflineDB::_getDatabasePath();
        const QByteArray backup = makeShopFile();
        killedAfterACashSale();
        if (QTest::currentTestFailed())
            return;
        {
            QFile file(live);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate)); // in place: the same file
            QCOMPARE(file.write(backup), backup.size());
        }
        QStringList asked;
        Dialogs::Answers answers;
        answers.choose = [&asked](const QString&, const QString& body, const QStringList& choices) {
            asked << body;
            return asked.size() < 3 ? int(choices.indexOf(tk("set_log_aside"))) : 0;
        };
        answers.inform = [&asked](const QString&, const QString& body) { asked << body; };
        Dialogs::setTestAnswers(answers);
        const std::unique_ptr<Vendaro> window(Startup::run());
        Dialogs::clearTestAnswers();
        QVERIFY(window);
        QCOMPARE(asked.size(), 2); // the file named once, and where its log went
        QCOMPARE(users(), 1);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM cash_flow").toInt(), 0);
    }

    // Every combo box of the application, on any page, lets an unfocused wheel pass.
    void combosIgnoreTheWheelWithoutFocus()
    {
        std::unique_ptr<Vendaro> window(Startup::run());
        QComboBox combo;
        combo.addItems({QStringLiteral("left"), QStringLiteral("right")});
        combo.show();
        QWheelEvent wheel(QPointF(5, 5), combo.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&combo, &wheel);
        QCOMPARE(combo.currentIndex(), 0);
        QVERIFY(!wheel.isAccepted());
    }

    // A file beside the shop's named like a kept copy but of random bytes (a
    // copy cut short, a sync tool's leftover): the start reads it while it
    // names the kept copies, and stops nothing: the shop's file is not taken
    // for damaged, bookings go on, nothing is set aside; so too when a kept
    // copy is restored beside it.
    void aStrayFileNamedLikeAKeptCopyStopsNothing_data()
    {
        QTest::addColumn<bool>("keptCopyRestored");
        QTest::newRow("the stray alone") << false;
        QTest::newRow("beside a kept copy, restored") << true;
    }

    void aStrayFileNamedLikeAKeptCopyStopsNothing()
    {
        QFETCH(bool, keptCopyRestored);
        const QString live = OfflineDB::_getDatabasePath();
        if (keptCopyRestored) {
            QVERIFY(!keptCopyOf(TestEnv::dir(), false).isEmpty());
        } else {
            OfflineDB::init();
            OfflineDB::close();
            OfflineDB::resetForTests();
        }
        QByteArray noise(50 * 1024, Qt::Uninitialized);
        QRandomGenerator random(50);
        for (char& c : noise)
            c = char(random.bounded(256));
        QFile stray(live + QStringLiteral(".recovered-20261218-130000.db"));
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.write(noise);
        stray.close();

        Asked asked;
        const std::unique_ptr<Vendaro> window = startAsked(asked, keptCopyRestored ? 1 : 0);
        QVERIFY(window);
        QCOMPARE(OfflineDB::state(), OfflineDB::State::Open);
        QCOMPARE(DatabaseWatch::halted(), DatabaseWatch::Halt::None);
        QVERIFY(Booking::run([] {
            sql::exec("INSERT INTO units (id, server_id, branchId, unit_name) VALUES (3, 'u3', 1, 'Crate')");
            return Outcome{};
        }));
        QCOMPARE(readFile(stray.fileName()), noise);
        QVERIFY(QDir(TestEnv::dir()).entryList({QStringLiteral("dirudirevu.db.damaged*")}).isEmpty());
    }

    // The log's mirror can't be written at the start (its folder taken by a
    // file): the till opens and books all the same, and says at once, above
    // every page, that the second copy is off, why and where, until it is
    // back by itself.
    void aMirrorOffIsSaidUntilItIsBack()
    {
        const QString blocked = LogMirror::folder();
        QVERIFY(QDir().mkpath(QFileInfo(blocked).absolutePath()));
        {
            QFile file(blocked);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        Asked asked;
        const std::unique_ptr<Vendaro> window = startAsked(asked);
        QVERIFY(window);
        auto* notice = window->findChild<QLabel*>(QStringLiteral("standingNotice"));
        QVERIFY(notice);
        const std::optional<DatabaseWatch::MirrorOff> off = DatabaseWatch::mirrorOff();
        QVERIFY(off);
        QTRY_VERIFY(!notice->isHidden());
        QCOMPARE(notice->text(), tk("database_log_mirror_off").arg(isolatedPath(blocked), isolated(off->why)));
        QVERIFY(Booking::run([] {
            sql::exec("INSERT INTO units (id, server_id, branchId, unit_name) VALUES (3, 'u3', 1, 'Crate')");
            return Outcome{};
        }));
        QVERIFY(QFile::remove(blocked));
        QTRY_VERIFY_WITH_TIMEOUT(notice->isHidden(), 10000);
        QVERIFY(!DatabaseWatch::mirrorOff());
    }
};

DIRU_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
