/*
 * Checks that confirming a SalaryPayment writes the salary row together with the money entries its
 * method calls for, or writes nothing. Before each case standardBooks() sets up the books and
 * supplies the employee; the test then fills in a payment, confirms it and compares the tables
 * with expected text. Cash moves the till and the cash book, an online transfer moves the bank
 * account, its ledger and the journal, and a cheque leaves only the salary row. Failures are
 * compared through books(), taken before and after confirm().
 */
#include "PayrollFixtures.h"

#include "core/ListWindow.h"
#include "core/Registry.h"
#include "core/SettleInSlices.h"
#include "payroll/EmployeeSalaryController.h"
#include "payroll/SalaryPayment.h"

using namespace payroll;

namespace {

// Fills in a payment as the dialog would, without confirming it. The bank is offered for every
// method unless withBank is false, so the cash and cheque cases also show that a bank passed in
// leaves no trace in the books.
SalaryPayment payment(const EmployeeModel& e, const QString& method, const QString& amount, bool withBank = true)
{
    SalaryPayment p(e);
    p.setAmountText(amount);
    std::optional<SalaryPayment::Bank> bank;
    if (withBank)
        bank = SalaryPayment::Bank{5, "Bank 5", "AC-5"};
    // Only a cheque gets a number; it comes back as the salary row's notes.
    p.setMethod(method, bank, method == SalaryPayment::kCheque ? std::optional<QString>("CHQ-77") : std::nullopt);
    return p;
}

} // namespace

// A salary payment booked whole: the salary row and its money, or nothing.
class TestSalaryPayment : public QObject {
    Q_OBJECT

    TestSyncServer server;
    EmployeeModel employee;

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init()
    {
        fixtures::freshStart(server);
        fixtures::signIn();
        employee = standardBooks();
    }

    // The payments controller is not made inside the booking: a payment at
    // the window makes it after COMMIT, and the employee's ledger lists the
    // payment.
    void theListFollowsTheBooking()
    {
        // Leaves the controller registered but not yet made, so the test can see when it first
        // comes into being.
        Registry::remove<EmployeeSalaryController>();
        Registry::lazyPut<EmployeeSalaryController>();
        SalaryPayment p = payment(employee, "cash", "50");
        {
            // While this object lives, confirm() returns before the controller is made, which lets
            // the check inside the block show that the booking didn't make it. After the block,
            // QTRY_VERIFY runs the event loop until the controller exists.
            const SettleInSlices sliced;
            QVERIFY(p.confirm().ok());
            QVERIFY(!Registry::findBuilt<EmployeeSalaryController>());
        }
        QTRY_VERIFY(Registry::findBuilt<EmployeeSalaryController>());
        QCOMPARE(ListWindow(EmployeeSalaryController::salaryList(employee.id)).count(), 1);
    }

    // Nothing is confirmed here; only the values the payment offers for display are checked as the
    // entries change.
    void dialogState()
    {
        SalaryPayment p(employee);
        QCOMPARE(p.amountText(), QStringLiteral("250.00"));
        QCOMPARE(p.note(), QStringLiteral("Salary Payment"));
        // There is no balance to show until an amount has been entered, even though the amount
        // text already holds the salary.
        QVERIFY(!p.newBalance());
        p.setAmountText("300");
        // In cents: 25000 - 30000 = -5000. Paying more than the salary is shown as a negative
        // balance and not cut off at 0.
        QCOMPARE(p.newBalance()->cents(), -5000); // more than the salary
        p.setAmountText("abc");
        // Text that is no number counts as 0 for the balance, so the full 25000 remains. confirm()
        // still refuses such an amount.
        QCOMPARE(p.newBalance()->cents(), 25000);
        p.setMethod(SalaryPayment::kOnline, SalaryPayment::Bank{5, "Bank 5", "AC-5"});
        QVERIFY(p.bank());
        p.setMethod(SalaryPayment::kCash, SalaryPayment::Bank{5, "Bank 5", "AC-5"});
        QVERIFY(!p.bank()); // cash forgets the bank
        p.setMethod(SalaryPayment::kCheque, std::nullopt, std::nullopt);
        // With a cheque the note gives way to the cheque number, so note() no longer returns
        // "Salary Payment".
        QVERIFY(!p.noteShown());
        QCOMPARE(p.note(), QString()); // the cheque field's text, empty
    }

    void bookings_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("salary"); // payment_type|bank_info|notes|amount
        QTest::addColumn<double>("cash");
        QTest::addColumn<QString>("flow");   // out|cash_in_hand|description, empty: none
        QTest::addColumn<double>("account");
        QTest::addColumn<QString>("ledger"); // type|amount|balance|description, empty: none
        QTest::addColumn<QString>("journal"); // type|entity_type|entity_name|out, empty: none
        // bookings() enters 120.499, which is rounded to 120.5 before it is booked. The till falls
        // from 1000 to 879.5, and the bank account keeps its 400.
        QTest::newRow("cash") << "cash" << "cash||Salary Payment|120.5" << 879.5
                              << "120.5|879.5|Salary payment to Ali Raza" << 400.0 << "" << "";
        // The account falls from 400 to 279.5 and the till stays at 1000. bank_info takes the
        // account number, and the journal's entity_name ends with the note on a line of its own.
        QTest::newRow("online transfer")
            << "onlineTransfer" << "onlineTransfer|AC-5|Salary Payment|120.5" << 1000.0 << "" << 279.5
            << "salary_payment|120.5|279.5|Salary payment to Ali Raza"
            << "Salary Payment|Online Transfer|Salary payment to Ali Raza via Bank 5 (Account: AC-5) \nSalary Payment|120.5";
        // A cheque moves neither till nor account, and the three money tables stay empty.
        QTest::newRow("cheque") << "cheque" << "cheque||CHQ-77|120.5" << 1000.0 << "" << 400.0 << "" << "";
    }
    void bookings()
    {
        QFETCH(QString, method);
        // Looking up the controller here means it exists before the booking, so the spy can't miss
        // the signal.
        QSignalSpy told(Registry::find<EmployeeSalaryController>(), &EmployeeSalaryController::salariesChanged);
        SalaryPayment p = payment(employee, method, "120.499");
        const Result<QString> r = p.confirm();
        QVERIFY2(r.ok(), qPrintable(r.error()));
        QCOMPARE(r.value(), QStringLiteral("Salary payment processed successfully"));
        // Confirming again reports success, so a double click does no harm: the count below stays
        // at one row.
        QVERIFY(p.confirm().ok());
        QCOMPARE(count("employee_salaries"), 1); // a second confirm writes nothing
        // %g drops trailing zeros, which is why the expected text says 120.5 and not 120.50.
        // COALESCE turns a NULL bank_info into the empty field between the bars.
        QTEST(text("SELECT printf('%s|%s|%s|%g', payment_type, COALESCE(bank_info, ''), notes, amount) "
                   "FROM employee_salaries"),
              "salary");
        QCOMPARE(text("SELECT paid_on FROM employee_salaries"), Constants::dateformate());
        QCOMPARE(text("SELECT sync_status FROM employee_salaries"), QStringLiteral("pending"));
        QTEST(real("SELECT cash_in_hand FROM cash_in_hand"), "cash");
        QTEST(real("SELECT amount FROM bank_accounts WHERE id = 5"), "account");
        QFETCH(QString, flow);
        QCOMPARE(count("cash_flow"), flow.isEmpty() ? 0 : 1);
        if (!flow.isEmpty())
            QCOMPARE(text("SELECT printf('%g|%g|%s', cash_out, cash_in_hand, description) FROM cash_flow"), flow);
        QFETCH(QString, ledger);
        QCOMPARE(count("bank_ledger"), ledger.isEmpty() ? 0 : 1);
        if (!ledger.isEmpty())
            QCOMPARE(text("SELECT printf('%s|%g|%g|%s', lower(transaction_type), amount, balance, description) "
                          "FROM bank_ledger"),
                     ledger);
        QFETCH(QString, journal);
        QCOMPARE(count("transections"), journal.isEmpty() ? 0 : 1);
        if (!journal.isEmpty())
            QCOMPARE(text("SELECT printf('%s|%s|%s|%g', type, entity_type, entity_name, cash_out) FROM transections"),
                     journal);
        // The rows of one payment share its server_id.
        const QString sid = text("SELECT server_id FROM employee_salaries");
        QVERIFY(sid.contains("_local_"));
        // A table this method did not write adds no rows to the union, so one query serves all
        // three methods. The count is of rows whose server_id differs from the salary's.
        const QString others = "SELECT server_id FROM transections UNION ALL SELECT server_id FROM cash_flow "
                               "UNION ALL SELECT server_id FROM bank_ledger";
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM (" + others + ") WHERE server_id != ?", {sid}).toInt(), 0);
        // The signal may come after confirm() has returned, so the check waits for it.
        QTRY_VERIFY(!told.isEmpty()); // the screens read again
        QCOMPARE(ListWindow(EmployeeSalaryController::salaryList(employee.id)).count(), 1);
    }

    void refusalsWriteNothing_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("withBank");
        QTest::addColumn<QString>("why");
        QTest::newRow("empty") << "cash" << "" << true << "Please enter a valid amount";
        QTest::newRow("letters") << "cash" << "abc" << true << "Please enter a valid amount";
        // 1e300 is a valid number, so it gets past the check for letters and is stopped by the
        // size limit, with a message of its own.
        QTest::newRow("beyond the limit") << "cheque" << "1e300" << true
                                          << "\"1e300\" is beyond the largest number a field takes (999,999,999,999.99)";
        QTest::newRow("zero") << "cheque" << "0" << true << "Please enter a valid amount";
        QTest::newRow("negative") << "onlineTransfer" << "-5" << true << "Please enter a valid amount";
        // The amount is fine here, so the missing bank is the only reason left to refuse.
        QTest::newRow("online without a bank") << "onlineTransfer" << "10" << false << "Please select a bank account";
    }
    void refusalsWriteNothing()
    {
        QFETCH(QString, method);
        QFETCH(QString, amount);
        QFETCH(bool, withBank);
        // A snapshot of the books as text; comparing it again after confirm() shows a stray write
        // without naming each table.
        const QString before = books();
        SalaryPayment p = payment(employee, method, amount, withBank);
        const Result<QString> r = p.confirm();
        QVERIFY(!r.ok());
        QTEST(r.error(), "why");
        QCOMPARE(books(), before);
        QVERIFY(!p.booked());
    }

    // Each step failing in turn leaves nothing, says why, and the same entry books later.
    void failingStepRollsAllBack_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("kind");
        // The cases go through the tables each method writes: three for cash, four for an online
        // transfer, one for a cheque. A failure in a later step is the telling one, since the
        // steps before it have to be undone.
        QTest::newRow("cash: salary") << "cash" << "employee_salaries" << "INSERT";
        QTest::newRow("cash: till") << "cash" << "cash_in_hand" << "UPDATE";
        QTest::newRow("cash: cash book") << "cash" << "cash_flow" << "INSERT";
        QTest::newRow("online: salary") << "onlineTransfer" << "employee_salaries" << "INSERT";
        QTest::newRow("online: account") << "onlineTransfer" << "bank_accounts" << "UPDATE";
        QTest::newRow("online: bank ledger") << "onlineTransfer" << "bank_ledger" << "INSERT";
        QTest::newRow("online: journal") << "onlineTransfer" << "transections" << "INSERT";
        QTest::newRow("cheque: salary") << "cheque" << "employee_salaries" << "INSERT";
    }
    void failingStepRollsAllBack()
    {
        QFETCH(QString, method);
        QFETCH(QString, table);
        QFETCH(QString, kind);
        const QString before = books();
        SalaryPayment p = payment(employee, method, "100");
        // Makes the given kind of statement on this table fail by a trigger named fail_step, which
        // has to be dropped before the retry below.
        failOn(table, kind);
        const Result<QString> r = p.confirm();
        QVERIFY(!r.ok());
        // The message has to carry both the general wording and the cause from the database.
        QVERIFY2(r.error().startsWith("Failed to process payment: ") && r.error().contains("forced failure"),
                 qPrintable(r.error()));
        QCOMPARE(books(), before);
        QCOMPARE(ListWindow(EmployeeSalaryController::salaryList(employee.id)).count(), 0);
        sql::exec("DROP TRIGGER fail_step");
        // The same object is confirmed again: a failed attempt must not mark the payment as
        // booked, or this call would succeed without writing the row counted next.
        QVERIFY(p.confirm().ok()); // what the user entered is still there
        QCOMPARE(count("employee_salaries"), 1);
    }
};

DIRU_TEST_MAIN(TestSalaryPayment)
#include "tst_salarypayment.moc"
