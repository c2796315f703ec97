#pragma once
#include "products/ImportExportService.h"
#include "products/ProductImportJob.h"
#include "widgets/Icons.h"

#include <QColor>
#include <QDialog>

class ProductsController;
class QWidget;

// The dialogs around ImportExportService: the file choice, the progress
// dialog of the running import, the result dialog with its three counts and the failed rows, and
// the template download with its message.
namespace ProductImport {

// Asks for a workbook and starts its import through the controller behind a
// progress dialog with "Cancel"; the result dialog opens when it is done
// ("Import Cancelled" when it was cancelled before any row was written).
// Returns the running job, or nullptr when no file was chosen.
ProductImportJob* importProducts(ProductsController& controller, QWidget* parent);
// Copies the template into the Downloads folder and says where (or why not).
void downloadTemplate(QWidget* parent);
// A coloured bar at the bottom of the window with a bold title and a message,
// named "snackbar" with the properties "title" and "message".
void showSnackbar(QWidget* context, const QString& title, const QString& message, const QColor& color,
                  int durationMs = 4000);
// One count card of the result dialog.
QWidget* summaryCard(const QString& title, int count, const QString& caption, const QColor& color,
                     Icons::Kind icon);

} // namespace ProductImport

// "Import Results": counts of new, updated and failed rows, then the failures.
class ImportResultsDialog : public QDialog {
    Q_OBJECT
public:
    ImportResultsDialog(const ImportResult& result, QWidget* parent = nullptr);

    int newCount() const { return m_new; }
    int updatedCount() const { return m_updated; }
    int failedCount() const { return m_failed; }
    // One line per failure: "<product>\nRow <row>: <error>".
    QStringList failureLines() const { return m_lines; }

private:
    int m_new = 0;
    int m_updated = 0;
    int m_failed = 0;
    QStringList m_lines;
};
