#pragma once

// The shell's own named pages (see Navigation::Route): the dashboard, which
// replaces the login page after sign-in, and the language picker (a dialog
// over the page that asks).
namespace Routes {
void registerPages();
} // namespace Routes
