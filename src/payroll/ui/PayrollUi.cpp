/*
 * Gives ScreenTable one factory each for the expenses and employees pages; a page is built when
 * its factory is called, not here.
 */
#include "payroll/ui/PayrollUi.h"

#include "payroll/ui/EmployeeScreen.h"
#include "payroll/ui/ExpensesScreen.h"
#include "widgets/ScreenTable.h"

namespace PayrollUi {

void registerScreens()
{
    ScreenTable::registerScreen(ScreenTable::Expenses, QStringLiteral("expenses"), [] { return new ExpensesScreen(); });
    ScreenTable::registerScreen(ScreenTable::Employees, QStringLiteral("employees"), [] { return new EmployeeScreen(); });
}

} // namespace PayrollUi
