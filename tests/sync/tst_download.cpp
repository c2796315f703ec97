/*
 * Checks how a download is fetched, judged and merged into the local customers table. Part of the
 * tests go over HTTP: they register a canned reply on the local server, call SyncDownloader or
 * ApiService, then read back the requests the server recorded. The others hand hand-made JSON
 * elements straight to RowMerger::merge and compare its counters with the rows left in SQLite.
 * Both kinds lean on the process-wide session and one server shared by the tests, so the database
 * and the server are reset before each test, and a fixture has to be registered before the request
 * that needs it.
 */
#include "TestEnv.h"
#include "TestSyncServer.h"

#include "core/Constants.h"
#include "core/Fields.h"
#include "core/Session.h"
#include "core/Sql.h"
#include "core/TimeUtil.h"
#include "net/ApiService.h"
#include "sync/RowMerger.h"
#include "sync/SyncDownloader.h"

#include <QApplication>

// The shared download and merge rules, on a stand-in entity over customers.
class TestDownload : public QObject {
    Q_OBJECT

    TestSyncServer server;

    static MergePlan mergePlan(MergePlan::Rule rule)
    {
        MergePlan m;
        m.name = QStringLiteral("customers");
        m.table = QStringLiteral("customers");
        m.rule = rule;
        // An element fills these columns when it is inserted, not when it updates a row: local row
        // 2, updated by an element with a 19-digit id, still has id 2 afterwards.
        m.keepOnUpdate = {QStringLiteral("id"), QStringLiteral("branchId")};
        m.toRow = [](const QJsonObject& o) {
            sql::Row r;
            r["id"] = Fields::fromJson(o.value("id"));
            r["branchId"] = Fields::fromJson(o.value("branchId"));
            r["name"] = o.value("name").toString();
            r["updated_at"] = o.value("updated_at").toString();
            // Elements without is_deleted count as not deleted; some of the replies below leave it
            // out.
            r["is_deleted"] = Fields::toInt64(Fields::fromJson(o.value("is_deleted")), 0);
            return r;
        };
        return m;
    }
    // Leaving out updatedAt matters: the column then gets SQLite's own zoneless text, which the
    // time comparison test needs. The branch is fixed at 7, the same as the signed-in user's.
    static void addLocal(qint64 id, const QString& sid, const QString& name, const QString& status,
                         const QVariant& updatedAt = QVariant())
    {
        if (updatedAt.isValid())
            sql::exec("INSERT INTO customers (id, server_id, branchId, name, sync_status, updated_at) VALUES (?,?,7,?,?,?)",
                      {id, sid, name, status, updatedAt});
        else // SQLite writes CURRENT_TIMESTAMP itself
            sql::exec("INSERT INTO customers (id, server_id, branchId, name, sync_status) VALUES (?,?,7,?,?)",
                      {id, sid, name, status});
    }
    static QString nameOf(const QString& sid)
    {
        return sql::scalar("SELECT name FROM customers WHERE server_id = ?", {sid}).toString();
    }
    // Elements made here share one id, so server_id is what tells them apart. The id is odd and
    // above 2^53, so a detour through a double would change it and show up in the exact comparison
    // in elementRules.
    static QJsonObject element(const QString& sid, const QString& name, const QString& updatedAt, int deleted = 0)
    {
        QJsonObject o;
        o["id"] = qint64(1733011200123000001LL);
        o["server_id"] = sid;
        o["branchId"] = 7;
        o["name"] = name;
        o["updated_at"] = updatedAt;
        o["is_deleted"] = deleted;
        return o;
    }
    // These values come back in the assertions: branch 7 ends the request path, as in
    // /api/v1/customer/7, and the two tokens make up the expected Cookie header.
    static void signIn()
    {
        SessionUser u;
        u.id = 1;
        u.email = QStringLiteral("owner@shop.example");
        u.branchId = 7;
        u.accessToken = QStringLiteral("acc-1");
        u.refreshToken = QStringLiteral("ref-1");
        Session::instance().setCurrent(u);
    }
    // Turns the callback into a return value by running the event loop for up to 15 seconds. A
    // timeout only logs a warning and returns a default result, so the test's own checks have to
    // notice it.
    static DownloadResult fetch(const DownloadPlan& plan)
    {
        DownloadResult result;
        bool done = false;
        SyncDownloader::fetch(plan, [&](const DownloadResult& r) {
            result = r;
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, 15000))
            qWarning("download did not finish");
        return result;
    }

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    // Runs before every data row as well as every test. Resetting the server also drops its
    // recorded requests, which is why a test can expect exactly one request or look at the first
    // one.
    void init()
    {
        TestEnv::freshDatabase();
        QVERIFY(server.reset());
        Constants::reload();
    }

    // Nobody signs in here, so there is no branch or token to build a request from. The server's
    // own record is checked too, not just what the result says about itself.
    void noUserSendsNoRequest()
    {
        const DownloadResult r = fetch({QStringLiteral("customers"), QStringLiteral("/customer/")});
        QVERIFY(!r.ok);
        QVERIFY(!r.sent);
        QVERIFY(server.requests().isEmpty());
    }

    // A reply is good only when the status, the success flag and the type of data all fit. An
    // empty list is still a good reply, while a 200 with success false, without data or with an
    // object as data is not.
    void judgesTheReply_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("ok");
        QTest::newRow("good") << 200 << R"({"success":true,"data":[]})" << true;
        QTest::newRow("success false") << 200 << R"({"success":false,"message":"nope"})" << false;
        QTest::newRow("no data") << 200 << R"({"success":true})" << false;
        QTest::newRow("data not a list") << 200 << R"({"success":true,"data":{"a":1}})" << false;
        QTest::newRow("refused 401") << 401 << R"({"success":false,"message":"Unauthorized"})" << false;
        QTest::newRow("server error") << 503 << R"({"success":false})" << false;
        QTest::newRow("not json") << 200 << "<html>" << false;
    }
    void judgesTheReply()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(bool, ok);
        signIn();
        server.addRest("GET", "/api/v1/customer/7", status, body);
        const DownloadResult r = fetch({QStringLiteral("customers"), QStringLiteral("/customer/")});
        QCOMPARE(r.ok, ok);
        QVERIFY(r.sent);
        const QJsonArray reqs = server.requests();
        // One request even for the 401 and 503 rows: a refused download is neither repeated nor
        // followed by another call to this server.
        QCOMPARE(reqs.size(), 1);
        QCOMPARE(reqs.first().toObject().value("headers").toObject().value("cookie").toString(),
                 QStringLiteral("accessToken=acc-1; refreshToken=ref-1"));
    }

    void waitsForTokensStillBeingRead()
    {
        SessionUser u;
        u.id = 1;
        u.branchId = 7;
        Session::instance().setCurrent(u); // tokens not known yet
        Session::instance().setTokensPending(true);
        server.addRest("GET", "/api/v1/customer/7", 200, R"({"success":true,"data":[]})");
        bool done = false;
        SyncDownloader::fetch({QStringLiteral("customers"), QStringLiteral("/customer/")},
                              [&](const DownloadResult&) { done = true; });
        // Long enough for a request sent too early to reach the server and be recorded; without
        // the wait the empty list would prove nothing.
        QTest::qWait(200);
        QVERIFY(server.requests().isEmpty());
        // The tokens must be in the session before the pending flag is cleared, as clearing it
        // lets the waiting download go. The cookie check then shows that the tokens are read when
        // the request is sent, not when fetch was called.
        signIn();
        Session::instance().setTokensPending(false);
        QTRY_VERIFY(done);
        QCOMPARE(server.requests().first().toObject().value("headers").toObject().value("cookie").toString(),
                 QStringLiteral("accessToken=acc-1; refreshToken=ref-1"));
    }

    void hungServerEndsTheDownload()
    {
        signIn();
        // The options mean no delay and hang set, so the server takes the request and never
        // answers; the status and body given here are not sent.
        server.addRest("GET", "/api/v1/customer/7", 200, "{}", {0, true, {}});
        bool done = false;
        ApiOptions o;
        o.withCookie = true;
        // Calls ApiService directly to set this short limit. The request should end after about
        // half a second, and the 5 seconds allowed below leave room for a slow machine.
        o.receiveTimeoutMs = 500;
        ApiResult result;
        ApiService::instance().get("/customer/7", [&](const ApiResult& r) { result = r; done = true; }, o);
        QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
        QCOMPARE(result.kind, ApiResult::Kind::Timeout);
    }

    // (4) a pending local row is never overwritten or deleted by a download
    void pendingRowsAreLeftAlone_data()
    {
        QTest::addColumn<int>("rule");
        QTest::newRow("newer wins") << int(MergePlan::Rule::NewerWins);
        QTest::newRow("server replaces synced") << int(MergePlan::Rule::ServerReplacesSynced);
    }
    // The server's times are a year newer, so under NewerWins it is the pending status alone that
    // protects rows a and c. Row c also shows that a deletion is held back. Both count as
    // skippedPending, hence 2, while the synced row b is replaced under either rule.
    void pendingRowsAreLeftAlone()
    {
        QFETCH(int, rule);
        addLocal(1, "a", "local edit", "pending", "2026-01-01T00:00:00.000Z");
        addLocal(2, "b", "old", "synced", "2026-01-01T00:00:00.000Z");
        addLocal(3, "c", "kept until deleted", "pending", "2026-01-01T00:00:00.000Z");
        const QJsonArray list = {element("a", "server", "2027-01-01T00:00:00Z"),
                                 element("b", "server", "2027-01-01T00:00:00Z"),
                                 element("c", "x", "2027-01-01T00:00:00Z", 1)};
        const MergeStats s = RowMerger::merge(mergePlan(MergePlan::Rule(rule)), list);
        QCOMPARE(s.skippedPending, 2);
        QCOMPARE(nameOf("a"), QStringLiteral("local edit"));
        QCOMPARE(nameOf("b"), QStringLiteral("server"));
        QCOMPARE(nameOf("c"), QStringLiteral("kept until deleted"));
        // the local id of an updated row stays
        QCOMPARE(sql::scalar("SELECT id FROM customers WHERE server_id = 'b'").toLongLong(), qint64(2));
        QCOMPARE(sql::scalar("SELECT sync_status FROM customers WHERE server_id = 'b'").toString(), QStringLiteral("synced"));
    }

    // (5) SQLite's zoneless CURRENT_TIMESTAMP is UTC when times are compared
    void zonelessTimesAreUtc_data()
    {
        QTest::addColumn<QString>("serverTime");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("one second later in UTC") << "+1s" << true;
        // An equal time is not newer, so the local row stays. For example, 12:00:00Z and
        // 15:00:00+03:00 are the same instant, although the second sorts later as text.
        QTest::newRow("same instant, other zone") << "zone" << false;
        QTest::newRow("older") << "-1h" << false;
    }
    void zonelessTimesAreUtc()
    {
        QFETCH(QString, serverTime);
        QFETCH(bool, replaced);
        addLocal(1, "a", "local", "synced"); // updated_at from CURRENT_TIMESTAMP, no zone
        const QString local = sql::scalar("SELECT updated_at FROM customers").toString();
        // Guards the premise: the test means something only if the stored text is SQLite's form
        // with a space, not an ISO time with a T.
        QVERIFY(!local.contains('T'));
        const QDateTime t = QDateTime::fromString(local, "yyyy-MM-dd HH:mm:ss").toUTC();
        QDateTime utc(t.date(), t.time(), QTimeZone::utc());
        QString server;
        if (serverTime == "+1s")
            server = utc.addSecs(1).toString(Qt::ISODate);
        else if (serverTime == "-1h")
            server = utc.addSecs(-3600).toString(Qt::ISODate);
        else
            server = utc.toOffsetFromUtc(3 * 3600).toString(Qt::ISODate); // "+03:00"
        RowMerger::merge(mergePlan(MergePlan::Rule::NewerWins), {element("a", "server", server)});
        QCOMPARE(nameOf("a") == "server", replaced);
    }

    void elementRules()
    {
        addLocal(1, "gone", "to delete", "synced");
        QJsonObject noId = element("", "x", "2027-01-01T00:00:00Z");
        noId.remove("server_id");
        // Each element ends in a different counter: no server_id is skipped, the bare number 5 is
        // not an object and fails, the deleted one removes the synced row, and the last is
        // inserted. The plan keeps its default failure mode, under which the failed element
        // doesn't stop those after it. One row remains.
        const MergeStats s = RowMerger::merge(mergePlan(MergePlan::Rule::ServerReplacesSynced),
                                              {noId, QJsonValue(5), element("gone", "x", "2027-01-01T00:00:00Z", 1),
                                               element("new", "fresh", "")});
        QCOMPARE(s.skippedNoId, 1);
        QCOMPARE(s.failed, 1);
        QCOMPARE(s.deleted, 1);
        QCOMPARE(s.inserted, 1);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers").toInt(), 1);
        const sql::Row fresh = sql::queryOne("SELECT * FROM customers WHERE server_id = 'new'");
        QCOMPARE(fresh.value("sync_status").toString(), QStringLiteral("synced"));
        QVERIFY(TimeUtil::parse(fresh.value("updated_at").toString()).isValid()); // written now when none came
        QCOMPARE(fresh.value("id").toLongLong(), qint64(1733011200123000001LL)); // 19 digits, exact
    }

    // The list is good, bad, good. Skipping keeps the first and third (2 rows), stopping keeps
    // what came before the bad one (1), and rolling back undoes that one too (0).
    void failureModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("rowsKept");
        QTest::newRow("skip element") << int(MergePlan::OnFailure::SkipElement) << 2;
        QTest::newRow("stop") << int(MergePlan::OnFailure::Stop) << 1;
        QTest::newRow("rollback all") << int(MergePlan::OnFailure::RollbackAll) << 0;
    }
    void failureModes()
    {
        QFETCH(int, mode);
        QFETCH(int, rowsKept);
        MergePlan m = mergePlan(MergePlan::Rule::ServerReplacesSynced);
        m.onFailure = MergePlan::OnFailure(mode);
        // The capture copies the old converter before the assignment replaces it, so base calls
        // the original and not this lambda again.
        m.toRow = [base = m.toRow](const QJsonObject& o) {
            if (o.value("name").toString() == "bad")
                throw std::runtime_error("bad element");
            return base(o);
        };
        RowMerger::merge(m, {element("1", "ok", ""), element("2", "bad", ""), element("3", "ok", "")});
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers").toInt(), rowsKept);
    }

    // The id fits in 64 bits, but doubles of this size are 1024 apart, so a single conversion to
    // double on the way would alter its last digits. The download is checked first, then the
    // upload.
    void bigIdsRoundTrip()
    {
        signIn();
        server.addRest("GET", "/api/v1/customer/7", 200,
                       R"({"success":true,"data":[{"id":9007199254740993123,"server_id":"x"}]})");
        const DownloadResult r = fetch({QStringLiteral("customers"), QStringLiteral("/customer/")});
        QVERIFY(r.ok);
        QCOMPARE(Fields::fromJson(r.data.toArray().first().toObject().value("id")).toLongLong(),
                 qint64(9007199254740993123LL));

        bool done = false;
        QJsonObject body;
        body["id"] = qint64(9007199254740993123LL);
        server.addRest("POST", "/api/v1/echo", 200, R"({"success":true})");
        ApiService::instance().post("/echo", body, [&](const ApiResult&) { done = true; });
        QTRY_VERIFY(done);
        const QJsonArray reqs = server.requests();
        // Compares the raw text, since the server runs on JavaScript, whose JSON parser would
        // itself round the number in the parsed body.
        QVERIFY(reqs.last().toObject().value("bodyText").toString().contains("9007199254740993123"));
    }

    // A new row whose id a local row holds gets a fresh id; a row with a text
    // over 64 KB is refused; the rows beside them are stored.
    void rowsThatClaimTooMuch()
    {
        signIn();
        addLocal(5, "c-local", "Local", "synced");
        server.addRest("GET", "/api/v1/customer/7", 200,
                       QStringLiteral(R"({"success":true,"data":[{"id":5,"server_id":"c-new","name":"New"},
                           {"id":6,"server_id":"c-big","name":"%1"},{"id":7,"server_id":"c-ok","name":"Ok"}]})")
                           .arg(QString(65 * 1024, u'x')));
        const DownloadResult r = fetch({QStringLiteral("customers"), QStringLiteral("/customer/")});
        QVERIFY(r.ok);
        const MergeStats s = RowMerger::merge(mergePlan(MergePlan::Rule::ServerReplacesSynced), r.data.toArray());
        QCOMPARE(s.inserted, 2);
        QCOMPARE(s.refused, 1);
        // If the new row had kept id 5 as well, group_concat would give both names instead of
        // Local alone.
        QCOMPARE(sql::scalar("SELECT group_concat(name) FROM customers WHERE id = 5").toString(), QStringLiteral("Local"));
        QCOMPARE(sql::scalar("SELECT COUNT(DISTINCT id) FROM customers WHERE server_id IN ('c-local', 'c-new', 'c-ok')").toInt(), 3);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers WHERE server_id = 'c-big'").toInt(), 0);
    }

    // A 401 with a JSON body still counts as a reply whose status and message the caller can read,
    // while a 500 becomes ServerError. Both requests are under way together and may finish in
    // either order, so the test waits for a count of two.
    void replyKinds()
    {
        server.addRest("GET", "/api/v1/a", 401, R"({"success":false,"message":"Unauthorized"})");
        server.addRest("GET", "/api/v1/b", 500, R"({"success":false})");
        ApiResult a;
        ApiResult b;
        int done = 0;
        ApiService::instance().get("/a", [&](const ApiResult& r) { a = r; ++done; });
        ApiService::instance().get("/b", [&](const ApiResult& r) { b = r; ++done; });
        QTRY_COMPARE(done, 2);
        QVERIFY(a.isReply());
        QCOMPARE(a.status, 401);
        QCOMPARE(a.message(), QStringLiteral("Unauthorized"));
        QCOMPARE(b.kind, ApiResult::Kind::ServerError);
        // A missing access token is written as the word null; the cookie is not left out.
        QCOMPARE(ApiService::cookieHeader(std::nullopt, QStringLiteral("r")), QByteArray("accessToken=null; refreshToken=r"));
    }
};

// The moc include has to follow because the Q_OBJECT class is defined in this .cpp and not in a
// header.
DIRU_TEST_MAIN(TestDownload)
#include "tst_download.moc"
