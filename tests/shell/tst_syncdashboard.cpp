#include "SyncFixtures.h"

#include "banking/BankController.h"
#include "core/Registry.h"
#include "shell/home/SyncDashboard.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

// The sync dialog: its entries' states and buttons, one entry or all in order.
class TestSyncDashboard : public QObject {
    Q_OBJECT

    using Status = SyncDashboard::SyncStatus;

    TestSyncServer server;
    QList<SyncDashboard::Entry> registeredEntries;

    // Stand-in operations that answer when the test says so.
    struct Operations {
        QStringList started;
        QHash<QString, SyncDashboard::Answer> pending;
        // The answer is taken out of pending before it is called, since calling it can start the
        // next entry, which inserts into the same hash. It also means that an entry is answered
        // once per start; a key that was not started fails here. A plain Outcome is success, one
        // holding a Failure is not.
        void answer(const QString& key, bool ok)
        {
            SyncDashboard::Answer a = pending.take(key);
            QVERIFY2(a, qPrintable(key));
            a(ok ? Outcome() : Outcome(Failure{QStringLiteral("refused")}));
        }
    };
    // The order matters: it is the order in which Sync All must run, and the counts of 6 used
    // below are the length of this list.
    static QStringList keys() { return {"business", "bank", "ledger", "products", "suppliers", "supplier_ledgers"}; }
    // Each entry refers to the caller's ops, so ops must outlive the dialog; the tests declare it
    // first for that reason. init() replaces these entries before the next test.
    static void useStandIns(Operations& ops)
    {
        QList<SyncDashboard::Entry> entries;
        for (const QString& key : keys())
            entries << SyncDashboard::Entry{key, key, Icons::Kind::Sync, [&ops, key](SyncDashboard::Answer a) {
                                                ops.started << key;
                                                ops.pending.insert(key, std::move(a));
                                            }};
        SyncDashboard::setEntries(entries);
    }
    static QList<int> statuses(const SyncDashboard& d)
    {
        QList<int> out;
        for (const QString& key : keys())
            out << int(d.status(key));
        return out;
    }
    static QList<int> all(Status s) { return QList<int>(6, int(s)); }
    // Only idle entries show their button: it is hidden while an entry syncs and stays hidden
    // after success or failure.
    static QStringList buttonsShown(const SyncDashboard& d)
    {
        QStringList out;
        for (const QString& key : keys())
            if (d.findChild<QToolButton*>("syncButton_" + key)->isVisibleTo(&d))
                out << key;
        return out;
    }
    static QPushButton* syncAllButton(const SyncDashboard& d) { return d.findChild<QPushButton*>("syncAllButton"); }
    static QString syncAllCaption(const SyncDashboard& d) { return d.findChild<QLabel*>("syncAllCaption")->text(); }

private slots:
    void initTestCase()
    {
        registeredEntries = SyncDashboard::entries();
        QVERIFY2(server.start(), qPrintable(server.errorString()));
    }
    void init()
    {
        fixtures::freshStart(server);
        fixtures::signIn(7);
        SyncDashboard::setEntries(registeredEntries);
    }

    void opensWithSixIdleEntries()
    {
        SyncDashboard d;
        d.show();
        QCOMPARE(statuses(d), all(Status::idle));
        QCOMPARE(buttonsShown(d), keys());
        QCOMPARE(d.findChild<QToolButton*>("syncButton_products")->toolTip(), QStringLiteral("Sync Products"));
        QCOMPARE(d.findChild<QToolButton*>("syncButton_business")->toolTip(), QStringLiteral("Sync Business Details"));
        QVERIFY(syncAllButton(d)->isEnabled());
        QCOMPARE(syncAllCaption(d), QStringLiteral("Sync All Data"));
    }

    void syncAllRunsTheEntriesInOrder()
    {
        Operations ops;
        useStandIns(ops);
        SyncDashboard d;
        d.show();
        // The second round starts with all six at success, so it proves that Sync All resets them
        // to idle and runs them again.
        for (int round = 0; round < 2; ++round) {
            ops.started.clear();
            QTest::mouseClick(syncAllButton(d), Qt::LeftButton);
            QVERIFY(d.isSyncingAll());
            QVERIFY(!syncAllButton(d)->isEnabled());
            QCOMPARE(syncAllCaption(d), QStringLiteral("Syncing..."));
            for (int i = 0; i < 6; ++i) {
                QCOMPARE(ops.started, keys().mid(0, i + 1));
                // With i = 2, business and bank are at success, ledger is syncing and the last
                // three are idle. Three entries have started by then, and only the last three show
                // a button.
                QList<int> expected = all(Status::idle);
                for (int j = 0; j < i; ++j)
                    expected[j] = int(Status::success);
                expected[i] = int(Status::syncing);
                QCOMPARE(statuses(d), expected);
                QCOMPARE(buttonsShown(d), keys().mid(i + 1));
                // Starts the next entry before it returns, so the checks at the top of the loop
                // need no waiting. After the sixth answer nothing is left and the run ends.
                ops.answer(keys().at(i), true);
            }
            QCOMPARE(statuses(d), all(Status::success));
            QVERIFY(buttonsShown(d).isEmpty());
            QVERIFY(!d.isSyncingAll());
            QVERIFY(syncAllButton(d)->isEnabled());
            QCOMPARE(syncAllCaption(d), QStringLiteral("Sync All Data"));
        }
    }

    void aFailingEntryStopsSyncAll()
    {
        Operations ops;
        useStandIns(ops);
        SyncDashboard d;
        d.show();
        d.syncAll();
        ops.answer("business", true);
        ops.answer("bank", true);
        ops.answer("ledger", false);
        // The entries behind the failed one are never started: they stay idle and keep their
        // buttons, and the run counts as ended, so Sync All can be pressed again.
        QCOMPARE(statuses(d), QList<int>({int(Status::success), int(Status::success), int(Status::failed),
                                          int(Status::idle), int(Status::idle), int(Status::idle)}));
        QCOMPARE(ops.started, keys().mid(0, 3));
        QVERIFY(!d.isSyncingAll());
        QVERIFY(syncAllButton(d)->isEnabled());
        QCOMPARE(buttonsShown(d), keys().mid(3));
    }

    void oneEntryAlone()
    {
        Operations ops;
        useStandIns(ops);
        SyncDashboard d;
        d.show();
        QTest::mouseClick(d.findChild<QToolButton*>("syncButton_suppliers"), Qt::LeftButton);
        QCOMPARE(ops.started, QStringList{"suppliers"});
        QCOMPARE(int(d.status("suppliers")), int(Status::syncing));
        // A single entry does not block Sync All; only a full run disables that button.
        QVERIFY(syncAllButton(d)->isEnabled());
        ops.answer("suppliers", false);
        QCOMPARE(int(d.status("suppliers")), int(Status::failed));
        QVERIFY(!buttonsShown(d).contains("suppliers"));
    }

    // The bank accounts' controller is already syncing: the entry waits for
    // that run and shows how it went, without a second download.
    void anEntryJoinsItsControllersRunningSync_data()
    {
        // The body sent is the same in both rows and says success, so the failure in the second
        // can only come from the HTTP status 500.
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("shown");
        QTest::newRow("succeeds") << 200 << int(Status::success);
        QTest::newRow("fails") << 500 << int(Status::failed);
    }
    void anEntryJoinsItsControllersRunningSync()
    {
        QFETCH(int, status);
        QFETCH(int, shown);
        const QString path = QStringLiteral("/api/v1/bank-accounts/get-bank-by-branch/7");
        server.addRest("GET", path, status, R"({"success":true,"data":[]})", {400, false, {}});
        auto* banks = Registry::put(new BankController());
        // its start-up download has been answered
        QTRY_VERIFY_WITH_TIMEOUT(fixtures::requestPaths(server).count(path) > 0 && !banks->syncState().isSyncing(), 30000);
        // Counted once the start-up download is over, as a late request from it would otherwise be
        // taken for one of the dialog's.
        const int before = int(fixtures::requestPaths(server).count(path));

        bool first = false;
        // Started on the controller itself and before the dialog exists, so the entry finds a run
        // it did not begin. The callback writes to a local, which is why the test waits for it
        // below.
        banks->syncWithServer([&](const Outcome&) { first = true; });
        QVERIFY(banks->syncState().isSyncing());
        SyncDashboard d;
        d.show();
        QTest::mouseClick(d.findChild<QToolButton*>("syncButton_bank"), Qt::LeftButton);
        QCOMPARE(int(d.status("bank")), int(Status::syncing));
        QTRY_VERIFY_WITH_TIMEOUT(first, 5000);
        QTRY_COMPARE(int(d.status("bank")), shown);
        // The one extra request is the run started above; had the entry begun its own download,
        // the count would be before + 2.
        QCOMPARE(int(fixtures::requestPaths(server).count(path)), before + 1);
    }
};

DIRU_TEST_MAIN(TestSyncDashboard)
#include "tst_syncdashboard.moc"
