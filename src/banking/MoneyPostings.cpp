#include "banking/MoneyPostings.h"

#include "banking/BankController.h"
#include "banking/BankLedgerController.h"
#include "banking/CashFlowController.h"
#include "banking/CashInHandController.h"
#include "banking/TransactionController.h"
#include "core/Booking.h"
#include "core/Registry.h"

namespace MoneyPostings {

namespace {

// Runs the posting as one booking (a savepoint inside the caller's); the
// balance it reached, or why it failed.
Result<double> inBooking(const std::function<std::optional<double>(QString&)>& body)
{
    std::optional<double> balance;
    QString why;
    if (!Booking::run(
            [&](QString& error) {
                balance = body(error);
                return balance.has_value();
            },
            &why))
        return Failure{why};
    return *balance;
}

} // namespace

Result<double> cash(double delta, const std::optional<CashFlowModel>& row)
{
    return inBooking([&](QString& error) -> std::optional<double> {
        const auto balance = Registry::findOrPut<CashInHandController>()->updateCashInHand(delta, &error);
        if (!balance || !row)
            return balance;
        CashFlowModel flow = *row;
        flow.cash_in_hand = *balance;
        if (!Registry::findOrPut<CashFlowController>()->addCashFlow(flow, &error))
            return std::nullopt;
        return balance;
    });
}

Result<double> bank(qint64 accountId, double delta, const BankLedgerModel& row)
{
    return inBooking([&](QString& error) -> std::optional<double> {
        const auto balance = Registry::findOrPut<BankController>()->changeBankBalanceById(accountId, delta, &error);
        if (!balance)
            return balance;
        BankLedgerModel ledger = row;
        ledger.bank_account_id = accountId;
        ledger.balance = *balance;
        if (!Registry::findOrPut<BankLedgerController>()->addLedger(ledger, &error))
            return std::nullopt;
        return balance;
    });
}

Outcome journal(const TransactionModel& row)
{
    const Result<double> r = inBooking([&](QString& error) -> std::optional<double> {
        if (!Registry::findOrPut<TransactionController>()->addTransection(row, &error))
            return std::nullopt;
        return 0.0;
    });
    if (!r)
        return Failure{r.error()};
    return Outcome::success();
}

} // namespace MoneyPostings
