#include "parties/ui/LedgerSource.h"

#include "core/Fields.h"
#include "core/OffThreadRead.h"
#include "core/Money.h"
#include "core/Registry.h"
#include "i18n/I18n.h"
#include "i18n/LanguageController.h"
#include "parties/CustomerController.h"
#include "parties/CustomerLedgerController.h"
#include "parties/SupplierController.h"
#include "parties/SupplierLedgerController.h"

namespace {

// A customer's type is shown capitalised ("Opening balance"): compare
// without case.
bool isOpening(const QString& type)
{
    const auto same = [&type](const QString& word) { return type.compare(word, Qt::CaseInsensitive) == 0; };
    if (same(QStringLiteral("Opening Balance")))
        return true;
    for (const LanguageModel& l : AppLanguages::languages())
        if (same(I18n::text(l.code, QStringLiteral("initial"))) || same(I18n::text(l.code, QStringLiteral("updated"))))
            return true;
    return false;
}

} // namespace

LedgerEntry::Kind LedgerEntry::kind() const
{
    if (type == QLatin1String("Payment"))
        return Kind::Payment;
    if (type.contains(QLatin1String("return"), Qt::CaseInsensitive))
        return Kind::Return;
    if (isOpening(type))
        return Kind::Opening;
    return Kind::Entry;
}

LedgerTotals LedgerTotals::of(const QList<LedgerEntry>& entries)
{
    Money opening, raised, paid, returned;
    for (const LedgerEntry& e : entries) {
        opening += Money::fromDouble(e.opening);
        raised += Money::fromDouble(e.raise);
        paid += Money::fromDouble(e.payment);
        returned += Money::fromDouble(e.returns);
    }
    LedgerTotals t;
    if (entries.isEmpty())
        return t;
    t.opening = (opening + Money::fromDouble(entries.last().before)).toDouble();
    t.raised = raised.toDouble();
    t.paid = paid.toDouble();
    t.returned = returned.toDouble();
    t.closing = entries.first().balance;
    return t;
}

QString LedgerEntry::title() const
{
    QString t = type;
    if (ino && *ino != 0)
        t += QStringLiteral(" Inv # ") + QString::number(*ino);
    return t + QLatin1Char('\n') + description;
}

namespace {

// How a row moved the balance, as far as its stored columns tell: a
// customer's return stores what the customer owes more (less) as its sales, a
// supplier's as what it takes off; a sale's or purchase's payment above its
// amount kept nothing unless it was left as credit (stored as a return).
double storedMove(LedgerEntry::Kind kind, const PartyLedgerRow& r, double raise, bool customer)
{
    const Money paid = Money::fromDouble(r.payment);
    const Money back = Money::fromDouble(r.return_amount);
    switch (kind) {
    case LedgerEntry::Kind::Opening:
        return r.balance;
    case LedgerEntry::Kind::Payment:
        return -r.payment;
    case LedgerEntry::Kind::Return:
        return customer ? raise : -r.return_amount;
    case LedgerEntry::Kind::Entry:
        break;
    }
    const Money raised = Money::fromDouble(raise);
    return (raised - std::min(paid, raised + back)).toDouble();
}

// e.type set: the amounts by what the row is. Where the stored columns can't
// tell (a purchase's change kept as credit or handed back, a balance set by
// hand), the balance's move says it.
LedgerEntry entryOf(LedgerEntry e, const PartyLedgerRow& r, double raise, double before)
{
    e.sno = r.sno;
    e.ino = r.ino;
    e.balance = r.balance;
    e.before = before;
    const Money moved = Money::fromDouble(r.balance) - Money::fromDouble(before);
    switch (e.kind()) {
    case LedgerEntry::Kind::Opening:
        e.opening = moved.toDouble();
        break;
    case LedgerEntry::Kind::Payment:
        e.payment = r.payment;
        break;
    case LedgerEntry::Kind::Return:
        // What came back, and what was taken in exchange.
        e.returns = r.return_amount;
        e.raise = (moved + Money::fromDouble(r.return_amount)).toDouble();
        break;
    case LedgerEntry::Kind::Entry:
        e.raise = raise;
        e.payment = (Money::fromDouble(raise) - moved).toDouble();
        break;
    }
    return e;
}

// The balance before a listed row: the one of the row below it in the
// party's whole ledger (newest first); before the oldest, its balance less
// what it moved.
double balanceBefore(const LedgerEntry& e, const PartyLedgerRow& r, double raise, const sql::Row& row, bool customer)
{
    const QVariant previous = row.value(QStringLiteral("prev_balance"));
    if (previous.isValid() && !previous.isNull())
        return Fields::parseDouble(previous).value_or(0.0);
    const double moved = storedMove(e.kind(), r, raise, customer);
    return (Money::fromDouble(r.balance) - Money::fromDouble(moved)).toDouble();
}

} // namespace

LedgerEntry LedgerEntry::fromRow(const sql::Row& row, bool customer)
{
    LedgerEntry e;
    if (customer) {
        const CustomerLedgerModel r = CustomerLedgerModel::fromMap(row);
        e.type = r.shownPaymentType();
        e.description = r.shownDescription();
        e.date = r.shownDate();
        e.time = r.shownTime();
        return entryOf(e, r, r.sales, balanceBefore(e, r, r.sales, row, true));
    }
    const SupplierLedger r = SupplierLedger::fromMap(row);
    e.type = r.payment_type;
    e.description = r.description;
    e.date = r.date;
    e.time = r.time; // shown as stored, seconds and AM/PM included
    return entryOf(e, r, r.purchase, balanceBefore(e, r, r.purchase, row, false));
}

LedgerTotals LedgerTotals::of(const PartyLedgerSql::Sums& sums)
{
    LedgerTotals t;
    t.opening = sums.opening.toDouble();
    t.raised = sums.raised.toDouble();
    t.paid = sums.paid.toDouble();
    t.returned = sums.returned.toDouble();
    return t;
}

void LedgerSource::readTotals(QObject* receiver, std::function<void(std::optional<LedgerTotals>)> done) const
{
    const PartyLedgerSql::Rows listed = rows();
    sql::Params args;
    const QString statement = PartyLedgerSql::sumsStatement(listed.side, listed.where, args);
    OffThreadRead::queryOne(receiver, statement, args, [done = std::move(done)](std::optional<sql::Row> row) {
        done(row ? std::optional(LedgerTotals::of(PartyLedgerSql::sumsOf(*row))) : std::nullopt);
    });
}

namespace {

// What a page asks of its side's ledger controller.
template <class Ledger, PartyLedgerSql::Side S>
class PartySource : public LedgerSource {
public:
    explicit PartySource(qint64 id)
        : m_id(id)
        , m_ledger(Registry::find<Ledger>())
    {
    }
    bool isCustomer() const override { return S == PartyLedgerSql::Side::Customer; }
    const Controller* controller() const override { return m_ledger; }
    ListQuery listQuery() const override { return PartyLedgerSql::listQuery(S, m_id); }
    MoneyCondition condition() const override { return m_ledger->listCondition(); }
    bool loading() const override { return m_ledger->isLoading(); }
    Bound from() const override { return m_ledger->fromDate(); }
    Bound to() const override { return m_ledger->toDate(); }
    void setFrom(const Bound& f) override { m_ledger->setFromDate(f); }
    void setTo(const Bound& t) override { m_ledger->setToDate(t); }
    void apply(const Bound& f, const Bound& t) override { m_ledger->applyDateFilters(f, t); }
    void clear() override { m_ledger->clearDateFilters(); }
    Outcome remove(qint64 sno) override { return m_ledger->deleteLedger(sno, m_id); }

protected:
    // fn runs on the ledger's changes and on the parties' (the page shows the party's balance).
    template <class Parties>
    void follow(QObject* receiver, std::function<void()> fn, void (Parties::*partiesChanged)())
    {
        QObject::connect(m_ledger, &Ledger::ledgersChanged, receiver, fn);
        QObject::connect(Registry::find<Parties>(), partiesChanged, receiver, fn);
    }

    qint64 m_id;
    Ledger* m_ledger;
};

class CustomerSource : public PartySource<CustomerLedgerController, PartyLedgerSql::Side::Customer> {
public:
    using PartySource::PartySource;
    void load() override { m_ledger->keepReload(m_ledger->fetchLedgerByCustomer(m_id)); }
    void upload() override { m_ledger->uploadPendingCustomerLedgersViaSocket(); }
    double partyBalance() const override
    {
        const auto c = Registry::find<CustomerController>()->liveCustomer(m_id);
        return c ? c->balance : 0.0;
    }
    Outcome resend(qint64 sno) override { return m_ledger->updatestatus(sno); }
    void onChanged(QObject* receiver, std::function<void()> fn) override
    {
        follow(receiver, std::move(fn), &CustomerController::customersChanged);
    }
};

class SupplierSource : public PartySource<SupplierLedgerController, PartyLedgerSql::Side::Supplier> {
public:
    using PartySource::PartySource;
    void load() override { m_ledger->keepReload(m_ledger->fetchLedgerBySuppler(m_id)); }
    void upload() override { m_ledger->uploadPendingSupplierLedgersViaSocket(); }
    double partyBalance() const override
    {
        const auto s = Registry::find<SupplierController>()->fetchSupplierById(m_id);
        return s ? s->balance : 0.0;
    }
    void onChanged(QObject* receiver, std::function<void()> fn) override
    {
        follow(receiver, std::move(fn), &SupplierController::suppliersChanged);
    }
};

} // namespace

std::unique_ptr<LedgerSource> LedgerSource::customer(qint64 id)
{
    return std::make_unique<CustomerSource>(id);
}

std::unique_ptr<LedgerSource> LedgerSource::supplier(qint64 id)
{
    return std::make_unique<SupplierSource>(id);
}
