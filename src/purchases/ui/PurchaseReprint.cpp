#include "purchases/ui/PurchaseReprint.h"

#include "documents/InvoicePrintWidget.h"
#include "products/ui/ProductsUi.h"
#include "widgets/Theme.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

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
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("reprintDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    dialog->setWindowTitle(invoice.dialogTitle);
    dialog->setMaximumWidth(600);
    auto* v = new QVBoxLayout(dialog);
    v->setContentsMargins(24, 20, 24, 16);
    auto* title = new QLabel(invoice.dialogTitle);
    title->setObjectName(QStringLiteral("dialogTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    v->addWidget(title);
    auto* print = new InvoicePrintWidget(invoice.party, invoice.number, invoice.items, invoice.title,
                                         invoice.netAmount, invoice.previousBalance, dialog);
    print->setObjectName(QStringLiteral("invoicePrint"));
    v->addWidget(print);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* cancel = ProductsUi::textButton(QStringLiteral("CANCEL"), Theme::accent);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
    dialog->open();
    return dialog;
}

} // namespace PurchaseReprint
