/*
 * Takes an invoice from its values to an open WhatsApp chat in a fixed order: build the document,
 * ask for the number, write the PDF, then check and use the channel. Building comes first, so
 * nobody is asked for a number when the invoice can't be made, and a cancel leaves no file behind.
 * Each step returns early with its own outcome. All calls share one temporary folder that lives as
 * long as the program, so the file is still there to attach after the call returns.
 */
#include "documents/InvoiceSharingWidget.h"

#include "core/Log.h"
#include "core/Session.h"
#include "core/TextRuns.h"
#include "core/WithReason.h"
#include "documents/DocumentUi.h"
#include "documents/InvoiceLayout.h"
#include "documents/Printing.h"
#include "documents/ShareChannel.h"
#include "documents/WhatsAppNumberDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using Kind = InvoiceSharingWidget::Outcome::Kind;

namespace {

// Shows the error and returns the matching outcome in one go, so a caller must not show a message
// of its own. The path stays empty; a caller that has already written the file adds it.
InvoiceSharingWidget::Outcome failed(QWidget* context, const QString& reason)
{
    DocumentUi::snackbar(context, QStringLiteral("Error"), withReason(QStringLiteral("Failed to share invoice"), reason),
                         DocumentUi::Tone::Error);
    return {Kind::Failed, {}, reason};
}

} // namespace

// The fallback means m_channel is set from here on, and _shareViaWhatsApp uses it without a null
// check.
InvoiceSharingWidget::InvoiceSharingWidget(std::shared_ptr<ShareChannel> channel)
    : m_channel(channel ? std::move(channel) : std::make_shared<DesktopShareChannel>())
{
}

InvoiceSharingWidget::~InvoiceSharingWidget() = default;

// The folder is created on the first call and shared by all instances. An empty result means it
// could not be made.
QString InvoiceSharingWidget::folder()
{
    static QTemporaryDir dir;
    return dir.isValid() ? dir.path() : QString();
}

// The one entry point, and the place where exceptions stop: a std::exception from a step below
// becomes a Failed outcome with its text as the reason.
InvoiceSharingWidget::Outcome InvoiceSharingWidget::shareInvoiceWithDialog(
    QWidget* context, const QString& customerName, const QString& invoiceNumber, const QList<InvoiceItem>& items,
    double grandTotal, double subtotal, double previousBalance)
{
    try {
        const Result<Document> document = _generatePdfDocument(
            {customerName, invoiceNumber, items, grandTotal, subtotal, previousBalance});
        if (!document)
            return failed(context, document.error());
        const std::optional<QString> phone = _showWhatsAppNumberDialog(context);
        // A closed dialog and an empty number both count as a cancel, which is the one outcome
        // that shows no message.
        if (!phone || phone->isEmpty())
            return {Kind::Cancelled, {}, {}};
        if (folder().isEmpty())
            return failed(context, QStringLiteral("no temporary folder could be made"));
        // The number goes through safeFileName because it becomes part of a path. Sharing an
        // invoice with the same number again replaces its earlier file.
        const QString path = folder() + QStringLiteral("/Invoice_") + Printing::safeFileName(invoiceNumber, QStringLiteral("_"))
            + QStringLiteral(".pdf");
        // The leading :: is needed, since inside this class Outcome means the nested struct and
        // not the result type writePdf returns.
        if (const ::Outcome written = document->writePdf(path); !written)
            return failed(context, written.error());
        return _shareViaWhatsApp(context, path, invoiceNumber, *phone);
    } catch (const std::exception& e) {
        return failed(context, QString::fromUtf8(e.what()));
    }
}

// Reads the current shop and user on each call, so a change made between two shares shows in the
// second.
Result<Document> InvoiceSharingWidget::_generatePdfDocument(const Invoice::ShareValues& values)
{
    const Result<Invoice::Context> context = Invoice::currentContext();
    if (!context)
        return Failure{context.error()};
    return Invoice::shareDocument(values, *context);
}

std::optional<QString> InvoiceSharingWidget::_showWhatsAppNumberDialog(QWidget* context)
{
    return m_askNumber ? m_askNumber(context) : WhatsAppNumberDialog::ask(context);
}

// Expects the file at path to exist already. Apart from an error while looking for WhatsApp, its
// outcomes carry that path, even when nothing was sent.
InvoiceSharingWidget::Outcome InvoiceSharingWidget::_shareViaWhatsApp(QWidget* context, const QString& path,
                                                                      const QString& invoiceNumber,
                                                                      const QString& phone)
{
    const Result<bool> installed = m_channel->isWhatsAppInstalled();
    // Two questions in one result: the first test asks whether the check itself worked, the
    // second, on the value inside, whether WhatsApp is there.
    if (!installed)
        return failed(context, installed.error());
    if (!*installed) {
        DocumentUi::snackbar(context, QStringLiteral("WhatsApp Not Found"),
                             QStringLiteral("Please install WhatsApp to share the invoice"), DocumentUi::Tone::Error);
        return {Kind::NotInstalled, path, {}};
    }
    const SessionShop& shop = Session::instance().shop();
    const QString text = QStringLiteral("Invoice #") + invoiceNumber + QStringLiteral(" from ")
        + (shop.hasRecord ? shop.name : QStringLiteral("Our Store"));
    dlog(QStringLiteral("file path for inv  ") + path);
    const ::Outcome shared = m_channel->shareFile(path, text, phone);
    if (!shared) {
        // failed() knows nothing of the file, so the path is filled in afterwards to let the
        // caller still find the PDF.
        Outcome out = failed(context, shared.error());
        out.path = path;
        return out;
    }
    // The chat opens with the text only: the PDF goes in by hand from its folder.
    DocumentUi::snackbar(context, QStringLiteral("WhatsApp Chat Opened"),
                         QStringLiteral("The chat with ") + phone
                             + QStringLiteral(" is open. Attach the invoice PDF from the folder shown: ")
                             + isolatedPath(QDir::toNativeSeparators(QFileInfo(path).absolutePath())),
                         DocumentUi::Tone::Success);
    // Sent means that the channel accepted the request; attaching the PDF is still left to the
    // user.
    return {Kind::Sent, path, {}};
}
