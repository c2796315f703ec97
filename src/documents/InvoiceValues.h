#pragma once
#include "core/InvoiceItem.h"
#include "core/Money.h"
#include "core/Result.h"
#include "core/Session.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What an invoice is printed from: the caller's values and lines, the shop
// and the signed-in user at the moment of printing.
namespace Invoice {

struct Context {
    SessionShop shop;
    std::optional<QString> cashier; // the signed-in user's name
    QDateTime now;
    QByteArray defaultLogo; // the asset icon
};

// The shop and user of the session, the clock, the default icon; fails when
// the icon or one of the two fonts can't be read.
Result<Context> currentContext();

// The currency as printed: the record's, or "PKR " (with its blank) while no
// record is stored.
QString currencyText(const SessionShop& shop);
// The logo drawn: the shop's, else the default icon.
QByteArray logoBytes(const Context& context);

// The values of one print, as the screens hand them over.
struct PrintValues {
    QString customerName;
    QString invoiceNumber;
    QList<InvoiceItem> items;
    QString title; // "Sale", "Sale Invoice", "Return", "Purchase", "Purchase Return"
    Money netAmount;
    Money previousBalance;
    // Lines made by a till: their discounts are counted apart, the totals'
    // Discount is what the invoice took off beyond them. Lines read back from
    // stored rows (false) show theirs in the row only and the totals' Discount
    // is all that the net amount is below the subtotal.
    bool lineDiscountsCounted = true;
};

struct ShareValues {
    QString customerName;
    QString invoiceNumber;
    QList<InvoiceItem> items;
    double grandTotal = 0;
    double subtotal = 0;
    double previousBalance = 0;
};

// The note printed under the totals for that title ("" for none).
QString noteFor(const SessionShop& shop, const QString& title);

} // namespace Invoice
