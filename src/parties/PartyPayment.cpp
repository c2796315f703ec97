/*
 * Takes one payment to or from a customer or supplier from dialog input to stored rows. The
 * setters keep the input and a projected balance worked out from the party as it was loaded;
 * confirm checks the input first, then copies it into one Posting that the helpers share. Inside a
 * single booking the party's balance and ledger row go first and the cash or bank rows follow, and
 * the first step that fails ends the booking with its reason. Direction is decided once as
 * moneyIn, which sets each sign and column from there on.
 */
#include "parties/PartyPayment.h"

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
#include "core/WithReason.h"
#include "i18n/I18n.h"
#include "parties/CustomerController.h"
#include "parties/PartyPostings.h"
#include "parties/SupplierController.h"

namespace {

const QString kFailed = QStringLiteral("Failed to process payment");

// What the rows of one payment have in common. The amount does not show the direction: the posting
// helpers take moneyIn beside it and negate where money goes out.
struct Posting {
    QString serverId;
    qint64 branch = 0;
    Money amount;
    bool isDefault = true;
    QString description;
};

// A posting's failure, named by its step; the booking stops at the first.
Outcome step(const QString& name, const QString& error)
{
    // An empty error text counts as success, so callers pass a posting's error() straight in
    // without testing the result first.
    if (!error.isEmpty())
        return Failure{withReason(name, error)};
    return {};
}

TransactionModel journalRow(const Posting& p, const QString& type, const QString& entityType, const QString& entityName,
                            bool moneyIn)
{
    TransactionModel j;
    j.id = UniqueIdGenerator::generate();
    j.type = type;
    j.entity_type = entityType;
    j.entity_name = entityName;
    (moneyIn ? j.cash_in : j.cash_out) = p.amount.toDouble();
    j.date = Constants::dateformate();
    j.branchId = p.branch;
    j.server_id = p.serverId;
    return j;
}

// The till moves by the amount; the cash-flow and journal rows record it.
Outcome bookCash(const Posting& p, bool moneyIn, const QString& journalType)
{
    CashFlowModel flow;
    flow.id = UniqueIdGenerator::generate();
    flow.server_id = p.serverId;
    flow.branchId = p.branch;
    flow.description = p.description;
    (moneyIn ? flow.cash_in : flow.cash_out) = p.amount.toDouble();
    flow.date = Constants::dateformate();
    flow.time = Constants::timeFormat();
    flow.updated_at = TimeUtil::nowLocalIso();
    // Only the till's change is signed. The cash-flow and journal rows hold the plain amount in
    // either cash_in or cash_out, so 200 paid out is -200 here and cash_out 200 there.
    const Money signedAmount = moneyIn ? p.amount : -p.amount;
    const Result<Money> cash = MoneyPostings::cash(signedAmount, flow);
    if (const Outcome o = step(QStringLiteral("Cash payment processing failed"), cash.error()); !o)
        return o;
    return step(QStringLiteral("Journal"),
                MoneyPostings::journal(journalRow(p, journalType, QStringLiteral("Cash"), p.description, moneyIn)).error());
}

Outcome bookBank(const Posting& p, const BanksModel& bank, bool moneyIn, const QString& journalType,
                 const QString& journalText, const QString& ledgerText)
{
    // The journal row is written before the bank moves; if the bank posting then fails, its error
    // has to reach the booking so that the journal row is undone too.
    const Outcome journal = step(
        QStringLiteral("Journal"),
        MoneyPostings::journal(journalRow(p, journalType, QStringLiteral("Online Transfer"), journalText, moneyIn)).error());
    if (!journal)
        return journal;
    BankLedgerModel row;
    row.id = UniqueIdGenerator::generate();
    row.server_id = p.serverId;
    row.branchId = p.branch;
    row.transaction_type = QStringLiteral("onlineTransfer");
    row.amount = p.amount.toDouble();
    row.description = ledgerText;
    row.transaction_date = Constants::dateformate();
    row.transaction_time = Constants::timeFormat();
    const Money delta = moneyIn ? p.amount : -p.amount;
    return step(QStringLiteral("Bank"), MoneyPostings::bank(bank.id, delta, row).error());
}

// Fills the fields both ledger row types name alike. The party's id and the balance after the
// payment are left out because PartyPostings sets them once the stored balance has moved.
template <class Row>
void fillLedger(Row& row, const Posting& p)
{
    row.sno = UniqueIdGenerator::generate();
    row.ino = 0;
    row.branchId = p.branch;
    row.server_id = p.serverId;
    // PartyLedgerSql sorts rows into kinds by this text: "Payment" counts as paid, while "Receipt"
    // falls to the other entries and counts as raised. Rewording either would shift the ledger
    // totals.
    row.payment_type = p.isDefault ? QStringLiteral("Payment") : QStringLiteral("Receipt");
    row.description = p.description;
    row.date = Constants::dateformate();
    row.time = Constants::timeFormat();
    if (p.isDefault)
        row.payment = p.amount.toDouble();
}

} // namespace

std::optional<PartyPayment::Shown> PartyPayment::load(Party party, qint64 id)
{
    if (party == Party::Customer) {
        const auto c = Registry::find<CustomerController>()->fetchCustomerById(id);
        if (!c)
            return std::nullopt;
        return Shown{c->id, c->name.value_or(QString()), c->phone, c->address, Money::fromDouble(c->balance)};
    }
    const auto s = Registry::find<SupplierController>()->fetchSupplierById(id);
    if (!s)
        return std::nullopt;
    return Shown{s->id, s->name, s->phone, s->address, Money::fromDouble(s->balance)};
}

PartyPayment::PartyPayment(Party party, Shown shown)
    : m_party(party)
    , m_shown(std::move(shown))
{
}

Money PartyPayment::amount() const
{
    // Text that cannot be read counts as zero, which leaves the projection at the loaded balance;
    // confirm calls refusal before it uses this amount.
    return AmountInput::readOrZero(m_amount);
}

void PartyPayment::setDefaultDirection(bool isDefault)
{
    m_default = isDefault;
    // With a balance of 500 and an amount of 200 this gives 300 in the default direction and 700
    // in the other. It starts from the loaded balance, while the booking moves the stored one, so
    // the two can differ if the party changed meanwhile.
    m_projected = isDefault ? m_shown.balance - amount() : m_shown.balance + amount();
}

void PartyPayment::setAmountText(const QString& text)
{
    m_amount = text;
    // Setting the same direction again is what refreshes the projection for the new amount.
    setDefaultDirection(m_default);
}

void PartyPayment::setMethod(const QString& method, std::optional<qint64> bankId)
{
    m_method = method;
    // An account is kept for an online transfer only, so one picked earlier does not linger after
    // a switch to cash or cheque.
    m_bankId = method == kOnline ? bankId : std::nullopt;
}

QString PartyPayment::method() const
{
    // The picker's choice stays in m_method while the other direction forces cash, and applies
    // again when the default direction returns.
    return m_default ? m_method : kCash;
}

QString PartyPayment::refusal() const
{
    return AmountInput::refusal(m_amount, m_party == Party::Customer ? QStringLiteral("Please enter a valid amount")
                                                                      : tk("please_enter_valid_amount"));
}

QString PartyPayment::description(const QString& method) const
{
    const bool customer = m_party == Party::Customer;
    const bool online = method == kOnline;
    QString head = online ? QStringLiteral("Online") : QStringLiteral("Cash");
    if (!customer)
        head = head.toLower();
    // True for a customer in the default direction and a supplier in the other, the two cases
    // where money comes in; confirm derives moneyIn by the same test.
    const QString word = customer == m_default ? QStringLiteral("from") : QStringLiteral("to");
    return head + QStringLiteral(" Payment ") + word + (customer ? QStringLiteral(" Customer ") : QStringLiteral(" Supplier "))
           + m_shown.name + QStringLiteral(" (") + m_shown.phone.value_or(QString()) + QLatin1Char(')');
}

Result<QString> PartyPayment::confirm()
{
    const QString done = QStringLiteral("Payment processed successfully");
    // Tested before the input, so a repeated confirm succeeds even if the fields have changed
    // since the booking.
    if (m_booked)
        return done;
    if (const QString why = refusal(); !why.isEmpty())
        return Failure{why};
    const QString method = this->method();
    dlog(QStringLiteral("payment method is paymentMethod ") + method);
    std::optional<BanksModel> bank;
    if (method == kOnline) {
        if (m_bankId) {
            if (const Result<BanksModel> found = Registry::find<BankController>()->fetchBankById(*m_bankId); found)
                bank = found.value();
        }
        // A missing choice, a failed read and a deleted account all end here. The booking below
        // dereferences bank for online transfers and relies on this check.
        if (!bank || bank->is_deleted.value_or(0) != 0) {
            dlog(QStringLiteral("Bank information is required for online transfers"));
            return Failure{kFailed};
        }
    }
    if (!Session::instance().signedIn())
        return Failure{kFailed + QStringLiteral(": no signed-in user")};

    Posting p;
    p.serverId = ServerIdGenerator::generate();
    p.branch = Session::instance().branchId();
    p.amount = amount();
    p.isDefault = m_default;
    p.description = description(method);
    const bool customer = m_party == Party::Customer;
    // Money comes in when the customer pays or the supplier pays back.
    const bool moneyIn = customer == m_default;
    const QString name = m_shown.name;
    const QString phone = m_shown.phone.value_or(QString());

    const Outcome booked = Booking::run([&]() -> Outcome {
        Outcome party;
        if (customer) {
            CustomerLedgerModel row;
            fillLedger(row, p);
            // fillLedger sets payment in the default direction only; in the other the amount
            // belongs in the column that raises the balance, sales here and purchase for a
            // supplier.
            if (!p.isDefault)
                row.sales = p.amount.toDouble();
            // Money in lowers what a customer owes but raises what the shop owes a supplier, so
            // the two branches use opposite signs: 200 received is -200 here and +200 there.
            party = step(QStringLiteral("Customer"),
                         PartyPostings::customer(m_shown.id, moneyIn ? -p.amount : p.amount, row).error());
        } else {
            SupplierLedger row;
            fillLedger(row, p);
            if (!p.isDefault)
                row.purchase = p.amount.toDouble();
            row.updated_at = TimeUtil::nowUtcIso();
            party = step(QStringLiteral("Supplier"),
                         PartyPostings::supplier(m_shown.id, moneyIn ? p.amount : -p.amount, row).error());
        }
        if (!party)
            return party;
        if (method == kCash)
            return bookCash(p, moneyIn, customer ? QStringLiteral("Customer Payment") : QStringLiteral("Supplier Cash Payment"));
        // Online is reached in the default direction only, since method() gives cash otherwise.
        // The direction can therefore be fixed: in for a customer, out for a supplier.
        if (method == kOnline && customer)
            return bookBank(p, *bank, true, QStringLiteral("Customer Payment"),
                            QStringLiteral("Online Transfer from ") + name + QStringLiteral(" Phone : ") + phone
                                + QStringLiteral(" To  ") + bank->bank_name.value_or(QString())
                                + QStringLiteral(" Bank Account : ") + bank->account_no.value_or(QString()),
                            QStringLiteral("Online Transfer from ") + name + QStringLiteral(" Phone : ") + phone);
        if (method == kOnline) {
            const QString unknown = QStringLiteral("unknown");
            return bookBank(p, *bank, false, QStringLiteral("Supplier Online Payment"),
                            QStringLiteral("Online Transfer To ") + name + QStringLiteral(" Phone: ") + phone
                                + QStringLiteral(" From ") + bank->bank_name.value_or(unknown)
                                + QStringLiteral(" Bank Account: ") + bank->account_no.value_or(unknown),
                            QStringLiteral("Online Transfer to ") + name + QStringLiteral(" Phone: ") + phone);
        }
        // A cheque moves the ledger and the balance only; its note is not kept.
        return {};
    });
    if (!booked) {
        const QString& why = booked.error();
        dlog(QStringLiteral("❌ Error processing payment: ") + why);
        // The log gets the whole reason, the dialog only its first line.
        return Failure{withReason(kFailed, why.section(QLatin1Char('\n'), 0, 0))};
    }
    // Set only after the booking succeeded, so a failed payment can be confirmed again.
    m_booked = true;
    return done;
}
