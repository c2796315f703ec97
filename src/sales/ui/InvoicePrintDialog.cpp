/*
 * Turns a print request into a dialog, with the print widget as its whole content or, for a
 * preview, placed below the drawn invoice.
 */
#include "sales/ui/InvoicePrintDialog.h"

#include "documents/DocumentPreview.h"
#include "documents/InvoicePrintWidget.h"
#include "widgets/ContentDialog.h"

#include <QVBoxLayout>

namespace InvoicePrintDialog {

QDialog* open(QWidget* parent, const SalePrints::Request& request)
{
    auto* print = new InvoicePrintWidget({request.customerName, request.invoiceNumber, request.items, request.title,
                                          Money::fromDouble(request.netAmount), Money::fromDouble(request.previousBalance),
                                          false});
    QWidget* content = print;
    if (request.preview) {
        content = new QWidget();
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        // The preview takes the print widget's document, so that widget is made first in both
        // cases. Adding it to this layout also makes content its parent.
        column->addWidget(new DocumentPreview(print->document(), content), 1);
        column->addWidget(print);
    }
    return ContentDialog::open(parent, QStringLiteral("invoicePrintDialog"), request.dialogTitle, content,
                               request.closeText);
}

} // namespace InvoicePrintDialog
