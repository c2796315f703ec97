#pragma once
#include "documents/Document.h"

#include <QString>

#include <functional>

class QWidget;
class ReportRun;

// How a ledger report (bank or party) leaves its page: the print dialog when
// a printer is installed, else a save dialog titled "Save Ledger Report As"
// proposing "<owner>_ledger_<ms>.pdf", then the report written on a worker
// with progress and Cancel. A document that fails to build counts as a failed
// report; a cancelled dialog or job says nothing.
namespace LedgerReportHandOver {

// "<owner>_ledger_<ms>" made safe for a file name.
QString jobName(const QString& owner, qint64 msSinceEpoch);

// What the page says when the file was saved, or when the report failed.
struct Messages {
    std::function<void(QWidget* page)> saved;
    std::function<void(QWidget* page, const QString& error)> failed;
};

void start(const std::function<void(const ReportRun& run)>& write, const QString& owner, QWidget* page, const Messages& say);

} // namespace LedgerReportHandOver
