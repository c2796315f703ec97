#pragma once

// The payroll area's pages on the dashboard.
namespace PayrollUi {
void registerScreens();
} // namespace PayrollUi
