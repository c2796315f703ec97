#pragma once

// The purchase screens and the purchases card of the home page.
namespace PurchasesUi {
void registerScreens();
} // namespace PurchasesUi
