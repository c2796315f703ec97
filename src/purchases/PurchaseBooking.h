#pragma once
#include "banking/PaymentData.h"
#include "core/InvoiceItem.h"
#include "core/Money.h"
#include "core/Result.h"

#include <QList>
#include <QString>

#include <optional>

// A purchase as the till holds it when the user saves: the cart, the mode, the
// supplier, what was paid and how, and the answer to the change question
// (asked before the booking: no transaction waits on a dialog). `key` names
// the snapshot: it becomes the purchase's server id, so the same snapshot
// submitted twice books once.
struct PurchaseSnapshot : InvoicePayment {
    QString key; // made by make(); empty: a new one at booking
    QString invoiceNo; // the till's number (digits); not a number: the clock tail
    QList<InvoiceItem> items; // the cart
    QString supplierName = QStringLiteral("Cash Supplier");
    qint64 supplierId = 0; // 0: none chosen
    Money paidAmount; // what was paid on credit; a cash purchase pays cashOut()
    // More paid than owed on a supplier's account: true leaves the change with
    // the supplier as credit, false takes it back in cash.
    bool changeToWallet = false;

    static PurchaseSnapshot make();
    // N: the line totals less the line discounts, each rounded to cents.
    Money net() const;
    // What a cash purchase takes out of the cash in hand: each line's total.
    Money cashOut() const;
    // P: on credit the amount paid, in cash what left the cash in hand (it is
    // paid in full, whatever paidAmount says).
    Money paid() const;
    // C = P - N.
    Money change() const { return paid() - net(); }
    // The change question is asked: a credit purchase on a supplier's account
    // paid above its net amount.
    bool asksChange() const;
};

struct PurchaseReceipt {
    qint64 invoiceNo = 0; // K, as stored and printed
    QString serverId;
    double previousBalance = 0; // B0: the supplier's balance before the purchase
    double netAmount = 0;
    bool alreadyBooked = false; // the snapshot had been booked before
};

// Books a whole purchase in one transaction: the purchase row; on a
// supplier's account its balance and "Purchase" ledger row; per line the
// stock and prices, the purchase line, the product ledger row and the journal
// row; the money where it went (cash in hand, bank). A refusal or any failed
// posting leaves nothing written and says why. Uploads start after COMMIT.
namespace PurchaseBooking {

Result<PurchaseReceipt> book(const PurchaseSnapshot& purchase);
// Why the purchase can't be booked, checked before any write; empty when it can.
QString refusal(const PurchaseSnapshot& purchase);
// Why a cart line can't be taken (no product, quantity not above 0, a
// negative price, a total beyond the largest amount, a discount below 0 or
// more than the line); empty when it can. The till's "Add" asks the same.
QString lineRefusal(const InvoiceItem& line);
// The line's product is one the shop has: the first thing lineRefusal asks.
bool knowsProduct(const InvoiceItem& line);

} // namespace PurchaseBooking
