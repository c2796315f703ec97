#pragma once

// Puts the profit card, the sales chart and the sales summary card into their
// places on the home page.
namespace SalesHomeCards {
void registerCards();
}
