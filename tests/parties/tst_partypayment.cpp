/*
 * Books one payment of a customer or a supplier and compares the rows and balances it leaves with
 * expected ones. The booking tests load a party into a payment, set method, direction and amount,
 * call confirm(), and then read the tables with plain SQL instead of asking the payment. init()
 * refills the same books before each test and data row, so the expected numbers follow from 100,
 * 500, 400 and 1000. Beside successful bookings, the tests cover refused input, a step that fails
 * halfway, a repeated confirm and the preview of the balance.
 */
#include "PartyFixtures.h"

#include "../banking/MoneyFixtures.h"
#include "parties/PartyPayment.h"

using namespace parties;

namespace {

using Party = PartyPayment::Party;

// Customer 1 owes 100, the shop owes supplier 1 500; account 5 holds 400, the till 1000.
void standardBooks()
{
    addCustomer(1, 100);
    addSupplier(1, 500);
    money::addAccount(5, 400);
    money::setCash(1000);
}

// Builds a payment for party 1 that is ready for confirm(). The party is read here, so the payment
// keeps the balance of this moment, and balanceMovesFromTheStoredRow changes the row afterwards to
// show the difference. Account 5 is passed by default even for cash and cheque, where the booking
// must leave it alone.
PartyPayment payment(Party party, bool isDefault, const QString& method, const QString& amount,
                     std::optional<qint64> bank = 5)
{
    // The result of load() is dereferenced unchecked, so standardBooks() must already have added a
    // party with id 1.
    PartyPayment p(party, *PartyPayment::load(party, 1));
    p.setMethod(method, bank);
    p.setDefaultDirection(isDefault);
    p.setAmountText(amount);
    return p;
}

// A NULL converts to 0.0, so a comparison with 0.0 does not tell a stored zero from a NULL.
double real(const QString& statement)
{
    return sql::scalar(statement).toDouble();
}
QString text(const QString& statement)
{
    return sql::scalar(statement).toString();
}
// Adds up the five tables a payment can write to, so one comparison with 0 proves that none of
// them got a row. Balances, the till and the bank account are updated in place and do not show
// here; the callers compare those on their own.
int rowsWritten()
{
    return count("customer_ledger") + count("supplier_ledger") + count("cash_flow") + count("transections")
           + count("bank_ledger");
}

} // namespace

// The customer and supplier payment dialogs' bookings: every row of a payment
// or none, the balances moved from the stored rows.
class TestPartyPayment : public QObject {
    Q_OBJECT

    TestSyncServer server;

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    // Runs before every data row as well, so no row sees what an earlier one booked.
    void init()
    {
        fixtures::freshStart(server);
        fixtures::signIn();
        standardBooks();
    }

    // Every row pays 30 and differs in party, direction and method. An empty journal, flow or bank
    // text means that the table must stay empty, not that its content goes unchecked.
    void bookings_data()
    {
        QTest::addColumn<int>("party"); // 0 customer, 1 supplier
        QTest::addColumn<bool>("isDefault");
        QTest::addColumn<QString>("method");
        QTest::addColumn<double>("balance");     // the party's after it
        QTest::addColumn<QString>("ledger");     // raise|payment|type|description
        QTest::addColumn<double>("cash");        // the till after it
        QTest::addColumn<QString>("journal");    // type|entity_type|entity_name|in|out, empty: none
        QTest::addColumn<QString>("flow");       // in|out|cash_in_hand, empty: none
        QTest::addColumn<QString>("bank");       // type|amount|balance|description, empty: none
        QTest::addColumn<double>("account");     // account 5 after it
        // Cash and cheque share these descriptions: a cheque row's ledger text also reads as a
        // cash payment, so the two are told apart by the other tables.
        const QString cDesc = "Cash Payment from Customer Ali (0300-111)";
        const QString sDesc = "cash Payment to Supplier Haji Traders (0311-222)";
        // The customer owes 100 - 30 = 70 and the till holds 1000 + 30 = 1030. The payment goes to
        // the ledger, the journal and the cash book.
        QTest::newRow("customer pays cash")
            << 0 << true << "cash" << 70.0 << "0|30|Payment|" + cDesc << 1030.0
            << "Customer Payment|Cash|" + cDesc + "|30|0" << "30|0|1030" << "" << 400.0;
        QTest::newRow("customer is paid cash")
            << 0 << false << "cash" << 130.0 << "30|0|Receipt|Cash Payment to Customer Ali (0300-111)" << 970.0
            << "Customer Payment|Cash|Cash Payment to Customer Ali (0300-111)|0|30" << "0|30|970" << "" << 400.0;
        // A cheque moves the balance and writes the ledger row, nothing else: the till stays at
        // 1000 and the account at 400.
        QTest::newRow("customer pays by cheque")
            << 0 << true << "cheque" << 70.0 << "0|30|Payment|" + cDesc << 1000.0 << "" << "" << "" << 400.0;
        // Online money reaches the account, 400 + 30 = 430, and leaves the till at 1000. The
        // journal gets a row here, but the cash book does not.
        QTest::newRow("customer pays online")
            << 0 << true << "onlineTransfer" << 70.0
            << "0|30|Payment|Online Payment from Customer Ali (0300-111)" << 1000.0
            << "Customer Payment|Online Transfer|Online Transfer from Ali Phone : 0300-111 To  Bank 5 Bank Account : "
               "AC-5|30|0"
            << "" << "onlinetransfer|30|430|Online Transfer from Ali Phone : 0300-111" << 430.0;
        // The online method counts in the default direction only. Turned round, the payment is
        // booked as cash: the balance rises to 130, the till pays out 30 and account 5 keeps its
        // 400 although it was passed.
        QTest::newRow("other direction after online books cash")
            << 0 << false << "onlineTransfer" << 130.0 << "30|0|Receipt|Cash Payment to Customer Ali (0300-111)"
            << 970.0 << "Customer Payment|Cash|Cash Payment to Customer Ali (0300-111)|0|30" << "0|30|970" << ""
            << 400.0;
        // The default direction lowers the balance for a supplier too, 500 - 30 = 470, but here
        // the money leaves the till, 1000 - 30 = 970.
        QTest::newRow("shop pays supplier cash")
            << 1 << true << "cash" << 470.0 << "0|30|Payment|" + sDesc << 970.0
            << "Supplier Cash Payment|Cash|" + sDesc + "|0|30" << "0|30|970" << "" << 400.0;
        QTest::newRow("supplier pays back cash")
            << 1 << false << "cash" << 530.0 << "30|0|Receipt|cash Payment from Supplier Haji Traders (0311-222)"
            << 1030.0 << "Supplier Cash Payment|Cash|cash Payment from Supplier Haji Traders (0311-222)|30|0"
            << "30|0|1030" << "" << 400.0;
        QTest::newRow("shop pays supplier by cheque")
            << 1 << true << "cheque" << 470.0 << "0|30|Payment|" + sDesc << 1000.0 << "" << "" << "" << 400.0;
        // The account pays, so it falls to 400 - 30 = 370, where the customer's online payment
        // raised it.
        QTest::newRow("shop pays supplier online")
            << 1 << true << "onlineTransfer" << 470.0
            << "0|30|Payment|online Payment to Supplier Haji Traders (0311-222)" << 1000.0
            << "Supplier Online Payment|Online Transfer|Online Transfer To Haji Traders Phone: 0311-222 From Bank 5 "
               "Bank Account: AC-5|0|30"
            << "" << "onlinetransfer|30|370|Online Transfer to Haji Traders Phone: 0311-222" << 370.0;
        QTest::newRow("supplier other direction after online books cash")
            << 1 << false << "onlineTransfer" << 530.0
            << "30|0|Receipt|cash Payment from Supplier Haji Traders (0311-222)" << 1030.0
            << "Supplier Cash Payment|Cash|cash Payment from Supplier Haji Traders (0311-222)|30|0" << "30|0|1030"
            << "" << 400.0;
    }
    // Confirms the payment of the data row, then checks table by table. The column names differ by
    // party kind, so the queries are put together from the names chosen below.
    void bookings()
    {
        QFETCH(int, party);
        QFETCH(bool, isDefault);
        QFETCH(QString, method);
        const bool customer = party == 0;
        PartyPayment p = payment(customer ? Party::Customer : Party::Supplier, isDefault, method, "30");
        const Result<QString> r = p.confirm();
        QVERIFY2(r.ok(), qPrintable(r.error()));
        QCOMPARE(r.value(), QStringLiteral("Payment processed successfully"));

        const QString parties = customer ? "customers" : "suppliers";
        const QString ledger = customer ? "customer_ledger" : "supplier_ledger";
        const QString raise = customer ? "sales" : "purchase";
        QTEST(real("SELECT balance FROM " + parties + " WHERE id = 1"), "balance");
        QCOMPARE(count(ledger), 1);
        // The %g format drops trailing zeros, so a stored 30.0 reads as 30 and matches the
        // expected text. The raise column is sales for a customer and purchase for a supplier.
        QTEST(text("SELECT printf('%g|%g|%s|%s', " + raise + ", payment, payment_type, description) FROM " + ledger),
              "ledger");
        QCOMPARE(real("SELECT return_amount FROM " + ledger), 0.0);
        // The ledger row must carry the balance after the payment, the same number the party's row
        // now holds.
        QCOMPARE(real("SELECT balance FROM " + ledger), real("SELECT balance FROM " + parties + " WHERE id = 1"));
        QCOMPARE(real("SELECT ino FROM " + ledger), 0.0);
        QTEST(real("SELECT cash_in_hand FROM cash_in_hand"), "cash");

        QFETCH(QString, journal);
        // The count is compared in both cases, so a stray row fails the test when none is
        // expected, and a second one when one is.
        QCOMPARE(count("transections"), journal.isEmpty() ? 0 : 1);
        if (!journal.isEmpty())
            QCOMPARE(text("SELECT printf('%s|%s|%s|%g|%g', type, entity_type, entity_name, cash_in, cash_out) "
                          "FROM transections"),
                     journal);
        QFETCH(QString, flow);
        QCOMPARE(count("cash_flow"), flow.isEmpty() ? 0 : 1);
        if (!flow.isEmpty()) {
            QCOMPARE(text("SELECT printf('%g|%g|%g', cash_in, cash_out, cash_in_hand) FROM cash_flow"), flow);
            // The cash book repeats the ledger's description word for word.
            QCOMPARE(text("SELECT description FROM cash_flow"), text("SELECT description FROM " + ledger));
        }
        QFETCH(QString, bank);
        QCOMPARE(count("bank_ledger"), bank.isEmpty() ? 0 : 1);
        // The type is compared in lower case, so the capitals of the stored text do not matter
        // here.
        if (!bank.isEmpty())
            QCOMPARE(text("SELECT printf('%s|%g|%g|%s', lower(transaction_type), amount, balance, description) "
                          "FROM bank_ledger"),
                     bank);
        QTEST(real("SELECT amount FROM bank_accounts WHERE id = 5"), "account");

        // One server_id for every row of the payment; local ids of their own.
        const QString sid = text("SELECT server_id FROM " + ledger);
        QVERIFY(sid.contains("_local_"));
        const QString others = "SELECT server_id FROM transections UNION ALL SELECT server_id FROM cash_flow "
                               "UNION ALL SELECT server_id FROM bank_ledger";
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM (" + others + ") WHERE server_id != ?", {sid}).toInt(), 0);
        // The ledger's key is called sno and the others id, hence the alias. A customer's cash
        // payment writes three rows, so the distinct and the plain count must both be 3; an id
        // shared between two tables would make the first one 2.
        const QString ids = "SELECT sno AS i FROM " + ledger + " UNION ALL SELECT id FROM transections UNION ALL "
                            "SELECT id FROM cash_flow UNION ALL SELECT id FROM bank_ledger";
        QCOMPARE(sql::scalar("SELECT COUNT(DISTINCT i) FROM (" + ids + ")").toInt(),
                 sql::scalar("SELECT COUNT(*) FROM (" + ids + ")").toInt());
    }

    // Each row breaks one rule and names the message the user gets.
    void refusalsWriteNothing_data()
    {
        QTest::addColumn<int>("party");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("withBank");
        QTest::addColumn<QString>("why");
        QTest::newRow("empty") << 0 << "cash" << "" << true << "Please enter a valid amount";
        QTest::newRow("letters") << 0 << "cash" << "abc" << true << "Please enter a valid amount";
        // This text does parse as a number, so it gets a message of its own that quotes it and
        // names the limit.
        QTest::newRow("beyond the limit") << 1 << "cheque" << "1e300" << true
                                          << "\"1e300\" is beyond the largest number a field takes (999,999,999,999.99)";
        QTest::newRow("zero") << 0 << "cheque" << "0" << true << "Please enter a valid amount";
        QTest::newRow("negative") << 1 << "cash" << "-5" << true << "Please enter a valid amount";
        // The amount is valid here, so the missing account alone causes the refusal.
        QTest::newRow("customer online without account") << 0 << "onlineTransfer" << "10" << false
                                                         << "Failed to process payment";
        QTest::newRow("supplier online without account") << 1 << "onlineTransfer" << "10" << false
                                                         << "Failed to process payment";
    }
    void refusalsWriteNothing()
    {
        QFETCH(int, party);
        QFETCH(QString, method);
        QFETCH(QString, amount);
        QFETCH(bool, withBank);
        PartyPayment p = payment(party == 0 ? Party::Customer : Party::Supplier, true, method, amount,
                                 withBank ? std::optional<qint64>(5) : std::nullopt);
        const Result<QString> r = p.confirm();
        QVERIFY(!r.ok());
        QTEST(r.error(), "why");
        QCOMPARE(rowsWritten(), 0);
        // The fixtures hold one customer and one supplier, so each query reads a single balance:
        // 100 + 500 = 600.
        QCOMPARE(real("SELECT balance FROM customers") + real("SELECT balance FROM suppliers"), 600.0);
        QCOMPARE(real("SELECT cash_in_hand FROM cash_in_hand"), 1000.0);
    }

    // A step that fails undoes the steps before it; the dialog may try again.
    void failingStepLeavesNothing_data()
    {
        // The table names the insert that is made to fail. The rows pick early and late steps, so
        // there is a different amount of work to undo.
        QTest::addColumn<int>("party");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("table");
        QTest::newRow("customer cash: journal last") << 0 << "cash" << "transections";
        QTest::newRow("customer online: bank ledger last") << 0 << "onlineTransfer" << "bank_ledger";
        QTest::newRow("supplier cash: cash book") << 1 << "cash" << "cash_flow";
        QTest::newRow("supplier: ledger row first") << 1 << "cheque" << "supplier_ledger";
    }
    void failingStepLeavesNothing()
    {
        QFETCH(int, party);
        QFETCH(QString, method);
        QFETCH(QString, table);
        // RAISE(ABORT) takes back the failing statement alone and leaves the transaction open.
        // Rows of earlier steps therefore vanish only if confirm() rolls the whole booking back,
        // which is what the counts below test.
        sql::exec("CREATE TEMP TRIGGER fail_step BEFORE INSERT ON " + table
                  + " BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
        PartyPayment p = payment(party == 0 ? Party::Customer : Party::Supplier, true, method, "30");
        const Result<QString> r = p.confirm();
        QVERIFY(!r.ok());
        QVERIFY2(r.error().startsWith("Failed to process payment: "), qPrintable(r.error()));
        // A failed payment must not count as booked, because the same object is confirmed again
        // below.
        QVERIFY(!p.booked());
        QCOMPARE(rowsWritten(), 0);
        QCOMPARE(real("SELECT balance FROM customers") + real("SELECT balance FROM suppliers"), 600.0);
        QCOMPARE(real("SELECT cash_in_hand FROM cash_in_hand"), 1000.0);
        QCOMPARE(real("SELECT amount FROM bank_accounts"), 400.0);

        // The trigger has to go before the second try, or the insert would fail again.
        sql::exec("DROP TRIGGER fail_step");
        QVERIFY(p.confirm().ok());
        QCOMPARE(count(party == 0 ? "customer_ledger" : "supplier_ledger"), 1);
    }

    void doubleConfirmBooksOnce()
    {
        PartyPayment p = payment(Party::Customer, true, "cash", "30");
        QVERIFY(p.confirm().ok());
        // The second call reports success too but books nothing: the balance ends at 70, not at
        // 40.
        QVERIFY(p.confirm().ok());
        QCOMPARE(count("customer_ledger"), 1);
        QCOMPARE(count("cash_flow"), 1);
        QCOMPARE(real("SELECT balance FROM customers"), 70.0);
    }

    // The balance moves from the stored row, not from the copy the dialog read.
    void balanceMovesFromTheStoredRow()
    {
        PartyPayment p = payment(Party::Supplier, true, "cash", "30");
        // The payment was loaded with 500. Booking must give 800 - 30 = 770; working from the
        // loaded copy would give 470 and lose the change made in between.
        sql::exec("UPDATE suppliers SET balance = 800");
        QVERIFY(p.confirm().ok());
        QCOMPARE(real("SELECT balance FROM suppliers"), 770.0);
        QCOMPARE(real("SELECT balance FROM supplier_ledger"), 770.0);
    }

    // The customer owes 100, so 12.5 in the default direction shows 87.50 and in the other one
    // 112.50. Text that is not a number leaves the balance as it is.
    void projection_data()
    {
        QTest::addColumn<bool>("isDefault");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty amount: the balance") << false << "" << "100.00";
        QTest::newRow("pays") << true << "12.5" << "87.50";
        QTest::newRow("is paid") << false << "12.5" << "112.50";
        QTest::newRow("letters count as 0") << true << "abc" << "100.00";
    }
    void projection()
    {
        QFETCH(bool, isDefault);
        QFETCH(QString, amount);
        PartyPayment p(Party::Customer, *PartyPayment::load(Party::Customer, 1));
        // There is no projection until the inputs are set. Afterwards there is one even for an
        // empty amount, so the dereference below holds for every row.
        QVERIFY(!p.projected());
        p.setAmountText(amount);
        p.setDefaultDirection(isDefault);
        QTEST(p.projected()->plain(), "shown");
    }

    void missingPartyLoadsNothing() { QVERIFY(!PartyPayment::load(Party::Customer, 99)); }
};

// The moc file is included below because a Q_OBJECT class declared in a source file needs its
// generated code in the same file.
DIRU_TEST_MAIN(TestPartyPayment)
#include "tst_partypayment.moc"
