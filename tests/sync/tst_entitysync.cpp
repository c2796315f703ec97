/*
 * Runs an EntitySync cycle against a scripted server and a fresh database, and checks when callers
 * are answered, what is stored and which status shows. config() gives a set-up per cycle kind,
 * which tests may alter before building the EntitySync from it. Replies and pending rows have to
 * be in place before run() or pull() starts. The callbacks write into locals of the test; the QTRY
 * macros turn the event loop until those change, while a plain QVERIFY right after the call
 * demands an answer given inside it. init() renews the database, the server and the shared idle
 * delay between tests.
 */
#include "TestEnv.h"
#include "TestSyncServer.h"

#include "core/Constants.h"
#include "core/Controller.h"
#include "core/Fields.h"
#include "core/Session.h"
#include "core/Sql.h"
#include "sync/EntitySync.h"
#include "sync/SyncUploader.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>

// The one sync cycle, on a stand-in entity over customers.
class TestEntitySync : public QObject {
    Q_OBJECT

    TestSyncServer server;

    static EntitySync::Config config(EntitySync::Cycle cycle)
    {
        EntitySync::Config c;
        c.name = QStringLiteral("customers");
        c.cycle = cycle;
        c.download = {QStringLiteral("customers"), QStringLiteral("/customer/")};
        c.merge.name = QStringLiteral("customer");
        c.merge.table = QStringLiteral("customers");
        // One bad element costs the whole batch: for the "not stored" data, a good row with id 1
        // followed by the number 5, the table is expected to stay empty.
        c.merge.onFailure = MergePlan::OnFailure::RollbackAll;
        c.merge.toRow = [](const QJsonObject& o) {
            sql::Row r;
            r["id"] = Fields::fromJson(o.value("id"));
            // Matches the branch set in signIn() and the 7 that ends the path the tests register,
            // /api/v1/customer/7.
            r["branchId"] = 7;
            r["name"] = o.value("name").toString();
            return r;
        };
        if (cycle != EntitySync::Cycle::PullOnly) {
            UploadPlan u;
            u.name = QStringLiteral("customer");
            u.namespaceWord = QStringLiteral("customer");
            u.event = QStringLiteral("syncCustomer");
            u.wrapperKey = QStringLiteral("customer");
            u.table = QStringLiteral("customers");
            // Bounds the wait for a reply that does not come. The silent upload below ends through
            // this limit, well inside the 10000 ms its test allows.
            u.replyTimeoutMs = 2000;
            u.toPayload = [](const sql::Row& r) { return QJsonObject{{"id", r.value("id").toLongLong()}}; };
            c.upload = u;
        }
        return c;
    }
    static void signIn()
    {
        SessionUser u;
        u.id = 1;
        u.branchId = 7;
        u.accessToken = QStringLiteral("acc-1");
        Session::instance().setCurrent(u);
    }
    static int customers() { return sql::scalar("SELECT COUNT(*) FROM customers").toInt(); }

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init()
    {
        TestEnv::freshDatabase();
        QVERIFY(server.reset());
        Constants::reload();
        // The accessor returns a reference to a shared value, so this also undoes the 2000 ms that
        // the waiters test sets. A short delay lets the tests that wait for "idle" end quickly.
        SyncState::idleDelayMs() = 50;
    }

    void waitersShareTheRunningCycle()
    {
        signIn();
        // Long enough that the status still shows when the test asks again,
        // however slowly a loaded machine runs the steps between.
        SyncState::idleDelayMs() = 2000;
        server.addRest("GET", "/api/v1/customer/7", 200, R"({"success":true,"data":[{"id":5,"server_id":"s5","name":"A"}]})",
                       {300, false, {}});
        int reloads = 0;
        EntitySync::Config c = config(EntitySync::Cycle::PullOnly);
        c.reload = [&]() -> Outcome {
            ++reloads;
            return {};
        };
        EntitySync sync(c);
        QList<bool> answers;
        sync.run([&](const Outcome& o) { answers << o.ok(); });
        QVERIFY(sync.isRunning());
        QCOMPARE(sync.state().syncStatus(), QStringLiteral("syncing"));
        // The event loop has not turned since the first call, so its reply cannot have been
        // handled yet and this caller joins the cycle in progress.
        sync.run([&](const Outcome& o) { answers << o.ok(); });
        QTRY_COMPARE(answers, (QList<bool>{true, true}));
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(reloads, 1);
        QCOMPARE(customers(), 1);
        // Just after a cycle, while its status still shows, a caller gets its outcome.
        bool again = false;
        // The flag is checked without turning the event loop, so the callback has to run inside
        // this call; the request count staying at 1 shows that no new download began.
        sync.run([&](const Outcome& o) { again = o.ok(); });
        QVERIFY(again);
        QCOMPARE(server.requests().size(), 1);
        QTRY_COMPARE(sync.state().syncStatus(), QStringLiteral("idle"));
    }

    // A re-read after a download that fails is kept in the owning
    // controller's reload state for its screens; the next good one clears it.
    void reloadFailureIsKeptByTheOwner()
    {
        signIn();
        server.addRest("GET", "/api/v1/customer/7", 200, R"({"success":true,"data":[{"id":5,"server_id":"s5","name":"A"}]})");
        Controller owner;
        QSignalSpy changed(&owner, &Controller::reloadFailureChanged);
        bool fails = true;
        EntitySync::Config c = config(EntitySync::Cycle::PullOnly);
        // Reads the flag when called, so clearing it later changes the second pull without a new
        // EntitySync.
        c.reload = [&]() -> Outcome {
            if (fails)
                return Failure{QStringLiteral("Error reading customers: disk I/O error")};
            return {};
        };
        auto* sync = new EntitySync(c, &owner);
        std::optional<Outcome> answer;
        sync->pull([&](const Outcome& o) { answer = o; });
        QTRY_VERIFY(answer.has_value());
        QVERIFY(!answer->ok());
        QCOMPARE(owner.reloadFailure(), QStringLiteral("Error reading customers: disk I/O error"));
        fails = false;
        // Without this the wait below would pass at once on the first pull's answer.
        answer.reset();
        // Unlike run() just after a cycle, this call must not hand back the kept outcome: the
        // previous one failed and this one has to succeed through a fresh reload.
        sync->pull([&](const Outcome& o) { answer = o; });
        QTRY_VERIFY(answer.has_value());
        QVERIFY(answer->ok());
        QVERIFY(owner.reloadFailure().isEmpty());
        // One change when the failure is set and one when it is cleared.
        QCOMPARE(changed.count(), 2);
    }

    void failuresAnswerWithTheirReason_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("reason");
        QTest::newRow("refused") << 401 << R"({"success":false})" << "Error downloading customers: ";
        // The reply itself succeeds; the number 5 is not an object and so cannot become a row,
        // which fails the storing step.
        QTest::newRow("not stored") << 200 << R"({"success":true,"data":[{"id":1,"server_id":"a"},5]})"
                                    << "Error downloading customers: the rows could not be stored";
    }
    void failuresAnswerWithTheirReason()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, reason);
        signIn();
        server.addRest("GET", "/api/v1/customer/7", status, body);
        EntitySync sync(config(EntitySync::Cycle::PullOnly));
        QSignalSpy finished(&sync, &EntitySync::finished);
        std::optional<Outcome> answer;
        sync.run([&](const Outcome& o) { answer = o; });
        QTRY_VERIFY(answer.has_value());
        QVERIFY(!answer->ok());
        QVERIFY2(answer->error().startsWith(reason), qPrintable(answer->error()));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(customers(), 0);
        QTRY_COMPARE(sync.state().syncStatus(), QStringLiteral("idle"));
    }

    // An entity that stores its download itself is handed no row with a field
    // beyond the bound: a list loses that row, a single record is refused.
    void storeHooksGetNoOversizedField_data()
    {
        QTest::addColumn<bool>("single");
        QTest::newRow("list") << false;
        QTest::newRow("record") << true;
    }
    void storeHooksGetNoOversizedField()
    {
        QFETCH(bool, single);
        signIn();
        // 70 * 1024 is 71680 characters, one byte each in UTF-8, which is above the 64 KB bound of
        // 65536.
        const QString huge(70 * 1024, QLatin1Char('x'));
        const QString bad = QStringLiteral(R"({"id":6,"server_id":"s6","name":"%1"})").arg(huge);
        const QString body = single ? QStringLiteral(R"({"success":true,"data":%1})").arg(bad)
                                    : QStringLiteral(R"({"success":true,"data":[{"id":5,"server_id":"s5","name":"A"},%1]})").arg(bad);
        server.addRest("GET", "/api/v1/customer/7", 200, body);
        EntitySync::Config c = config(EntitySync::Cycle::PullOnly);
        c.download.data = DownloadPlan::Data::Any;
        // Gets one entry per call of the hook, so an empty list shows that the hook was not
        // called, and one entry that the download came in a single call.
        QList<QJsonValue> handed;
        c.store = [&](const DownloadResult& r) -> Outcome {
            handed << r.data;
            return {};
        };
        EntitySync sync(c);
        std::optional<Outcome> answer;
        sync.run([&](const Outcome& o) { answer = o; });
        QTRY_VERIFY(answer.has_value());
        if (single) {
            QVERIFY(handed.isEmpty());
            QVERIFY2(!answer->ok() && answer->error().contains(QStringLiteral("\"name\" is longer than 64 KB")),
                     qPrintable(answer->error()));
        } else {
            QVERIFY(answer->ok());
            QCOMPARE(handed.size(), 1);
            // Two rows were sent and s6 was dropped, yet the cycle still succeeds with s5.
            QCOMPARE(handed.first().toArray().size(), 1);
            QCOMPARE(handed.first().toArray().first().toObject().value("server_id").toString(), QStringLiteral("s5"));
        }
    }

    void notReadyAnswersAtOnce()
    {
        EntitySync::Config c = config(EntitySync::Cycle::PullOnly);
        // Answers before anything is sent, which is why this test neither signs in nor registers a
        // reply.
        c.ready = []() -> Outcome { return Failure{QStringLiteral("no signed-in user")}; };
        EntitySync sync(c);
        std::optional<Outcome> answer;
        sync.run([&](const Outcome& o) { answer = o; });
        QVERIFY(answer.has_value());
        QCOMPARE(answer->error(), QStringLiteral("no signed-in user"));
        QVERIFY(!sync.isRunning());
        QVERIFY(server.requests().isEmpty());
    }

    void refusingEntitiesAnswerABusyCallerAtOnce()
    {
        signIn();
        server.addRest("GET", "/api/v1/customer/7", 200, R"({"success":true,"data":[]})", {300, false, {}});
        EntitySync::Config c = config(EntitySync::Cycle::PullOnly);
        c.whenBusy = EntitySync::WhenBusy::Refuse;
        EntitySync sync(c);
        bool first = false;
        sync.run([&](const Outcome& o) { first = o.ok(); });
        std::optional<Outcome> second;
        sync.run([&](const Outcome& o) { second = o; });
        // The second caller is turned away inside its own call, and the first one's cycle must
        // still end well.
        QVERIFY(second.has_value() && !second->ok());
        QTRY_VERIFY(first);
    }

    void uploadAndPullEndsWhenBothHave()
    {
        signIn();
        sql::exec("INSERT INTO customers (id, server_id, branchId, name, sync_status) VALUES (1, 'c1', 7, 'Mine', 'pending')");
        // An empty list leaves the pull nothing to store, so a later "synced" on the row can come
        // from the upload alone.
        server.addRest("GET", "/api/v1/customer/7", 200, R"({"success":true,"data":[]})");
        server.script("/customer", "syncCustomer", {TestSyncServer::replyEvent("syncResponse", R"({"success":true})", 400)});
        EntitySync sync(config(EntitySync::Cycle::UploadAndPull));
        std::optional<Outcome> answer;
        sync.run([&](const Outcome& o) { answer = o; });
        QTRY_VERIFY(answer.has_value());
        QVERIFY2(answer->ok(), qPrintable(answer->error()));
        // The upload had ended (and marked its row) before the cycle answered.
        QCOMPARE(sql::scalar("SELECT sync_status FROM customers WHERE id = 1").toString(), QStringLiteral("synced"));
    }

    void uploadThenPullAnswersWithThePull()
    {
        signIn();
        server.addRest("GET", "/api/v1/customer/7", 200, R"({"success":true,"data":[]})");
        // No reply comes to the upload, so the answer below can be due to the pull alone.
        server.script("/customer", "syncCustomer", {TestSyncServer::silence()});
        sql::exec("INSERT INTO customers (id, server_id, branchId, name, sync_status) VALUES (1, 'c1', 7, 'Mine', 'pending')");
        EntitySync sync(config(EntitySync::Cycle::UploadThenPull));
        std::optional<Outcome> answer;
        sync.run([&](const Outcome& o) { answer = o; });
        QTRY_VERIFY(answer.has_value());
        QVERIFY(answer->ok());
        QVERIFY(sync.uploader()->isRunning()); // the silent upload keeps its own bounded wait
        // Waits for the upload's time-out to end it before the row is read and the EntitySync is
        // destroyed.
        QTRY_VERIFY_WITH_TIMEOUT(!sync.uploader()->isRunning(), 10000);
        QCOMPARE(sql::scalar("SELECT sync_status FROM customers WHERE id = 1").toString(), QStringLiteral("pending"));
    }
};

DIRU_TEST_MAIN(TestEntitySync)
#include "tst_entitysync.moc"
