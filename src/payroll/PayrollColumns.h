#pragma once
#include "payroll/EmployeeModel.h"
#include "payroll/EmployeeSalaryModel.h"
#include "payroll/ExpenditureModel.h"
#include "sync/EntityColumns.h"

// The payroll tables as their sync sees them, and their push listeners. A
// download's id is the server's, or a new local one (PayrollSync::localId).
namespace PayrollColumns {

const EntityColumns<ExpenditureModel>& expenses();
const EntityColumns<EmployeeModel>& employees();
const EntityColumns<EmployeeSalaryModel>& salaries();

PushListenerConfig expensesPush();
PushListenerConfig employeesPush();
PushListenerConfig salariesPush();

} // namespace PayrollColumns
