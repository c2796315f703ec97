#pragma once
#include "core/Money.h"
#include "core/Result.h"
#include "core/Session.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// What an invoice is printed from: the caller's values, the shop and the
// signed-in user at the moment of printing, and the lines read from the
// callers' item maps.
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
    QList<QVariantMap> items;
    QString title; // "Sale", "Sale Invoice", "Return", "Purchase", "Purchase Return"
    double netAmount = 0;
    double previousBalance = 0;
};

struct ShareValues {
    QString customerName;
    QString invoiceNumber;
    QList<QVariantMap> items;
    double grandTotal = 0;
    double subtotal = 0;
    double previousBalance = 0;
};

// One invoice item map as printed.
struct Line {
    QString description;
    double quantity = 0;
    double unitPrice = 0;
    Money total;         // before the line's discount
    Money discount;      // the line's discount in money, shown and subtracted in its row
    Money discountValue; // what the totals block counts
};

// "description" must be text, "total" and "discountValue" numbers; the other
// keys read numbers or numeric text and fall back to 0. The row shows
// "discountValue" when the map has it, else "discount".
Result<QList<Line>> readLines(const QList<QVariantMap>& items);

// The note printed under the totals for that title ("" for none).
QString noteFor(const SessionShop& shop, const QString& title);

} // namespace Invoice
