#pragma once
#include "documents/Document.h"
#include "documents/InvoiceValues.h"

#include <functional>
#include <memory>
#include <optional>

class QWidget;
class ShareChannel;

// Sends a sale's invoice as a PDF file to a WhatsApp number: its own A4
// document, the number asked in a small dialog, the file written into a
// private temporary folder, then the channel. Every outcome shows a message
// but a cancel.
class InvoiceSharingWidget {
public:
    // Null: the desktop's channel.
    explicit InvoiceSharingWidget(std::shared_ptr<ShareChannel> channel = {});
    ~InvoiceSharingWidget();

    struct Outcome {
        enum class Kind { Sent, NotInstalled, Cancelled, Failed };
        Kind kind = Kind::Failed;
        QString path;  // the file written
        QString error; // why it failed
    };

    Outcome shareInvoiceWithDialog(QWidget* context, const QString& customerName, const QString& invoiceNumber,
                                   const QList<InvoiceItem>& items, double grandTotal, double subtotal,
                                   double previousBalance);

    // Tests answer the number dialog: the digits, or nothing for a cancel.
    using NumberAsker = std::function<std::optional<QString>(QWidget* context)>;
    void setNumberAsker(NumberAsker asker) { m_askNumber = std::move(asker); }

    // The folder the shared files are written to, removed when the program ends.
    static QString folder();

private:
    Result<Document> _generatePdfDocument(const Invoice::ShareValues& values);
    std::optional<QString> _showWhatsAppNumberDialog(QWidget* context);
    Outcome _shareViaWhatsApp(QWidget* context, const QString& path, const QString& invoiceNumber,
                              const QString& phone);

    std::shared_ptr<ShareChannel> m_channel;
    NumberAsker m_askNumber;
};
