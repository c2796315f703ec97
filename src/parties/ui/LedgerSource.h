#pragma once
#include "core/Result.h"
#include "parties/InvoiceLines.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// One ledger row as both ledger pages show it; `raise` is sales or purchase.
struct LedgerEntry {
    qint64 sno = 0;
    std::optional<qint64> ino;
    double raise = 0.0;
    double payment = 0.0;
    double returns = 0.0;
    double balance = 0.0;
    QString type;
    QString description;
    QString date;
    QString time;

    enum class Kind { Payment, Return, Entry };
    // "Payment" is a payment; a type holding "return" in any case a return.
    Kind kind() const;
    // "Sale Inv # 12\nDescription" (no invoice part for 0 or none).
    QString title() const;
};

// What a ledger page reads of its party's ledger and asks of it: the
// customer's and the supplier's ledgers behind one face.
class LedgerSource {
public:
    using Bound = std::optional<QDateTime>;
    virtual ~LedgerSource() = default;

    virtual bool isCustomer() const = 0;
    // The listed (date-filtered) rows, in the controller's order.
    virtual QList<LedgerEntry> entries() const = 0;
    virtual bool loading() const { return false; }
    virtual Bound from() const = 0;
    virtual Bound to() const = 0;
    // Keep a picked date in the controller without filtering.
    virtual void setFrom(const Bound& from) = 0;
    virtual void setTo(const Bound& to) = 0;
    virtual void apply(const Bound& from, const Bound& to) = 0;
    virtual void clear() = 0;
    virtual void load() = 0;
    virtual void upload() = 0;
    // The party's stored balance; 0 when it is gone.
    virtual double partyBalance() const = 0;
    virtual Outcome remove(qint64 sno) = 0;
    // Queues the row for upload again (customers only).
    virtual void resend(qint64 sno) { (void)sno; }
    InvoiceLines::Book book() const { return isCustomer() ? InvoiceLines::Book::Sales : InvoiceLines::Book::Purchases; }
    // Runs whenever the rows, the dates or the loading flag change, while receiver lives.
    virtual void onChanged(QObject* receiver, std::function<void()> fn) = 0;

    static std::unique_ptr<LedgerSource> customer(qint64 customerId);
    static std::unique_ptr<LedgerSource> supplier(qint64 supplierId);
};
