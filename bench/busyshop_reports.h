// The busy shop's reports: the cash book and the journal whole, the long
// customer ledger, one bank's ledger and the whole product ledger, each
// written as its Print button writes it, in a process of its own started at the dashboard.
#pragma once
#include <QString>

namespace BusyShopReports {

// The child's work (argument "--reports <dir>"): prints one line per report,
// "<longest hold ms> <ms to done> <plain read ms> <peak resident kB> <pages>".
int child();
// Runs the child on the shop in dir and prints its rows of figures.
void printRows(const QString& dir);

} // namespace BusyShopReports
