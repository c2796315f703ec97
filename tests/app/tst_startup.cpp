#include "KilledChild.h"
#include "TestEnv.h"

#include "banking/BankController.h"
#include "banking/BankLedgerController.h"
#include "banking/CashFlowController.h"
#include "banking/CashInHandController.h"
#include "banking/TransactionController.h"
#include "core/OfflineDB.h"
#include "core/Registry.h"
#include "core/Sql.h"
#include "app/Startup.h"
#include "i18n/I18n.h"
#include "products/ProductsController.h"
#include "settings/DatabaseFiles.h"
#include "shell/Vendaro.h"
#include "widgets/Dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QWheelEvent>
#include <QScreen>
#include <QWindow>

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    // Only what the start-up registers: a controller it looks up without
    // registering stops the test.
    void init()
    {
        TestEnv::reset();
        Registry::clear();
    }

    void opensTheDatabaseAndFixesTheWindow()
    {
        Vendaro* window = Startup::run();
        QVERIFY(window);
        QVERIFY(QFile::exists(QStringLiteral("dirudirevu.db")));
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'").toInt(), 29);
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

    // The running application follows a flush and an import at once: no stale
    // rows, no closed handle, edits of the imported rows work.
    void flushAndImportReloadTheRunningApplication()
    {
        std::unique_ptr<Vendaro> window(Startup::run());
        auto* products = Registry::find<ProductsController>();
        QVERIFY(products);
        sql::exec("INSERT INTO products (id, item_code, item_name, quantity, branchId, server_id) "
                  "VALUES (11, 1001, 'Tea', 4, 7, 'p-11')");
        QVERIFY(products->fetchProducts());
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
};

DIRU_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
