#pragma once
#include "parties/ui/PartyDisplay.h"

// The customers and suppliers pages in the dashboard's table, and the way to a
// party's ledger page.
namespace PartiesUi {
void registerScreens();
// Shows the party's ledger page over the current one.
void openLedger(PartyDisplay::Kind kind, qint64 id, const QString& name);
} // namespace PartiesUi
