#include "purchases/ui/PurchaseReprint.h"

#include "documents/InvoicePrintWidget.h"
#include "widgets/ContentDialog.h"

namespace PurchaseReprint {

QVariantMap item(const PurchaseLine& line)
{
    return {{QStringLiteral("description"), line.ProductName.value_or(QString())},
            {QStringLiteral("quantity"), line.Quantity.value_or(0.0)},
            {QStringLiteral("unitPrice"), line.UnitPrice.value_or(0.0)},
            {QStringLiteral("total"), line.Total.value_or(0.0)}};
}

QDialog* open(const Invoice& invoice, QWidget* parent)
{
    auto* print = new InvoicePrintWidget(invoice.party, invoice.number, invoice.items, invoice.title,
                                         invoice.netAmount, invoice.previousBalance);
    print->setObjectName(QStringLiteral("invoicePrint"));
    return ContentDialog::open(parent, QStringLiteral("reprintDialog"), invoice.dialogTitle, print,
                               QStringLiteral("CANCEL"));
}

} // namespace PurchaseReprint
