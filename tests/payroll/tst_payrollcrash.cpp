/*
 * Checks that a booking is stored whole or not at all when its process dies in the middle.
 * killedWhileBooking prepares the books, then five times has KilledChild run childBooksForever in
 * a process of its own, kill it, and inspects the database left behind. The database is not reset
 * between rounds, so the bookings add up and the checks work on totals.
 */
#include "KilledChild.h"
#include "PayrollFixtures.h"

#include "payroll/ExpenseEntry.h"
#include "payroll/SalaryPayment.h"

#include <QRandomGenerator>

using namespace payroll;

// A process paying salaries and recording expenses in a loop, killed at random
// moments: after each kill the file holds whole payments and expenses only.
class TestPayrollCrash : public QObject {
    Q_OBJECT

    static constexpr double kOpening = 1000000;

    static void checkWholeBookings()
    {
        QCOMPARE(text("PRAGMA integrity_check"), QStringLiteral("ok"));
        // Finds salaries that do not have exactly one row with their server_id in table %2, so a
        // missing ledger row and a doubled one both count as faults.
        const QString salaries = "employee_salaries s WHERE payment_type = '%1' AND (SELECT COUNT(*) FROM %2 x "
                                 "WHERE x.server_id = s.server_id) != 1";
        QCOMPARE(count(salaries.arg("cash", "cash_flow")), 0);
        QCOMPARE(count(salaries.arg("onlineTransfer", "bank_ledger")), 0);
        QCOMPARE(count(salaries.arg("onlineTransfer", "transections")), 0);
        QCOMPARE(count("cash_flow"), count("employee_salaries WHERE payment_type = 'cash'") + count("tbl_expenditure"));
        QCOMPARE(count("transections WHERE type = 'expense'"), count("tbl_expenditure"));
        // The 10 and 5 must match the amounts the child books. Three cash salaries and two
        // expenses leave 1000000 - 30 - 10 = 999960.
        QCOMPARE(real("SELECT cash_in_hand FROM cash_in_hand"),
                 kOpening - 10 * count("employee_salaries WHERE payment_type = 'cash'") - 5 * count("tbl_expenditure"));
        QCOMPARE(real("SELECT amount FROM bank_accounts WHERE id = 5"),
                 kOpening - 10 * count("employee_salaries WHERE payment_type = 'onlineTransfer'"));
    }

private slots:
    void killedWhileBooking()
    {
        if (KilledChild::isChild())
            QSKIP("the parent's test");
        TestEnv::freshDatabase();
        fixtures::signIn();
        standardBooks();
        // checkWholeBookings counts down from kOpening, so both balances must be set before the
        // first child starts.
        sql::exec("UPDATE cash_in_hand SET cash_in_hand = ?", {kOpening});
        sql::exec("UPDATE bank_accounts SET amount = ?", {kOpening});
        int booked = 0;
        for (int round = 0; round < 5; ++round) {
            QVERIFY(KilledChild::killAtMarker(QStringLiteral("childBooksForever"),
                                              QRandomGenerator::global()->bounded(20, 400)));
            checkWholeBookings();
            // Without new salaries the round would only have checked the previous state again.
            QVERIFY(count("employee_salaries") > booked);
            booked = count("employee_salaries");
        }
        QVERIFY(count("tbl_expenditure") > 0);
    }

    // Runs only in the child of killedWhileBooking.
    void childBooksForever()
    {
        // The loop below has no end, so in the parent this test would never return.
        if (!KilledChild::isChild())
            QSKIP("runs in the child process only");
        KilledChild::open();
        fixtures::signIn();
        EmployeeModel e;
        e.id = 11;
        e.name = "Ali Raza";
        e.salary = 10;
        for (int i = 0;; ++i) {
            // The remainder of i picks the booking: 0 a cash salary, 1 an online one, 2 an
            // expense, then over again.
            if (i % 3 == 2) {
                ExpenseEntry x;
                x.type = "Tea";
                x.amountText = "5";
                const auto r = x.record();
                QVERIFY2(r.ok(), qPrintable(r.error()));
            } else {
                SalaryPayment p(e);
                p.setAmountText("10");
                if (i % 3 == 1)
                    p.setMethod(SalaryPayment::kOnline, SalaryPayment::Bank{5, "Bank 5", "AC-5"});
                const auto r = p.confirm();
                QVERIFY2(r.ok(), qPrintable(r.error()));
            }
            // Marked after the first salary is confirmed, so a kill that waits for the marker
            // finds at least one new salary stored.
            if (i == 0)
                KilledChild::mark();
        }
    }
};

DIRU_TEST_MAIN(TestPayrollCrash)
#include "tst_payrollcrash.moc"
