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

Posted inBooking(const std::function<bool(Posted&, QString&)>& body)
{
    Posted p;
    QString why;
    if (!Booking::run([&](QString& error) { return body(p, error); }, &why)) {
        p.balance.reset();
        p.error = why;
    }
    return p;
}

} // namespace

Posted cash(double delta, const std::optional<CashFlowModel>& row)
{
    return inBooking([&](Posted& p, QString& error) {
        p.balance = Registry::findOrPut<CashInHandController>()->updateCashInHand(delta, &error);
        if (!p.balance)
            return false;
        if (!row)
            return true;
        CashFlowModel flow = *row;
        flow.cash_in_hand = *p.balance;
        return Registry::findOrPut<CashFlowController>()->addCashFlow(flow, &error);
    });
}

Posted bank(qint64 accountId, double delta, const BankLedgerModel& row)
{
    return inBooking([&](Posted& p, QString& error) {
        p.balance = Registry::findOrPut<BankController>()->changeBankBalanceById(accountId, delta, &error);
        if (!p.balance)
            return false;
        BankLedgerModel ledger = row;
        ledger.bank_account_id = accountId;
        ledger.balance = *p.balance;
        return Registry::findOrPut<BankLedgerController>()->addLedger(ledger, &error);
    });
}

Posted journal(const TransactionModel& row)
{
    return inBooking([&](Posted&, QString& error) {
        return Registry::findOrPut<TransactionController>()->addTransection(row, &error);
    });
}

} // namespace MoneyPostings
