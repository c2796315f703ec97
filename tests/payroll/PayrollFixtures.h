/*
 * Sets the starting balances for booking tests and reads the database back in forms that are easy
 * to compare. A test seeds the books, takes the one-line snapshot, may install a trigger that
 * makes one table refuse a write, and compares a second snapshot once the booking has failed. The
 * helpers keep no state of their own: what they share is the database behind the sql functions.
 */
#pragma once
// The books the payroll bookings start from: the till holds 1000, account 5 holds 400.
#include "../banking/MoneyFixtures.h"

#include "core/Sql.h"
#include "payroll/EmployeeModel.h"

namespace payroll {

using money::count;

inline EmployeeModel standardBooks()
{
    money::setCash(1000);
    money::addAccount(5, 400);
    EmployeeModel e;
    e.id = 11;
    e.name = QStringLiteral("Ali Raza");
    e.cnic = QStringLiteral("35202");
    e.contact = QStringLiteral("0300-1");
    e.designation = QStringLiteral("Clerk");
    e.salary = 250;
    e.branchId = 7;
    e.joiningDate = QStringLiteral("01-05-2026");
    sql::exec("INSERT INTO employees (id, server_id, name, salary, branchId, status) VALUES (?, 'e-11', ?, ?, 7, 1)",
              {e.id, e.name, e.salary});
    return e;
}

inline QString text(const QString& statement)
{
    return sql::scalar(statement).toString();
}

inline double real(const QString& statement)
{
    return sql::scalar(statement).toDouble();
}

// Rows and balances a booking touches, to compare before and after a failure.
inline QString books()
{
    return text("SELECT printf('%d|%d|%d|%d|%d|%d|%g|%g', (SELECT COUNT(*) FROM employee_salaries), "
                "(SELECT COUNT(*) FROM tbl_expenditure), (SELECT COUNT(*) FROM cash_flow), "
                "(SELECT COUNT(*) FROM bank_ledger), (SELECT COUNT(*) FROM transections), "
                "(SELECT COUNT(*) FROM tbl_expenses), (SELECT cash_in_hand FROM cash_in_hand), "
                "(SELECT amount FROM bank_accounts WHERE id = 5))");
}

inline void failOn(const QString& table, const QString& kind = QStringLiteral("INSERT"))
{
    // The trigger aborts the statement before a row changes. It fires per row, so an UPDATE that
    // matches no row still passes. The fixed name allows one at a time: drop fail_step before the
    // next call.
    sql::exec(QStringLiteral("CREATE TEMP TRIGGER fail_step BEFORE ") + kind + QStringLiteral(" ON main.") + table
              + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'forced failure'); END"));
}

} // namespace payroll
