#pragma once
#include "core/Money.h"

// What the parties owe now, summed in SQL over their stored balances (parties
// marked deleted are gone and count nowhere).
namespace PartyTotals {

// What the customers owe the shop; an advance a customer left lowers it.
Money owedByCustomers();
// What the shop owes its suppliers.
Money owedToSuppliers();

} // namespace PartyTotals
