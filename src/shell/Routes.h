#pragma once

class QWidget;

// The pages that replace the whole window: the login page (first page, and
// where logout returns) and the dashboard shell.
namespace Routes {
QWidget* makeLoginScreen();
QWidget* makeDashboardScreen();
} // namespace Routes
