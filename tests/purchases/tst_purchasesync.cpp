/*
 * Runs the controllers of four purchase tables against a scripted sync server and checks both the
 * rows left in the database and the messages sent. Before a test the data and server are reset and
 * a user is signed in. A test then seeds rows, scripts socket replies or a REST answer, and drives
 * one pass through runUpload or runPull, which turn the asynchronous calls into plain return
 * values. Most cases are keyed by table name, from which controllerFor makes the matching
 * controller, so one test body covers headers and lines of purchases and returns alike.
 */
#include "PurchaseFixtures.h"

#include "core/ListWindow.h"
#include "core/Session.h"
#include "core/TimeUtil.h"
#include "products/InvoiceList.h"
#include "purchases/PurchaseController.h"
#include "purchases/PurchaseDetailsController.h"
#include "purchases/PurchaseReturnController.h"
#include "purchases/PurchaseReturnDetailsController.h"
#include "sync/SyncUploader.h"

#include <QRegularExpression>

using namespace fixtures;
using namespace purchasefx;

// Holds for a controller on which syncWithServer() compiles. It is used negated in a
// static_assert, so giving such a controller that call stops the build instead of failing a test
// run.
template <class C>
concept RunsTheWholeCycle = requires(C& c) { c.syncWithServer(); };

// The four purchase tables against the test sync server: what each upload
// sends and marks, and how each download merges.
class TestPurchaseSync : public QObject {
    Q_OBJECT

    TestSyncServer server;

    // The last return takes every name not matched above it, so a misspelt table gets the return
    // lines' controller instead of an error.
    static std::unique_ptr<PurchaseSyncController> controllerFor(const QString& table)
    {
        if (table == "purchases")
            return std::make_unique<PurchaseController>();
        if (table == "purchase_details")
            return std::make_unique<PurchaseDetailsController>();
        if (table == "purchase_return")
            return std::make_unique<PurchaseReturnController>();
        return std::make_unique<PurchaseReturnDetailsController>();
    }
    // Looks the row up by server id, since the tests store several rows with the same number. A
    // row that isn't there gives an empty text, which equals no status compared here.
    static QString status(const QString& table, qint64 key)
    {
        return value("SELECT sync_status FROM " + table + " WHERE server_id = ?", {serverId(table, key)}).toString();
    }
    // Makes an upload synchronous: it listens first, starts the run, then turns the event loop
    // until the finish signal comes or 20 seconds pass. After a timeout it warns and returns a
    // default outcome, so the failure shows in the caller's own checks.
    static UploadOutcome runUpload(PurchaseSyncController& c)
    {
        UploadOutcome outcome;
        bool done = false;
        // Connected before upload() is called, so a run that finishes inside the call, with
        // nothing left to wait for, is heard too.
        const auto heard = QObject::connect(c.sync().uploader(), &SyncUploader::finished, &c, [&](const UploadOutcome& o) {
            outcome = o;
            done = true;
        });
        c.upload();
        if (!QTest::qWaitFor([&] { return done; }, 20000))
            qWarning("the upload did not finish");
        QObject::disconnect(heard); // the locals it writes end here
        return outcome;
    }
    // Waits for the callback given to pull and returns its two arguments: whether the download
    // worked, and the reason if it did not.
    static std::pair<bool, QString> runPull(PurchaseSyncController& c)
    {
        return await([&](OkCallback cb) { c.pull(cb); });
    }
    // Data shared by the tests that treat the four tables alike. The row is named after its table,
    // so a failure tells which one broke.
    static void tables()
    {
        QTest::addColumn<QString>("table");
        for (const char* t : {"purchases", "purchase_details", "purchase_return", "purchase_return_details"})
            QTest::newRow(t) << QString::fromLatin1(t);
    }
    // The first emit's text with its time of sending as "T".
    static QString firstFrame(TestSyncServer& server, const QString& ns, const QString& event)
    {
        // value(0) gives an empty text when nothing was sent, so the comparison fails with a
        // readable message where an index would run off the list.
        QString text = server.eventFrames(ns, event).value(0);
        // Matches up to the next quote, whatever the time's format. The time differs from run to
        // run, so the message can be compared as exact text once this is replaced.
        static const QRegularExpression sent(QStringLiteral("\"updated_at\":\"[^\"]*\""));
        return text.replace(sent, QStringLiteral(R"("updated_at":"T")"));
    }

    // A JSON object's text from its members' texts, in their order.
    static QString objectOf(const QStringList& members)
    {
        // Joined without spaces because the result is compared with the raw message, where spacing
        // and the order of the members count.
        return QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    // The arguments of one upload emit: [{wrapper: [row]}].
    static QString sentAs(const QString& wrapper, const QString& row)
    {
        // Both texts go into one arg() call, which fills the places in a single pass, so a percent
        // sign with a digit inside the row would not be taken for a place.
        return QStringLiteral("[{\"%1\":[%2]}]").arg(wrapper, row);
    }

private slots:
    // One server serves the whole run. If it can't start, QtTest skips the test functions, so none
    // of them waits for replies that can't come.
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init()
    {
        freshStart(server);
        signIn();
    }

    void upload_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("ns");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("sent"); // the first row's message
        // A header sends its numbers as text, with one decimal on whole amounts: 150 goes as
        // "150.0". Changing a type, a name or the order here changes what the server is given.
        const QString header = objectOf({R"("id":"1")", R"("SNO":"500")", R"("SID":"4")", R"("branchId":"7")",
            R"("SName":"Ali Traders")", R"("SOldBalance":"100.0")", R"("TotalAmount":"150.0")", R"("Discount":"0.0")",
            R"("NetAmount":"150.0")", R"("Paid":"120.0")", R"("Balance":"130.0")", R"("date":"01-05-2026")",
            R"("is_deleted":"0")", R"("updated_at":"T")", R"("server_id":"h-1")"});
        // In a line InvoiceID is the one member sent as a bare number. Quantity and price are the
        // row's own: 0.4 at 250.0 gives the Total of 100.0.
        const QString line = objectOf({R"("SNO":"500")", R"("ProductID":"11")", R"("branchId":"7")",
            R"("ProductName":"Rice")", R"("InvoiceID":900)", R"("UnitPrice":"250.0")", R"("Quantity":"0.4")",
            R"("Discount":"0.0")", R"("Total":"100.0")", R"("Margin":"20.0")", R"("name":"Ali Traders")",
            R"("date":"01-05-2026")", R"("time":"10:00:00 AM")", R"("is_deleted":"0")", R"("updated_at":"T")",
            R"("server_id":"l-1")"});
        QTest::newRow("purchases") << "purchases" << "/purchases" << "syncPurchase"
                                   << sentAs("purchase", header);
        QTest::newRow("purchase lines") << "purchase_details" << "/purchaseDetails" << "syncPurchaseDetails"
                                        << sentAs("purchaseDetail", line);
        // Return headers share their event and wrapper with purchases and their namespace with
        // return lines, so it takes both namespace and event to tell the uploads apart.
        QTest::newRow("return headers") << "purchase_return" << "/purchaseRetrunDetails" << "syncPurchase"
                                        << sentAs("purchase", header);
        QTest::newRow("return lines") << "purchase_return_details" << "/purchaseRetrunDetails"
                                      << "syncPurchaseReturnDetails" << sentAs("purchaseReturnDetail", line);
    }
    // One pending row per emit, in table order, in the exact form the server
    // reads; a reply counts on boolean success or status "ok"; marks go by
    // server id though the two rows share their number.
    void upload()
    {
        QFETCH(QString, table);
        QFETCH(QString, ns);
        QFETCH(QString, event);
        QFETCH(QString, sent);
        // Rows 1, 2 and 3 share number 500, and row 3 is already synced. A mark made by number
        // would also mark row 1, whose reply is a refusal.
        addRow(table, 1, 500, "pending");
        addRow(table, 2, 500, "pending");
        addRow(table, 3, 500, "synced");
        addRow(table, 4, 600, "pending");
        // Replies are used up in sending order. Row 1 gets the text "true", which is no boolean
        // and leaves it pending; row 2 gets success false but status "ok", which counts; row 4
        // gets boolean true.
        server.script(ns, event, {TestSyncServer::replyEvent("syncResponse", R"({"success":"true"})"),
                                  TestSyncServer::replyEvent("syncResponse", R"({"success":false,"status":"ok"})"),
                                  TestSyncServer::replyEvent("syncResponse", R"({"success":true})")});
        auto c = controllerFor(table);
        const UploadOutcome outcome = runUpload(*c);
        // The count covers rows sent, including row 1, whose reply was not accepted: rows 1, 2 and
        // 4 make three.
        QCOMPARE(outcome.sent, 3);
        QCOMPARE(server.eventFrames(ns, event).size(), 3);
        QCOMPARE(firstFrame(server, ns, event), sent);
        QCOMPARE(status(table, 1), QStringLiteral("pending"));
        QCOMPARE(status(table, 2), QStringLiteral("synced"));
        QCOMPARE(status(table, 4), QStringLiteral("synced"));
        QVERIFY(value("SELECT updated_at FROM " + table + " WHERE server_id = ?", {serverId(table, 2)}).toString().endsWith('Z'));
    }

    // Missing values: a header's numbers "null" and texts ""; a line's reals
    // "0", its InvoiceID 0 and its server id JSON null.
    void uploadMissingValues_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("ns");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("sent");
        // The header's id is the exception among its numbers: without a local id it goes as "0",
        // while the other missing numbers go as "null".
        QTest::newRow("purchases")
            << "purchases" << "/purchases" << "syncPurchase"
            << sentAs("purchase", objectOf({R"("id":"0")", R"("SNO":"null")", R"("SID":"null")", R"("branchId":"7")",
                R"("SName":"")", R"("SOldBalance":"null")", R"("TotalAmount":"null")", R"("Discount":"null")",
                R"("NetAmount":"null")", R"("Paid":"null")", R"("Balance":"null")", R"("date":"")",
                R"("is_deleted":"0")", R"("updated_at":"T")", R"("server_id":"h-9")"}));
        // ProductID is the line's exception: it goes as "null" where SNO and the amounts go as
        // "0".
        QTest::newRow("return lines")
            << "purchase_return_details" << "/purchaseRetrunDetails" << "syncPurchaseReturnDetails"
            << sentAs("purchaseReturnDetail", objectOf({R"("SNO":"0")", R"("ProductID":"null")", R"("branchId":"7")",
                R"("ProductName":"")", R"("InvoiceID":0)", R"("UnitPrice":"0")", R"("Quantity":"0")",
                R"("Discount":"0")", R"("Total":"0")", R"("Margin":"0")", R"("name":"")", R"("date":"")",
                R"("time":"")", R"("is_deleted":"0")", R"("updated_at":"T")", R"("server_id":null)"}));
    }
    void uploadMissingValues()
    {
        QFETCH(QString, table);
        QFETCH(QString, ns);
        QFETCH(QString, event);
        QFETCH(QString, sent);
        // Lines are stored without a server id, because their expected message holds JSON null
        // there. Neither insert names a sync status, yet the row has to be sent for the check to
        // pass.
        if (isLine(table))
            sql::exec("INSERT INTO " + table + " (branchId) VALUES (7)");
        else
            sql::exec("INSERT INTO " + table + " (server_id, branchId) VALUES ('h-9', 7)");
        server.script(ns, event, {TestSyncServer::replyEvent("syncResponse", R"({"success":true})")});
        auto c = controllerFor(table);
        (void)runUpload(*c);
        QCOMPARE(firstFrame(server, ns, event), sent);
    }

    // A server that never answers ends the run; the row stays pending.
    void silentServerEndsTheRun_data() { tables(); }
    void silentServerEndsTheRun()
    {
        QFETCH(QString, table);
        addRow(table, 1, 500, "pending");
        auto c = controllerFor(table);
        // The namespace and event come from the controller's own table description. The slash is
        // added because the server is scripted by the full namespace, as in "/purchases".
        server.script("/" + c->table().upload.namespaceWord, c->table().upload.event, {TestSyncServer::silence()});
        const UploadOutcome outcome = runUpload(*c);
        // The upload has to give up by itself within the 20 seconds runUpload waits, or its
        // outcome is not heard.
        QVERIFY(outcome.timedOut);
        QCOMPARE(status(table, 1), QStringLiteral("pending"));
    }

    void merge_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("local");    // the local row's sync status
        // A QJsonValue and not a text, so that a case can hold null, which merge() turns into a
        // row without any updated_at.
        QTest::addColumn<QJsonValue>("stamp"); // the server's updated_at
        QTest::addColumn<int>("deleted");
        QTest::addColumn<QString>("outcome"); // "changed", "kept", "removed"
        for (const char* t : {"purchases", "purchase_details", "purchase_return", "purchase_return_details"}) {
            const QString table = QString::fromLatin1(t);
            // The times lie around the local row's, 2026-01-01T00:00:00.000Z: one second later
            // replaces it, while the same time or an earlier one leaves it alone.
            QTest::addRow("%s: newer", t) << table << "synced" << QJsonValue("2026-01-01T00:00:01.000Z") << 0 << "changed";
            QTest::addRow("%s: equal", t) << table << "synced" << QJsonValue("2026-01-01T00:00:00.000Z") << 0 << "kept";
            QTest::addRow("%s: older", t) << table << "synced" << QJsonValue("2025-12-31T23:59:59.000Z") << 0 << "kept";
            // A server row without a time can't be compared and is taken as the newer one.
            QTest::addRow("%s: missing time", t) << table << "synced" << QJsonValue() << 0 << "changed";
            QTest::addRow("%s: pending kept", t) << table << "pending" << QJsonValue("2027-01-01T00:00:00.000Z") << 0 << "kept";
            // Deletion doesn't depend on the time: this stamp is a year older than the local row,
            // and the row still goes.
            QTest::addRow("%s: deleted", t) << table << "synced" << QJsonValue("2025-01-01T00:00:00.000Z") << 1 << "removed";
            // A pending row outranks both a newer time and a deletion, as its local change has not
            // reached the server yet.
            QTest::addRow("%s: deleted, pending kept", t) << table << "pending" << QJsonValue() << 1 << "kept";
        }
    }
    // The branch's list merged by server id; a new row is inserted synced,
    // elements that can't be read are skipped, the local branch and the
    // returned mark stay.
    void merge()
    {
        QFETCH(QString, table);
        QFETCH(QString, local);
        QFETCH(QJsonValue, stamp);
        QFETCH(int, deleted);
        QFETCH(QString, outcome);
        addRow(table, 1, 500, local);
        // Set by hand so the test can see it survive: the server's element for this row says
        // nothing of it.
        if (table == "purchases")
            sql::exec("UPDATE purchases SET isReturned = 1");
        const bool line = isLine(table);
        const QString nameKey = line ? "ProductName" : "SName";
        const QString amountKey = line ? "Total" : "Paid";
        // Branch 9 differs from the signed-in branch 7 so that a copied branch would show. The
        // header's amount carries a grouping comma, and "1,234.5" has to be stored as 1234.5.
        QJsonObject changed{{"server_id", serverId(table, 1)}, {"is_deleted", deleted}, {"branchId", 9},
                            {"SNO", 500}, {nameKey, "Changed"}, {amountKey, line ? "1234.5" : "1,234.5"}};
        if (!stamp.isNull())
            changed.insert("updated_at", stamp);
        // The new row brings values that must not be taken over: isReturned 1 has to be stored as
        // 0 and id 77 left empty in a header table.
        const QJsonObject fresh{{"server_id", "new-1"}, {"SNO", 42}, {"isReturned", 1}, {"InvoiceID", 42}, {"id", 77}};
        const QJsonObject unreadable{{"server_id", "bad-1"}, {"updated_at", 5}};
        auto c = controllerFor(table);
        const QString path = QStringLiteral("/api/v1") + c->table().download.path + "7";
        // The number 17 and the object with a numeric time stand before the new row, so a merge
        // that stopped at the first bad element would never store it.
        server.addRest("GET", path, 200,
                       QJsonDocument(QJsonObject{{"success", true},
                                                 {"data", QJsonArray{changed, 17, unreadable, fresh}}})
                           .toJson());
        const auto [ok, why] = runPull(*c);
        QVERIFY2(ok, qPrintable(why));
        // One download makes exactly one request, for branch 7.
        QCOMPARE(requestPaths(server), QStringList{path});

        const sql::Row row = sql::queryOne("SELECT * FROM " + table + " WHERE server_id = ?", {serverId(table, 1)});
        if (outcome == "removed") {
            QVERIFY(row.isEmpty());
        } else if (outcome == "kept") {
            // These are the names addRow stored, so the server's "Changed" was not written.
            QCOMPARE(row.value(nameKey).toString(), line ? QStringLiteral("Rice") : QStringLiteral("Ali Traders"));
            QCOMPARE(row.value("sync_status").toString(), local);
        } else {
            QCOMPARE(row.value(nameKey).toString(), QStringLiteral("Changed"));
            QCOMPARE(row.value(amountKey).toDouble(), 1234.5);
            QCOMPARE(row.value("sync_status").toString(), QStringLiteral("synced"));
            QCOMPARE(row.value("branchId").toInt(), 7);
            // This holds for the case without a server time as well: the merged row must still end
            // up with a time that can be parsed.
            QVERIFY(TimeUtil::parse(row.value("updated_at").toString()).isValid());
        }
        if (table == "purchases" && outcome != "removed")
            QCOMPARE(row.value("isReturned").toInt(), 1);
        const sql::Row added = sql::queryOne("SELECT * FROM " + table + " WHERE server_id = 'new-1'");
        QCOMPARE(added.value("sync_status").toString(), QStringLiteral("synced"));
        // The element named no branch, so the 7 comes from the signed-in branch.
        QCOMPARE(added.value("branchId").toInt(), 7);
        QCOMPARE(added.value("SNO").toInt(), 42);
        if (!line)
            QVERIFY(added.value("id").isNull()); // a download never writes the local id
        if (table == "purchases")
            QCOMPARE(added.value("isReturned").toInt(), 0);
        QCOMPARE(value("SELECT COUNT(*) FROM " + table + " WHERE server_id = 'bad-1'").toInt(), 0);
    }

    // A download (a table's one way in: no other cycle is theirs) tells the
    // lists, which read the merged rows through their list query.
    void downloadReloadsTheList()
    {
        static_assert(!RunsTheWholeCycle<PurchaseController> && !RunsTheWholeCycle<PurchaseReturnDetailsController>);
        PurchaseController c;
        // Attached before the pull, since a spy records just the signals sent after it is made.
        QSignalSpy changed(&c, &PurchaseSyncController::rowsChanged);
        server.addRest("GET", "/api/v1/purchases/by-branchId/7", 200,
                       R"({"success":true,"data":[{"server_id":"p-1","SNO":1,"NetAmount":"10"}]})");
        QVERIFY(runPull(c).first);
        QCOMPARE(changed.count(), 1);
        ListWindow list(InvoiceList::query(c.table().table, QStringLiteral("SName")));
        QCOMPARE(list.count(), 1);
        // The server sent the amount as the text "10", and the list query has to give it back as a
        // number.
        QCOMPARE(list.row(0).value("NetAmount").toDouble(), 10.0);
    }

    void refusedDownloadChangesNothing_data() { tables(); }
    // The answer is HTTP 200 and even carries a row, so success false alone must keep the merge
    // from running. The count stays at the one seeded row.
    void refusedDownloadChangesNothing()
    {
        QFETCH(QString, table);
        addRow(table, 1, 500, "synced");
        auto c = controllerFor(table);
        server.addRest("GET", QStringLiteral("/api/v1") + c->table().download.path + "7", 200,
                       R"({"success":false,"message":"nope","data":[{"server_id":"x-1"}]})");
        (void)runPull(*c);
        QCOMPARE(value("SELECT COUNT(*) FROM " + table).toInt(), 1);
    }

    void noUserNoRequest_data() { tables(); }
    void noUserNoRequest()
    {
        QFETCH(QString, table);
        // Undoes the sign-in made by init(), and does so before the controller exists, so neither
        // building it nor pulling sees a user.
        Session::instance().clear();
        auto c = controllerFor(table);
        (void)runPull(*c);
        QVERIFY(requestPaths(server).isEmpty());
    }
};

// The moc file is included after this because the Q_OBJECT class is declared in a source file and
// not in a header.
DIRU_TEST_MAIN(TestPurchaseSync)
#include "tst_purchasesync.moc"
