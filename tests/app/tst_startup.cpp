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
#include "shell/Vendaro.h"

#include <QApplication>
#include <QFile>
#include <QScreen>

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void init() { TestEnv::reset(); }

    void opensTheDatabaseAndFixesTheWindow()
    {
        Vendaro* window = Startup::run();
        QVERIFY(window);
        QVERIFY(QFile::exists(QStringLiteral("dirudirevu.db")));
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'").toInt(), 29);
        QCOMPARE(window->windowTitle(), QStringLiteral("DirudirEVU"));
        const QRect area = window->screen()->availableGeometry();
        QCOMPARE(window->minimumSize(), area.size());
        QCOMPARE(window->maximumSize(), area.size());
        window->resize(area.width() / 2, area.height() / 2);
        QCOMPARE(window->size(), area.size()); // can be neither shrunk nor enlarged
        QVERIFY(window->currentPage());
        delete window;
    }

    void registersTheMoneyControllers()
    {
        OfflineDB::init();
        Startup::registerControllers();
        QVERIFY(Registry::isRegistered<CashFlowController>());
        QVERIFY(Registry::isRegistered<TransactionController>());
        QVERIFY(Registry::isRegistered<CashInHandController>());
        QVERIFY(Registry::isRegistered<BankController>());
        QVERIFY(Registry::isRegistered<BankLedgerController>());
    }
};

DIRU_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
