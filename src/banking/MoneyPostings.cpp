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
// limit is refused. The controllers keep the REAL columns' doubles; the
// balance they return is read back as Money here, once.
Result<Money> inBooking(Money delta, const std::function<Result<double>()>& body)
{
    Money balance;
    const Outcome booked = Booking::run([&]() -> Outcome {
        if (const QString why = NumberInput::refusal(delta); !why.isEmpty())
            return Failure{why};
        const Result<double> r = body();
        if (!r)
            return Failure{r.error()};
        balance = Money::fromDouble(*r);
        if (const QString why = NumberInput::refusal(balance, QStringLiteral("Balance")); !why.isEmpty())
            return Failure{why};
        return {};
    });
    if (!booked)
        return Failure{booked.error()};
    return balance;
}

} // namespace

Result<Money> cash(Money delta, const std::optional<CashFlowModel>& row)
{
    return inBooking(delta, [&]() -> Result<double> {
        const Result<double> balance = Registry::find<CashInHandController>()->updateCashInHand(delta.toDouble());
        if (!balance || !row)
            return balance;
        CashFlowModel flow = *row;
        flow.cash_in_hand = *balance;
        if (const Outcome added = Registry::find<CashFlowController>()->addCashFlow(flow); !added)
            return Failure{added.error()};
        return balance;
    });
}

Result<Money> bank(qint64 accountId, Money delta, const BankLedgerModel& row)
{
    return inBooking(delta, [&]() -> Result<double> {
        const Result<double> balance =
            Registry::find<BankController>()->changeBankBalanceById(accountId, delta.toDouble());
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
