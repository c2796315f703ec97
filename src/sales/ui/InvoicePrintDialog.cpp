#include "sales/ui/InvoicePrintDialog.h"

#include "documents/InvoicePrintWidget.h"
#include "products/ui/ProductsUi.h"
#include "widgets/Theme.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace InvoicePrintDialog {

QDialog* open(QWidget* parent, const SalePrints::Request& request)
{
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("invoicePrintDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(request.dialogTitle);
    dialog->setMaximumWidth(600);
    dialog->setMinimumWidth(360);
    auto* v = new QVBoxLayout(dialog);
    v->setContentsMargins(24, 20, 24, 16);
    v->setSpacing(16);
    auto* title = new QLabel(request.dialogTitle, dialog);
    title->setObjectName(QStringLiteral("dialogTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600;"));
    v->addWidget(title);
    v->addWidget(new InvoicePrintWidget(request.customerName, request.invoiceNumber, request.items, request.title,
                                        request.netAmount, request.previousBalance, dialog));
    auto* row = new QHBoxLayout;
    row->addStretch();
    QPushButton* close = ProductsUi::textButton(request.closeText, Theme::accent);
    close->setObjectName(QStringLiteral("closeButton"));
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(close);
    v->addLayout(row);
    dialog->open();
    return dialog;
}

} // namespace InvoicePrintDialog
