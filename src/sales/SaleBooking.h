#pragma once
#include "banking/PaymentData.h"
#include "core/InvoiceItem.h"
#include "core/Result.h"

#include <QList>
#include <QString>

// A sale as the till holds it when the seller saves: the values the till shows
// and the answer to the change question (asked before the booking; no
// transaction waits on a dialog). `key` names the snapshot: it becomes the
// sale's server id, so the same snapshot submitted twice books once.
struct SaleSnapshot : InvoicePayment {
    QString key; // made by make(); empty: a new one at booking
    QString invoiceNo; // the till's number (digits); not a number: the clock tail
    QList<InvoiceItem> items; // the cart
    QString customerName = QStringLiteral("Cash Customer");
    qint64 customerId = 0;
    Money netAmount;
    Money paidAmount;
    // A credit sale paid above its net amount: true credits the customer's
    // wallet, false hands the change back in cash.
    bool changeToWallet = false;

    // A snapshot with a key of its own.
    static SaleSnapshot make();
};

struct SaleReceipt {
    qint64 invoiceNo = 0; // as stored and printed
    QString serverId;
    bool alreadyBooked = false; // the snapshot had been booked before
};

// Books a whole sale in one transaction: the sales row; for a credit customer
// the balance and its "Sale" ledger row; each line's stock, detail row and
// product ledger row; the bank or cash posting. A refusal or any failed step
// leaves nothing written and says why. Uploads start after COMMIT.
namespace SaleBooking {

Result<SaleReceipt> book(const SaleSnapshot& sale);
// Why the sale can't be booked, checked before any write; empty when it can.
QString refusal(const SaleSnapshot& sale);
// Why a cart line can't be sold: a quantity at or below 0 (goods would come
// back in through a sale), a negative unit price, a total beyond the largest
// amount, a discount below 0 or more than the line; empty when it can.
QString lineRefusal(const InvoiceItem& line);

} // namespace SaleBooking
