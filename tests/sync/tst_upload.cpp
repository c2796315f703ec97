/*
 * Runs SyncUploader against a test server in the same process and checks which rows it sends and
 * which it marks as synced. Each test puts customers in the database, scripts the server's
 * answers, starts a run and then reads the sync_status column and the frames the server recorded.
 * plan() supplies the common settings and a test changes only what it is about. The script has to
 * be set before the run, and the answers arrive only while the test waits in the event loop.
 */
#include "LogCapture.h"
#include "TestEnv.h"
#include "TestSyncServer.h"

#include "core/Booking.h"
#include "core/Constants.h"
#include "core/Fields.h"
#include "core/Session.h"
#include "core/Sql.h"
#include "sync/SyncUploader.h"

#include <QApplication>
#include <QSignalSpy>

// The shared upload exchange, on a stand-in entity over the customers table.
class TestUpload : public QObject {
    Q_OBJECT

    TestSyncServer server;

    // Leaves replyEvent at its default, which the scripted "syncResponse" answers rely on. The
    // short timeouts keep a failing test brief; a test about waiting sets its own.
    static UploadPlan plan(UploadPlan::Shape shape = UploadPlan::Shape::OneRowPerEmit)
    {
        UploadPlan s;
        s.name = QStringLiteral("customers");
        s.namespaceWord = QStringLiteral("customer");
        s.event = QStringLiteral("syncCustomer");
        s.wrapperKey = QStringLiteral("customer");
        s.shape = shape;
        s.table = QStringLiteral("customers");
        s.connectTimeoutMs = 3000;
        s.replyTimeoutMs = 1500;
        // Binds the branch as a parameter. The filter says nothing of is_deleted, so deleted rows
        // go out as well.
        s.pendingFilter = UploadPlan::where(QStringLiteral("branchId = ?"), {qint64(7)});
        // The id and server_id in the payload are also what a reply can name a row by.
        s.toPayload = [](const sql::Row& r) {
            QJsonObject o;
            o["id"] = Fields::toInt64(r.value("id"), 0);
            o["server_id"] = r.value("server_id").toString();
            o["name"] = r.value("name").toString();
            o["is_deleted"] = r.value("is_deleted").toInt();
            return o;
        };
        return s;
    }
    // The server id follows from the id, 1 giving sid-1, which the repeated reply test uses.
    // updated_at is the same old time for all rows, so no test can lean on it.
    static void addCustomer(qint64 id, const QString& name, const QString& status = QStringLiteral("pending"),
                            int deleted = 0, qint64 branch = 7)
    {
        sql::exec("INSERT INTO customers (id, server_id, branchId, name, is_deleted, sync_status, updated_at) "
                  "VALUES (?, ?, ?, ?, ?, ?, '2026-01-01T00:00:00.000Z')",
                  {id, QString(QStringLiteral("sid-") + QString::number(id)), branch, name, deleted, status});
    }
    static QString statusOf(qint64 id)
    {
        return sql::scalar("SELECT sync_status FROM customers WHERE id = ?", {id}).toString();
    }
    static UploadOutcome runOnce(SyncUploader& up)
    {
        UploadOutcome out;
        bool done = false;
        up.request([&](const UploadOutcome& o) {
            out = o;
            done = true;
        });
        // qWaitFor keeps the event loop going, without which neither socket nor timer would move.
        // If ten seconds pass, the caller gets a default outcome and a warning, so a plan's own
        // timeouts have to end well before that.
        if (!QTest::qWaitFor([&] { return done; }, 10000))
            qWarning("upload did not finish");
        return out;
    }
    // Flattens the emits into single rows, so a test can count rows whatever the shape. Each frame
    // text is the event's argument list; the rows are under the plan's wrapper key in the first
    // argument, in a list even when there is one.
    QJsonArray sentRows()
    {
        QJsonArray all;
        for (const QString& text : server.eventFrames("/customer", "syncCustomer")) {
            const QJsonArray args = QJsonDocument::fromJson(text.toUtf8()).array();
            for (const QJsonValue& row : args.first().toObject().value("customer").toArray())
                all.append(row);
        }
        return all;
    }
    int connects()
    {
        int n = 0;
        for (const QJsonValue& f : server.frames())
            n += f.toObject().value("type").toString() == "connect" && f.toObject().value("namespace").toString() == "/customer";
        return n;
    }

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init()
    {
        // Runs before every test and every data row, so neither rows nor scripted answers carry
        // over. The constants are reloaded last, once the new database is in place.
        TestEnv::freshDatabase();
        QVERIFY(server.reset());
        Constants::reload();
    }

    void shapes_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<int>("emits");
        QTest::newRow("one row per emit") << int(UploadPlan::Shape::OneRowPerEmit) << 12;
        QTest::newRow("all rows in one emit") << int(UploadPlan::Shape::AllRowsInOneEmit) << 1;
        // Twelve rows make one full batch of ten and one of two, hence 2 emits. Ten rows or fewer
        // would not tell batches from a single emit.
        QTest::newRow("batches of ten") << int(UploadPlan::Shape::Batches) << 2;
    }
    void shapes()
    {
        QFETCH(int, shape);
        QFETCH(int, emits);
        for (int i = 1; i <= 12; ++i)
            addCustomer(i, QStringLiteral("C") + QString::number(i));
        addCustomer(99, "Other branch", "pending", 0, 8);
        UploadPlan s = plan(UploadPlan::Shape(shape));
        // The shape decides how the server must answer: batches by acknowledgement, the others by
        // an event. The one scripted answer serves all the emits of a run, twelve of them in the
        // first shape.
        if (s.shape == UploadPlan::Shape::Batches) {
            s.replyEvent.clear(); // batches are acknowledged
            server.script("/customer", "syncCustomer", {TestSyncServer::ack(R"({"success":true})")});
        } else {
            server.script("/customer", "syncCustomer", {TestSyncServer::replyEvent("syncResponse", R"({"success":true})")});
        }
        SyncUploader up(s);
        const UploadOutcome out = runOnce(up);
        QVERIFY(out.ok);
        // The outcome, the frames and the table are checked separately, since rows could be sent
        // without being marked, or marked without being sent.
        QCOMPARE(out.marked, 12);
        QCOMPARE(server.eventFrames("/customer", "syncCustomer").size(), emits);
        QCOMPARE(sentRows().size(), 12);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers WHERE sync_status = 'synced'").toInt(), 12);
        QCOMPARE(statusOf(99), QStringLiteral("pending")); // filtered out
    }

    void replyRules_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("acceptStatusOk");
        QTest::addColumn<QString>("expected");
        QTest::newRow("success") << R"({"success":true})" << true << "synced";
        QTest::newRow("status ok accepted") << R"({"status":"ok"})" << true << "synced";
        // The same reply as in the row above with the switch off, so acceptStatusOk alone makes
        // the difference.
        QTest::newRow("status ok refused where only success counts") << R"({"status":"ok"})" << false << "pending";
        QTest::newRow("success false") << R"({"success":false,"error":"bad row"})" << true << "pending";
    }
    void replyRules()
    {
        QFETCH(QString, reply);
        QFETCH(bool, acceptStatusOk);
        QFETCH(QString, expected);
        addCustomer(1, "A");
        UploadPlan s = plan();
        s.acceptStatusOk = acceptStatusOk;
        server.script("/customer", "syncCustomer", {TestSyncServer::replyEvent("syncResponse", reply)});
        SyncUploader up(s);
        const UploadOutcome out = runOnce(up);
        QCOMPARE(statusOf(1), expected);
        // The outcome has to agree with the row: ok exactly when the reply was accepted.
        QCOMPARE(out.ok, expected == "synced");
    }

    // The only row is already synced, so the run finds nothing to do. That counts as a success,
    // with noPending telling it from a run that sent something.
    void noPendingRowsSendsNothing()
    {
        addCustomer(1, "A", "synced");
        SyncUploader up(plan());
        const UploadOutcome out = runOnce(up);
        QVERIFY(out.ok && out.noPending);
        QVERIFY(server.eventFrames("/customer", "syncCustomer").isEmpty());
        QTRY_VERIFY(std::any_of(server.frames().begin(), server.frames().end(), [](const QJsonValue& f) {
            return f.toObject().value("type").toString() == "disconnect";
        }));
    }

    // A deletion reaches the server as an ordinary pending row with is_deleted set to 1, so it
    // must neither be filtered out nor lose that field.
    void softDeletedPendingRowIsSent()
    {
        addCustomer(1, "Gone", "pending", 1);
        server.script("/customer", "syncCustomer", {TestSyncServer::replyEvent("syncResponse", R"({"success":true})")});
        SyncUploader up(plan());
        runOnce(up);
        const QJsonArray rows = sentRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().toObject().value("is_deleted").toInt(), 1);
        QCOMPARE(statusOf(1), QStringLiteral("synced"));
    }

    // (1) a request during a run makes one more run, not one socket per write
    void oneRunInFlight()
    {
        addCustomer(1, "A");
        // The reply takes 400 ms, which holds the first run open while the five requests below
        // come in.
        server.script("/customer", "syncCustomer",
                      {TestSyncServer::replyEvent("syncResponse", R"({"success":true})", 400)});
        SyncUploader up(plan());
        int finished = 0;
        connect(&up, &SyncUploader::finished, this, [&] { ++finished; });
        up.request();
        QTRY_VERIFY(up.isRunning());
        for (int i = 0; i < 5; ++i) {
            addCustomer(10 + i, "Late");
            up.request();
        }
        QTRY_COMPARE_WITH_TIMEOUT(finished, 2, 10000);
        // Gives a third run the time to appear; the wait above ends as soon as the count reaches
        // two.
        QTest::qWait(300);
        QCOMPARE(finished, 2);
        QCOMPARE(connects(), 2);
        // The second run has to pick up all five late rows, or some would stay pending with no run
        // left to send them.
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers WHERE sync_status = 'pending'").toInt(), 0);
    }

    // (2) a silent server ends the run; a late reply is ignored; rows stay pending
    void boundedWaitAndLateReply()
    {
        addCustomer(1, "A");
        UploadPlan s = plan();
        // The run gives up after 300 ms and the reply comes at about 900. Waiting another 1200 ms
        // goes past that moment, so the row is checked after the late reply had its chance to mark
        // it.
        s.replyTimeoutMs = 300;
        server.script("/customer", "syncCustomer",
                      {TestSyncServer::replyEvent("syncResponse", R"({"success":true})", 900)});
        SyncUploader up(s);
        const UploadOutcome out = runOnce(up);
        QVERIFY(out.timedOut);
        QVERIFY(!out.ok);
        QTest::qWait(1200);
        QCOMPARE(statusOf(1), QStringLiteral("pending"));
        QVERIFY(!up.isRunning());
    }

    void noServerEndsWithinTheBound()
    {
        addCustomer(1, "A");
        server.stop();
        UploadPlan s = plan();
        // With 100 to 200 ms between attempts, several fit into the 800 ms, so the run has to end
        // by its time limit and not by a single refused attempt.
        s.connectTimeoutMs = 800;
        s.socket.reconnectionDelay = 100;
        s.socket.reconnectionDelayMax = 200;
        SyncUploader up(s);
        QElapsedTimer t;
        t.start();
        const UploadOutcome out = runOnce(up);
        QVERIFY(out.timedOut);
        QVERIFY(t.elapsed() < 5000);
        QCOMPARE(statusOf(1), QStringLiteral("pending"));
        // The later tests share this server, so it is started again on the same port.
        QVERIFY2(server.start(server.port()), qPrintable(server.errorString()));
    }

    // (3) a row changed while its reply was on the way stays pending
    void changedWhileSentStaysPending()
    {
        addCustomer(1, "A");
        addCustomer(2, "B");
        server.script("/customer", "syncCustomer",
                      {TestSyncServer::replyEvent("syncResponse", R"({"success":true})", 400)});
        UploadPlan s = plan(UploadPlan::Shape::AllRowsInOneEmit);
        SyncUploader up(s);
        bool done = false;
        up.request([&](const UploadOutcome&) { done = true; });
        // The change must wait until the server has the frame. Made earlier, it could be part of
        // what was sent, and marking the row would be right.
        QTRY_COMPARE(server.eventFrames("/customer", "syncCustomer").size(), 1);
        // Writes the status a local change would set but leaves updated_at alone, so noticing the
        // change cannot depend on that time. Row 2 went out in the same emit and is still marked.
        sql::exec("UPDATE customers SET name = 'A2', sync_status = 'pending' WHERE id = 1");
        QTRY_VERIFY(done);
        QCOMPARE(statusOf(1), QStringLiteral("pending"));
        QCOMPARE(statusOf(2), QStringLiteral("synced"));
    }

    void requestInsideBookingWaitsForCommit()
    {
        addCustomer(1, "A", "synced");
        server.script("/customer", "syncCustomer", {TestSyncServer::replyEvent("syncResponse", R"({"success":true})")});
        SyncUploader up(plan());
        // The first booking fails after its request, so row 2 is rolled back and the request has
        // to go with it: no connection may follow.
        QVERIFY(!Booking::run([&]() -> Outcome {
            addCustomer(2, "B");
            up.request();
            return Failure{"rolled back"}; // no upload at all
        }));
        QTest::qWait(300);
        QCOMPARE(connects(), 0);
        QVERIFY(Booking::run([&]() -> Outcome {
            addCustomer(3, "C");
            up.request();
            // Checked inside the booking, where row 3 is not committed yet. Only after the commit
            // may the run start and mark it.
            if (up.isRunning())
                return Failure{"uploading before COMMIT"};
            return {};
        }));
        QTRY_COMPARE(statusOf(3), QStringLiteral("synced"));
    }

    void serverErrorEventEndsTheRun()
    {
        addCustomer(1, "A");
        // The answer comes as an "error" event, not as the reply the plan waits for. It ends the
        // run, and its message has to reach the outcome's error.
        server.script("/customer", "syncCustomer", {TestSyncServer::replyEvent("error", R"({"message":"db down"})")});
        SyncUploader up(plan());
        const UploadOutcome out = runOnce(up);
        QVERIFY(!out.ok);
        QVERIFY(out.error.contains("db down"));
        QCOMPARE(statusOf(1), QStringLiteral("pending"));
    }

    // A server that answers one emit twice: the repeated answer names the row
    // it answers and stands for no other.
    void aRepeatedReplyMarksOnlyItsRow_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::newRow("by id") << R"({"success":true,"data":{"id":1}})";
        // The same row named by its server id, and with data as a list instead of an object.
        QTest::newRow("by server_id") << R"({"success":true,"data":[{"server_id":"sid-1"}]})";
    }
    void aRepeatedReplyMarksOnlyItsRow()
    {
        QFETCH(QString, reply);
        addCustomer(1, "A");
        addCustomer(2, "B");
        UploadPlan s = plan();
        s.replyTimeoutMs = 500;
        // The first emit is answered twice at once, the second not at all. The second copy can
        // arrive while row 2 is waiting, but it names row 1, so row 2 must run into the 500 ms
        // timeout and stay pending.
        server.script("/customer", "syncCustomer",
                      {TestSyncServer::replyEvent("syncResponse", reply, 0, 2), TestSyncServer::silence()});
        SyncUploader up(s);
        const UploadOutcome out = runOnce(up);
        QCOMPARE(statusOf(1), QStringLiteral("synced"));
        QCOMPARE(statusOf(2), QStringLiteral("pending"));
        QVERIFY(out.timedOut);
    }

    // A reply broadcast while no emit waits is dropped, not kept for the next one.
    void aReplyNoEmitWaitsForIsIgnored()
    {
        addCustomer(1, "A");
        addCustomer(2, "B");
        UploadPlan s = plan();
        s.replyTimeoutMs = 500;
        // Opens a gap of a second after row 1 is done, in which no emit waits. The push below
        // falls into that gap.
        s.pauseBetweenEmitsMs = 1000;
        server.script("/customer", "syncCustomer",
                      {TestSyncServer::replyEvent("syncResponse", R"({"success":true})"), TestSyncServer::silence()});
        LogCapture log;
        SyncUploader up(s);
        bool done = false;
        up.request([&](const UploadOutcome&) { done = true; });
        QTRY_COMPARE(statusOf(1), QStringLiteral("synced"));
        QCOMPARE(server.push("/customer", "syncResponse", R"({"success":true})"), 1);
        // The line is compared as a whole, so a change to the uploader's wording has to be made
        // here too. Waiting for it shows the push was handled before row 2 goes out.
        QTRY_COMPARE(log.count(QStringLiteral("⚠️ customers reply with no row waiting for one, ignored")), 1);
        // Row 2 is sent after the pause, gets no answer and ends the run by the timeout, about 1.5
        // seconds in all. Had the stray reply been kept, it would have marked this row.
        QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
        QCOMPARE(statusOf(2), QStringLiteral("pending"));
    }
};

DIRU_TEST_MAIN(TestUpload)
#include "tst_upload.moc"
