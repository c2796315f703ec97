#pragma once
#include "documents/Document.h"
#include "documents/PageWriter.h"
#include "documents/ReportJob.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class QWidget;

// The layout shared by the cash-flow and transactions reports: a heading
// with the logo, the period and the count, a box of three totals, the table
// (its heading repeated on every page) and the closing line. The rows are
// read once from their query, never held in memory: counted, added up and
// fitted, then laid out from the copy the table keeps on disk.
namespace MoneyReport {

struct Figure {
    QString label;
    QString value;
    QColor color;
};

// What the shop's record gives every report, taken on the window's thread.
struct Shop {
    QString businessName;
    QByteArray logo;
    QString currency;
    static Shop current();
};

struct Spec {
    QString title;      // "CASH FLOW REPORT"
    QString period;     // "Period: All Time - Now"
    QString countLabel; // "Total Records: ", the count follows
    // The three totals, asked once the rows were read through.
    std::function<QList<Figure>()> figures;
    doc::Table table;   // the columns
    doc::RowFeed rows;  // every row, in order; runs once
    Shop shop;
    QDateTime now;
};

Document build(const Spec& spec, const ReportRun* run = nullptr);
// The business name a report prints: the stored one, "Business" without a record.
QString businessName();
// "PKR1500.00": the currency glued to the amount.
QString glued(double amount, const QString& currency);
// "Period: " and the two ends, "All Time" and "Now" when unset.
QString period(const std::optional<QDateTime>& start, const std::optional<QDateTime>& end);
// Writes the report on a worker under a safe name, reporting on the page's
// bar. The report's filters and shop are taken on the window's thread; its rows
// are read on the worker's connection.
void start(const Spec& spec, const QString& suggestedName, const QString& savedText, QWidget* parent);

} // namespace MoneyReport
