#include "banking/ui/LedgerReportHandOver.h"

#include "documents/Printing.h"

#include <QDateTime>

#include <exception>

namespace LedgerReportHandOver {

QString jobName(const QString& owner, qint64 msSinceEpoch)
{
    return Printing::safeFileName(owner + QStringLiteral("_ledger_") + QString::number(msSinceEpoch),
                                  QStringLiteral("ledger"));
}

void deliver(const std::function<Document()>& build, const QString& owner, QWidget* page, const Messages& say)
{
    Printing::Outcome out;
    try {
        const QString job = jobName(owner, QDateTime::currentMSecsSinceEpoch());
        out = Printing::handOver(build(), job, page, {QStringLiteral("Save Ledger Report As"), {}});
    } catch (const std::exception& e) {
        out.kind = Printing::Outcome::Kind::Failed;
        out.error = QString::fromUtf8(e.what());
    }
    if (out.kind == Printing::Outcome::Kind::Saved)
        say.saved(page);
    else if (out.kind == Printing::Outcome::Kind::Failed)
        say.failed(page, out.error);
}

} // namespace LedgerReportHandOver
