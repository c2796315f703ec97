#pragma once
// Sales sold through the till's booking, and what the pages show over them.
#include "ShopFixtures.h"

#include "documents/InvoicePrintWidget.h"

#include <QDialog>

namespace screenfx {

// Rice 2 x 100 and Sugar 0.4 kg x 250 (net 300), in cash or on Ali's account.
inline qint64 sell(bool credit, double paid = 300)
{
    const QList<InvoiceItem> items{shopfx::line(shopfx::Rice, 2, 100), shopfx::line(shopfx::Sugar, 0.4, 250)};
    const auto r = SaleBooking::book(credit ? shopfx::creditSale(items, 300, paid) : shopfx::cashSale(items, 300, paid));
    return r.ok() ? r->invoiceNo : 0;
}

// The text of the newest feedback piece of that name ("toast", "notification", "messageBar") over w.
inline QString feedback(QWidget* w, const QString& name)
{
    const QList<QWidget*> shown = w->window()->findChildren<QWidget*>(name);
    return shown.isEmpty() ? QString() : shown.last()->property("message").toString();
}

inline QDialog* printDialog(QWidget* over)
{
    return over->findChild<QDialog*>(QStringLiteral("invoicePrintDialog"));
}

inline const Invoice::PrintValues* printed(QWidget* over)
{
    QDialog* d = printDialog(over);
    auto* w = d ? d->findChild<InvoicePrintWidget*>() : nullptr;
    return w ? &w->values() : nullptr;
}

} // namespace screenfx
