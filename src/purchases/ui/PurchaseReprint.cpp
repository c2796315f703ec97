/*
 * Turns purchase lines into the items an invoice prints, and opens a dialog around the print
 * widget for a filled Invoice.
 */
#include "purchases/ui/PurchaseReprint.h"

#include "documents/InvoicePrintWidget.h"
#include "widgets/ContentDialog.h"

namespace PurchaseReprint {

InvoiceItem item(const PurchaseLine& line)
{
    // A missing name prints empty, a missing price or total as 0. The total is the stored one and
    // is not worked out again from quantity and price.
    InvoiceItem l;
    l.description = line.ProductName.value_or(QString());
    // A stored quantity that is no number prints as a missing one: 0.
    l.quantity = Quantity::fromDouble(line.Quantity.value_or(0.0)).value_or(Quantity());
    l.unitPrice = line.UnitPrice.value_or(0.0);
    l.total = Money::fromDouble(line.Total.value_or(0.0));
    return l;
}

QDialog* open(const Invoice& invoice, QWidget* parent)
{
    auto* print = new InvoicePrintWidget({invoice.party, invoice.number, invoice.items, invoice.title,
                                          Money::fromDouble(invoice.netAmount), Money::fromDouble(invoice.previousBalance),
                                          false});
    print->setObjectName(QStringLiteral("invoicePrint"));
    return ContentDialog::open(parent, QStringLiteral("reprintDialog"), invoice.dialogTitle, print,
                               QStringLiteral("CANCEL"));
}

} // namespace PurchaseReprint
