#pragma once
#include "banking/BankLedgerModel.h"
#include "documents/Document.h"

#include <QDate>
#include <QList>

#include <optional>

class BankLedgerController;
class QWidget;

// The printable ledger of one account: the rows the screen's date filter
// leaves, their totals, and the shop's heading and footer.
namespace BankLedgerReport {

// Everything the report shows, taken once when it is asked for.
struct Snapshot {
    QString bankName;
    QList<BankLedgerModel> rows; // newest first, as the controller lists them
    std::optional<QDate> from;
    std::optional<QDate> to;
    bool hasRecord = false; // a business record is stored
    QString shopName;
    QString shopPhone;
    QByteArray logo;
    QDate today;
};

Snapshot take(const QString& bankName, const BankLedgerController& ledger);
Document build(const Snapshot& s);
// Builds and hands over; toasts the outcome.
void generate(const QString& bankName, const BankLedgerController& ledger, QWidget* parent);

} // namespace BankLedgerReport
