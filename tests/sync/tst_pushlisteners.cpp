/*
 * Pushes two rows through each registered listener from the test server and compares the stored
 * row after each push and the log at the end. One server and one set of connections serve the
 * whole run, while init() renews the database and the signed-in user. insertsThenUpdates_data()
 * holds one case per listener; insertsThenUpdates() sends with push(), reads the row back and has
 * compareRow() match the columns that the case names. Where the second payload leaves columns out,
 * the expected row pins what becomes of them, which differs between listeners and even between
 * columns.
 */
#include "LogCapture.h"
#include "SyncFixtures.h"

#include "core/Fields.h"
#include "core/Sql.h"
#include "sync/SyncManager.h"

#include <QSignalSpy>

// The sixteen push listeners, each through its namespace and event on the test
// server: a pushed row inserted, then the same row updated, with the columns,
// conversions, sync state and log lines of each.
class TestPushListeners : public QObject {
    Q_OBJECT

    TestSyncServer server;

    // Text that does not parse gives an empty map, and compareRow() would then check no more than
    // that a row exists.
    static QVariantMap object(const char* json)
    {
        const QJsonObject o = QJsonDocument::fromJson(QByteArray(json)).object();
        QVariantMap m;
        for (auto it = o.begin(); it != o.end(); ++it)
            m.insert(it.key(), Fields::fromJson(it.value()));
        return m;
    }

    // "<set>" stands for any value but NULL, "<none>" for NULL.
    static void compareRow(const sql::Row& row, const QVariantMap& expected)
    {
        // A failing QVERIFY2 returns from this helper and not from the test, which is why the
        // caller asks currentTestFailed() afterwards. Columns that the expected map does not name
        // go unchecked.
        QVERIFY2(!row.isEmpty(), "no row");
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            QVERIFY2(row.contains(it.key()), qPrintable(it.key()));
            const QVariant actual = row.value(it.key());
            // Both sides are compared as text, so the number 1500.5 matches "1500.5", while "0042"
            // and "42" differ. The storage type plays no part.
            const QString want = it.value().toString();
            if (want == QLatin1String("<none>"))
                QVERIFY2(actual.isNull(), qPrintable(it.key() + QStringLiteral(" = ") + actual.toString()));
            else if (want == QLatin1String("<set>"))
                QVERIFY2(!actual.isNull(), qPrintable(it.key()));
            else
                QVERIFY2(actual.toString() == want,
                         qPrintable(it.key() + QStringLiteral(": ") + actual.toString() + QStringLiteral(" != ") + want));
        }
    }

    // Sends one row to the listener's namespace and reports whether it was written. False means
    // that the server did not count exactly one receiver, or that payloadWritten did not come
    // within 5000 ms.
    bool push(PushListener* listener, const QString& event, const QString& payloadKey, const char* row)
    {
        // Has to be listening before the push, or a signal raised during it would be lost.
        QSignalSpy written(listener, &PushListener::payloadWritten);
        // Builds, for example, {"customers":[{...}]}. The two-argument arg() fills both places in
        // one pass, so a % inside the row is left as it is.
        const QString payload = QStringLiteral("{\"%1\":[%2]}").arg(payloadKey, QString::fromUtf8(row));
        if (server.push(u'/' + listener->config().namespaceWord, event, payload) != 1)
            return false;
        // The push helper turns the event loop itself: the rows may be written already.
        return !written.isEmpty() || written.wait(5000);
    }

private slots:
    void initTestCase()
    {
        // The order matters: Constants is reloaded once the server has its port, and the listeners
        // connect after that.
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        Constants::reload();
        SyncManager::instance().connectAll();
        // push() demands one receiver, so a listener still connecting would fail its case.
        for (PushListener* l : SyncManager::instance().listeners())
            QTRY_VERIFY_WITH_TIMEOUT(l->isConnected(), 10000);
    }
    // The connections stay up between cases; the database is replaced, and branch 7 is what rows
    // without a branch of their own are expected to get.
    void init()
    {
        TestEnv::freshDatabase();
        fixtures::signIn(7);
    }

    void startsSixteenInTheirOrder()
    {
        QStringList names;
        for (PushListener* l : SyncManager::instance().listeners())
            names << l->config().name;
        QCOMPARE(names, QStringList({"BankAccountSyncService", "BankAccountLedgerSyncService", "ProductSyncService",
                                     "CustomerSyncService", "CustomerLedgerSyncService", "TransectionSyncService",
                                     "SupplierSyncService", "SupplierLedgerSyncService", "SalesSyncService",
                                     "SalesDetailsSyncService", "PurchaseSyncService", "PurchaseDetailsSyncService",
                                     "ExpenditureSyncService", "EmployeeSyncService", "EmployeeSalariesSyncService",
                                     "UnitSyncService"}));
        QCOMPARE(SyncManager::instance().listener("UnitSyncService")->config().options.reconnectionAttempts, 3);
        QCOMPARE(SyncManager::instance().listener("UnitSyncService")->config().options.reconnectionDelay, 1000);
        QCOMPARE(SyncManager::instance().listener("CustomerSyncService")->config().options.reconnectionAttempts, -1);
    }

    void insertsThenUpdates_data()
    {
        QTest::addColumn<QString>("listener");
        QTest::addColumn<QString>("table");
        // Selects the row after both pushes, so it needs a key that the update leaves unchanged.
        QTest::addColumn<QString>("where");
        // Two words, the event and then the key that holds the rows in the payload: "customer
        // customers" sends the event customer with its rows under customers.
        QTest::addColumn<QString>("insertEvent");
        QTest::addColumn<QByteArray>("inserted");
        QTest::addColumn<QByteArray>("afterInsert");
        QTest::addColumn<QString>("updateEvent");
        QTest::addColumn<QByteArray>("updated");
        QTest::addColumn<QByteArray>("afterUpdate");
        QTest::addColumn<QStringList>("lines");

        // "abc" is no number and becomes 0. Text left out of the update becomes an empty string
        // instead of keeping its old value, so account_no goes from "0042" to "". The payload has
        // no id, hence "<set>".
        QTest::newRow("bank accounts")
            << "BankAccountSyncService" << "bank_accounts" << "server_id = 'ba1'" << "bankAccountSynced accounts"
            << QByteArray(R"({"server_id":"ba1","bank_name":"Meezan","account_no":"0042","amount":"1500.5","opening_date":"01-02-2026","updated_at":"u1","is_deleted":0,"branchId":7})")
            << QByteArray(R"({"id":"<set>","branchId":7,"bank_name":"Meezan","account_no":"0042","amount":1500.5,"opening_date":"01-02-2026","updated_at":"u1","is_deleted":0,"sync_status":"synced"})")
            << "bankAccountSynced accounts"
            << QByteArray(R"({"server_id":"ba1","bank_name":"Meezan Bank","amount":"abc","is_deleted":"1"})")
            << QByteArray(R"({"branchId":7,"bank_name":"Meezan Bank","account_no":"","amount":0,"opening_date":"","updated_at":"","is_deleted":1,"sync_status":"synced"})")
            << QStringList{"[BankAccountSync] 🔁 Syncing bank account with server_id: ba1",
                           "✅ Inserted bank account for server_id=ba1", "✅ Updated bank account for server_id=ba1"};
        // A whole number is wanted for bank_account_id: "12" gives 12, but 7.5 gives 0 and is not
        // cut to 7. The amount "12.5" keeps its fraction. The payload brings no balance, and the
        // column stays NULL.
        QTest::newRow("bank ledger")
            << "BankAccountLedgerSyncService" << "bank_ledger" << "server_id = 'bl1'" << "bankLedgers bankLedgers"
            << QByteArray(R"({"server_id":"bl1","bank_account_id":"12","transaction_type":"Deposit","amount":250,"description":"Cash in","transaction_date":"01-03-2026","transaction_time":"10:00:00 AM","updated_at":"u1","is_deleted":0})")
            << QByteArray(R"({"id":"<set>","branchId":7,"bank_account_id":12,"transaction_type":"Deposit","amount":250,"description":"Cash in","transaction_date":"01-03-2026","transaction_time":"10:00:00 AM","updated_at":"u1","is_deleted":0,"sync_status":"synced","balance":"<none>"})")
            << "bankLedgers bankLedgers"
            << QByteArray(R"({"server_id":"bl1","bank_account_id":7.5,"transaction_type":"Withdrawal","amount":"12.5"})")
            << QByteArray(R"({"bank_account_id":0,"transaction_type":"Withdrawal","amount":12.5,"description":"","transaction_date":"","updated_at":"","is_deleted":0,"sync_status":"synced"})")
            << QStringList{"[bankLedgers] 🔁 Syncing ledger entry with server_id: bl1",
                           "✅ Inserted ledger record server_id=bl1", "✅ Updated ledger record server_id=bl1"};
        // Without a server_id, the id 31 serves as the row's server_id, though the first log line
        // still says null. The payload's branch_id 9 wins over the signed-in branch 7 and survives
        // an update without one. "3.0" counts as 3 for quantity but gives 0 for is_deleted.
        QTest::newRow("products")
            << "ProductSyncService" << "products" << "server_id = '31'" << "products product"
            << QByteArray(R"({"id":31,"item_code":"1001","item_name":"Tea","category":"Drinks","manufacture":"M","brand":"B","p_price":"100","s_price":120.5,"margin":20.5,"quantity":"3","date":"01-01-2026","branch_id":9,"updated_at":"u1","is_deleted":0})")
            << QByteArray(R"({"id":31,"branchId":9,"item_code":1001,"item_name":"Tea","category":"Drinks","manufacture":"M","brand":"B","p_price":100,"s_price":120.5,"margin":20.5,"quantity":3,"date":"01-01-2026","updated_at":"u1","is_deleted":0,"sync_status":"synced","unit":"<none>"})")
            << "products product"
            << QByteArray(R"({"id":31,"item_code":"abc","item_name":"Green tea","quantity":"3.0","is_deleted":"3.0"})")
            << QByteArray(R"({"id":31,"branchId":9,"item_code":0,"item_name":"Green tea","category":"","p_price":0,"quantity":3,"is_deleted":0,"sync_status":"synced"})")
            << QStringList{"[products] 🔁 Syncing product with server_id: null", "✅ Inserted product record server_id=31",
                           "✅ Updated product record server_id=31"};
        // The first push has a numeric id and no server_id, the second the text "42" as server_id
        // and no id; both have to reach the same row. Here "1,200" is not read as a number and
        // gives 0. The fractional is_deleted 7.5 gives 0 too.
        QTest::newRow("customers")
            << "CustomerSyncService" << "customers" << "server_id = '42'" << "customer customers"
            << QByteArray(R"({"id":42,"name":"Ali","phone":"0300","address":"Lahore","balance":"1,200","updated_at":"u1","is_deleted":0})")
            << QByteArray(R"({"id":42,"branchId":7,"name":"Ali","phone":"0300","address":"Lahore","balance":0,"updated_at":"u1","is_deleted":0,"sync_status":"synced"})")
            << "customer customers" << QByteArray(R"({"server_id":"42","name":"Ali Khan","balance":12.5,"is_deleted":7.5})")
            << QByteArray(R"({"id":42,"name":"Ali Khan","phone":"","address":"","balance":12.5,"updated_at":"","is_deleted":0,"sync_status":"synced"})")
            << QStringList{"[customers] 🔁 Syncing customer with server_id: null", "✅ Inserted customer record server_id=42",
                           "[customers] 🔁 Syncing customer with server_id: 42", "✅ Updated customer record server_id=42"};
        // Defaults differ by column within one row: a bad customer_id or payment gives 0, a
        // missing sno or an ino of "2.5" gives NULL, and a missing updated_at gives an empty
        // string where a missing date gives NULL.
        QTest::newRow("customer ledger")
            << "CustomerLedgerSyncService" << "customer_ledger" << "server_id = 'cl1'" << "customerLedger customerLedgers"
            << QByteArray(R"({"server_id":"cl1","customer_id":"42","sno":"9","ino":3,"sales":100,"payment":"40","return_amount":0,"balance":60,"payment_type":"Cash","date":"01-01-2026","time":"10:00:00 AM","updated_at":"u1","is_deleted":0})")
            << QByteArray(R"({"branchId":7,"customer_id":42,"sno":9,"ino":3,"sales":100,"payment":40,"return_amount":0,"balance":60,"payment_type":"Cash","date":"01-01-2026","time":"10:00:00 AM","updated_at":"u1","is_deleted":0,"sync_status":"synced"})")
            << "customerLedger customerLedgers"
            << QByteArray(R"({"server_id":"cl1","customer_id":"x","ino":"2.5","payment":"x"})")
            << QByteArray(R"({"customer_id":0,"sno":"<none>","ino":"<none>","payment":0,"payment_type":"<none>","date":"<none>","updated_at":"","sync_status":"synced"})")
            << QStringList{"[customerLedgers] 🔁 Syncing ledger with server_id: cl1",
                           "✅ Inserted ledger record server_id=cl1", "✅ Updated ledger record server_id=cl1"};
        // This entity is matched by id, with "501" and 501 taken as equal, and keeps its server_id
        // when the update has none. The thousands comma is accepted: "1,500.5" gives 1500.5. The
        // pending in the update is ignored, and the row stays synced.
        QTest::newRow("transactions")
            << "TransectionSyncService" << "transections" << "id = 501" << "transection transections"
            << QByteArray(R"({"id":501,"server_id":"t501","type":"Sale","entity_type":"Cash","entity_name":"Invoice 5","cash_in":"1,500.5","cash_out":0,"date":"01-01-2026","shopId":"3","updated_at":"u1","branchId":7})")
            << QByteArray(R"({"server_id":"t501","branchId":7,"type":"Sale","entity_type":"Cash","entity_name":"Invoice 5","cash_in":1500.5,"cash_out":0,"date":"01-01-2026","shopId":"3","updated_at":"u1","is_deleted":0,"sync_status":"synced"})")
            << "transection transections" << QByteArray(R"({"id":"501","type":"Refund","cash_in":"x","sync_status":"pending"})")
            << QByteArray(R"({"server_id":"t501","type":"Refund","entity_type":"","cash_in":0,"date":"","sync_status":"synced"})")
            << QStringList{"[transections] 🔁 Syncing transaction with id: 501", "✅ Inserted transaction record id=501",
                           "✅ Updated transaction record id=501"};
        // Leaving out the name gives an empty string, but leaving out phone or address gives NULL.
        // The balance "x" gives 0, and is_deleted "1" is read as 1.
        QTest::newRow("suppliers")
            << "SupplierSyncService" << "suppliers" << "server_id = 's1'" << "supplier suppliers"
            << QByteArray(R"({"server_id":"s1","name":"Rasheed","phone":"0301","address":"Multan","balance":"250.75","is_deleted":0,"updated_at":"u1"})")
            << QByteArray(R"({"id":"<set>","branchId":7,"name":"Rasheed","phone":"0301","address":"Multan","balance":250.75,"is_deleted":0,"updated_at":"u1","sync_status":"synced"})")
            << "supplier suppliers" << QByteArray(R"({"server_id":"s1","balance":"x","is_deleted":"1"})")
            << QByteArray(R"({"name":"","phone":"<none>","address":"<none>","balance":0,"is_deleted":1,"updated_at":"","sync_status":"synced"})")
            << QStringList{"[suppliers] 🔁 Syncing supplier with server_id: s1", "✅ Inserted supplier record server_id=s1",
                           "✅ Updated supplier record server_id=s1"};
        // Two events feed this table: the insert comes through supplierLedgers and the update
        // through supplierLedgerSynced, with its rows under accounts. The payment type is accepted
        // as paymentType in the first and payment_type in the second. The sno 12 in the update
        // does not replace 11, and "1,000" gives 1000.
        QTest::newRow("supplier ledger")
            << "SupplierLedgerSyncService" << "supplier_ledger" << "server_id = 'sl1'" << "supplierLedgers supplier_ledgers"
            << QByteArray(R"({"server_id":"sl1","sno":11,"supplier_id":"4","ino":"8","purchase":"1,000","payment":0,"return_amount":0,"balance":1000,"paymentType":"Credit","date":"d1","time":"t1","is_deleted":0,"updated_at":"u1"})")
            << QByteArray(R"({"branchId":7,"sno":11,"supplier_id":4,"ino":8,"purchase":1000,"payment":0,"balance":1000,"payment_type":"Credit","description":"","date":"d1","time":"t1","is_deleted":0,"updated_at":"u1","sync_status":"synced"})")
            << "supplierLedgerSynced accounts"
            << QByteArray(R"({"server_id":"sl1","sno":12,"payment_type":"Cash","description":"Paid","balance":"500"})")
            << QByteArray(R"({"sno":11,"supplier_id":"<none>","purchase":0,"balance":500,"payment_type":"Cash","description":"Paid","date":"","sync_status":"synced"})")
            << QStringList{"[supplier_ledgers] 🔁 Syncing ledger with server_id: sl1",
                           "[supplierLedgerSynced] 🔁 Syncing account with server_id: sl1",
                           "✅ Inserted ledger record server_id=sl1", "✅ Updated ledger record server_id=sl1"};
        // The update brings id 78, but the stored row keeps 77, so the id is settled at insert.
        // isReturned starts at 0 without being sent. A missing CID or date turns to NULL, while
        // the bad total "x" gives 0.
        QTest::newRow("sales")
            << "SalesSyncService" << "sales" << "server_id = 'sa5'" << "sales sales"
            << QByteArray(R"({"SNO":5,"server_id":"sa5","id":77,"CID":"3","CName":"Walk-in","COldBalance":0,"TotalAmount":"500","Discount":0,"NetAmount":500,"Paid":500,"Balance":0,"date":"01-01-2026","is_deleted":0,"updated_at":"u1","branchId":7})")
            << QByteArray(R"({"id":77,"branchId":7,"SNO":5,"CID":3,"CName":"Walk-in","TotalAmount":500,"NetAmount":500,"Paid":500,"date":"01-01-2026","isReturned":0,"is_deleted":0,"updated_at":"u1","sync_status":"synced"})")
            << "sales sales" << QByteArray(R"({"SNO":5,"server_id":"sa5","id":78,"CName":"Ahmed","TotalAmount":"x"})")
            << QByteArray(R"({"id":77,"SNO":5,"CID":"<none>","CName":"Ahmed","TotalAmount":0,"date":"<none>","updated_at":"<none>","sync_status":"synced"})")
            << QStringList{"[sales] 🔁 Syncing sale with SNO: 5", "✅ Inserted sale SNO=5", "✅ Updated sale SNO=5"};
        // A short update wipes what it leaves out: ProductID, ProductName and InvoiceID go to NULL
        // and UnitPrice to 0, while SNO stays 900. The payload names no branch, so 7 comes from
        // the signed-in user.
        QTest::newRow("sale lines")
            << "SalesDetailsSyncService" << "sales_details" << "server_id = 'sd900'" << "saleDetails sales_details"
            << QByteArray(R"({"SNO":900,"server_id":"sd900","ProductID":"31","ProductName":"Tea","UnitPrice":"120","Quantity":2,"Discount":0,"Total":240,"Margin":40,"name":"pcs","InvoiceID":5,"date":"d1","time":"t1","is_deleted":0,"updated_at":"u1"})")
            << QByteArray(R"({"SNO":900,"branchId":7,"ProductID":31,"ProductName":"Tea","UnitPrice":120,"Quantity":2,"Total":240,"Margin":40,"name":"pcs","InvoiceID":5,"date":"d1","time":"t1","is_deleted":0,"updated_at":"u1","sync_status":"synced"})")
            << "saleDetails sales_details" << QByteArray(R"({"SNO":900,"server_id":"sd900","Quantity":"3"})")
            << QByteArray(R"({"SNO":900,"ProductID":"<none>","ProductName":"<none>","UnitPrice":0,"Quantity":3,"InvoiceID":"<none>","sync_status":"synced"})")
            << QStringList{"[salesDetails] 🔁 Syncing SNO: 900", "✅ Inserted sales detail SNO=900",
                           "✅ Updated sales detail SNO=900"};
        // The payload's id 88 is not stored: the column is expected to be NULL, unlike sales,
        // where 77 is kept. Both payloads repeat SNO 7 and pu7, so the second reaches the same
        // purchase.
        QTest::newRow("purchases")
            << "PurchaseSyncService" << "purchases" << "server_id = 'pu7'" << "purchases purchase"
            << QByteArray(R"({"SNO":7,"server_id":"pu7","id":88,"SID":"4","SName":"Rasheed","SOldBalance":"100","TotalAmount":1000,"Discount":0,"NetAmount":1000,"Paid":"400","Balance":600,"Date":"01-01-2026","is_deleted":0,"updated_at":"u1","branchId":7})")
            << QByteArray(R"({"id":"<none>","branchId":7,"SNO":7,"SID":4,"SName":"Rasheed","SOldBalance":100,"Paid":400,"Balance":600,"Date":"01-01-2026","is_deleted":0,"sync_status":"synced"})")
            << "purchases purchase" << QByteArray(R"({"SNO":7,"server_id":"pu7","Paid":"1000"})")
            << QByteArray(R"({"SNO":7,"SID":"<none>","SName":"<none>","Paid":1000,"Date":"<none>","sync_status":"synced"})")
            << QStringList{"[purchase] 🔁 Syncing SNO: 7", "✅ Inserted purchase SNO=7", "✅ Updated purchase SNO=7"};
        // branch_id 8 is stored in place of the signed-in 7, and the update without a branch
        // leaves it at 8. Here "1,000" gives 0, where the supplier ledger reads the same text as
        // 1000, so one listener's number rules cannot be assumed for another.
        QTest::newRow("purchase lines")
            << "PurchaseDetailsSyncService" << "purchase_details" << "server_id = 'pd1'" << "purchaseDetails purchase_details"
            << QByteArray(R"({"SNO":901,"server_id":"pd1","ProductID":31,"ProductName":"Tea","UnitPrice":"90","Quantity":"10","Discount":0,"Total":900,"Margin":0,"name":"pcs","InvoiceID":7,"date":"d1","time":"t1","is_deleted":0,"updated_at":"u1","branch_id":8})")
            << QByteArray(R"({"SNO":901,"branchId":8,"ProductID":31,"UnitPrice":90,"Quantity":10,"InvoiceID":7,"sync_status":"synced"})")
            << "purchaseDetails purchase_details" << QByteArray(R"({"SNO":901,"server_id":"pd1","Total":"1,000"})")
            << QByteArray(R"({"SNO":901,"branchId":8,"Total":0,"Quantity":0,"sync_status":"synced"})")
            << QStringList{"[purchase_details] 🔁 Syncing SNO: 901", "✅ Inserted purchase_detail SNO=901",
                           "✅ Updated purchase_detail SNO=901"};
        // The update has no id, finds the row by e61 and leaves id 61 in place. A missing date
        // becomes an empty string here, but NULL in sales. The amount "x" gives 0.
        QTest::newRow("expenses")
            << "ExpenditureSyncService" << "tbl_expenditure" << "server_id = 'e61'" << "expenditureSynced expenditures"
            << QByteArray(R"({"id":61,"server_id":"e61","expense":"Rent","amount":"5000","date":"d1","time":"t1","given_by":"Owner","details":"Dec","type":"Cash","bank":"","branchId":7,"is_deleted":0})")
            << QByteArray(R"({"id":61,"branchId":7,"expense":"Rent","amount":5000,"given_by":"Owner","details":"Dec","type":"Cash","bank":"","is_deleted":0,"sync_status":"synced"})")
            << "expenditureSynced expenditures"
            << QByteArray(R"({"server_id":"e61","expense":"Rent Dec","amount":"x","is_deleted":1})")
            << QByteArray(R"({"id":61,"expense":"Rent Dec","amount":0,"date":"","given_by":"","is_deleted":1,"sync_status":"synced"})")
            << QStringList{"[expenditure] 🔁 Syncing record with server_id: e61",
                           "✅ Inserted expenditure with server_id=e61", "✅ Updated expenditure with server_id=e61"};
        // The id "emp-x" is text, and the test asks just that some id is stored. A status missing
        // from the insert is stored as 1, and the text "0" in the update gives 0. Missing cnic and
        // salary become an empty string and 0.
        QTest::newRow("employees")
            << "EmployeeSyncService" << "employees" << "server_id = 'em1'" << "employeeSynced employees"
            << QByteArray(R"({"id":"emp-x","server_id":"em1","name":"Bilal","cnic":"35202","contact":"0302","designation":"Cashier","salary":"30000","branch_id":7,"joining_date":"d1"})")
            << QByteArray(R"({"id":"<set>","branchId":7,"name":"Bilal","cnic":"35202","salary":30000,"joining_date":"d1","status":1,"is_deleted":0,"sync_status":"synced"})")
            << "employeeSynced employees" << QByteArray(R"({"server_id":"em1","name":"Bilal A","status":"0"})")
            << QByteArray(R"({"name":"Bilal A","cnic":"","salary":0,"status":0,"sync_status":"synced"})")
            << QStringList{"[employee] 🔁 Syncing employee with server_id: em1", "✅ Inserted employee with server_id=em1",
                           "✅ Updated employee with server_id=em1"};
        // Uses the same event and payload key as employees, so the namespace alone tells the two
        // apart; push() takes it from the listener and would fail with a second receiver. A
        // missing employee_id gives 0 here, not NULL.
        QTest::newRow("salaries")
            << "EmployeeSalariesSyncService" << "employee_salaries" << "server_id = 'es1'" << "employeeSynced employees"
            << QByteArray(R"({"id":71,"server_id":"es1","employee_id":"5","amount":"30000","paid_on":"12-2026","payment_type":"cash","bank_info":"","notes":"n","date":"d1","time":"t1","branch_id":7,"is_deleted":0})")
            << QByteArray(R"({"id":71,"branchId":7,"employee_id":5,"amount":30000,"paid_on":"12-2026","payment_type":"cash","notes":"n","is_deleted":0,"sync_status":"synced"})")
            << "employeeSynced employees" << QByteArray(R"({"server_id":"es1","amount":"31000","payment_type":"cheque"})")
            << QByteArray(R"({"id":71,"employee_id":0,"amount":31000,"paid_on":"","payment_type":"cheque","sync_status":"synced"})")
            << QStringList{"[employee-salaries] 🔁 Syncing salary with server_id: es1",
                           "✅ Inserted salary with server_id=es1", "✅ Updated salary with server_id=es1"};
        // Matched by id, but unlike transactions, a server_id missing from the update is cleared
        // to NULL. A where clause on server_id would thus find no row after the second push. The
        // branch stays 7, and is_deleted "1" gives 1.
        QTest::newRow("units")
            << "UnitSyncService" << "units" << "id = 81" << "units units"
            << QByteArray(R"({"id":81,"server_id":"u81","branchId":7,"unit_name":"kg","is_deleted":0,"updatedAt":"2026-01-01T00:00:00"})")
            << QByteArray(R"({"server_id":"u81","branchId":7,"unit_name":"kg","is_deleted":0,"updatedAt":"2026-01-01T00:00:00","sync_status":"synced"})")
            << "units units" << QByteArray(R"({"id":81,"unit_name":"Kilogram","is_deleted":"1","updated_at":"u2"})")
            << QByteArray(R"({"server_id":"<none>","branchId":7,"unit_name":"Kilogram","is_deleted":1,"sync_status":"synced"})")
            << QStringList{"[units] 🔁 Syncing unit with id: 81", "✅ Inserted unit record id=81",
                           "✅ Updated unit record id=81"};
    }

    void insertsThenUpdates()
    {
        QFETCH(QString, listener);
        QFETCH(QString, table);
        QFETCH(QString, where);
        QFETCH(QString, insertEvent);
        QFETCH(QByteArray, inserted);
        QFETCH(QByteArray, afterInsert);
        QFETCH(QString, updateEvent);
        QFETCH(QByteArray, updated);
        QFETCH(QByteArray, afterUpdate);
        QFETCH(QStringList, lines);

        PushListener* l = SyncManager::instance().listener(listener);
        QVERIFY(l);
        // Created before the first push, because the lines of both pushes are checked at the end.
        LogCapture log;
        const QString select = QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + where;

        QVERIFY(push(l, insertEvent.section(u' ', 0, 0), insertEvent.section(u' ', 1), inserted.constData()));
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM " + table).toInt(), 1);
        compareRow(sql::queryOne(select), object(afterInsert.constData()));
        if (QTest::currentTestFailed())
            return;

        QVERIFY(push(l, updateEvent.section(u' ', 0, 0), updateEvent.section(u' ', 1), updated.constData()));
        // Still one row: the second push must have found the first one's row and not added
        // another.
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM " + table).toInt(), 1);
        compareRow(sql::queryOne(select), object(afterUpdate.constData()));

        for (const QString& line : lines)
            QVERIFY2(log.lines().contains(line), qPrintable(line + QStringLiteral("\n") + log.lines().join(u'\n')));
    }
};

// The moc output for a Q_OBJECT class defined in a .cpp file has to be included after the class,
// as the next line does.
DIRU_TEST_MAIN(TestPushListeners)
#include "tst_pushlisteners.moc"
