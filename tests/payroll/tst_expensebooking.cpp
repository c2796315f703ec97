/*
 * Runs expense entries through ExpenseEntry::record and checks the tables they touch. The method
 * chooses the money side: cash lowers the till and adds a cash book row, bank lowers the account
 * and adds a ledger row, and a cheque moves neither balance. In each case one journal row and one
 * expense row are written. The refusal and failure tests compare the books before and after, so
 * init must seed the standard balances anew, after the reset and sign-in. The last test goes the
 * other way and rebuilds an entry from a stored expense.
 */
#include "PayrollFixtures.h"

#include "banking/BanksModel.h"
#include "core/Registry.h"
#include "payroll/ExpenditureController.h"
#include "payroll/ExpenseEntry.h"

using namespace payroll;

namespace {

ExpenseEntry entry(const QString& method, const QString& amount = "50", bool withAccount = true)
{
    ExpenseEntry e;
    e.type = "Rent";
    e.amountText = amount;
    e.givenBy = "Sara";
    e.details = "March";
    e.method = method;
    // Only a bank entry carries an account, the number 5 that standardBooks funds with 400.
    // Passing false leaves it out, to test the refusal.
    if (method == ExpenseEntry::kBank && withAccount)
        e.account = ExpenseEntry::Account{5, "Bank 5", "AC-5"};
    return e;
}

} // namespace

// An expense recorded whole: its money, journal and expense rows, or nothing.
class TestExpenseBooking : public QObject {
    Q_OBJECT

    TestSyncServer server;

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init()
    {
        fixtures::freshStart(server);
        fixtures::signIn();
        standardBooks();
    }

    void bookings_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("payment"); // the expense's payment text
        QTest::addColumn<double>("cash");
        QTest::addColumn<QString>("flow");    // out|cash_in_hand|description, empty: none
        QTest::addColumn<double>("account");
        QTest::addColumn<QString>("ledger");  // type|amount|balance|description, empty: none
        QTest::addColumn<QString>("via");     // the journal text's last line
        // An amount of 50 takes the till from 1000 to 950 and leaves the account at 400.
        QTest::newRow("cash") << "cash" << "Cash" << 950.0 << "50|950|Rent Payment" << 400.0 << "" << "via Cash";
        // The same 50 takes account 5 from 400 to 350, while the till stays at 1000. The payment
        // text joins the bank's name and account number.
        QTest::newRow("bank") << "bank" << "Bank 5 (AC-5)" << 1000.0 << "" << 350.0
                              << "expense transaction|50|350|Rent\nGiven by Sara\nMarch" << "via Bank Account: AC-5";
        // The entry has no cheque note, so the payment text ends after the label.
        QTest::newRow("cheque") << "cheque" << "Cheque: " << 1000.0 << "" << 400.0 << "" << "via Cheque";
    }
    void bookings()
    {
        QFETCH(QString, method);
        const auto r = entry(method).record();
        QVERIFY2(r.ok(), qPrintable(r.error()));
        QCOMPARE(count("tbl_expenditure"), 1);
        QTEST(text("SELECT bank FROM tbl_expenditure"), "payment");
        QCOMPARE(text("SELECT printf('%s|%s|%g|%s|%s', expense, type, amount, given_by, details) FROM tbl_expenditure"),
                 QStringLiteral("Rent|Rent|50|Sara|March"));
        QTEST(real("SELECT cash_in_hand FROM cash_in_hand"), "cash");
        QTEST(real("SELECT amount FROM bank_accounts WHERE id = 5"), "account");
        QFETCH(QString, flow);
        // The row count comes first, so an empty expectation means that no row was written, not
        // merely that a blank one was.
        QCOMPARE(count("cash_flow"), flow.isEmpty() ? 0 : 1);
        if (!flow.isEmpty())
            QCOMPARE(text("SELECT printf('%g|%g|%s', cash_out, cash_in_hand, description) FROM cash_flow"), flow);
        QFETCH(QString, ledger);
        QCOMPARE(count("bank_ledger"), ledger.isEmpty() ? 0 : 1);
        if (!ledger.isEmpty())
            QCOMPARE(text("SELECT printf('%s|%g|%g|%s', lower(transaction_type), amount, balance, description) "
                          "FROM bank_ledger"),
                     ledger);
        QFETCH(QString, via);
        QCOMPARE(count("transections"), 1);
        // The journal shows 50 going out for the cheque as well, even though no balance changed.
        QCOMPARE(text("SELECT printf('%s|%s|%g|%g|%s', type, entity_type, cash_in, cash_out, shopId) FROM transections"),
                 QStringLiteral("expense|expense|0|50|0"));
        // Type, giver and details take a line each, and the method decides the fourth.
        QCOMPARE(text("SELECT entity_name FROM transections"), "Rent\nGiven by Sara\nMarch\n" + via);
        QCOMPARE(ListWindow(ExpenditureController::listQuery()).count(), 1);
    }

    void refusalsWriteNothing_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("why");
        QTest::newRow("no type") << "" << "cash" << "50" << "Please select an expense type";
        QTest::newRow("empty amount") << "Rent" << "cash" << "" << "Please enter a valid amount";
        QTest::newRow("zero") << "Rent" << "cash" << "0" << "Please enter a valid amount";
        QTest::newRow("negative") << "Rent" << "cheque" << "-3" << "Please enter a valid amount";
        // This entry has no account either, yet the message is about the amount: the amount is
        // checked before the account.
        QTest::newRow("no number") << "Rent" << "bank" << "ten" << "Please enter a valid amount";
        // 1e300 is a valid positive number, so only the upper limit can refuse it, and the message
        // quotes the text as typed.
        QTest::newRow("beyond the limit") << "Rent" << "cash" << "1e300"
                                          << "\"1e300\" is beyond the largest number a field takes (999,999,999,999.99)";
        QTest::newRow("bank without account") << "Rent" << "bank" << "50" << "Please select a bank account";
    }
    void refusalsWriteNothing()
    {
        QFETCH(QString, type);
        QFETCH(QString, method);
        QFETCH(QString, amount);
        const QString before = books();
        // Built without an account, which only the bank cases notice.
        ExpenseEntry e = entry(method, amount, false);
        e.type = type;
        const auto r = e.record();
        QVERIFY(!r.ok());
        QTEST(r.error(), "why");
        QCOMPARE(books(), before);
    }

    void failingStepRollsAllBack_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("kind");
        // The till and the account are existing rows whose balance changes, so these cases block
        // an UPDATE. The others block the INSERT of a new row.
        QTest::newRow("cash: till") << "cash" << "cash_in_hand" << "UPDATE";
        QTest::newRow("cash: cash book") << "cash" << "cash_flow" << "INSERT";
        QTest::newRow("cash: journal") << "cash" << "transections" << "INSERT";
        QTest::newRow("cash: expense") << "cash" << "tbl_expenditure" << "INSERT";
        QTest::newRow("bank: account") << "bank" << "bank_accounts" << "UPDATE";
        QTest::newRow("bank: ledger") << "bank" << "bank_ledger" << "INSERT";
        QTest::newRow("bank: expense") << "bank" << "tbl_expenditure" << "INSERT";
        QTest::newRow("cheque: journal") << "cheque" << "transections" << "INSERT";
    }
    void failingStepRollsAllBack()
    {
        QFETCH(QString, method);
        QFETCH(QString, table);
        QFETCH(QString, kind);
        // Taken before the trigger is installed, while the books are still untouched.
        const QString before = books();
        const ExpenseEntry e = entry(method);
        failOn(table, kind);
        const auto r = e.record();
        QVERIFY(!r.ok());
        // The message must carry both the general prefix and the database's own reason, which
        // proves that the booking stopped at the forced step and not at an earlier check.
        QVERIFY2(r.error().startsWith("Failed to add expense: ") && r.error().contains("forced failure"),
                 qPrintable(r.error()));
        QCOMPARE(books(), before);
        QCOMPARE(ListWindow(ExpenditureController::listQuery()).count(), 0);
        // With the trigger gone, the same entry must go through. That shows the failed attempt
        // left no transaction open and nothing half written, so the user can simply try again.
        sql::exec("DROP TRIGGER fail_step");
        QVERIFY(e.record().ok());
        QCOMPARE(count("tbl_expenditure"), 1);
    }

    void editRefillsTheForm_data()
    {
        QTest::addColumn<QString>("payment");
        QTest::addColumn<QString>("method");
        QTest::addColumn<qint64>("account"); // 0: none
        QTest::addColumn<QString>("note");
        QTest::newRow("cash") << "Cash" << "cash" << qint64(0) << "";
        // The payment text is left unset here, and such an expense counts as cash.
        QTest::newRow("no payment text") << "" << "cash" << qint64(0) << "";
        QTest::newRow("cheque") << "Cheque: CHQ-1" << "cheque" << qint64(0) << "CHQ-1";
        QTest::newRow("bank") << "Bank 5 (AC-5)" << "bank" << qint64(5) << "";
        // AC-9 is not among the accounts passed in, so the form keeps the bank method but has no
        // account selected.
        QTest::newRow("bank no longer listed") << "Old Bank (AC-9)" << "bank" << qint64(0) << "";
    }
    void editRefillsTheForm()
    {
        QFETCH(QString, payment);
        ExpenditureModel x;
        x.amount = 12;
        x.type = "Rent";
        x.givenBy = "Sara";
        if (!payment.isEmpty())
            x.bank = payment;
        BanksModel b;
        b.id = 5;
        b.bank_name = "Bank 5";
        b.account_no = "AC-5";
        const ExpenseEntry e = ExpenseEntry::fromExpense(x, {b});
        // A whole amount is shown with one decimal: 12 becomes "12.0".
        QCOMPARE(e.amountText, QStringLiteral("12.0"));
        QCOMPARE(e.type, QStringLiteral("Rent"));
        QTEST(e.method, "method");
        // 0 stands for no account here, and the type must be qint64 to match the column that QTEST
        // reads.
        QTEST(e.account ? e.account->id : qint64(0), "account");
        QTEST(e.chequeNote.value_or(""), "note");
    }
};

DIRU_TEST_MAIN(TestExpenseBooking)
#include "tst_expensebooking.moc"
