#pragma once
#include "core/Money.h"
#include "core/Result.h"
#include "sales/SalesDetailsModel.h"
#include "sales/SalesModel.h"

#include <QList>
#include <QString>

struct ProductsModel;

// One sold line as the return dialog offers it.
struct ReturnItem {
    SalesDetailsModel line;
    double returnQuantity = 0; // in thousandths, kept within 0 and the sold quantity
    double soldQuantity() const { return line.Quantity.value_or(0.0); }
    // The share of the sold line's margin that goes back with the returned quantity.
    Money marginReturned() const;
};

// One exchange line. A product sold in grams is priced per gram, as at the till.
struct NewItem {
    qint64 productId = 0;
    QString productName;
    double quantity = 1;
    double unitPrice = 0;
    double discountPercent = 0;
    double unitCost = 0; // the purchase price, per gram as the price is

    static NewItem forProduct(const ProductsModel& product);
    // Why the line can't be exchanged as entered (a quantity not above 0, a
    // negative price, a discount outside 0..100); empty when it can.
    QString refusal() const;
    Money total() const;
    Money margin() const;
};

// A return of one sale, with or without exchange lines, booked in one
// transaction with the sale's returned mark. Settled one way: a customer on
// the books on the account, anyone else in cash.
class ReturnBooking {
public:
    struct Totals {
        QList<Money> lineRefunds; // per return line
        Money refund;
        Money newItems;
        Money balanceDue() const { return newItems - refund; } // > 0: the customer pays
    };
    struct Receipt {
        qint64 returnNo = 0;   // the return record's SNO (the negated invoice number)
        qint64 exchangeNo = 0; // the exchange record's SNO; 0 without exchange
    };

    // Every sold line starts fully returned.
    ReturnBooking(SalesModel sale, const QList<SalesDetailsModel>& lines);

    const SalesModel& sale() const { return m_sale; }
    const QList<ReturnItem>& items() const { return m_items; }
    const QList<NewItem>& newItems() const { return m_new; }
    void setReturnQuantity(int index, double quantity);
    void addNewItem(const NewItem& item) { m_new.append(item); }
    void removeNewItem(int index);

    // A line refunds what was charged for it: its share of the sale's net
    // amount, so a full return refunds exactly NetAmount.
    Totals totals() const;
    // Why it can't be booked, checked before any write; empty when it can.
    QString refusal() const;
    Result<Receipt> book() const;

private:
    QList<Money> chargedPerLine() const;

    SalesModel m_sale;
    QList<ReturnItem> m_items;
    QList<NewItem> m_new;
};
