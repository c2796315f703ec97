/*
 * Runs the customer and customer ledger sync both ways against a local test server: pending rows
 * go up as socket events, and server lists come down over REST and are merged into the tables. A
 * test first inserts rows and scripts the server's answers, then lets a controller work until its
 * uploader signals finished or its callback arrives. After that it checks both ends, the frames or
 * requests the server recorded and the rows left in the database. The server is shared by the
 * whole class, so init resets the state and signs in again before each test.
 */
#include "PartyFixtures.h"

#include "core/ListWindow.h"
#include "core/Registry.h"
#include "parties/CustomerController.h"
#include "parties/CustomerLedgerController.h"
#include "sync/SyncUploader.h"

using namespace fixtures;
using namespace parties;

// Customers and the customer ledger against the test sync server.
class TestCustomerSync : public QObject {
    Q_OBJECT

    TestSyncServer server;

    static QJsonObject reply(const char* text, int delayMs = 0)
    {
        return TestSyncServer::replyEvent("syncResponse", text, delayMs);
    }
    // The times of the client's emits of an event.
    QList<qint64> emitTimes(const QString& ns, const QString& event)
    {
        // Only frames of type "event" in the given namespace count, in the order the server
        // recorded them. JSON numbers are doubles, hence the cast of the time back to an integer.
        QList<qint64> out;
        for (const QJsonValue& f : server.frames()) {
            const QJsonObject o = f.toObject();
            if (o["namespace"].toString() == ns && o["type"].toString() == "event" && o["event"].toString() == event)
                out << qint64(o["t"].toDouble());
        }
        return out;
    }
    // Serves the given JSON array as branch 7's customer list and pulls it once through a new
    // controller. On failure QVERIFY2 returns from this helper only: the test is marked failed,
    // but its remaining lines still run.
    void downloadCustomers(const QString& data)
    {
        server.addRest("GET", "/api/v1/customers/by-branch/7", 200, QStringLiteral(R"({"success":true,"data":%1})").arg(data));
        CustomerController customers;
        const auto [ok, why] = await([&](OkCallback cb) { customers.sync().pull(cb); });
        QVERIFY2(ok, qPrintable(why));
    }

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init()
    {
        freshStart(server);
        signIn();
    }

    // ---- customers: upload -------------------------------------------------------

    void customerUpload()
    {
        // The three rows cover a timestamp in a form of its own, a row the server has never seen
        // and a deletion. Row 3 starts as synced, so it is sent only because deleting it makes it
        // pending.
        addCustomer(1, 1500, "pending", 0, "Ali", "0300", "2026-01-02T10:00:00");
        addCustomer(2, 12.5, "pending");
        addCustomer(3, 0, "synced");
        // The fixture writes c-2 and a name, so both are set to NULL afterwards to give a row that
        // has neither.
        sql::exec("UPDATE customers SET server_id = NULL, name = NULL WHERE id = 2");
        // Each reply is held back 300 ms. That delay makes it measurable below whether the
        // uploader waits for one reply before sending the next row.
        server.script("/customer", "syncCustomer",
                      {reply(R"({"success":true})", 300), reply(R"({"success":false})", 300), reply(R"({"status":"ok"})", 300)});
        CustomerController customers;
        QVERIFY(customers.deleteCustomer(3).ok()); // a deletion travels as a pending row
        // Nothing here starts the upload by hand; the test only listens for its end. The spy is
        // connected before the wait runs the event loop, so the signal can't be missed there.
        QSignalSpy finished(customers.sync().uploader(), &SyncUploader::finished);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 15000);

        const QList<QJsonArray> sent = sentGroups(server, "/customer", "syncCustomer", "customer");
        QCOMPARE(sent.size(), 3);
        // The order of the keys is part of what is checked, so it is read from the frame's text
        // and not from a parsed object.
        QCOMPARE(keysOf(server.eventFrames("/customer", "syncCustomer").first()),
                 QStringList({"customer", "id", "name", "branchId", "Phone", "address", "balance", "is_deleted",
                              "updated_at", "server_id"}));
        for (const QJsonArray& g : sent)
            QCOMPARE(g.size(), 1);
        // Ids, branch and balance travel as text, the balance with two decimals: 1500 becomes
        // "1500.00" and 12.5 becomes "12.50".
        const QJsonObject first = sent[0].first().toObject();
        QCOMPARE(first["id"].toString(), QStringLiteral("1"));
        QCOMPARE(first["branchId"].toString(), QStringLiteral("7"));
        QCOMPARE(first["Phone"].toString(), QStringLiteral("0300"));
        QVERIFY(!first.contains("phone"));
        QCOMPARE(first["balance"].toString(), QStringLiteral("1500.00"));
        QCOMPARE(first["is_deleted"].toInt(), 0);
        QCOMPARE(first["updated_at"].toString(), QStringLiteral("2026-01-02T10:00:00")); // the row's own
        QCOMPARE(first["server_id"].toString(), QStringLiteral("c-1"));
        const QJsonObject second = sent[1].first().toObject();
        QCOMPARE(second["balance"].toString(), QStringLiteral("12.50"));
        // A missing value must be sent as an explicit JSON null. A key left out would read as
        // undefined, for which isNull() is false.
        QVERIFY(second["server_id"].isNull());
        QVERIFY(second["name"].isNull());
        // The 1 can only come from a JSON number, since QJsonValue::toInt() returns 0 for a
        // string.
        QCOMPARE(sent[2].first().toObject()["is_deleted"].toInt(), 1);

        // Accepted, refused and {"status":"ok"} in one run.
        QCOMPARE(value("SELECT group_concat(sync_status) FROM (SELECT sync_status FROM customers ORDER BY rowid)").toString(),
                 QStringLiteral("synced,pending,synced"));
        // The next row only after the previous reply.
        const QList<qint64> t = emitTimes("/customer", "syncCustomer");
        // The size is checked first because the next line indexes three entries.
        QCOMPARE(t.size(), 3);
        // The limit is 280 and not 300 to leave 20 ms for timer inaccuracy.
        QVERIFY(t[1] - t[0] >= 280 && t[2] - t[1] >= 280);
    }

    void writesReportFailures()
    {
        addCustomer(1, 10);
        CustomerController customers;
        CustomerModel dup;
        // The fixture gave customer 1 the server_id c-1, so a second row with it breaks the unique
        // constraint. The database's own message has to reach the caller.
        dup.server_id = QStringLiteral("c-1");
        dup.name = QStringLiteral("Copy");
        QVERIFY(customers.addCustomer(dup).error().contains("UNIQUE"));
        CustomerModel ghost;
        // No row has id 99. An UPDATE that matches nothing is no SQL error, so the controller has
        // to report this case itself.
        ghost.id = 99;
        QVERIFY(!customers.updateCustomer(ghost).ok());
        QVERIFY(!customers.deleteCustomer(99).ok());
        QVERIFY(customers.deleteCustomer(1).ok());
        // Deleting twice fails although the row is still in the table: a deleted customer counts
        // as not found for deletion, and the list hides it, while the fetch by id still returns
        // it.
        QVERIFY(!customers.deleteCustomer(1).ok());
        QCOMPARE(ListWindow(CustomerController::listQuery()).count(), 0);
        QCOMPARE(customers.fetchCustomerById(1)->is_deleted, qint64(1)); // deleted ones included
        QVERIFY(!customers.fetchCustomerById(99));
    }

    // ---- customers: the bulk merge ------------------------------------------------

    void customerMerge_data()
    {
        QTest::addColumn<QString>("local");  // "", "synced" or "pending" row c-1
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("after"); // name|phone|balance|sync_status of c-1, "" when gone
        QTest::newRow("Phone key") << "" << R"({"id":5,"server_id":"c-1","name":"Sara","Phone":"0301","balance":10})"
                                   << "Sara|0301|10.0|synced";
        QTest::newRow("phone key") << "" << R"({"id":5,"server_id":"c-1","name":"Sara","phone":"0302","balance":"10"})"
                                   << "Sara|0302|10.0|synced";
        // Balances may arrive as a number, as "10" or with separators: "1,500" is read as 1500.
        // Text that is no number, as in the next row, drops the whole item instead of storing a
        // balance of 0.
        QTest::newRow("thousands comma") << "" << R"({"id":5,"server_id":"c-1","name":"Sara","balance":"1,500"})"
                                         << "Sara||1500.0|synced";
        QTest::newRow("unreadable balance skipped") << "" << R"({"id":5,"server_id":"c-1","balance":"n/a"})" << "";
        QTest::newRow("no server_id skipped") << "" << R"({"id":5,"name":"Sara"})" << "";
        // The item has no phone, and the local 0300-111 does not survive: a synced row takes the
        // item's values as a whole, so the expected text has an empty phone.
        QTest::newRow("synced row replaced") << "synced" << R"({"id":5,"server_id":"c-1","name":"Sara","balance":3})"
                                             << "Sara||3.0|synced";
        // A pending row holds a local change that is still to be uploaded. Neither newer server
        // values nor, further down, a deletion may overwrite it, or that change would be lost.
        QTest::newRow("pending row kept") << "pending" << R"({"id":5,"server_id":"c-1","name":"Sara","balance":3})"
                                          << "Ali|0300-111|1.0|pending";
        // The deletion flag counts as text "1" as well as the number 1, and such an item needs no
        // more than its server_id.
        QTest::newRow("deleted as text") << "synced" << R"({"server_id":"c-1","is_deleted":"1"})" << "";
        QTest::newRow("deleted, pending row kept") << "pending" << R"({"server_id":"c-1","is_deleted":1})"
                                                   << "Ali|0300-111|1.0|pending";
    }
    // Each data row runs as one download: an optional local row c-1 with id 1 and balance 1, then
    // one server item. The outcome is flattened to name|phone|balance|sync_status, with an empty
    // text when no row c-1 is left.
    void customerMerge()
    {
        QFETCH(QString, local);
        QFETCH(QString, item);
        QFETCH(QString, after);
        if (!local.isEmpty())
            addCustomer(1, 1, local);
        downloadCustomers("[" + item + "]");
        const sql::Row r = sql::queryOne("SELECT * FROM customers WHERE server_id = 'c-1'");
        const QString got = r.isEmpty() ? QString()
                                        : QStringList{r["name"].toString(), r["phone"].toString(),
                                                      QString::number(r["balance"].toDouble(), 'f', 1), r["sync_status"].toString()}
                                              .join('|');
        QCOMPARE(got, after);
        // The server_id decides the match, so an item for a known customer must change that row
        // and not add another.
        QVERIFY(count("customers") <= 1);
        // The item says id 5 while the local row has id 1. Ledger rows refer to customers by the
        // local id, so taking over the server's would cut them off.
        if (local == "synced" && !after.isEmpty())
            QCOMPARE(r["id"].toLongLong(), qint64(1)); // the local id stays
    }

    void customerMergeOfSeveral()
    {
        // Two items with one new server_id: one row, the later item's values.
        downloadCustomers(R"([{"id":5,"server_id":"c-9","name":"First"},{"id":6,"server_id":"c-9","name":"Second"}])");
        QCOMPARE(count("customers"), 1);
        QCOMPARE(value("SELECT name FROM customers").toString(), QStringLiteral("Second"));
        // An element that is not a map: nothing of the list is stored.
        server.addRest("GET", "/api/v1/customers/by-branch/7", 200,
                       R"({"success":true,"data":[{"id":7,"server_id":"c-7","name":"Kept?"},42]})");
        // The first element is valid on its own, but 42 makes the list fail as a whole, so c-7
        // must not be stored either and the callback has to carry a reason.
        CustomerController customers;
        const auto [ok, why] = await([&](OkCallback cb) { customers.syncCustomers(cb); });
        QVERIFY(!ok);
        QVERIFY(!why.isEmpty());
        QCOMPARE(count("customers WHERE server_id = 'c-7'"), 0);
        // The pull asks for the signed-in branch only and sends both tokens in one cookie header.
        const QJsonObject request = server.requests().last().toObject();
        QCOMPARE(request["path"].toString(), QStringLiteral("/api/v1/customers/by-branch/7"));
        QCOMPARE(request["headers"].toObject()["cookie"].toString(), QStringLiteral("accessToken=acc-1; refreshToken=ref-1"));
    }

    // ---- customer ledger -----------------------------------------------------------

    void ledgerUploadSendsEveryPendingRow()
    {
        addCustomer(1, 0);
        addCustomer(2, 0);
        addLedgerRow("customer_ledger", 10, 1, "pending", "01-05-2026", "03:45:10 PM");
        addLedgerRow("customer_ledger", 11, 2, "pending");
        addLedgerRow("customer_ledger", 12, 2, "synced");
        // Row 10 gets a NULL invoice number and its own type and description, to show what the
        // upload does with a null and that stored texts are sent untranslated.
        sql::exec("UPDATE customer_ledger SET ino = NULL, payment_type = 'Opening Balance', "
                  "description = 'Payment from Customer Ali' WHERE sno = 10");
        // Only one reply is scripted although three rows are sent. The check for no pending rows
        // at the end needs every one of them to be accepted.
        server.script("/customerLedger", "syncCustomerLedger", {reply(R"({"success":true})")});
        // This is the registered controller and not a local one, so the test shares its state,
        // such as which customer is shown.
        auto* ledgers = Registry::find<CustomerLedgerController>();
        QVERIFY(ledgers->deleteLedger(12, 2).ok()); // soft, pending, uploaded
        QSignalSpy finished(ledgers->sync().uploader(), &SyncUploader::finished);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 15000);
        const QList<QJsonArray> sent = sentGroups(server, "/customerLedger", "syncCustomerLedger", "ledger");
        QCOMPARE(sent.size(), 3); // no ledger loaded: every customer's rows
        QCOMPARE(keysOf(server.eventFrames("/customerLedger", "syncCustomerLedger").first()),
                 QStringList({"ledger", "sno", "ino", "branchId", "customer_id", "sales", "payment", "return_amount",
                              "balance", "paymentType", "description", "date", "time", "is_deleted", "updated_at",
                              "server_id"}));
        const QJsonObject first = sent[0].first().toObject();
        QCOMPARE(first["sno"].toString(), QStringLiteral("10"));
        // A NULL ino is sent as the text "null", unlike the customer's missing server_id, which is
        // a real JSON null.
        QCOMPARE(first["ino"].toString(), QStringLiteral("null"));
        QCOMPARE(first["customer_id"].toString(), QStringLiteral("1"));
        QCOMPARE(first["sales"].toString(), QStringLiteral("100.00"));
        QCOMPARE(first["payment"].toString(), QStringLiteral("0.00"));
        QCOMPARE(first["paymentType"].toString(), QStringLiteral("Opening Balance")); // as stored
        QCOMPARE(first["description"].toString(), QStringLiteral("Payment from Customer Ali"));
        QCOMPARE(first["time"].toString(), QStringLiteral("03:45:10 PM"));
        QVERIFY(first["updated_at"].toString().endsWith('Z')); // the send time
        QCOMPARE(sent[2].first().toObject()["is_deleted"].toInt(), 1);
        QCOMPARE(count("customer_ledger WHERE sync_status = 'pending'"), 0);
    }

    void ledgerAddUsesTableDefaults()
    {
        addCustomer(1, 0);
        CustomerLedgerModel row;
        // The model claims to be synced and deleted, yet the new row must come out as not deleted:
        // the insert does not take that flag from the caller. The unset ino becomes 0.
        row.customer_id = 1;
        row.sync_status = QStringLiteral("synced");
        row.is_deleted = 1;
        auto* ledgers = Registry::find<CustomerLedgerController>();
        QVERIFY(ledgers->addLedger(row).ok());
        const sql::Row r = sql::queryOne("SELECT * FROM customer_ledger");
        QCOMPARE(r["is_deleted"].toInt(), 0);
        QCOMPARE(r["ino"].toInt(), 0);
        // SQLite writes its date and time with a space between them, while the ISO form used for
        // sync has a T.
        QVERIFY(!r["updated_at"].toString().contains('T')); // the database's own form
    }

    // Every branch's rows, newer wins, deletions remove, the shown customer reloaded only.
    void ledgerMerge()
    {
        addCustomer(1, 0);
        addCustomer(2, 0);
        // All four local rows carry the fixture's time of 2026-01-01, which lies between the two
        // times below. That makes each item clearly newer or older than its row.
        addLedgerRow("customer_ledger", 10, 1, "synced");
        addLedgerRow("customer_ledger", 11, 1, "synced");
        addLedgerRow("customer_ledger", 12, 1, "synced");
        addLedgerRow("customer_ledger", 13, 1, "pending");
        const QString newer = "2026-02-01T00:00:00Z";
        const QString older = "2025-12-01T00:00:00Z";
        // Each arg() call fills the lowest numbered marker left, so the calls must follow the
        // numbers and not the places in the text: branch comes last because it is %6, although it
        // stands near the front.
        const auto item = [](const QString& sid, qint64 customer, int sales, const QString& updatedAt, int deleted = 0,
                             int branch = 7) {
            return QStringLiteral(R"({"sno":900,"ino":"4","server_id":"%1","branchId":%6,"customer_id":%2,"sales":"%3",)"
                                  R"("payment":0,"return_amount":0,"balance":"1,000","paymentType":"Sale",)"
                                  R"("description":"Server","date":"01-06-2026","time":"09:00:00 AM",)"
                                  R"("is_deleted":%5,"updated_at":"%4"})")
                .arg(sid)
                .arg(customer)
                .arg(sales)
                .arg(updatedAt)
                .arg(deleted)
                .arg(branch);
        };
        // Five items, five outcomes: l-10 is newer and replaces, l-11 is older and is ignored,
        // l-12 is deleted and removes its row, l-13 meets a pending row and loses despite being
        // newer, l-new is added for customer 2 in branch 9.
        const QString data = "[" + item("l-10", 1, 555, newer) + "," + item("l-11", 1, 666, older) + ","
            + item("l-12", 1, 0, newer, 1) + "," + item("l-13", 1, 777, newer) + "," + item("l-new", 2, 5, newer, 0, 9) + "]";
        server.addRest("GET", "/api/v1/customer-ledger/all-customer-ledger", 200,
                       QStringLiteral(R"({"success":true,"data":%1})").arg(data));
        auto* ledgers = Registry::find<CustomerLedgerController>();
        // Customer 1 is opened before the sync so that the checks at the end can tell whether the
        // merge left that choice alone.
        QVERIFY(ledgers->fetchLedgerByCustomer(1).ok());
        const auto [ok, why] = await([&](OkCallback cb) { ledgers->syncCustomerLedgersWithServer(cb); });
        QVERIFY2(ok, qPrintable(why));
        // One request for all customers is the whole traffic; showing the merged rows asks the
        // server for nothing more.
        QCOMPARE(fixtures::requestPaths(server), QStringList{"/api/v1/customer-ledger/all-customer-ledger"});

        const sql::Row replaced = sql::queryOne("SELECT * FROM customer_ledger WHERE server_id = 'l-10'");
        // Amounts come from the server, with "1,000" read as 1000, but the item's sno 900, ino 4
        // and description must not reach the existing row.
        QCOMPARE(replaced["sales"].toDouble(), 555.0);
        QCOMPARE(replaced["balance"].toDouble(), 1000.0);
        QCOMPARE(replaced["sync_status"].toString(), QStringLiteral("synced"));
        QCOMPARE(replaced["sno"].toLongLong(), qint64(10));          // kept
        QCOMPARE(replaced["ino"].toInt(), 0);                         // kept
        QCOMPARE(replaced["description"].toString(), QStringLiteral("Row")); // kept
        QCOMPARE(value("SELECT sales FROM customer_ledger WHERE server_id = 'l-11'").toDouble(), 100.0); // older
        QCOMPARE(count("customer_ledger WHERE server_id = 'l-12'"), 0);                                   // deleted
        QCOMPARE(value("SELECT sales FROM customer_ledger WHERE server_id = 'l-13'").toDouble(), 100.0); // pending
        QCOMPARE(value("SELECT branchId FROM customer_ledger WHERE server_id = 'l-new'").toInt(), 9);   // other branch

        QCOMPARE(ledgers->shownCustomer().value(), qint64(1));
        const QList<sql::Row> page = ledgerPage(PartyLedgerSql::Side::Customer, 1, *ledgers);
        // Rows 10, 11 and 13 remain: 12 was deleted and the new one belongs to customer 2.
        QCOMPARE(page.size(), 3);
        for (const sql::Row& r : page)
            QCOMPARE(CustomerLedgerModel::fromMap(r).customer_id, qint64(1));
        QCOMPARE(CustomerLedgerModel::fromMap(page.first()).sno, qint64(13)); // newest sno first
    }
};

DIRU_TEST_MAIN(TestCustomerSync)
#include "tst_customersync.moc"
