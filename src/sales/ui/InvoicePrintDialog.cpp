#include "sales/ui/InvoicePrintDialog.h"

#include "documents/InvoicePrintWidget.h"
#include "widgets/ContentDialog.h"

namespace InvoicePrintDialog {

QDialog* open(QWidget* parent, const SalePrints::Request& request)
{
    auto* print = new InvoicePrintWidget(request.customerName, request.invoiceNumber, request.items, request.title,
                                         request.netAmount, request.previousBalance);
    return ContentDialog::open(parent, QStringLiteral("invoicePrintDialog"), request.dialogTitle, print,
                               request.closeText);
}

} // namespace InvoicePrintDialog
