#pragma once

class Vendaro;

// Brings the process up in its fixed order and returns the root window, shown;
// null, after saying so, when another running copy holds the database file.
namespace Startup {
Vendaro* run();
// Every controller the process looks up, each built at its first lookup
// (tests and benchmarks register the same set).
void registerOnDemand();
// The long-lived controllers, built in their start-up order (after registerOnDemand).
void registerControllers();
} // namespace Startup
