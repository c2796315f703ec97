#pragma once

class Vendaro;

// Brings the process up in its fixed order and returns the root window, shown.
namespace Startup {
Vendaro* run();
// The long-lived controllers, in their registration order.
void registerControllers();
} // namespace Startup
