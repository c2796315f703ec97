/*
 * Builds the invoice when it is printed, not when the widget is made, so the shop and cashier are
 * those of that moment while the invoice values stay fixed from construction. A click goes to
 * printInvoice, which gets the document from document() and passes it to Printing::handOver.
 * Failures from either step, thrown ones included, end as one Outcome that is shown and then
 * signalled.
 */
#include "documents/InvoicePrintWidget.h"

#include "core/WithReason.h"
#include "documents/DocumentUi.h"
#include "documents/InvoiceLayout.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {

Printing::Outcome failed(const QString& reason)
{
    return {Printing::Outcome::Kind::Failed, {}, reason};
}

} // namespace

InvoicePrintWidget::InvoicePrintWidget(Invoice::PrintValues values, QWidget* parent)
    : QWidget(parent)
    , m_values(std::move(values))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* button = new QPushButton(DocumentUi::printIcon(), QStringLiteral("PRINT INVOICE"), this);
    button->setObjectName(QStringLiteral("printInvoiceButton"));
    button->setMinimumHeight(40);
    // Kept at its own width: stretched, a right-to-left style parts icon and label.
    row->addStretch();
    row->addWidget(button);
    row->addStretch();
    connect(button, &QPushButton::clicked, this, [this] { printInvoice(); });
}

// The signal goes out for each outcome, cancelled and failed ones too, and after the error bar was
// requested, so listeners must check the kind.
Printing::Outcome InvoicePrintWidget::printInvoice()
{
    Printing::Outcome out;
    try {
        const Result<Document> built = document();
        // A document that can't be built becomes a Failed outcome here, and nothing is handed to
        // the printer.
        out = built ? _printOrSavePdf(*built) : failed(built.error());
    } catch (const std::exception& e) {
        out = failed(QString::fromUtf8(e.what()));
    }
    if (out.kind == Printing::Outcome::Kind::Failed)
        DocumentUi::snackbar(this, QStringLiteral("Print Error"), withReason(QStringLiteral("Failed to print invoice"), out.error),
                             DocumentUi::Tone::Error);
    emit handedOver(out);
    return out;
}

Result<Document> InvoicePrintWidget::document() const
{
    const Result<Invoice::Context> context = Invoice::currentContext();
    return context ? Invoice::printDocument(m_values, *context) : Failure{context.error()};
}

// The invoice number names both the print job and the proposed file: number 1042 gives "Invoice
// 1042" and "invoice_1042.pdf".
Printing::Outcome InvoicePrintWidget::_printOrSavePdf(const Document& document)
{
    return Printing::handOver(document, QStringLiteral("Invoice ") + m_values.invoiceNumber, this,
                              {QStringLiteral("Save Invoice As"),
                               QStringLiteral("invoice_") + m_values.invoiceNumber + QStringLiteral(".pdf")});
}
