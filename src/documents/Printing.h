#pragma once
#include "documents/Document.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

// Hands a finished document over: through the system print dialog when a
// printer is installed, else through a save dialog as a PDF. The print dialog
// and the printer list sit behind seams so tests can answer them.
namespace Printing {

struct Outcome {
    enum class Kind { Printed, Saved, Cancelled, Failed };
    Kind kind = Kind::Failed;
    QString path;  // the saved file
    QString error; // why it failed
    bool ok() const { return kind == Kind::Printed || kind == Kind::Saved; }
};

// A file name (without folder) made from free text such as a product name:
// path separators, characters file systems refuse and control characters
// become "_", leading and trailing blanks and dots go, device names of
// Windows are prefixed; `fallback` when nothing is left.
QString safeFileName(const QString& text, const QString& fallback = QStringLiteral("Document"));

// The installed printers (QPrinterInfo).
QStringList installedPrinters();

// The save dialog's caption and the file name it suggests (in the documents
// folder); empty ones come from the job name.
struct SaveNames {
    QString caption;
    QString fileName; // a name chosen without ".pdf" gets it
};

// Where a document goes: a PDF file, or a printer set up in the print dialog.
struct Target {
    QString path;
    std::shared_ptr<QPrinter> printer;
    bool chosen() const { return printer || !path.isEmpty(); }
};
// The print dialog when a printer is installed, else the save dialog
// (suggested name: job name + ".pdf"); nothing chosen when it was cancelled.
Target chooseTarget(const QString& jobName, QWidget* parent, const SaveNames& save);

// Print dialog, then the pages at the document's own sizes whatever the dialog
// chose; with no printer, the save dialog (suggested name: job name + ".pdf").
Outcome handOver(const Document& doc, const QString& jobName, QWidget* parent);
Outcome handOver(const Document& doc, const QString& jobName, QWidget* parent, const SaveNames& save);
// Straight to a named printer, without a dialog.
Outcome printTo(const Document& doc, const QString& printerName, const QString& jobName);
// Straight to a PDF file.
Outcome saveTo(const Document& doc, const QString& path);

// Where a PDF is to be saved: the path chosen (suggested: a full path), or an
// empty text. Start-up installs the application's save dialog (widgets/Dialogs);
// without one, saving is cancelled.
using SaveAsker = std::function<QString(QWidget* parent, const QString& caption, const QString& suggested)>;
void setSaveAsker(SaveAsker asker);

// The system print dialog: true when the user chose to print. Start-up
// installs the application's (widgets/Dialogs); without one, printing is
// cancelled.
using PrintDialog = std::function<bool(QPrinter& printer, QWidget* parent)>;
void setPrintDialog(PrintDialog dialog);
using PrinterList = std::function<QStringList()>;
// Tests install answers; unset ones fall back to the real dialog and list.
void setTestHooks(const PrinterList& printers, const PrintDialog& dialog = {});
void clearTestHooks();
// Shorthand for tests that must not see a printer.
void useNoPrinterForTests();

} // namespace Printing
