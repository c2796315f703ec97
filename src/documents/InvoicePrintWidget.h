#pragma once
#include "documents/InvoiceValues.h"
#include "documents/Printing.h"

#include <QWidget>

// Prints one invoice (a sale, a sales return, a purchase or a purchase
// return) on the shop's printer type, or saves it as a PDF when no printer is
// installed. Shown, it is a "PRINT INVOICE" button; callers may also call
// printInvoice() at once.
class InvoicePrintWidget : public QWidget {
    Q_OBJECT
public:
    explicit InvoicePrintWidget(Invoice::PrintValues values, QWidget* parent = nullptr);

    // Builds the document from the shop and the user signed in now, and hands
    // it over. A failure shows "Print Error"; a cancelled dialog shows nothing.
    Printing::Outcome printInvoice();
    // The invoice as it would print now, or why it can't be built.
    Result<Document> document() const;

    const Invoice::PrintValues& values() const { return m_values; }

signals:
    void handedOver(const Printing::Outcome& outcome);

private:
    Printing::Outcome _printOrSavePdf(const Document& document);

    const Invoice::PrintValues m_values;
};
