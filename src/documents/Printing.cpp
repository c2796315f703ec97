/*
 * Settles where a document goes, sends it there and returns the result as an Outcome.
 * chooseTarget() yields either a configured QPrinter or a PDF path, and handOver() passes that to
 * printOn() or saveTo(); printTo() and saveTo() can also be called directly, with no dialog. The
 * dialogs and the printer list are replaceable functions held in static storage without a lock,
 * and test hooks are consulted before the installed ones. An Outcome starts as Failed, so an early
 * return needs to fill in only the error.
 */
#include "documents/Printing.h"

#include "core/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace Printing {
namespace {

struct Hooks {
    PrinterList printers;
    PrintDialog dialog;
};

Hooks& hooks()
{
    static Hooks h;
    return h;
}

SaveAsker& saveAsker()
{
    static SaveAsker asker;
    return asker;
}

// Kept apart from Hooks so that clearTestHooks() leaves the application's dialog installed.
PrintDialog& printDialog()
{
    static PrintDialog dialog;
    return dialog;
}

Outcome printOn(const Document& doc, QPrinter& printer)
{
    Outcome out;
    // ::Outcome is the document's own result type; the unqualified name in this namespace means
    // Printing::Outcome.
    if (const ::Outcome drawn = doc.render(printer); !drawn) {
        out.error = drawn.error();
        out.kind = Outcome::Kind::Failed;
        dlog(QStringLiteral("❌ Printing failed: ") + out.error);
        return out;
    }
    out.kind = Outcome::Kind::Printed;
    return out;
}

} // namespace

// Replaces first, then trims: " ../a:b. " becomes " .._a_b. " and ends as "_a_b". The fallback is
// returned unchanged, so it must already be a fit file name.
QString safeFileName(const QString& text, const QString& fallback)
{
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    QString name;
    name.reserve(text.size());
    for (const QChar c : text)
        name += (refused.contains(c) || c.category() == QChar::Other_Control) ? QLatin1Char('_') : c;
    // Trailing dots and blanks are dropped by some file systems; "." and ".." name folders.
    while (!name.isEmpty() && (name.front().isSpace() || name.front() == QLatin1Char('.')))
        name.remove(0, 1);
    while (!name.isEmpty() && (name.back().isSpace() || name.back() == QLatin1Char('.')))
        name.chop(1);
    // Counts UTF-16 units. When the last one kept, index 119, opens a surrogate pair, the cut
    // moves to 119 so that no half character remains.
    if (name.size() > 120)
        name.truncate(name.at(119).isHighSurrogate() ? 119 : 120);
    static const QRegularExpression device(QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])$"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Only the part before the first dot is compared: "con.txt" becomes "_con.txt", while
    // "console" stays.
    if (device.match(name.section(QLatin1Char('.'), 0, 0)).hasMatch())
        name.prepend(QLatin1Char('_'));
    return name.isEmpty() ? fallback : name;
}

QStringList installedPrinters()
{
    if (hooks().printers)
        return hooks().printers();
    return QPrinterInfo::availablePrinterNames();
}

Outcome saveTo(const Document& doc, const QString& path)
{
    Outcome out;
    if (const ::Outcome written = doc.writePdf(path); !written) {
        out.error = written.error();
        dlog(QStringLiteral("❌ Saving the PDF failed: ") + out.error);
        return out;
    }
    out.kind = Outcome::Kind::Saved;
    out.path = path;
    return out;
}

Outcome printTo(const Document& doc, const QString& printerName, const QString& jobName)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(printerName);
    if (!printer.isValid()) {
        Outcome out;
        out.error = QStringLiteral("no printer named ") + printerName;
        return out;
    }
    printer.setDocName(jobName);
    return printOn(doc, printer);
}

Outcome handOver(const Document& doc, const QString& jobName, QWidget* parent)
{
    return handOver(doc, jobName, parent, {});
}

Target chooseTarget(const QString& jobName, QWidget* parent, const SaveNames& save)
{
    Target target;
    if (installedPrinters().isEmpty()) {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString file = save.fileName.isEmpty() ? safeFileName(jobName, QStringLiteral("Document")) + QStringLiteral(".pdf")
                                                     : safeFileName(save.fileName);
        const QString caption = save.caption.isEmpty() ? jobName : save.caption;
        // With no asker installed the path stays empty, which handOver() reports as Cancelled. The
        // suffix test below looks after the last dot, so "v1.2" becomes "v1.2.pdf" and "a.PDF" is
        // kept.
        target.path = saveAsker() ? saveAsker()(parent, caption, QDir(dir).filePath(file)) : QString();
        // What is written is a PDF: a name typed without the suffix gets it.
        if (!target.path.isEmpty()
            && QFileInfo(target.path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
            target.path += QStringLiteral(".pdf");
        return target;
    }
    // Shared ownership lets the printer outlive this call inside the Target and its copies.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName);
    const PrintDialog& dialog = hooks().dialog ? hooks().dialog : printDialog();
    // Both dialogs may be unset, and calling an empty std::function throws, so it is tested first.
    if (dialog && dialog(*printer, parent))
        target.printer = printer;
    return target;
}

Outcome handOver(const Document& doc, const QString& jobName, QWidget* parent, const SaveNames& save)
{
    const Target target = chooseTarget(jobName, parent, save);
    if (!target.chosen())
        return {Outcome::Kind::Cancelled, {}, {}};
    return target.printer ? printOn(doc, *target.printer) : saveTo(doc, target.path);
}

void setSaveAsker(SaveAsker asker)
{
    saveAsker() = std::move(asker);
}

void setPrintDialog(PrintDialog dialog)
{
    printDialog() = std::move(dialog);
}

// Replaces both hooks together: leaving out the dialog also removes one set earlier.
void setTestHooks(const PrinterList& printers, const PrintDialog& dialog)
{
    hooks() = {printers, dialog};
}

void clearTestHooks()
{
    hooks() = {};
}

void useNoPrinterForTests()
{
    // The hook itself is set but returns an empty list, which sends chooseTarget() to the save
    // dialog.
    setTestHooks([] { return QStringList(); });
}

} // namespace Printing
