#pragma once
#include "banking/MoneyQuery.h"
#include "documents/Document.h"

#include <QDate>

#include <optional>

class BankLedgerController;
class ReportRun;
class QWidget;

// The printable ledger of one account: the rows the screen's date filter
// leaves, their totals, and the shop's heading and footer.
namespace BankLedgerReport {

// Everything the report shows, taken once when it is asked for.
struct Snapshot {
    QString bankName;
    MoneyQuery::MoneyRows rows; // the account's rows within the screen's day bounds
    std::optional<QDate> from;
    std::optional<QDate> to;

    bool hasRecord = false; // a business record is stored
    QString shopName;
    QString shopPhone;
    QByteArray logo;
    QDate today;
};

Snapshot take(const QString& bankName, const BankLedgerController& ledger);
// Built whole on this thread, or page by page for a running job.
Document build(const Snapshot& s, const ReportRun* run = nullptr);
// Written on a worker with progress and Cancel; toasts the outcome.
void generate(const QString& bankName, const BankLedgerController& ledger, QWidget* parent);

} // namespace BankLedgerReport
