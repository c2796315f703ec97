#pragma once
#include "documents/Document.h"
#include "payroll/EmployeeSalaryModel.h"

#include <QDate>
#include <QList>

#include <optional>

class QWidget;
class ReportRun;

// The printable salary history of one employee: the rows the ledger screen
// shows, their total, and the shop's heading.
namespace SalaryReport {

// Everything the report shows, taken once when it is asked for.
struct Snapshot {
    QString employeeName;
    QList<EmployeeSalaryModel> rows; // as the screen lists them
    std::optional<QDate> from;
    std::optional<QDate> to;
    bool hasRecord = false; // a business record is stored
    QString shopName;
    QString currency = QStringLiteral("PKR");
    QByteArray logo;
    QDate today;
};

Snapshot take(const QString& employeeName, const QList<EmployeeSalaryModel>& rows, std::optional<QDate> from,
              std::optional<QDate> to);
// Built whole on this thread, or page by page for a running job.
Document build(const Snapshot& s, const ReportRun* run = nullptr);
// "<employee>_salary_report_<ms>.pdf", made safe for a file name.
QString fileName(const QString& employeeName, qint64 msSinceEpoch);
// Written on a worker with progress and Cancel; says so after a save, or why it failed.
void generate(const Snapshot& s, QWidget* parent);

} // namespace SalaryReport
