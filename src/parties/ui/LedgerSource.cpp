#include "parties/ui/LedgerSource.h"

#include "core/Registry.h"
#include "parties/CustomerController.h"
#include "parties/CustomerLedgerController.h"
#include "parties/SupplierController.h"
#include "parties/SupplierLedgerController.h"

LedgerEntry::Kind LedgerEntry::kind() const
{
    if (type == QLatin1String("Payment"))
        return Kind::Payment;
    if (type.contains(QLatin1String("return"), Qt::CaseInsensitive))
        return Kind::Return;
    return Kind::Entry;
}

QString LedgerEntry::title() const
{
    QString t = type;
    if (ino && *ino != 0)
        t += QStringLiteral(" Inv # ") + QString::number(*ino);
    return t + QLatin1Char('\n') + description;
}

namespace {

LedgerEntry entryOf(const PartyLedgerRow& r, double raise)
{
    LedgerEntry e;
    e.sno = r.sno;
    e.ino = r.ino;
    e.raise = raise;
    e.payment = r.payment;
    e.returns = r.return_amount;
    e.balance = r.balance;
    return e;
}

class CustomerSource : public LedgerSource {
public:
    explicit CustomerSource(qint64 id)
        : m_id(id)
        , m_ledger(Registry::findOrPut<CustomerLedgerController>())
    {
    }
    bool isCustomer() const override { return true; }
    QList<LedgerEntry> entries() const override
    {
        QList<LedgerEntry> out;
        for (const CustomerLedgerModel& r : m_ledger->filteredLedgers()) {
            LedgerEntry e = entryOf(r, r.sales);
            e.type = r.shownPaymentType();
            e.description = r.shownDescription();
            e.date = r.shownDate();
            e.time = r.shownTime();
            out << e;
        }
        return out;
    }
    Bound from() const override { return m_ledger->fromDate(); }
    Bound to() const override { return m_ledger->toDate(); }
    void setFrom(const Bound& f) override { m_ledger->setFromDate(f); }
    void setTo(const Bound& t) override { m_ledger->setToDate(t); }
    void apply(const Bound& f, const Bound& t) override { m_ledger->applyDateFilters(f, t); }
    void clear() override { m_ledger->clearDateFilters(); }
    void load() override { (void)m_ledger->fetchLedgerByCustomer(m_id); }
    void upload() override { m_ledger->uploadPendingCustomerLedgersViaSocket(); }
    double partyBalance() const override
    {
        for (const CustomerModel& c : Registry::findOrPut<CustomerController>()->customers())
            if (c.id == m_id)
                return c.balance;
        return 0.0;
    }
    Outcome remove(qint64 sno) override { return m_ledger->deleteLedger(sno, m_id); }
    void resend(qint64 sno) override { (void)m_ledger->updatestatus(sno); }
    void onChanged(QObject* receiver, std::function<void()> fn) override
    {
        QObject::connect(m_ledger, &CustomerLedgerController::ledgersChanged, receiver, fn);
        QObject::connect(Registry::findOrPut<CustomerController>(), &CustomerController::customersChanged, receiver, fn);
    }

private:
    qint64 m_id;
    CustomerLedgerController* m_ledger;
};

class SupplierSource : public LedgerSource {
public:
    explicit SupplierSource(qint64 id)
        : m_id(id)
        , m_ledger(Registry::findOrPut<SupplierLedgerController>())
    {
    }
    bool isCustomer() const override { return false; }
    QList<LedgerEntry> entries() const override
    {
        QList<LedgerEntry> out;
        for (const SupplierLedger& r : m_ledger->filteredLedgers()) {
            LedgerEntry e = entryOf(r, r.purchase);
            e.type = r.payment_type;
            e.description = r.description;
            e.date = r.date;
            e.time = r.time; // shown as stored, seconds and AM/PM included
            out << e;
        }
        return out;
    }
    bool loading() const override { return m_ledger->isLoading(); }
    Bound from() const override { return m_ledger->fromDate(); }
    Bound to() const override { return m_ledger->toDate(); }
    void setFrom(const Bound& f) override { m_ledger->setFromDate(f); }
    void setTo(const Bound& t) override { m_ledger->setToDate(t); }
    void apply(const Bound& f, const Bound& t) override { m_ledger->applyDateFilters(f, t); }
    void clear() override { m_ledger->clearDateFilters(); }
    void load() override { (void)m_ledger->fetchLedgerBySuppler(m_id); }
    void upload() override { m_ledger->uploadPendingSupplierLedgersViaSocket(); }
    double partyBalance() const override
    {
        for (const SupplierModel& s : Registry::findOrPut<SupplierController>()->suppliers())
            if (s.id == m_id)
                return s.balance;
        return 0.0;
    }
    Outcome remove(qint64 sno) override { return m_ledger->deleteLedger(sno, m_id); }
    void onChanged(QObject* receiver, std::function<void()> fn) override
    {
        QObject::connect(m_ledger, &SupplierLedgerController::ledgersChanged, receiver, fn);
        QObject::connect(Registry::findOrPut<SupplierController>(), &SupplierController::suppliersChanged, receiver, fn);
    }

private:
    qint64 m_id;
    SupplierLedgerController* m_ledger;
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
