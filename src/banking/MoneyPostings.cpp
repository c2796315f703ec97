#include "banking/MoneyPostings.h"

#include "banking/BankController.h"
#include "banking/BankLedgerController.h"
#include "banking/CashFlowController.h"
#include "banking/CashInHandController.h"
#include "banking/TransactionController.h"
#include "core/Booking.h"
#include "core/NumberInput.h"
#include "core/Registry.h"

namespace MoneyPostings {

namespace {

// Runs the posting as one booking (a savepoint inside the caller's); the
// balance it reached, or why it failed. An amount or a balance beyond the
// limit is refused.
Result<double> inBooking(double delta, const std::function<Result<double>()>& body)
{
    double balance = 0.0;
    const Outcome booked = Booking::run([&]() -> Outcome {
        if (const QString why = NumberInput::refusal(Money::fromDouble(delta)); !why.isEmpty())
            return Failure{why};
        const Result<double> r = body();
        if (!r)
            return Failure{r.error()};
        if (const QString why = NumberInput::refusal(Money::fromDouble(*r), QStringLiteral("Balance")); !why.isEmpty())
            return Failure{why};
        balance = r.value();
        return {};
    });
    if (!booked)
        return Failure{booked.error()};
    return balance;
}

} // namespace

Result<double> cash(double delta, const std::optional<CashFlowModel>& row)
{
    return inBooking(delta, [&]() -> Result<double> {
        const Result<double> balance = Registry::find<CashInHandController>()->updateCashInHand(delta);
        if (!balance || !row)
            return balance;
        CashFlowModel flow = *row;
        flow.cash_in_hand = *balance;
        if (const Outcome added = Registry::find<CashFlowController>()->addCashFlow(flow); !added)
            return Failure{added.error()};
        return balance;
    });
}

Result<double> bank(qint64 accountId, double delta, const BankLedgerModel& row)
{
    return inBooking(delta, [&]() -> Result<double> {
        const Result<double> balance = Registry::find<BankController>()->changeBankBalanceById(accountId, delta);
        if (!balance)
            return balance;
        BankLedgerModel ledger = row;
        ledger.bank_account_id = accountId;
        ledger.balance = *balance;
        if (const Outcome added = Registry::find<BankLedgerController>()->addLedger(ledger); !added)
            return Failure{added.error()};
        return balance;
    });
}

Outcome journal(const TransactionModel& row)
{
    return Booking::run([&] { return Registry::find<TransactionController>()->addTransection(row); });
}

} // namespace MoneyPostings
