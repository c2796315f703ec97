/*
 * Checks how suppliers and supplier ledger rows travel to the server and back, with a local test
 * server at the other end. Uploads send pending rows as socket events and are judged by the
 * recorded frames; downloads fetch a branch's rows over REST and merge them into the local tables.
 * In each test the replies are set up before the controller starts its sync, then the test waits
 * for the uploader's signal, the callback or the status. The expected rows spell out which side
 * wins when local and server data differ.
 */
#include "PartyFixtures.h"

#include "core/ListWindow.h"
#include "core/Registry.h"
#include "parties/SupplierController.h"
#include "parties/SupplierLedgerController.h"
#include "sync/SyncUploader.h"

using namespace fixtures;
using namespace parties;

// Suppliers and the supplier ledger against the test sync server.
class TestSupplierSync : public QObject {
    Q_OBJECT

    TestSyncServer server;

    // The server's yes to an uploaded row. With it scripted, the upload tests expect no row to be
    // left pending.
    static QJsonObject accepted() { return TestSyncServer::replyEvent("syncResponse", R"({"success":true})"); }

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    // After this sign-in the controllers work for branch 7, which is why the REST paths below end
    // in 7 and merged rows are expected to carry it.
    void init()
    {
        freshStart(server);
        signIn();
    }

    // ---- suppliers ----------------------------------------------------------------

    void supplierUpload()
    {
        addSupplier(1, 2500, "pending");
        addSupplier(2, 12.5, "synced");
        // Nulls in the three columns show how each is sent: a missing branch as the text "null", a
        // missing phone or server id as an empty string.
        sql::exec("UPDATE suppliers SET branchId = NULL, server_id = NULL, phone = NULL WHERE id = 1");
        server.script("/supplier", "syncSupplier", {accepted()});
        SupplierController suppliers;
        // Supplier 2 starts out synced, so it is sent only because the edit makes it pending
        // again. Supplier 1 waits from the start and goes out in the same run.
        SupplierModel edit = *suppliers.fetchSupplierById(2);
        edit.name = QStringLiteral("Renamed");
        QVERIFY(suppliers.updateSupplier(edit).ok()); // starts the upload itself
        // The spy may be attached after the write, because the run cannot finish before the
        // server's reply is read, and that needs the event loop of the next line.
        QSignalSpy finished(suppliers.sync().uploader(), &SyncUploader::finished);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 15000);
        QList<QJsonArray> sent = sentGroups(server, "/supplier", "syncSupplier", "supplier");
        QCOMPARE(sent.size(), 2);
        // The order of the keys counts too. A QJsonObject sorts its keys, so they are taken from
        // the raw frame and not from the parsed object.
        QCOMPARE(keysOf(server.eventFrames("/supplier", "syncSupplier").first()),
                 QStringList({"supplier", "id", "branchId", "name", "phone", "address", "balance", "is_deleted",
                              "updated_at", "server_id"}));
        const QJsonObject first = sent[0].first().toObject();
        QCOMPARE(first["id"].toString(), QStringLiteral("1"));
        QCOMPARE(first["branchId"].toString(), QStringLiteral("null"));
        // The balance travels as text with at least one decimal, so 2500 becomes "2500.0" and 12.5
        // stays "12.5".
        QCOMPARE(first["balance"].toString(), QStringLiteral("2500.0"));
        QCOMPARE(first["phone"].toString(), QString());
        QCOMPARE(first["is_deleted"].toString(), QStringLiteral("0"));
        QCOMPARE(first["server_id"].toString(), QString());
        QVERIFY(first["updated_at"].toString().endsWith('Z'));
        QCOMPARE(sent[1].first().toObject()["balance"].toString(), QStringLiteral("12.5"));
        QCOMPARE(count("suppliers WHERE sync_status = 'pending'"), 0);

        // A deletion reaches the server.
        QVERIFY(suppliers.deleteSupplier(2).ok());
        // Spy and frame list keep counting from the first upload: the second finish makes 2, and
        // the third frame is the deletion.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 15000);
        sent = sentGroups(server, "/supplier", "syncSupplier", "supplier");
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent[2].first().toObject()["is_deleted"].toString(), QStringLiteral("1"));
        // The deleted supplier is gone from the list and from the lookup by id, which leaves
        // supplier 1 alone.
        QCOMPARE(ListWindow(SupplierController::listQuery()).count(), 1);
        QVERIFY(!suppliers.fetchSupplierById(2));
    }

    void writesReportFailures()
    {
        addSupplier(1, 10);
        SupplierController suppliers;
        // The copy carries the server id that supplier 1 already has, so the database refuses it
        // and its message must reach the caller.
        SupplierModel dup;
        dup.server_id = QStringLiteral("s-1");
        dup.name = QStringLiteral("Copy");
        QVERIFY(suppliers.addSupplier(dup).error().contains("UNIQUE"));
        SupplierModel ghost;
        // No supplier has id 99. SQL counts an update that matches no row as a success, so the
        // controller has to report this failure itself.
        ghost.id = 99;
        QVERIFY(!suppliers.updateSupplier(ghost).ok());
        QVERIFY(!suppliers.deleteSupplier(99).ok());
    }

    // The local row has id 1, branch 7 and balance 10, and its time lies between the "older" and
    // the "newer" item. A pending row wins even against an item dated 2027, since its change has
    // not been sent yet.
    void supplierMerge_data()
    {
        QTest::addColumn<QString>("local"); // "", "synced" or "pending" row s-1
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("after"); // id|branchId|name|balance|sync_status, "" when gone
        // The amount arrives as text with a thousands comma and must be stored as 2000. With no
        // local row, the server's id is taken over.
        QTest::newRow("new") << "" << R"({"id":5,"server_id":"s-1","branchId":7,"name":"New","balance":"2,000"})"
                             << "5|7|New|2000|synced";
        QTest::newRow("newer replaces, id overwritten, branch kept")
            << "synced" << R"({"id":5,"server_id":"s-1","branchId":3,"name":"New","balance":1,"updated_at":"2026-02-01T00:00:00Z"})"
            << "5|7|New|1|synced";
        QTest::newRow("older kept") << "synced"
                                    << R"({"id":5,"server_id":"s-1","name":"New","updated_at":"2025-02-01T00:00:00Z"})"
                                    << "1|7|Haji Traders|10|synced";
        // An item without a time counts as newer, and the balance it leaves out becomes 0 instead
        // of keeping the local 10.
        QTest::newRow("without updated_at replaces") << "synced" << R"({"id":5,"server_id":"s-1","name":"New"})"
                                                     << "5|7|New|0|synced";
        QTest::newRow("pending kept") << "pending" << R"({"id":5,"server_id":"s-1","name":"New","updated_at":"2027-01-01T00:00:00Z"})"
                                      << "1|7|Haji Traders|10|pending";
        // A deletion from the server removes the row itself, unlike a local delete, which must
        // keep a flagged row until it is uploaded.
        QTest::newRow("deleted removes") << "synced" << R"({"server_id":"s-1","is_deleted":1})" << "";
    }
    void supplierMerge()
    {
        QFETCH(QString, local);
        QFETCH(QString, item);
        QFETCH(QString, after);
        if (!local.isEmpty())
            addSupplier(1, 10, local);
        server.addRest("GET", "/api/v1/suppliers/by-branchId/7", 200, QStringLiteral(R"({"success":true,"data":[%1]})").arg(item));
        SupplierController suppliers;
        QSignalSpy told(&suppliers, &SupplierController::suppliersChanged); // the page reads again
        // await() turns the callback into a return value: the success flag and the reason, which
        // is printed if the sync fails.
        const auto [ok, why] = await([&](OkCallback cb) { suppliers.syncWithServer(cb); });
        QVERIFY2(ok, qPrintable(why));
        QCOMPARE(suppliers.syncStatus(), QStringLiteral("synced"));
        const sql::Row r = sql::queryOne("SELECT * FROM suppliers WHERE server_id = 's-1'");
        // No row gives an empty string, matching the empty "after" of the deleted case.
        // QString::number() writes 2000.0 as "2000", hence the whole numbers in the table.
        const QString got = r.isEmpty() ? QString()
                                        : QStringList{r["id"].toString(), r["branchId"].toString(), r["name"].toString(),
                                                      QString::number(r["balance"].toDouble()), r["sync_status"].toString()}
                                              .join('|');
        QCOMPARE(got, after);
        QVERIFY(!told.isEmpty());
        QCOMPARE(ListWindow(SupplierController::listQuery()).count(), after.isEmpty() ? 0 : 1);
        // "synced" is a passing state: it falls back to "idle" after a short delay, so it is
        // checked first, right after the callback.
        QTRY_COMPARE(suppliers.syncStatus(), QStringLiteral("idle"));
        QVERIFY(suppliers.lastSyncTime());
    }

    // A failed download ends in "error" with its toast text, for both entities.
    void failedDownloadSaysSo()
    {
        // Two ways to fail: an HTTP error, and a 200 whose body says no. Both must count as
        // failures, so the status code alone cannot decide.
        server.addRest("GET", "/api/v1/suppliers/by-branchId/7", 500, R"({"success":false})");
        server.addRest("GET", "/api/v1/supplier-ledger/by-branchId/7", 200, R"({"success":false,"message":"no"})");
        SupplierController suppliers;
        SupplierLedgerController ledgers;
        QSignalSpy failedSuppliers(&suppliers, &SupplierController::syncFailed);
        QSignalSpy failedLedgers(&ledgers, &SupplierLedgerController::syncFailed);
        QVERIFY(!await([&](OkCallback cb) { suppliers.syncWithServer(cb); }).first);
        QVERIFY(!await([&](OkCallback cb) { ledgers.syncWithServer(cb); }).first);
        QCOMPARE(suppliers.syncStatus(), QStringLiteral("error"));
        QCOMPARE(ledgers.syncStatus(), QStringLiteral("error"));
        // One signal per failed run, so the user does not see the same toast twice.
        QCOMPARE(failedSuppliers.count(), 1);
        QCOMPARE(failedLedgers.count(), 1);
        QVERIFY(failedSuppliers.first().first().toString().startsWith("Sync failed: "));
        QVERIFY(failedLedgers.first().first().toString().startsWith("Sync failed: "));
    }

    // ---- supplier ledger -------------------------------------------------------------

    void ledgerMerge()
    {
        addSupplier(1, 0);
        // The three rows meet a newer, an older and a deleted item in turn; a fourth item has no
        // local row.
        addLedgerRow("supplier_ledger", 10, 1, "synced");
        addLedgerRow("supplier_ledger", 11, 1, "synced");
        addLedgerRow("supplier_ledger", 12, 1, "synced");
        // arg() fills the lowest numbered place first, so the calls follow the numbers %1 to %4
        // and not their order in the text, where %4 stands before %3.
        const auto item = [](const QString& sid, qint64 supplier, const QString& updatedAt, int deleted = 0) {
            return QStringLiteral(R"({"sno":900,"ino":4,"server_id":"%1","branchId":3,"supplier_id":%2,"purchase":"1,250",)"
                                  R"("payment":0,"return_amount":0,"balance":50,"payment_type":"Purchase","description":"Server",)"
                                  R"("date":"01-06-2026","time":"09:00:00 AM","is_deleted":%4,"updated_at":"%3"})")
                .arg(sid)
                .arg(supplier)
                .arg(updatedAt)
                .arg(deleted);
        };
        const QString data = "[" + item("l-10", 1, "2026-02-01T00:00:00Z") + "," + item("l-11", 1, "2025-02-01T00:00:00Z")
            + "," + item("l-12", 1, "2026-02-01T00:00:00Z", 1) + "," + item("l-new", 2, "2026-02-01T00:00:00Z") + "]";
        server.addRest("GET", "/api/v1/supplier-ledger/by-branchId/7", 200, QStringLiteral(R"({"success":true,"data":%1})").arg(data));
        // Looking the controller up starts its first sync, so the reply has to be registered
        // before this line.
        auto* ledgers = Registry::find<SupplierLedgerController>(); // its start hook syncs
        QTRY_COMPARE(ledgers->syncStatus(), QStringLiteral("synced"));
        QVERIFY(ledgers->fetchLedgerBySuppler(1).ok());

        const sql::Row replaced = sql::queryOne("SELECT * FROM supplier_ledger WHERE server_id = 'l-10'");
        QCOMPARE(replaced["purchase"].toDouble(), 1250.0);
        QCOMPARE(replaced["ino"].toInt(), 4);
        QCOMPARE(replaced["sno"].toLongLong(), qint64(10));                  // kept
        QCOMPARE(replaced["branchId"].toInt(), 7);                           // kept
        QCOMPARE(replaced["description"].toString(), QStringLiteral("Row")); // kept
        // The server's copy is older than the local row, so the 100 stays and the 1250 of the item
        // is ignored.
        QCOMPARE(value("SELECT purchase FROM supplier_ledger WHERE server_id = 'l-11'").toDouble(), 100.0);
        QCOMPARE(count("supplier_ledger WHERE server_id = 'l-12'"), 0);
        // All four items carry sno 900. Only the new row takes it; the replaced row keeps its 10,
        // so the local key does not change under it.
        QCOMPARE(value("SELECT sno FROM supplier_ledger WHERE server_id = 'l-new'").toLongLong(), qint64(900));
        // Supplier 1 is left with l-10 and l-11: l-12 was deleted, and l-new belongs to supplier
        // 2.
        QCOMPARE(ledgerPage(PartyLedgerSql::Side::Supplier, 1, *ledgers).size(), 2);
    }

    void ledgerUploadSendsEveryPendingRow()
    {
        addSupplier(1, 0);
        addLedgerRow("supplier_ledger", 10, 1, "pending");
        addLedgerRow("supplier_ledger", 11, 2, "synced");
        // Even a row without number, branch, supplier or server id has to be sent, so the upload
        // must not filter on them.
        sql::exec("UPDATE supplier_ledger SET ino = NULL, branchId = NULL, supplier_id = NULL, server_id = NULL WHERE sno = 10");
        server.script("/supplierLedgers", "syncSupplierLedger", {accepted()});
        SupplierLedgerController ledgers;
        // Deleting row 11 flags it, makes it pending and starts the upload, which takes row 10
        // along.
        QVERIFY(ledgers.deleteLedger(11, 2).ok());
        QSignalSpy finished(ledgers.sync().uploader(), &SyncUploader::finished);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 15000);
        const QList<QJsonArray> sent = sentGroups(server, "/supplierLedgers", "syncSupplierLedger", "ledger");
        QCOMPARE(sent.size(), 2);
        // The upload names the field "paymentType", while the download in ledgerMerge() uses
        // "payment_type"; the two spellings must not be merged into one.
        QCOMPARE(keysOf(server.eventFrames("/supplierLedgers", "syncSupplierLedger").first()),
                 QStringList({"ledger", "sno", "ino", "branchId", "supplier_id", "purchase", "payment", "return_amount",
                              "balance", "paymentType", "description", "date", "time", "is_deleted", "updated_at",
                              "server_id"}));
        const QJsonObject first = sent[0].first().toObject();
        for (const char* key : {"ino", "branchId", "supplier_id"})
            QCOMPARE(first[key].toString(), QStringLiteral("null"));
        // Ledger amounts are sent as text with two decimals, unlike a supplier's balance, which is
        // sent as "2500.0".
        QCOMPARE(first["purchase"].toString(), QStringLiteral("100.00"));
        QCOMPARE(first["paymentType"].toString(), QStringLiteral("Sale"));
        QCOMPARE(first["server_id"].toString(), QString());
        // Here the flag is a JSON number, while suppliers send the text "1". toInt() gives 0 for a
        // string, so a change of type would fail.
        QCOMPARE(sent[1].first().toObject()["is_deleted"].toInt(), 1);
        QCOMPARE(count("supplier_ledger WHERE sync_status = 'pending'"), 0);
    }
};

// The .moc holds the meta-object code for the class above, so its include has to stay below the
// class.
DIRU_TEST_MAIN(TestSupplierSync)
#include "tst_suppliersync.moc"
