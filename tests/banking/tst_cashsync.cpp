/*
 * Runs the download and upload of the cash balance and the cash book against a local test server,
 * and checks both the local rows and what went over the wire. Downloads are answered by REST
 * replies set up with addRest, uploads by socket events set up with script; either must be in
 * place before the controller starts its sync. The sync_status column ties the two directions
 * together: a pending row is kept on download and sent on upload, and becomes synced once the
 * server accepts it unchanged. One server serves all tests, while init renews the state before
 * each.
 */
#include "MoneyFixtures.h"

#include "banking/CashFlowController.h"
#include "banking/CashInHandController.h"
#include "sync/SyncUploader.h"

using namespace fixtures;
using namespace money;

// Cash in hand and the cash book against the test sync server.
class TestCashSync : public QObject {
    Q_OBJECT

    TestSyncServer server;

    // Gives the first request to that path. With none it returns an empty object, so a later
    // header comparison fails on an empty string instead of crashing.
    static QJsonObject requestTo(TestSyncServer& s, const QString& path)
    {
        for (const QJsonValue& r : s.requests()) {
            if (r.toObject().value("path").toString() == path)
                return r.toObject();
        }
        return {};
    }
    // The server id, status and time stamp are parameters because the merge decides by them. Ids
    // may be empty or repeated here, which flowMerge relies on.
    static void addFlow(qint64 id, const QString& sid, const QString& status, const QString& updatedAt,
                        double balance = 100, const QString& date = "01-05-2026", const QString& time = "10:00:00 AM")
    {
        sql::exec("INSERT INTO cash_flow (id, server_id, branchId, cash_in_hand, description, cash_in, cash_out, date, "
                  "time, updated_at, sync_status, is_deleted) VALUES (?, ?, 7, ?, 'Sale', 10, 0, ?, ?, ?, ?, 0)",
                  {id, sid, balance, date, time, updatedAt, status});
    }

private slots:
    // Started once for the whole class; if this fails, Qt Test runs none of the tests.
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init()
    {
        freshStart(server);
        signIn();
    }

    // ---- cash in hand -------------------------------------------------------------

    void cashDownload_data()
    {
        QTest::addColumn<QString>("local");  // "", or "<server_id>:<balance>:<status>"
        QTest::addColumn<QString>("data");   // the envelope's data
        QTest::addColumn<QString>("after");  // "<server_id>:<balance>:<status>" of the one row
        // The amount may come as text with a thousands comma: "1,500" is stored as 1500.
        QTest::newRow("object, same id") << "cash-1:100:synced" << R"({"server_id":"cash-1","branchId":"7","cash_in_hand":"1,500"})"
                                         << "cash-1:1500:synced";
        // The data may also be a list, and the amount is rounded to cents: 250.555 becomes 250.56.
        QTest::newRow("list, same id") << "cash-1:100:synced" << R"([{"server_id":"cash-1","branchId":7,"cash_in_hand":250.555}])"
                                       << "cash-1:250.56:synced";
        // A pending balance is a local change the server has not taken yet, so the download must
        // not overwrite it.
        QTest::newRow("pending kept") << "cash-1:100:pending" << R"({"server_id":"cash-1","cash_in_hand":9})"
                                      << "cash-1:100:pending";
        // The table holds a single balance, so a synced row with another id gives way to the
        // server's record instead of standing beside it.
        QTest::newRow("another id replaces") << "cash-1:100:synced" << R"({"server_id":"srv-9","branchId":7,"cash_in_hand":40})"
                                             << "srv-9:40:synced";
        QTest::newRow("another id waits for pending") << "cash-1:100:pending" << R"({"server_id":"srv-9","cash_in_hand":40})"
                                                      << "cash-1:100:pending";
        // A record with an unreadable amount is passed over without failing the sync: cashDownload
        // expects success in this case too.
        QTest::newRow("unreadable amount skipped") << "cash-1:100:synced" << R"({"server_id":"cash-1","cash_in_hand":"lots"})"
                                                   << "cash-1:100:synced";
        QTest::newRow("fresh install takes the server's") << "" << R"({"server_id":"srv-9","branchId":7,"cash_in_hand":700})"
                                                          << "srv-9:700:synced";
    }
    void cashDownload()
    {
        QFETCH(QString, local);
        QFETCH(QString, data);
        QFETCH(QString, after);
        if (!local.isEmpty()) {
            // "cash-1:100:pending" splits into id, balance and status, while setCash takes them as
            // balance, status, id.
            const QStringList p = local.split(':');
            setCash(p[1].toDouble(), p[2], p[0]);
        }
        // The data is put in as raw JSON, which lets one template carry both the object and the
        // list cases.
        server.addRest("GET", "/api/v1/cash-in-hand/by-branchId/7", 200,
                       QStringLiteral(R"({"success":true,"message":"ok","data":%1})").arg(data));
        CashInHandController cash;
        QVERIFY(cash.initializeCashInHand());
        const auto [ok, why] = await([&](OkCallback cb) { cash.syncWithServer(cb); });
        QVERIFY2(ok, qPrintable(why));
        QCOMPARE(count("cash_in_hand"), 1);
        const sql::Row row = sql::queryOne("SELECT * FROM cash_in_hand");
        const QStringList e = after.split(':');
        QCOMPARE(row.value("server_id").toString(), e[0]);
        QCOMPARE(row.value("cash_in_hand").toDouble(), e[1].toDouble());
        QCOMPARE(row.value("sync_status").toString(), e[2]);
        // The controller's own copy must follow the table, or a page would go on showing the old
        // balance.
        QCOMPARE(cash.cashInHand()->cash_in_hand, e[1].toDouble());
        // Checked right after the callback, because the state falls back to idle by itself soon
        // afterwards.
        QCOMPARE(cash.syncState().syncStatus(), QStringLiteral("synced"));
        QTRY_COMPARE(cash.syncState().syncStatus(), QStringLiteral("idle"));

        const QJsonObject request = requestTo(server, "/api/v1/cash-in-hand/by-branchId/7");
        const QJsonObject headers = request.value("headers").toObject();
        QCOMPARE(headers.value("cookie").toString(), QStringLiteral("accessToken=acc-1; refreshToken=ref-1"));
    }

    void failedCashDownloadEndsInError()
    {
        setCash(100);
        // The HTTP status is 200 here, so the refusal can be seen only in the body's success flag.
        server.addRest("GET", "/api/v1/cash-in-hand/by-branchId/7", 200, R"({"success":false,"message":"no"})");
        CashInHandController cash;
        const auto [ok, why] = await([&](OkCallback cb) { cash.syncWithServer(cb); });
        QVERIFY(!ok);
        QCOMPARE(cash.syncState().syncStatus(), QStringLiteral("error"));
        QCOMPARE(scalarReal("SELECT cash_in_hand FROM cash_in_hand"), 100.0);
    }

    void cashUpload_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("status");
        // Two forms of acceptance count, a status of "ok" or a true success flag. A refusal leaves
        // the row pending, so a later run can send it again.
        QTest::newRow("status ok accepted") << R"({"status":"ok"})" << "synced";
        QTest::newRow("success accepted") << R"({"success":true})" << "synced";
        QTest::newRow("refusal stays pending") << R"({"success":false,"error":"db"})" << "pending";
    }
    void cashUpload()
    {
        QFETCH(QString, reply);
        QFETCH(QString, status);
        setCash(1500, "pending");
        server.script("/cashinhand", "syncCashInHand", {TestSyncServer::replyEvent("syncResponse", reply)});
        CashInHandController cash;
        // The spy has to exist before the upload starts, or it could miss the signal. The run
        // finishes once in each case, the refused one included.
        QSignalSpy finished(&cash.uploader(), &SyncUploader::finished);
        cash.uploadPendingCashInHandViaSocket();
        QTRY_COMPARE(finished.count(), 1);
        const QList<QJsonArray> sent = sentGroups(server, "/cashinhand", "syncCashInHand", "entries");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().size(), 1);
        const QJsonObject record = sent.first().first().toObject();
        // QJsonObject sorts its keys, so this shows only which fields were sent. The next check
        // reads the raw frame for the order they were written in.
        QCOMPARE(record.keys(), (QStringList{"branchId", "cash_in_hand", "server_id", "updated_at"}));
        QCOMPARE(keysInOrder(server.eventFrames("/cashinhand", "syncCashInHand").first()),
                 (QStringList{"entries", "server_id", "branchId", "cash_in_hand", "updated_at"}));
        // Numbers travel as text, and a whole amount keeps one decimal: 1500 is sent as "1500.0".
        QCOMPARE(record.value("cash_in_hand").toString(), QStringLiteral("1500.0"));
        QCOMPARE(record.value("branchId").toString(), QStringLiteral("7"));
        QCOMPARE(record.value("server_id").toString(), QStringLiteral("cash-1"));
        QCOMPARE(sql::scalar("SELECT sync_status FROM cash_in_hand").toString(), status);
        // The disconnect may reach the server after finished was emitted, so it is waited for.
        QTRY_VERIFY(server.frames().last().toObject().value("type").toString() == QLatin1String("disconnect"));
    }

    // A change while the record is on its way keeps it pending for the next run.
    void changeDuringUploadStaysPending()
    {
        setCash(100, "pending");
        // The reply must come later than the balance change below, so that the change falls
        // between sending and acceptance.
        server.script("/cashinhand", "syncCashInHand", {TestSyncServer::replyEvent("syncResponse", R"({"success":true})", 600)});
        CashInHandController cash;
        QList<UploadOutcome> outcomes;
        connect(&cash.uploader(), &SyncUploader::finished, this, [&](const UploadOutcome& o) { outcomes << o; });
        cash.uploadPendingCashInHandViaSocket();
        // Waits until the server has the frame; changing the balance earlier could put the new
        // amount into the first send.
        QTRY_COMPARE(server.eventFrames("/cashinhand", "syncCashInHand").size(), 1);
        // The 5 is added to the balance, not put in its place: 100 becomes 105.
        QVERIFY(cash.updateCashInHand(5).ok());
        QTRY_VERIFY(!outcomes.isEmpty());
        // The server took the record, but the row no longer holds what was sent. Marking it synced
        // would lose the change, so accepted is 1 and marked is 0.
        QCOMPARE(outcomes.first().accepted, 1);
        QCOMPARE(outcomes.first().marked, 0);
        // The change asked for one more run, which sends the new balance.
        QTRY_COMPARE(outcomes.size(), 2);
        QCOMPARE(sentGroups(server, "/cashinhand", "syncCashInHand", "entries").last().first().toObject()
                     .value("cash_in_hand").toString(), QStringLiteral("105.0"));
        QCOMPARE(sql::scalar("SELECT sync_status FROM cash_in_hand").toString(), QStringLiteral("synced"));
    }

    // ---- cash book ------------------------------------------------------------------

    void flowMerge()
    {
        addFlow(1, "f-1", "synced", "2026-01-01T00:00:00Z");          // newer on the server
        addFlow(2, "f-2", "synced", "2026-03-01T00:00:00Z");          // older on the server
        addFlow(3, "f-3", "pending", "2026-01-01T00:00:00Z");         // pending: kept
        addFlow(4, "f-4", "synced", "2026-01-01T00:00:00Z");          // deleted on the server
        addFlow(5, "shared", "synced", "2026-01-01T00:00:00Z", 1);    // two rows share an id:
        addFlow(6, "shared", "synced", "2026-01-01T00:00:00Z", 2);    // only the first changes
        addFlow(7, "", "synced", "2026-01-01T00:00:00Z", 7);          // never matched
        // Records are matched by server_id. Of the last three, the one with an empty id and the
        // one with an unreadable amount are skipped, and f-10 is added as a new row.
        server.addRest("GET", "/api/v1/cashflow/by-branchId/7", 200, R"({"success":true,"data":[
            {"id":1,"server_id":"f-1","cash_in_hand":"1,200.5","cash_in":5,"updated_at":"2026-02-01T00:00:00Z","date":"01-06-2026"},
            {"id":2,"server_id":"f-2","cash_in_hand":999,"updated_at":"2026-02-01T00:00:00Z"},
            {"id":3,"server_id":"f-3","cash_in_hand":999,"updated_at":"2027-01-01T00:00:00Z"},
            {"id":4,"server_id":"f-4","is_deleted":1,"updated_at":"2020-01-01T00:00:00Z"},
            {"id":5,"server_id":"shared","cash_in_hand":55,"updated_at":"2026-02-01T00:00:00Z"},
            {"id":8,"server_id":"","cash_in_hand":8},
            {"id":9,"server_id":"f-9","cash_in_hand":"n/a"},
            {"id":10,"server_id":"f-10","cash_in_hand":10,"cash_out":"3","date":"01-07-2026","time":"09:00:00 AM"}]})");
        CashFlowController flows;
        const auto [ok, why] = await([&](OkCallback cb) { flows.syncWithServer(cb); });
        QVERIFY2(ok, qPrintable(why));
        const auto balance = [](qint64 id) { return scalarReal("SELECT cash_in_hand FROM cash_flow WHERE id = ?", {id}); };
        QCOMPARE(balance(1), 1200.5);
        QCOMPARE(sql::scalar("SELECT date FROM cash_flow WHERE id = 1").toString(), QStringLiteral("01-06-2026"));
        QCOMPARE(balance(2), 100.0);
        QCOMPARE(balance(3), 100.0);
        // The two columns are joined into one text, "1" and "synced". The deletion applies
        // although its 2020 stamp is older than the local row's: here the date does not decide.
        QCOMPARE(sql::scalar("SELECT is_deleted || sync_status FROM cash_flow WHERE id = 4").toString(), QStringLiteral("1synced"));
        QCOMPARE(balance(5), 55.0);
        QCOMPARE(balance(6), 2.0);
        // The server also sent a record with an empty id, yet two empty ids are not a match, so
        // row 7 keeps its balance.
        QCOMPARE(balance(7), 7.0);
        // The one row counted is local row 7; neither skipped record was inserted.
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM cash_flow WHERE server_id IN ('', 'f-9')").toInt(), 1);
        QCOMPARE(sql::scalar("SELECT sync_status FROM cash_flow WHERE id = 10").toString(), QStringLiteral("synced"));
        const QList<qint64> shown = pageIds(CashFlowController::listQuery(), flows.filterCondition());
        // Row 10 is dated the 7th, ahead of row 1, which the merge moved to the 6th, and of the
        // others on the 5th.
        QCOMPARE(shown.first(), qint64(10)); // the newest day first
        QVERIFY(!shown.contains(4));
    }

    void flowUploadSendsDeletionsToo()
    {
        addFlow(1, "f-1", "pending", "2026-01-01T00:00:00Z");
        addFlow(2, "f-2", "synced", "2026-01-01T00:00:00Z");
        server.script("/cashflow", "syncCashFlow", {TestSyncServer::replyEvent("syncResponse", R"({"status":"ok"})")});
        CashFlowController flows;
        QVERIFY(flows.reloadLists());
        QSignalSpy finished(&flows.uploader(), &SyncUploader::finished);
        // Nothing here calls an upload: the deletion marks row 2 pending and starts the run
        // itself, and that run takes the waiting row 1 along.
        QVERIFY(flows.softDeleteCashFlow(2));
        QTRY_COMPARE(finished.count(), 1);
        const QList<QJsonArray> sent = sentGroups(server, "/cashflow", "syncCashFlow", "cash_flow");
        // The two pending rows go out as two events, row 1 first and the deleted row 2 after it.
        QCOMPARE(sent.size(), 2);
        const QJsonObject first = sent.first().first().toObject();
        QCOMPARE(first.value("cash_in").toString(), QStringLiteral("10.0"));
        QCOMPARE(first.value("cash_in_hand").toString(), QStringLiteral("100.0"));
        QCOMPARE(first.value("id").toString(), QStringLiteral("1"));
        // Read from the raw frame, since a parsed object would lose the order in which the fields
        // were written.
        QCOMPARE(keysInOrder(server.eventFrames("/cashflow", "syncCashFlow").first()),
                 (QStringList{"cash_flow", "id", "branchId", "cash_in_hand", "description", "cash_in", "cash_out", "date",
                              "time", "server_id", "updated_at", "is_deleted"}));
        QCOMPARE(sent.at(1).first().toObject().value("is_deleted").toString(), QStringLiteral("1"));
        // The deleted row stays in the table and is marked synced like the other, so it is not
        // sent again.
        QCOMPARE(count("cash_flow WHERE sync_status = 'synced'"), 2);
        // Only row 1 is left on the page, since the list leaves out deleted rows.
        QCOMPARE(pageRows(CashFlowController::listQuery(), flows.filterCondition()).size(), 1);
    }
};

DIRU_TEST_MAIN(TestCashSync)
#include "tst_cashsync.moc"
