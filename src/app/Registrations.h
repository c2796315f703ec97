#pragma once

// Every area's named pages, dashboard screens, home page cards and the hooks
// the shell calls: the one place that names all domains. Start-up runs it
// before the first page; test fixtures run it too. It registers once; later
// calls do nothing.
namespace Registrations {
void registerAll();
} // namespace Registrations
