/*
 * Checks a payment, receipt or transfer and books it as one unit. process asks refusal first,
 * draws the ids, then runs bookPayment or bookTransfer inside Booking::run; both stop at the first
 * failed step and hand that failure back to the booking. Account changes go through
 * MoneyPostings::bank, negative for money that leaves. A refusal found during the booking also
 * travels through the refused variable, so that process can tell it from a failed posting.
 */
#include "banking/BankBooking.h"

#include "banking/AmountInput.h"
#include "banking/BankController.h"
#include "banking/MoneyPostings.h"
#include "core/Booking.h"
#include "core/Constants.h"
#include "core/Ids.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "core/TimeUtil.h"
#include "i18n/TooLong.h"

namespace BankBooking {

namespace {

QString label(const BanksModel& b)
{
    // Gives "Main (0123)"; a missing name or number leaves its part empty, as in "Main ()".
    return b.bank_name.value_or(QString()) + QStringLiteral(" (") + b.account_no.value_or(QString()) + QLatin1Char(')');
}

Result<BanksModel> account(qint64 id)
{
    // A database error and a missing account give the same text; the controller's own reason is
    // not passed on.
    const Result<BanksModel> b = Registry::find<BankController>()->fetchBankById(id);
    if (!b)
        return Failure{QStringLiteral("Bank not found")};
    return b;
}

BankLedgerModel ledgerRow(const QString& type, Money amount, const QString& description)
{
    // The row's id is left to the caller, and its account and balance stay unset: the account goes
    // to MoneyPostings::bank as an argument.
    BankLedgerModel row;
    row.branchId = Session::instance().branchId();
    row.transaction_type = type;
    row.amount = amount.toDouble();
    row.description = description;
    row.transaction_date = Constants::dateformate();
    row.transaction_time = Constants::timeFormat();
    return row;
}

// A posting's outcome without its value.
template <class T>
Outcome posted(const Result<T>& r)
{
    if (!r)
        return Failure{r.error()};
    return {};
}

// Refused inside the booking: shown as it is, where a failed posting shows as
// "Transaction failed".
Outcome refuse(std::optional<QString>& refused, const QString& why)
{
    refused = why;
    return Failure{why};
}

// A payment (Debit) or receipt (Credit): the cash step, then the ledger row
// with the balance it leaves.
Outcome bookPayment(const Request& r, Money amount, qint64 ledgerId)
{
    // Till and account move in opposite directions. A debit of 200.00 posts +200.00 to the till
    // and then -200.00 to the account; a receipt swaps both signs.
    CashFlowModel flow;
    flow.branchId = Session::instance().branchId();
    flow.description = !r.chequeDetails.isEmpty() ? r.chequeDetails
                       : r.debit                  ? QStringLiteral("Cash Withdrawl From Bank")
                                                  : QStringLiteral("Cash Credit To Bank");
    // Both columns hold amounts without a sign; which one is filled tells the direction.
    flow.cash_in = r.debit ? amount.toDouble() : 0.0;
    flow.cash_out = r.debit ? 0.0 : amount.toDouble();
    flow.date = Constants::dateformate();
    flow.time = Constants::timeFormat();
    flow.updated_at = TimeUtil::nowLocalIso();
    if (const Outcome o = posted(MoneyPostings::cash(r.debit ? amount : -amount, flow)); !o)
        return o;

    // A cheque with the details "No 12" is described as "Cheque: ", a line break and "No 12".
    // Other methods get the cash heading.
    const QString head = r.method == kCheque ? QStringLiteral("Cheque: ") : QStringLiteral("Cash Transaction");
    BankLedgerModel row = ledgerRow(r.debit ? QStringLiteral("debit") : QStringLiteral("credit"),
                                    r.debit ? -amount : amount, head + QLatin1Char('\n') + r.chequeDetails);
    row.id = ledgerId;
    return posted(MoneyPostings::bank(r.accountId, r.debit ? -amount : amount, row));
}

struct TransferIds {
    qint64 out = 0;
    qint64 in = 0;
    QString serverId; // shared by the Out row and the journal row
};

Outcome bookTransfer(const Request& r, Money amount, const TransferIds& ids, std::optional<QString>& refused)
{
    // Both accounts are read before the first posting, so a missing one is refused with nothing
    // written yet.
    const Result<BanksModel> fromRead = account(r.accountId);
    if (!fromRead)
        return refuse(refused, fromRead.error());
    // refusal turns away a transfer without a target, so targetId holds a value here.
    const Result<BanksModel> toRead = account(*r.targetId);
    if (!toRead)
        return refuse(refused, toRead.error());
    const BanksModel& from = *fromRead;
    const BanksModel& to = *toRead;
    // The stored balance decides, not the one the dialog read at opening.
    if (Money::fromDouble(from.amount) < amount)
        return refuse(refused, QStringLiteral("Insufficient balance for transfer"));
    const QString note = QLatin1Char('\n') + r.chequeDetails;

    // The two rows carry the same amount with opposite signs, so a transfer of 300.00 is -300.00
    // here and +300.00 in the other account.
    BankLedgerModel out = ledgerRow(QStringLiteral("Bank Transfer Out"), -amount, QStringLiteral("To: ") + label(to) + note);
    out.id = ids.out;
    out.server_id = ids.serverId;
    if (const Outcome o = posted(MoneyPostings::bank(from.id, -amount, out)); !o)
        return o;
    BankLedgerModel in = ledgerRow(QStringLiteral("Bank Transfer In"), amount, QStringLiteral("From: ") + label(from) + note);
    in.id = ids.in;
    if (const Outcome o = posted(MoneyPostings::bank(to.id, amount, in)); !o)
        return o;

    // One journal row stands for both sides, with the amount entered once as cash_in. The till is
    // not touched, so there is no cash posting.
    TransactionModel journal;
    journal.type = QStringLiteral("Bank To Bank");
    journal.entity_type = QStringLiteral("Bank Transfer");
    journal.entity_name = QStringLiteral("Online Transfer To ") + label(to) + QStringLiteral("   From: ") + label(from) + note;
    journal.cash_in = amount.toDouble();
    journal.date = Constants::dateformate();
    journal.branchId = Session::instance().branchId();
    journal.server_id = ids.serverId;
    return MoneyPostings::journal(journal);
}

bool isTransfer(const Request& r)
{
    return r.method == kTransfer;
}

} // namespace

QString refusal(const Request& r)
{
    // Must stay ahead of the balance check below, which dereferences positive and relies on the
    // amount having passed here.
    if (const QString why = AmountInput::refusal(r.amountText, QStringLiteral("Please enter a valid amount")); !why.isEmpty())
        return why;
    if (isTransfer(r) && !r.targetId)
        return QStringLiteral("Please select a bank to transfer to");
    if (Outcome fits = TooLong::check({{QStringLiteral("Cheque Details"), r.chequeDetails, TextBounds::description}}); !fits)
        return fits.error();
    // Read for payments too, since they also need an existing account.
    const auto from = Registry::find<BankController>()->fetchBankById(r.accountId);
    if (!from)
        return QStringLiteral("Bank not found");
    if (!isTransfer(r))
        return {};
    // Only a transfer gets this far. A balance equal to the amount passes: 500.00 can be sent from
    // an account holding 500.00.
    if (Money::fromDouble(from->amount) < *AmountInput::positive(r.amountText))
        return QStringLiteral("Insufficient balance for transfer");
    return {};
}

Result<QString> process(const Request& r)
{
    if (const QString why = refusal(r); !why.isEmpty())
        return Failure{why};
    // The rows take their branch from the session, so nothing is booked without a user.
    if (!Session::instance().signedIn())
        return Failure{QStringLiteral("Transaction failed: no signed-in user")};
    const Money amount = *AmountInput::positive(r.amountText);
    const bool transfer = isTransfer(r);

    TransferIds ids;
    // The out id also serves as the ledger row's id for a payment or receipt; the other two ids
    // are used by transfers only.
    ids.out = UniqueIdGenerator::generate();
    ids.in = UniqueIdGenerator::generate();
    ids.serverId = ServerIdGenerator::generate();
    if (transfer)
        dlog(QStringLiteral("🆔 GUARANTEED Unique IDs - Out: ") + QString::number(ids.out) + QStringLiteral(", In: ")
             + QString::number(ids.in));

    std::optional<QString> refused;
    const Outcome booked = Booking::run(
        [&] { return transfer ? bookTransfer(r, amount, ids, refused) : bookPayment(r, amount, ids.out); });
    // Must come before the test of booked: a refusal fails the booking as well and would otherwise
    // be shown with the "Transaction failed" prefix.
    if (refused)
        return Failure{*refused};
    if (!booked) {
        // Rolled back whole; the dialog keeps what was typed for another try.
        dlog(QStringLiteral("Transaction Error: ") + booked.error());
        // The dialog gets the first line of the reason; the log above has all of it.
        return Failure{QStringLiteral("Transaction failed: ") + booked.error().section(QLatin1Char('\n'), 0, 0)};
    }
    dlog(transfer ? QStringLiteral("✅ Transfer Completed with 100% ID Guarantee")
                  : QStringLiteral("💳 Payment Processed with Unique ID: ") + QString::number(ids.out));
    return transfer ? QStringLiteral("Transfer completed") : QStringLiteral("Transaction completed");
}

Money preview(Money balance, const Request& r)
{
    // Text that is no number counts as zero and leaves the balance as it is. From 1000.00, an
    // amount of 200.00 previews 800.00 for a debit or a transfer, whatever its debit flag, and
    // 1200.00 for a receipt.
    const Money amount = AmountInput::readOrZero(r.amountText);
    return isTransfer(r) || r.debit ? balance - amount : balance + amount;
}

} // namespace BankBooking
