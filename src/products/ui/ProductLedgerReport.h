#pragma once
#include "documents/Document.h"
#include "products/ProductLedgerModel.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

struct ProductLedgerFilter;
class ReportRun;

// The A4 product ledger report, and the report types the ledger page and the
// report share. The table continues on further pages with its heading row
// repeated; the totals cover every row.
namespace ProductLedgerReport {

// "overall" keeps every row, "sales" the rows with a sale or sale return,
// "purchases" those with a purchase or purchase return (missing counts as 0).
bool keeps(const ProductLedgerModel& row, const QString& reportType);
QList<ProductLedgerModel> narrow(const QList<ProductLedgerModel>& rows, const QString& reportType);

struct Totals {
    double available = 0;
    double purchased = 0;
    double sold = 0;
    double margin = 0;
};
Totals totals(const QList<ProductLedgerModel>& rows);

// A quantity or amount with two decimals, "0.00" when missing.
QString number(const std::optional<double>& value);

struct Heading {
    QString reportType = QStringLiteral("overall");
    std::optional<qint64> itemCode;                        // the "Item Code: " line
    std::optional<std::pair<QDateTime, QDateTime>> period; // the "Period: " line
    QString shopName;                                      // empty: none
    QByteArray logo;                                       // empty: none
    bool rightToLeft = false;
    QDate today;                                           // invalid: the clock
    QString title;                                         // empty: "PRODUCT LEDGER REPORT" translated now

    QString titleText() const;
};

// The report of rows already narrowed to the report type. progress is asked
// every few hundred rows with the rows done; false gives up (doc::Cancelled).
Document build(const QList<ProductLedgerModel>& rows, const Heading& heading,
               std::function<bool(int rowsDone)> progress = {});

// The same report of the rows the filter passes, narrowed to the report type:
// read once from the table on this thread's connection (a report's worker)
// and handed out page by page, never held in memory. The pages are laid out
// twice, the first time only to count them for the footers.
void write(const ProductLedgerFilter& filter, const Heading& heading, const ReportRun& run);

// "product_ledger_<type>_<ms>.pdf"
QString suggestedFileName(const QString& reportType, qint64 epochMs);

} // namespace ProductLedgerReport
