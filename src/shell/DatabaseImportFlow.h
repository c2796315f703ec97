#pragma once

class QWidget;

// Replaces the live database file with one the user chooses, keeping a
// ".backup" copy; offered by the login page and the settings page.
namespace DatabaseImportFlow {
void run(QWidget* context);
}
