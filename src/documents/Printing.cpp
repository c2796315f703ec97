#include "documents/Printing.h"

#include "core/Log.h"
#include "widgets/Dialogs.h"

#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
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

bool systemDialog(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
}

Outcome printOn(const Document& doc, QPrinter& printer)
{
    Outcome out;
    if (!doc.render(printer, &out.error)) {
        out.kind = Outcome::Kind::Failed;
        dlog(QStringLiteral("❌ Printing failed: ") + out.error);
        return out;
    }
    out.kind = Outcome::Kind::Printed;
    return out;
}

QString safeFileName(const QString& jobName)
{
    QString name = jobName.trimmed();
    static const QString bad = QStringLiteral("/\\:*?\"<>|");
    for (QChar& c : name)
        if (bad.contains(c))
            c = QLatin1Char('_');
    return name.isEmpty() ? QStringLiteral("Document") : name;
}

} // namespace

QStringList installedPrinters()
{
    if (hooks().printers)
        return hooks().printers();
    return QPrinterInfo::availablePrinterNames();
}

Outcome saveTo(const Document& doc, const QString& path)
{
    Outcome out;
    if (!doc.writePdf(path, &out.error)) {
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
    if (installedPrinters().isEmpty()) {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString suggested = QDir(dir).filePath(safeFileName(jobName) + QStringLiteral(".pdf"));
        const QString path = Dialogs::saveFile(parent, jobName, suggested, {{QStringLiteral("PDF"), {QStringLiteral("pdf")}}});
        if (path.isEmpty())
            return {Outcome::Kind::Cancelled, {}, {}};
        return saveTo(doc, path);
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(jobName);
    const PrintDialog& dialog = hooks().dialog ? hooks().dialog : PrintDialog(systemDialog);
    if (!dialog(printer, parent))
        return {Outcome::Kind::Cancelled, {}, {}};
    return printOn(doc, printer);
}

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
    setTestHooks([] { return QStringList(); });
}

} // namespace Printing
