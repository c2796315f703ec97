#pragma once
#include "documents/Document.h"
#include "parties/ui/LedgerSource.h"

#include <QDate>
#include <QList>

#include <optional>

class QWidget;
class ReportRun;

// The printable statement of the rows a customer or supplier ledger page
// lists: the shop's heading, the party, the period, four figures and the
// table, continued on further pages with its heading repeated. The customer
// report runs right to left for "ar", "ps", "fa" and "ur".
namespace PartyLedgerReport {

// Everything the report shows, taken once when it is asked for.
struct Snapshot {
    bool customer = true;
    QString party;
    QList<LedgerEntry> rows; // newest first
    // Or the listed rows, read where the report is laid out.
    std::optional<PartyLedgerSql::Rows> listed;
    std::optional<QDate> from;
    std::optional<QDate> to;
    bool hasRecord = false;
    QString shopName;
    QString shopPhone;
    QByteArray logo;
    QDate today;
    QString language = QStringLiteral("en");
};

Snapshot take(const QString& party, const LedgerSource& source);
// Built whole on this thread, or page by page for a running job.
Document build(const Snapshot& s, const ReportRun* run = nullptr);
// Written on a worker with progress and Cancel; says the outcome.
void generate(const QString& party, const LedgerSource& source, QWidget* parent);

} // namespace PartyLedgerReport
