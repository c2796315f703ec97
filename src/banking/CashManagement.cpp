/*
 * Previews and books a deposit into the till or a withdrawal from it. The amount is typed without
 * a sign, and the deposit flag alone decides the direction. Saving checks the input and the
 * session before it fills a journal row and a cash-flow row, then posts both in one booking, so a
 * failure in either undoes the other. The balance returned is the one the cash posting reached,
 * not the previewed one.
 */
#include "banking/CashManagement.h"

#include "banking/AmountInput.h"
#include "banking/MoneyPostings.h"
#include "core/Booking.h"
#include "core/Constants.h"
#include "core/Log.h"
#include "core/Session.h"
#include "core/TimeUtil.h"
#include "core/WithReason.h"
#include "i18n/I18n.h"
#include "i18n/TooLong.h"

namespace CashManagement {

Money preview(Money current, const Movement& m)
{
    const Money amount = AmountInput::readOrZero(m.amountText);
    return m.deposit ? current + amount : current - amount;
}

Result<Money> save(const Movement& m)
{
    if (const QString why = AmountInput::refusal(m.amountText, tk("please_enter_valid_amount")); !why.isEmpty())
        return Failure{why};
    if (Outcome fits = TooLong::check({{tk("note_purpose"), m.note, TextBounds::description}}); !fits)
        return Failure{fits.error()};
    // Dereferenced below without a check, so the refusal above must already have returned for
    // every text that gives no positive amount.
    const auto amount = AmountInput::positive(m.amountText);
    if (!Session::instance().signedIn())
        return Failure{tk("failed_to_update_cash")};
    const qint64 branch = Session::instance().branchId();
    // One side is always 0: a deposit of 50 gives in 50 and out 0, a withdrawal of 50 gives in 0
    // and out 50.
    const double in = m.deposit ? amount->toDouble() : 0.0;
    const double out = m.deposit ? 0.0 : amount->toDouble();

    // The journal type is written in the interface language of the moment.
    TransactionModel journal;
    journal.type = tk(m.deposit ? "cash_deposit" : "cash_withdrawal");
    journal.entity_type = tk("cash_management");
    journal.entity_name = m.note.isEmpty() ? journal.type : m.note;
    journal.cash_in = in;
    journal.cash_out = out;
    journal.date = Constants::dateformate();
    journal.branchId = branch;

    CashFlowModel flow;
    flow.branchId = branch;
    // Without a note the cash book gets its own fallback wording, while the journal row repeats
    // its type.
    flow.description = !m.note.isEmpty() ? m.note : tk(m.deposit ? "opening_balance" : "closing_balance");
    flow.cash_in = in;
    flow.cash_out = out;
    flow.date = Constants::dateformate();
    flow.time = Constants::timeFormat();
    flow.updated_at = TimeUtil::nowLocalIso();

    Money balance;
    const Outcome booked = Booking::run([&]() -> Outcome {
        if (const Outcome j = MoneyPostings::journal(journal); !j)
            return j;
        // A withdrawal of 50 is posted as -50. The flow row's cash_in_hand is not set here because
        // the posting fills it with the balance after the change.
        const Result<Money> c = MoneyPostings::cash(m.deposit ? *amount : -*amount, flow);
        if (!c)
            return Failure{c.error()};
        balance = c.value();
        return {};
    });
    if (!booked) {
        dlog(QStringLiteral("❌ Cash management failed: ") + booked.error());
        // The user sees only the first line of the reason; the log above keeps all of it.
        return Failure{withReason(tk("failed_to_update_cash"), booked.error().section(QLatin1Char('\n'), 0, 0))};
    }
    return balance;
}

} // namespace CashManagement
