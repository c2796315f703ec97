#pragma once
#include "banking/BankLedgerModel.h"
#include "core/Money.h"

// Which way a bank ledger row moved money. The writers store amounts with the
// sign they chose (a debit negative, a transfer in positive, a salary positive),
// so the screen, its totals and the report all read the direction here.
namespace BankLedgerFlow {

// True for money into the account.
bool isIn(const BankLedgerModel& row);
// The same rule as an SQL expression over a bank_ledger row (1 for money in).
QString isInSql();
// The amount without its sign.
Money magnitude(const BankLedgerModel& row);
// "+ 250.00" or "- 250.00".
QString signedText(const BankLedgerModel& row);

struct Totals {
    Money in;
    Money out;
};
// "SUM(...) AS cents_in, SUM(...) AS cents_out" for a SELECT over bank_ledger
// (the page's figures, read aside), and the totals read back from its row.
QString totalsSql();
Totals totalsOf(const QVariantMap& row);

} // namespace BankLedgerFlow
