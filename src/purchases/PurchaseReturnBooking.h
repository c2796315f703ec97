#pragma once
#include "core/Money.h"
#include "core/Result.h"
#include "products/WeightPricing.h"
#include "purchases/PurchaseDetailsModel.h"
#include "purchases/PurchaseModel.h"

#include <QList>
#include <QString>

// Goods of one purchase going back to its supplier: the return dialog's
// entries and their booking. Every line starts at 0; a line returns at most
// what that line bought, and the return charges the supplier keeps lie
// between 0 and the subtotal. A weighed product's line is priced per kilogram.
class PurchaseReturnBooking {
public:
    struct Item {
        PurchaseDetailsModel line; // as purchased
        Quantity quantity;         // going back
        WeightUnit weight = WeightUnit::none; // the product's, when it is listed
        double limit() const;      // the line's own purchased quantity
        Money total() const;       // quantity at the unit price, in cents
    };

    PurchaseReturnBooking(PurchaseModel purchase, const QList<PurchaseDetailsModel>& lines);

    const PurchaseModel& purchase() const { return m_purchase; }
    qint64 invoiceNo() const { return m_purchase.SNO.value_or(0); }
    const QList<Item>& items() const { return m_items; }

    // An entry out of bounds is refused with the message to show (empty when
    // accepted), and the entry is to show what is kept then: a line keeps
    // its last accepted quantity (5 where 2 were bought leaves what was
    // there), the charges take the nearest bound.
    QString setReturnQuantity(int index, double quantity);
    QString setReturnCharges(double charges);

    Money subtotal() const;
    Money charges() const { return m_charges; }
    Money netAmount() const { return subtotal() - m_charges; }

    // Why it can't be booked as entered; empty when it can. Whether the
    // purchase was returned already is asked again inside the booking.
    QString refusal() const;
    // One booking: the supplier's balance and ledger row, the journal row, the
    // return with its lines, the goods leaving stock and the purchase's
    // returned mark. The return's number (the negated invoice number).
    Result<qint64> book() const;

    static QString alreadyReturned();
    // The stored purchase is marked returned, or a return of it is stored.
    static bool returnedAlready(qint64 invoiceNo);

private:
    QString storedRefusal() const;

    PurchaseModel m_purchase;
    QList<Item> m_items;
    Money m_charges;
};
