/*
 * Feeds server payloads to the sync listeners and checks what reaches the database, the returned
 * counts, the log and the controllers behind the pages. Payloads go in by two routes: handle()
 * calls a listener directly and has its counts at once, while pushed() and the server's own push
 * calls send text through a local socket server and wait for payloadWritten. The server and the
 * listeners' connections are set up once and shared by all tests, whereas the database and the
 * signed-in user are renewed before each one. Tests that watch a page or controller put the
 * controller in the Registry and load its account first, then push and read again.
 */
#include "LogCapture.h"
#include "SyncFixtures.h"

#include "banking/BankController.h"
#include "banking/BankLedgerController.h"
#include "core/ListWindow.h"
#include "core/Registry.h"
#include "parties/SupplierLedgerController.h"
#include "core/Sql.h"
#include "sync/SyncManager.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>

// What every push listener does with a payload, shown on a few of them.
class TestPushPayloads : public QObject {
    Q_OBJECT

    TestSyncServer server;

    // The name must be one that SyncManager knows: the callers below use the returned pointer
    // without a null check.
    static PushListener* listener(const char* name) { return SyncManager::instance().listener(QLatin1String(name)); }
    // Runs the payload inside the call, without the socket, so the result can be compared on the
    // next line. The event argument is an index into the listener's configured events and must
    // exist there; 0 is the first, and the supplier ledger test passes 1 for the second.
    static PushListener::Counts handle(const char* name, const QJsonValue& data, int event = 0)
    {
        PushListener* l = listener(name);
        return l->handle(l->config().events.at(event), data);
    }
    static QJsonValue json(const char* text)
    {
        const QJsonDocument d = QJsonDocument::fromJson(QByteArray(text));
        // Text that does not parse gives a null document, which is no object, so the result is
        // then an empty array. Broken text therefore has to be passed as a string value, as
        // textThatIsNoJsonFails() does.
        return d.isObject() ? QJsonValue(d.object()) : QJsonValue(d.array());
    }
    // The bank ledger page's rows for the account shown, oldest first.
    static QList<BankLedgerModel> ledgerPage(const BankLedgerController& ledger)
    {
        // A new window per call, so rows pushed since the last call are counted too.
        ListWindow page(BankLedgerController::listQuery());
        // The condition comes from the controller's current account, so fetchLedgerByBankId() has
        // to run before this helper.
        const MoneyCondition shown = ledger.listCondition();
        page.setFilter(shown.sql, shown.args);
        QList<BankLedgerModel> rows;
        for (int i = 0; i < page.count(); ++i)
            rows << BankLedgerModel::fromJson(page.row(i));
        return rows;
    }
    // Returns the first column as text, so numbers are compared as strings such as "7". The order
    // is the statement's own: with several rows expected it needs an ORDER BY.
    static QStringList column(const QString& statement)
    {
        QStringList out;
        for (const sql::Row& r : sql::query(statement))
            out << r.first().toString();
        return out;
    }
    // Pushes one payload through the listener's socket and waits until it is written.
    bool pushed(const char* name, const QString& payload, int event = 0)
    {
        PushListener* l = listener(name);
        if (!QTest::qWaitFor([l] { return l->isConnected(); }, 10000))
            return false;
        // The spy has to exist before the push, or a payload written while push() still runs would
        // go unnoticed.
        QSignalSpy written(l, &PushListener::payloadWritten);
        if (server.push(u'/' + l->config().namespaceWord, l->config().events.at(event).event, payload) != 1)
            return false;
        // wait() looks for a further signal and ignores those already recorded. Without the
        // isEmpty() test, a payload written early would cost five seconds and then count as not
        // written.
        return !written.isEmpty() || written.wait(5000);
    }

private slots:
    void initTestCase()
    {
        // The server has to listen before connectAll(), so that the listeners have something to
        // connect to. The connections then outlive the single tests, which is why the socket tests
        // just wait for isConnected().
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        Constants::reload();
        SyncManager::instance().connectAll();
    }
    void init()
    {
        // Qt Test calls init() before each test function and again for each data row, so rows
        // never carry over. The user signed in here has branch 7, which is the branch expected
        // wherever a payload names none.
        TestEnv::freshDatabase();
        fixtures::signIn(7);
    }

    // A customers payload, as an object or as its JSON text.
    void writesEachRowOfAPayload_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("asText");
        // The names are expected in rowid order, and their number is also the expected written
        // count. Each entry of the lines column must be logged exactly once.
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("failed");
        QTest::addColumn<QStringList>("lines");

        const QByteArray two = R"({"customers":[{"server_id":"c1","name":"A"},{"server_id":"c2","name":"B"}]})";
        QTest::newRow("object") << two << false << QStringList{"A", "B"} << 0 << QStringList{};
        // The same bytes as the row above, handed over as one JSON string instead of an object;
        // the result must not differ.
        QTest::newRow("JSON text") << two << true << QStringList{"A", "B"} << 0 << QStringList{};
        QTest::newRow("empty list") << QByteArray(R"({"customers":[]})") << false << QStringList{} << 0 << QStringList{};
        // A payload without its list is logged but is no failure: failed stays 0.
        QTest::newRow("missing payload key")
            << QByteArray(R"({"other":[{"server_id":"c1"}]})") << false << QStringList{} << 0
            << QStringList{R"([customers] ❓ Invalid format or no customer data found: {"other":[{"server_id":"c1"}]})"};
        QTest::newRow("null payload key") << QByteArray(R"({"customers":null})") << false << QStringList{} << 0
                                          << QStringList{R"([customers] ❓ Invalid format or no customer data found: {"customers":null})"};
        // A row without server_id is logged and passed over without counting as failed. Here c1
        // and c3 are written, so written is 2 and failed is 0.
        QTest::newRow("row without a match value between two")
            << QByteArray(R"({"customers":[{"server_id":"c1","name":"A"},{"name":"X"},{"server_id":"c3","name":"C"}]})")
            << false << QStringList{"A", "C"} << 0 << QStringList{"❌ No server_id, skipping customer record"};
        // The payload fails as a whole here, so it counts as one failure and no row is tried.
        QTest::newRow("list is not a list") << QByteArray(R"({"customers":{"server_id":"c1"}})") << false << QStringList{}
                                            << 1
                                            << QStringList{R"([customers] ⚠️ Failed to process customer data: "customers" is not a list)"};
        // The 5 counts as one failure, and the loop goes on to c3: written 2, failed 1.
        QTest::newRow("element is not an object")
            << QByteArray(R"({"customers":[{"server_id":"c1","name":"A"},5,{"server_id":"c3","name":"C"}]})") << false
            << QStringList{"A", "C"} << 1
            << QStringList{"[customers] ⚠️ Failed to process customer data: a row is not an object"};
    }
    void writesEachRowOfAPayload()
    {
        QFETCH(QByteArray, payload);
        QFETCH(bool, asText);
        QFETCH(QStringList, names);
        QFETCH(int, failed);
        QFETCH(QStringList, lines);

        // The capture has to be alive before handle() runs, since it is asked afterwards for the
        // lines logged in between.
        LogCapture log;
        const QJsonValue data = asText ? QJsonValue(QString::fromUtf8(payload)) : json(payload.constData());
        const PushListener::Counts c = handle("CustomerSyncService", data);
        QCOMPARE(column("SELECT name FROM customers ORDER BY rowid"), names);
        QCOMPARE(c.written, int(names.size()));
        QCOMPARE(c.failed, failed);
        for (const QString& line : lines)
            QCOMPARE(log.count(line), 1);
        // Applies to the empty list alone, the one case with neither names nor lines: it must pass
        // without a word under the listener's prefix.
        if (names.isEmpty() && lines.isEmpty())
            QVERIFY(log.startingWith(QStringLiteral("[customers]")).isEmpty());
    }

    void textThatIsNoJsonFails()
    {
        LogCapture log;
        const PushListener::Counts c = handle("CustomerSyncService", QJsonValue(QStringLiteral("{customers")));
        QCOMPARE(c.failed, 1);
        // Compared by its beginning, so whatever follows in the message is left open.
        QCOMPARE(log.startingWith(QStringLiteral("[customers] ⚠️ Failed to process customer data: the data is no JSON")).size(), 1);
    }

    // The rows after a failing row are still written; the failing row leaves nothing.
    void aFailingRowIsRolledBackAlone()
    {
        LogCapture log;
        // The second row carries a number where CName wants text. That row alone fails, so sales 1
        // and 3 are stored and the counts are written 2, failed 1.
        const PushListener::Counts c = handle("SalesSyncService", json(R"({"sales":[
            {"SNO":1,"server_id":"a","CName":"A","branchId":7},
            {"SNO":2,"server_id":"b","CName":42,"branchId":7},
            {"SNO":3,"server_id":"c","CName":"C","branchId":7}]})"));
        QCOMPARE(c.written, 2);
        QCOMPARE(c.failed, 1);
        QCOMPARE(column("SELECT SNO FROM sales ORDER BY SNO"), QStringList({"1", "3"}));
        QCOMPARE(log.startingWith(QStringLiteral("[sales] ⚠️ Error processing sales data: ")).size(), 1);
    }

    void aPendingLocalRowIsLeftAlone()
    {
        // Two rows that differ in sync_status: c1 still waits for upload and must keep its local
        // name, while c2 is synced and may be overwritten. The kept row counts as skipped, not as
        // failed.
        sql::exec("INSERT INTO customers (id, server_id, branchId, name, balance, sync_status) VALUES (1, 'c1', 7, 'Mine', 5, 'pending')");
        sql::exec("INSERT INTO customers (id, server_id, branchId, name, balance, sync_status) VALUES (2, 'c2', 7, 'Old', 5, 'synced')");
        const PushListener::Counts c = handle("CustomerSyncService", json(R"({"customers":[
            {"server_id":"c1","name":"Theirs","balance":9},{"server_id":"c2","name":"New","balance":9}]})"));
        QCOMPARE(c.skipped, 1);
        QCOMPARE(c.written, 1);
        // Name and status are joined, so the check also shows that the pending row stays pending
        // and can still be uploaded.
        QCOMPARE(column("SELECT name || ' ' || sync_status FROM customers ORDER BY id"),
                 QStringList({"Mine pending", "New synced"}));
    }

    // A new row takes its branch from the row, else the signed-in user's; with
    // neither, a table that requires one refuses it.
    void newRowsGetTheirBranch_data()
    {
        QTest::addColumn<QString>("listener");
        QTest::addColumn<QString>("table");
        // The rows name no branch; the test adds one where it needs it. They carry the key their
        // table is matched by, which is server_id, id or SNO, plus fields such as paid_on or
        // unit_name.
        QTest::addColumn<QByteArray>("row");
        QTest::newRow("bank accounts") << "BankAccountSyncService" << "bank_accounts" << QByteArray(R"({"server_id":"k1"})");
        QTest::newRow("bank ledger") << "BankAccountLedgerSyncService" << "bank_ledger" << QByteArray(R"({"server_id":"k1"})");
        QTest::newRow("products") << "ProductSyncService" << "products" << QByteArray(R"({"server_id":"k1"})");
        QTest::newRow("transactions") << "TransectionSyncService" << "transections" << QByteArray(R"({"id":5})");
        QTest::newRow("sales") << "SalesSyncService" << "sales" << QByteArray(R"({"SNO":5})");
        QTest::newRow("sale lines") << "SalesDetailsSyncService" << "sales_details" << QByteArray(R"({"SNO":5})");
        QTest::newRow("purchases") << "PurchaseSyncService" << "purchases" << QByteArray(R"({"SNO":5})");
        QTest::newRow("purchase lines") << "PurchaseDetailsSyncService" << "purchase_details" << QByteArray(R"({"SNO":5})");
        QTest::newRow("employees") << "EmployeeSyncService" << "employees" << QByteArray(R"({"server_id":"k1","name":"E"})");
        QTest::newRow("salaries") << "EmployeeSalariesSyncService" << "employee_salaries"
                                  << QByteArray(R"({"server_id":"k1","paid_on":"p","payment_type":"cash"})");
        QTest::newRow("units") << "UnitSyncService" << "units" << QByteArray(R"({"id":5,"unit_name":"kg"})");
    }
    void newRowsGetTheirBranch()
    {
        QFETCH(QString, listener);
        QFETCH(QString, table);
        QFETCH(QByteArray, row);
        PushListener* l = SyncManager::instance().listener(listener);
        const PushEvent& event = l->config().events.first();
        // Parses the row anew on each call, so a branch added for one step is not left in the
        // next. The list's key comes from the listener's own configuration, which lets one test
        // body serve all the tables.
        const auto payload = [&](const QJsonObject& extra) {
            QJsonObject o = QJsonDocument::fromJson(row).object();
            for (auto it = extra.begin(); it != extra.end(); ++it)
                o.insert(it.key(), it.value());
            return QJsonObject{{event.payloadKey, QJsonArray{o}}};
        };
        const QString branches = QStringLiteral("SELECT branchId FROM ") + table + QStringLiteral(" ORDER BY rowid");

        // Undoes the sign-in made by init(), leaving no branch to fall back on: the bare row must
        // fail and the table stay empty.
        Session::instance().clear();
        QCOMPARE(l->handle(event, payload({})).failed, 1);
        QCOMPARE(column(branches), QStringList());
        // The branch is taken under both spellings and both types: branch_id as the number 4 here,
        // branchId as the text "5" below.
        QCOMPARE(l->handle(event, payload({{"branch_id", 4}})).written, 1);
        QCOMPARE(column(branches), QStringList({"4"}));
        // Without this the next push would meet the row just stored and no longer test a new one.
        sql::exec(QStringLiteral("DELETE FROM ") + table);
        QCOMPARE(l->handle(event, payload({{"branchId", "5"}})).written, 1);
        QCOMPARE(column(branches), QStringList({"5"}));
        sql::exec(QStringLiteral("DELETE FROM ") + table);
        // Now the row still names no branch, but the session does, so 7 is stored.
        fixtures::signIn(7);
        QCOMPARE(l->handle(event, payload({})).written, 1);
        QCOMPARE(column(branches), QStringList({"7"}));
    }

    // Another device's invoice may carry the same number: its server_id tells them apart.
    void invoicesSharingANumber()
    {
        sql::exec("INSERT INTO sales (id, server_id, branchId, SNO, CName, sync_status) VALUES (1, 'mine', 7, 5, 'Mine', 'synced')");
        // Number 5 exists already under the server_id "mine". A match by number would overwrite
        // it; the push has to add a second row instead.
        QCOMPARE(handle("SalesSyncService", json(R"({"sales":[{"SNO":5,"server_id":"theirs","CName":"Theirs"}]})")).written, 1);
        QCOMPARE(column("SELECT server_id || ' ' || CName FROM sales ORDER BY rowid"),
                 QStringList({"mine Mine", "theirs Theirs"}));
        // The same server_id again updates the row added before, so there are still two rows and
        // "mine" is untouched.
        QCOMPARE(handle("SalesSyncService", json(R"({"sales":[{"SNO":5,"server_id":"theirs","CName":"Theirs 2"}]})")).written, 1);
        QCOMPARE(column("SELECT server_id || ' ' || CName FROM sales ORDER BY rowid"),
                 QStringList({"mine Mine", "theirs Theirs 2"}));
        // Without a server_id the number is all there is.
        QCOMPARE(handle("SalesSyncService", json(R"({"sales":[{"SNO":5,"CName":"By number"}]})")).written, 1);
        // No third row may appear, and exactly one of the two takes the new name. Which of them it
        // is stays open here.
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM sales").toInt(), 2);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM sales WHERE CName = 'By number'").toInt(), 1);
    }

    void aNineteenDigitIdStaysExact()
    {
        // A double holds whole numbers exactly only up to 2^53, about 9 * 10^15, so an id of this
        // size loses its last digits if it passes through one. The row has no server_id, so its id
        // is stored in both columns, as text and as an integer.
        QCOMPARE(handle("CustomerSyncService", json(R"({"customers":[{"id":1234567890123456789,"name":"Big"}]})")).written, 1);
        QCOMPARE(sql::scalar("SELECT server_id FROM customers").toString(), QStringLiteral("1234567890123456789"));
        QCOMPARE(sql::scalar("SELECT id FROM customers").toLongLong(), Q_INT64_C(1234567890123456789));
    }

    void aSupplierLedgerRowWithoutDescription()
    {
        auto* ledger = Registry::put(new SupplierLedgerController());
        QVERIFY(ledger->fetchLedgerBySuppler(2).ok());
        ListWindow page(PartyLedgerSql::listQuery(PartyLedgerSql::Side::Supplier, 2));
        // Counting before the push gives the page an empty state, from which the later count of 1
        // has to come.
        QCOMPARE(page.count(), 0);
        QSignalSpy told(ledger, &PartyLedgerController::ledgersChanged);
        // Uses the listener's second event, hence the index 1 at the end. The row leaves out
        // description and gives the balance as text with a thousands comma.
        QCOMPARE(handle("SupplierLedgerSyncService",
                        json(R"({"accounts":[{"server_id":"l1","sno":3,"supplier_id":2,"paymentType":"Cash","balance":"1,500"}]})"), 1)
                     .written,
                 1);
        // In SQL, joining with NULL gives NULL, so this text also proves that the missing
        // description was stored as an empty string. The balance "1,500" has become the number
        // 1500.0.
        QCOMPARE(column("SELECT payment_type || '|' || description || '|' || balance FROM supplier_ledger"),
                 QStringList({"Cash||1500.0"}));
        // The page of the supplier shown reads its ledger again.
        QVERIFY(!told.isEmpty());
        // This window was made by the test and has already counted, so it is told by hand to read
        // again.
        page.invalidate();
        QCOMPARE(page.count(), 1);
        QCOMPARE(page.row(0).value("server_id").toString(), QStringLiteral("l1"));
    }

    // The account list keeps the branch's live accounts with their own ids.
    void patchesTheBankAccounts()
    {
        auto* banks = Registry::put(new BankController());
        QVERIFY(banks->banks().isEmpty());
        // b1 names no branch and gets the user's 7, while b2 belongs to branch 9 and must stay out
        // of the list.
        handle("BankAccountSyncService", json(R"({"accounts":[{"server_id":"b1","bank_name":"HBL","amount":"100"},
            {"server_id":"b2","bank_name":"Other branch","branchId":9}]})"));
        QCOMPARE(banks->banks().size(), 1);
        const BanksModel first = banks->banks().first();
        QCOMPARE(first.bank_name.value_or(QString()), QStringLiteral("HBL"));
        // The payload carries no id, so the entry in the list must have taken the one the table
        // gave the row.
        QCOMPARE(first.id, sql::scalar("SELECT id FROM bank_accounts WHERE server_id = 'b1'").toLongLong());
        QCOMPARE(first.branchId, qint64(7));

        // The same server_id has to change the entry in place: still one account, with the same
        // id, and the text "250" read as 250.0.
        handle("BankAccountSyncService", json(R"({"accounts":[{"server_id":"b1","bank_name":"HBL 2","amount":"250"}]})"));
        QCOMPARE(banks->banks().size(), 1);
        QCOMPARE(banks->banks().first().bank_name.value_or(QString()), QStringLiteral("HBL 2"));
        QCOMPARE(banks->banks().first().id, first.id);
        QCOMPARE(banks->banks().first().amount, 250.0);

        // A row marked as deleted has to leave the list; the table itself is not checked here.
        handle("BankAccountSyncService", json(R"({"accounts":[{"server_id":"b1","bank_name":"HBL 2","is_deleted":1}]})"));
        QVERIFY(banks->banks().isEmpty());
    }

    // A ledger row joins the list of the account shown, and only that one.
    void patchesTheBankLedger()
    {
        sql::exec("INSERT INTO bank_ledger (id, server_id, branchId, bank_account_id, transaction_type, amount, balance, "
                  "transaction_date, transaction_time, sync_status) VALUES (1, 'l1', 7, 3, 'deposit', 10, 10, "
                  "'01-01-2026', '09:00:00 AM', 'synced')");
        auto* ledger = Registry::put(new BankLedgerController());
        // Chooses account 3, which ledgerPage() then filters by.
        QVERIFY(ledger->fetchLedgerByBankId(3));
        QCOMPARE(ledgerPage(*ledger).size(), 1);
        // l2 belongs to account 3 and l3 to account 4, so the page grows from one row to two, not
        // three.
        handle("BankAccountLedgerSyncService", json(R"({"bankLedgers":[
            {"server_id":"l2","bank_account_id":3,"transaction_type":"Deposit","amount":5,"transaction_date":"01-02-2026","transaction_time":"09:00:00 AM"},
            {"server_id":"l3","bank_account_id":4,"transaction_type":"Deposit","amount":5}]})"));
        QCOMPARE(ledgerPage(*ledger).size(), 2);
        // The page runs from oldest to newest, and l2 has the later date, so it comes last.
        const BankLedgerModel newest = ledgerPage(*ledger).last();
        QCOMPARE(newest.server_id.value_or(QString()), QStringLiteral("l2"));
        QCOMPARE(newest.transaction_type, QStringLiteral("deposit"));
        QCOMPARE(newest.id, sql::scalar("SELECT id FROM bank_ledger WHERE server_id = 'l2'").toLongLong());
        QCOMPARE(newest.branchId, qint64(7));
        // The table keeps the type as it was pushed, "Deposit", while the model read for the page
        // has it in lower case.
        QCOMPARE(sql::scalar("SELECT transaction_type FROM bank_ledger WHERE server_id = 'l2'").toString(),
                 QStringLiteral("Deposit"));

        // Moves l1 to account 4, so it must vanish from the page of account 3, leaving l2.
        handle("BankAccountLedgerSyncService", json(R"({"bankLedgers":[{"server_id":"l1","bank_account_id":4,"amount":10}]})"));
        QCOMPARE(ledgerPage(*ledger).size(), 1);
    }

    // A new row whose id another local row holds gets a fresh one, so a sale
    // of the local product moves that product only.
    void aNewRowTakesNoOtherRowsId()
    {
        sql::exec("INSERT INTO products (id, server_id, branchId, item_name, quantity, sync_status) "
                  "VALUES (31, 'p-local', 7, 'Local', 10, 'synced')");
        LogCapture log;
        // The pushed product claims id 31, which the local one holds. Both must end up stored, the
        // local product still under 31 and the other under an id of its own.
        QVERIFY(pushed("ProductSyncService", R"({"product":[{"id":31,"server_id":"p-theirs","item_name":"Theirs","quantity":4}]})"));
        QCOMPARE(column("SELECT item_name FROM products WHERE id = 31"), QStringList({"Local"}));
        QCOMPARE(sql::scalar("SELECT COUNT(DISTINCT id) FROM products").toInt(), 2);
        QCOMPARE(log.startingWith(QStringLiteral("🆔 [products] p-theirs: id 31 belongs to another local row")).size(), 1);
    }

    // A new unit with the server_id of a unit still waiting for upload would
    // replace that unit (the table replaces on a taken server_id): it is skipped.
    void aNewUnitLeavesAPendingUnitAlone()
    {
        sql::exec("INSERT INTO units (id, server_id, branchId, unit_name, sync_status) VALUES (1, 'u-1', 7, 'Mine', 'pending')");
        LogCapture log;
        // pushed() succeeds although no row is written: the listener signals payloadWritten for a
        // payload whose row was skipped as well.
        QVERIFY(pushed("UnitSyncService", R"({"units":[{"id":2,"server_id":"u-1","unit_name":"Theirs","branchId":7,"sync_status":"synced"}]})"));
        // A single entry in the result also shows that no second unit with id 2 was added.
        QCOMPARE(column("SELECT id || ' ' || unit_name || ' ' || sync_status FROM units"), QStringList({"1 Mine pending"}));
        QCOMPARE(log.count(QStringLiteral("[units] ⏳ Local change still pending upload, kept server_id=u-1")), 1);
    }

    // A text field over 64 KB refuses its row; the rows beside it are written.
    void aHugeTextRefusesItsRow_data()
    {
        QTest::addColumn<QString>("listener");
        QTest::addColumn<QString>("rows"); // %1: the huge text
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("failure");
        QTest::newRow("customer name")
            << "CustomerSyncService" << R"({"customers":[{"server_id":"c1","name":"%1"},{"server_id":"c2","name":"Ok"}]})"
            << "SELECT name FROM customers" << "[customers] ⚠️ Failed to process customer data: \"name\" is longer than 64 KB";
        QTest::newRow("sale's customer name")
            << "SalesSyncService" << R"({"sales":[{"SNO":1,"CName":"%1"},{"SNO":2,"CName":"Ok"}]})"
            << "SELECT CName FROM sales" << "[sales] ⚠️ Error processing sales data: \"CName\" is longer than 64 KB";
        QTest::newRow("unit") << "UnitSyncService" << R"({"units":[{"id":1,"unit_name":"%1"},{"id":2,"unit_name":"Ok"}]})"
                              << "SELECT unit_name FROM units"
                              << "[units] ⚠️ Failed to process unit data: \"unit_name\" is longer than 64 KB";
        // The long text sits in details, not in the column read back, so one long field is enough
        // to refuse the entire row.
        QTest::newRow("expense")
            << "ExpenditureSyncService"
            << R"({"expenditures":[{"server_id":"e1","expense":"Tea","details":"%1"},{"server_id":"e2","expense":"Ok"}]})"
            << "SELECT expense FROM tbl_expenditure"
            << "[expenditure] ⚠️ Failed to process expenditure data: \"details\" is longer than 64 KB";
    }
    void aHugeTextRefusesItsRow()
    {
        QFETCH(QString, listener);
        QFETCH(QString, rows);
        QFETCH(QString, stored);
        QFETCH(QString, failure);
        LogCapture log;
        // 65 * 1024 is 66,560 characters, 1 KB over the limit of 65,536. The text takes the place
        // of %1 in the first row, so just the second row, "Ok", is stored.
        QVERIFY(pushed(qPrintable(listener), rows.arg(QString(65 * 1024, u'x'))));
        QCOMPARE(column(stored), QStringList({"Ok"}));
        QCOMPARE(log.startingWith(failure).size(), 1);
    }

    // A message over 16 MB is refused as it arrives; the listener connects
    // again and goes on.
    void aMessageOver16MbIsRefused()
    {
        PushListener* l = listener("CustomerSyncService");
        // Waits and pushes by hand rather than through pushed(), which would wait for a
        // payloadWritten that a refused message does not bring.
        QTRY_VERIFY_WITH_TIMEOUT(l->isConnected(), 10000);
        LogCapture log;
        // The name alone is 17 * 1024 * 1024 = 17,825,792 characters, over the 16,777,216 bytes of
        // 16 MB.
        const QString huge = QStringLiteral(R"({"customers":[{"server_id":"big","name":"%1"}]})").arg(QString(17 * 1024 * 1024, u'x'));
        // The push itself still reports 1: the message leaves the server, and the refusal happens
        // on the listener's side.
        QCOMPARE(server.push("/customer", "customer", huge), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!log.startingWith(QStringLiteral("socket.io /customer: message over 16 MB refused")).isEmpty(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(l->isConnected(), 15000);
        // An ordinary push after the refusal shows that the new connection really delivers; its
        // row must be the only one in the table.
        QVERIFY(pushed("CustomerSyncService", R"({"customers":[{"server_id":"small","name":"Small"}]})"));
        QCOMPARE(column("SELECT server_id FROM customers"), QStringList({"small"}));
    }

    // A server replaying its backlog: 2,000 one-row pushes back to back are
    // written in batches with the window's turns between them.
    void aBurstLeavesTheWindowItsTurns()
    {
        PushListener* l = listener("CustomerSyncService");
        QTRY_VERIFY_WITH_TIMEOUT(l->isConnected(), 10000);
        const int n = 2000;
        QStringList payloads;
        for (int i = 0; i < n; ++i)
            payloads << QStringLiteral(R"({"customers":[{"server_id":"b%1","name":"Burst %1"}]})").arg(i);
        // Counted in turns of the event loop, not in milliseconds: with a batch
        // worth 1 ms of writing, no turn may write a large part of the burst
        // (written as it arrived, hundreds of pushes went in one turn).
        const int budget = PushListener::batchBudgetMs();
        PushListener::batchBudgetMs() = 1;
        int inThisTurn = 0;
        int mostInOneTurn = 0;
        int written = 0;
        // The lambda below refers to local variables, and the listener outlives this function.
        // With context as the receiver, Qt drops the connection when context is destroyed, so
        // later pushes do not touch variables that are gone.
        QObject context; // the counting ends with this test
        connect(l, &PushListener::payloadWritten, &context, [&] {
            ++written;
            // Counts this payload in the current turn and keeps the highest count seen. If 30 are
            // written before the timer fires and 12 after it, the result is 30.
            mostInOneTurn = qMax(mostInOneTurn, ++inThisTurn);
        });
        QTimer turns;
        // A timer with interval 0 fires as soon as the event loop gets to it, so its timeout marks
        // the start of a new turn. If the listener wrote without returning to the loop, the count
        // would not be reset and would climb towards 2,000.
        turns.setInterval(0);
        QObject::connect(&turns, &QTimer::timeout, [&] { inThisTurn = 0; });
        turns.start();
        QCOMPARE(server.burst("/customer", "customer", payloads), 1);
        QTRY_COMPARE_WITH_TIMEOUT(written, n, 120000);
        turns.stop();
        PushListener::batchBudgetMs() = budget;
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers").toInt(), n);
        // The limit is 100 of 2,000 pushes, a twentieth of the burst.
        QVERIFY2(mostInOneTurn < 100, qPrintable(QStringLiteral("%1 pushes written in one turn").arg(mostInOneTurn)));
    }

    // Rows once stored under one shared server id: a push writes the row with
    // its own id and leaves the other, on the table and on the page.
    void pushedLedgerRowKeepsItsOwnId()
    {
        // Sets up two rows with the same server_id "s1": id 1 with amount 100 and id 2 with amount
        // 0.
        for (auto [id, type, amount] : {std::tuple{1, "initial", 100}, std::tuple{2, "update", 0}})
            sql::exec("INSERT INTO bank_ledger (id, server_id, branchId, bank_account_id, transaction_type, amount, balance, "
                      "transaction_date, transaction_time, sync_status) VALUES (?, 's1', 7, 3, ?, ?, 100, '01-01-2026', "
                      "'09:00:00 AM', 'synced')",
                      {id, QString::fromLatin1(type), amount});
        auto* ledger = Registry::put(new BankLedgerController());
        QVERIFY(ledger->fetchLedgerByBankId(3));
        // The server_id fits both rows, so the id has to decide: row 2 gets the amount 50, and row
        // 1 keeps "initial" and 100.
        handle("BankAccountLedgerSyncService", json(R"({"bankLedgers":[
            {"server_id":"s1","id":2,"bank_account_id":3,"transaction_type":"update","amount":50,"transaction_date":"01-01-2026","transaction_time":"09:00:00 AM"}]})"));
        QCOMPARE(sql::scalar("SELECT transaction_type || '|' || amount FROM bank_ledger WHERE id = 1").toString(),
                 QStringLiteral("initial|100.0"));
        QCOMPARE(sql::scalar("SELECT amount FROM bank_ledger WHERE id = 2").toDouble(), 50.0);
        // Both rows must still be on the page, although they share a server_id.
        QCOMPARE(ledgerPage(*ledger).size(), 2);
    }

    // The client reconnects by itself; each push is written once, and the
    // socket's event logger stays one.
    void reconnectsAfterTheServerRestarts()
    {
        PushListener* l = listener("CustomerSyncService");
        QTRY_VERIFY_WITH_TIMEOUT(l->isConnected(), 10000);
        // Made after the connection stands, so the first change recorded is the loss of it, with
        // false as its argument.
        QSignalSpy changes(l, &PushListener::connectionChanged);
        // The port has to stay the same, since the client tries to reconnect by itself and is
        // given no new address.
        QVERIFY(server.restartOnSamePort());
        QTRY_VERIFY_WITH_TIMEOUT(!changes.isEmpty(), 10000);
        QCOMPARE(changes.first().first().toBool(), false);
        QTRY_VERIFY_WITH_TIMEOUT(l->isConnected(), 15000);

        // Started after the reconnect, so the counts below cover this one push.
        LogCapture log;
        QSignalSpy written(l, &PushListener::payloadWritten);
        QCOMPARE(server.push("/customer", "customer", R"({"customers":[{"server_id":"r1","name":"Again"}]})"), 1);
        QVERIFY(!written.isEmpty() || written.wait(5000));
        // Leaves time for a second delivery to show up; without the pause, the count of 1 could be
        // taken before a duplicate arrived.
        QTest::qWait(200);
        QCOMPARE(written.size(), 1);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers").toInt(), 1);
        // Had the reconnect added another event logger to the socket, this line would appear twice
        // for the one push.
        QCOMPARE(log.startingWith(QStringLiteral("[Socket Event] customer: ")).size(), 1);
        // Calling connect() on a listener that is already connected must leave the connection up.
        l->connect();
        QCOMPARE(l->isConnected(), true);
    }
};

// The test class with its Q_OBJECT stands in a .cpp file, so the moc output has to be included
// after the class.
DIRU_TEST_MAIN(TestPushPayloads)
#include "tst_pushpayloads.moc"
