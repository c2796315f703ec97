/*
 * Gives a ledger report its file name and passes it to ReportJob, then turns the outcome into one
 * of the page's messages.
 */
#include "banking/ui/LedgerReportHandOver.h"

#include "documents/ReportJob.h"

#include <QDateTime>

namespace LedgerReportHandOver {

QString jobName(const QString& owner, qint64 msSinceEpoch)
{
    return Printing::safeFileName(owner + QStringLiteral("_ledger_") + QString::number(msSinceEpoch),
                                  QStringLiteral("ledger"));
}

void start(const std::function<void(const ReportRun& run)>& write, const QString& owner, QWidget* page, const Messages& say)
{
    const QString job = jobName(owner, QDateTime::currentMSecsSinceEpoch());
    // The lambda holds its own copy of say, because the outcome may arrive after this function has
    // returned.
    ReportJob::start(page, job, {QStringLiteral("Save Ledger Report As"), {}}, write, [page, say](const Printing::Outcome& out) {
        if (out.kind == Printing::Outcome::Kind::Saved)
            say.saved(page);
        else if (out.kind == Printing::Outcome::Kind::Failed)
            say.failed(page, out.error);
    });
}

} // namespace LedgerReportHandOver
