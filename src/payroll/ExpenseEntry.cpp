/*
 * Checks what the expense form holds and records it as one booking, and also refills the form from
 * a stored expense. record runs refusal first and relies on it for a usable amount and, for a bank
 * payment, a chosen account. It then posts the money, the journal row and the expense row in that
 * order. paymentText and fromExpense are two halves of one text format, so a change to one needs
 * the other.
 */
#include "payroll/ExpenseEntry.h"

#include "banking/AmountInput.h"
#include "banking/BanksModel.h"
#include "core/Booking.h"
#include "core/Constants.h"
#include "core/Ids.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "core/WithReason.h"
#include "i18n/TooLong.h"
#include "payroll/ExpenditureController.h"
#include "payroll/PayrollPostings.h"

#include <QStringList>

// A missing name or number becomes empty text, so paymentText can join them without further
// checks.
ExpenseEntry::Account ExpenseEntry::accountOf(const BanksModel& bank)
{
    return {bank.id, bank.bank_name.value_or(QString()), bank.account_no.value_or(QString())};
}

ExpenseEntry ExpenseEntry::fromExpense(const ExpenditureModel& expense, const QList<BanksModel>& banks)
{
    ExpenseEntry e;
    e.type = expense.type.value_or(QString());
    // Fifteen digits bring back the entered decimals without binary noise. A whole amount gets a
    // decimal part, so 1500 shows as "1500.0" while 12.5 stays "12.5"; exponent notation is left
    // alone.
    e.amountText = QString::number(expense.amount, 'g', 15);
    if (!e.amountText.contains(QLatin1Char('.')) && !e.amountText.contains(QLatin1Char('e')))
        e.amountText += QStringLiteral(".0");
    e.givenBy = expense.givenBy;
    e.details = expense.details.value_or(QString());
    const QString payment = expense.bank.value_or(QString());
    // Cheque is tested before cash because a note can contain the other word: "Cheque: Cash for
    // fuel" must stay a cheque.
    if (payment.contains(QStringLiteral("Cheque"))) {
        e.method = kCheque;
        QString note = payment;
        const qsizetype at = note.indexOf(QStringLiteral("Cheque: "));
        // Eight is the length of "Cheque: " with its space, so "Cheque: 1234" leaves "1234" as the
        // note.
        if (at >= 0)
            note.remove(at, 8);
        e.chequeNote = note;
    } else if (!expense.bank || payment.contains(QStringLiteral("Cash"))) {
        e.method = kCash;
    } else {
        e.method = kBank;
        // The first bank whose number occurs in the text is taken. With no match the account stays
        // unset, and refusal then asks for one.
        for (const BanksModel& b : banks)
            if (payment.contains(b.account_no.value_or(QString()))) {
                e.account = accountOf(b);
                break;
            }
    }
    return e;
}

// The bank form needs an account; without one the text falls through to "Cash", which record
// avoids by refusing that state first.
QString ExpenseEntry::paymentText() const
{
    if (method == kBank && account)
        return account->name + QStringLiteral(" (") + account->accountNo + QLatin1Char(')');
    if (method == kCheque)
        return QStringLiteral("Cheque: ") + chequeNote.value_or(QString());
    return QStringLiteral("Cash");
}

// Checks run from the required choices to the text lengths, and the first message wins. An empty
// result is what record takes as permission to go on.
QString ExpenseEntry::refusal() const
{
    if (type.isEmpty())
        return QStringLiteral("Please select an expense type");
    if (const QString why = AmountInput::refusal(amountText, QStringLiteral("Please enter a valid amount")); !why.isEmpty())
        return why;
    if (method == kBank && !account)
        return QStringLiteral("Please select a bank account");
    // The cheque note counts only while cheque is the method, so a long note left over from an
    // earlier choice doesn't block a cash or bank expense.
    return TooLong::check({{QStringLiteral("Given By"), givenBy},
                           {QStringLiteral("Details"), details, TextBounds::description},
                           {QStringLiteral("Cheque Number/Note"), method == kCheque ? chequeNote.value_or(QString()) : QString(),
                            TextBounds::description}})
        .error();
}

Result<ExpenditureModel> ExpenseEntry::record() const
{
    if (const QString why = refusal(); !why.isEmpty())
        return Failure{why};
    const QString failed = QStringLiteral("Failed to add expense: ");
    if (!Session::instance().signedIn())
        return Failure{failed + QStringLiteral("no signed-in user")};

    // The amount and branch set here are shared by the postings and the expense row, so they can't
    // differ. Reading the amount without a check relies on refusal having accepted the text.
    PayrollPostings::Out out;
    out.amount = *AmountInput::positive(amountText); // rounded to cents once, here
    out.branch = Session::instance().branchId();

    QStringList lines{type};
    if (!givenBy.isEmpty())
        lines << QStringLiteral("Given by ") + givenBy;
    if (!details.isEmpty())
        lines << details;
    // Taken before the payment line is added, so the bank ledger row leaves that line out while
    // the journal has it. Type "Fuel" with details "Van" gives the ledger those two lines, and the
    // journal a third such as "via Cash".
    const QString ledgerText = lines.join(QLatin1Char('\n'));
    if (method == kBank)
        lines << QStringLiteral("via Bank Account: ") + account->accountNo;
    else
        lines << (method == kCash ? QStringLiteral("via Cash") : QStringLiteral("via Cheque"));

    ExpenditureModel expense;
    // Both ids are set before the booking, so insertExpenditure keeps them and the returned
    // expense names the stored row.
    expense.id = UniqueIdGenerator::generate();
    expense.expense = type;
    expense.amount = out.amount.toDouble();
    expense.date = Constants::dateformate();
    expense.time = Constants::timeFormat();
    expense.givenBy = givenBy;
    expense.details = details;
    expense.type = type;
    expense.bank = paymentText();
    expense.branchId = out.branch;
    expense.serverId = ServerIdGenerator::generate();

    // A step that fails returns its error at once and the later steps don't run. A cheque passes
    // both money branches and starts at the journal.
    const Outcome booked = Booking::run([&]() -> Outcome {
        if (method == kCash) {
            if (Outcome o = PayrollPostings::cash(out, type + QStringLiteral(" Payment")); !o)
                return o;
        } else if (method == kBank) {
            if (Outcome o = PayrollPostings::bank(out, account->id, QStringLiteral("Expense Transaction"), ledgerText); !o)
                return o;
        }
        if (Outcome o = PayrollPostings::journal(out, QStringLiteral("expense"), QStringLiteral("expense"),
                                                 lines.join(QLatin1Char('\n')));
            !o)
            return o;
        // Comes last, so the expense row is written after its postings have succeeded.
        return Registry::find<ExpenditureController>()->insertExpenditure(expense);
    });
    // The log gets the whole error, while the user's message carries just its first line.
    if (!booked) {
        dlog(QStringLiteral("❌ Error adding expense: ") + booked.error());
        return Failure{withReason(failed, booked.error().section(QLatin1Char('\n'), 0, 0))};
    }
    return expense;
}
