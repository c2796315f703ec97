/*
 * Turns one payment into a cash-flow, bank ledger or journal row and hands it to MoneyPostings.
 * Cash and bank pass the amount negated as the balance change while their row keeps it positive;
 * the journal passes only its row. Each row gets a fresh id, and shares the server id if the
 * caller gave one.
 */
#include "payroll/PayrollPostings.h"

#include "banking/MoneyPostings.h"
#include "core/Constants.h"
#include "core/Ids.h"
#include "core/TimeUtil.h"
#include "core/WithReason.h"

namespace PayrollPostings {
namespace {

// An empty error text counts as success, so a posting has to give each failure a text; the step's
// name is then joined to it.
Outcome step(const QString& name, const QString& error)
{
    if (error.isEmpty())
        return {};
    return Failure{withReason(name, error)};
}

} // namespace

Outcome cash(const Out& out, const QString& description)
{
    CashFlowModel flow;
    flow.id = UniqueIdGenerator::generate();
    flow.server_id = out.serverId.isEmpty() ? ServerIdGenerator::generate() : out.serverId;
    flow.branchId = out.branch;
    flow.description = description;
    flow.cash_out = out.amount.toDouble();
    flow.date = Constants::dateformate();
    flow.time = Constants::timeFormat();
    flow.updated_at = TimeUtil::nowLocalIso();
    // For an amount of 500 the balance change is -500 and the row's cash_out is 500.
    return step(QStringLiteral("Cash"), MoneyPostings::cash(-out.amount, flow).error());
}

Outcome bank(const Out& out, qint64 accountId, const QString& type, const QString& description)
{
    BankLedgerModel row;
    row.id = UniqueIdGenerator::generate();
    // Without a server id from the caller each posting makes its own, and the rows of one payment
    // then share none.
    row.server_id = out.serverId.isEmpty() ? ServerIdGenerator::generate() : out.serverId;
    row.branchId = out.branch;
    row.transaction_type = type;
    row.amount = out.amount.toDouble();
    row.description = description;
    row.transaction_date = Constants::dateformate();
    row.transaction_time = Constants::timeFormat();
    return step(QStringLiteral("Bank"), MoneyPostings::bank(accountId, -out.amount, row).error());
}

Outcome journal(const Out& out, const QString& type, const QString& entityType, const QString& entityName)
{
    TransactionModel j;
    j.id = UniqueIdGenerator::generate();
    j.type = type;
    j.entity_type = entityType;
    j.entity_name = entityName;
    j.cash_out = out.amount.toDouble();
    j.date = Constants::dateformate();
    j.branchId = out.branch;
    j.server_id = out.serverId.isEmpty() ? ServerIdGenerator::generate() : out.serverId;
    // No signed amount is passed here; the direction shows only in cash_out.
    return step(QStringLiteral("Journal"), MoneyPostings::journal(j).error());
}

} // namespace PayrollPostings
