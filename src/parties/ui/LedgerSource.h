#pragma once
#include "core/Result.h"
#include "parties/InvoiceLines.h"
#include "parties/PartyLedgerSql.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Controller;

// One ledger row as both ledger pages show it. The stored columns of a row
// don't say alike what each kind moved (an opening balance is stored as a
// payment, a return as a payment and a return, a sale's payment holds change
// handed back), so the amounts are shown by what the row is, and each row's
// shown amounts move the balance as the row did:
// balance = before + opening + raise - payment - returns.
struct LedgerEntry {
    qint64 sno = 0;
    std::optional<qint64> ino;
    double opening = 0.0; // an opening balance, or the balance set by hand
    double raise = 0.0;   // sales or purchases
    double payment = 0.0;
    double returns = 0.0;
    double balance = 0.0;
    double before = 0.0; // the balance before the row
    QString type;
    QString description;
    QString date;
    QString time;

    enum class Kind { Payment, Return, Opening, Entry };
    // "Payment" is a payment; a type holding "return" in any case a return;
    // "Opening Balance" and a supplier's opening or edit row (stored in the
    // language of the day) an opening.
    Kind kind() const;
    // "Sale Inv # 12\nDescription" (no invoice part for 0 or none).
    QString title() const;

    // A listed row (the party's ledger row with its prev_balance).
    static LedgerEntry fromRow(const sql::Row& row, bool customer);
};

// The sums of listed rows (newest first). The opening is the balance before
// the oldest listed row with the openings listed, so
// opening + raised - paid - returned = closing, the newest row's balance.
struct LedgerTotals {
    double opening = 0.0;
    double raised = 0.0;
    double paid = 0.0;
    double returned = 0.0;
    double closing = 0.0;
    static LedgerTotals of(const QList<LedgerEntry>& entries);
    // The same sums as the database adds them up (no closing).
    static LedgerTotals of(const PartyLedgerSql::Sums& sums);
};

// What a ledger page reads of its party's ledger and asks of it: the
// customer's and the supplier's ledgers behind one face.
class LedgerSource {
public:
    using Bound = std::optional<QDateTime>;
    virtual ~LedgerSource() = default;

    virtual bool isCustomer() const = 0;
    // The controller whose re-reads the page follows.
    virtual const Controller* controller() const = 0;
    // The list of the page's party the page reads windows of, and the rows
    // it lists now (the party's, date-filtered), in the controller's order.
    virtual ListQuery listQuery() const = 0;
    virtual MoneyCondition condition() const = 0;
    // What the listed rows add up to, read off the window's thread: done gets
    // them on the window's thread while receiver lives (none: the read failed).
    void readTotals(QObject* receiver, std::function<void(std::optional<LedgerTotals>)> done) const;
    // The listed rows, read where they are asked for (a report's worker).
    PartyLedgerSql::Rows rows() const
    {
        return {isCustomer() ? PartyLedgerSql::Side::Customer : PartyLedgerSql::Side::Supplier, condition()};
    }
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
    // Queues the row for upload again (customers only); a failure says why.
    virtual Outcome resend(qint64) { return {}; }
    InvoiceLines::Book book() const { return isCustomer() ? InvoiceLines::Book::Sales : InvoiceLines::Book::Purchases; }
    // Where a return row's own lines are (under the return's number, -ino).
    InvoiceLines::Book returnsBook() const
    {
        return isCustomer() ? InvoiceLines::Book::SalesReturns : InvoiceLines::Book::PurchaseReturns;
    }
    // Runs whenever the rows, the dates or the loading flag change, while receiver lives.
    virtual void onChanged(QObject* receiver, std::function<void()> fn) = 0;

    static std::unique_ptr<LedgerSource> customer(qint64 customerId);
    static std::unique_ptr<LedgerSource> supplier(qint64 supplierId);
};
