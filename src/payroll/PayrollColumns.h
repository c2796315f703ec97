#pragma once
#include "payroll/EmployeeModel.h"
#include "payroll/EmployeeSalaryModel.h"
#include "payroll/ExpenditureModel.h"
#include "payroll/ExpensesTypeModel.h"
#include "sync/SyncTable.h"

// The payroll tables as their sync sees them, and their push listeners. A
// download's id is the server's, or a new local one (PayrollSync::localId).
namespace PayrollColumns {

const EntityColumns<ExpenditureModel>& expenses();
const EntityColumns<EmployeeModel>& employees();
const EntityColumns<EmployeeSalaryModel>& salaries();
const EntityColumns<ExpensesTypeModel>& expenseTypes();

// The tables' descriptions, their plans made from them.
const SyncTable& expensesTable();
const SyncTable& employeesTable();
const SyncTable& salariesTable();
const SyncTable& expenseTypesTable();

PushListenerConfig expensesPush();
PushListenerConfig employeesPush();
PushListenerConfig salariesPush();

} // namespace PayrollColumns
