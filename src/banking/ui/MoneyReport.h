#pragma once
#include "documents/Document.h"
#include "documents/PageWriter.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

class QWidget;

// The layout shared by the cash-flow and transactions reports: a heading
// with the logo, the period and the count, a box of three totals, the table
// (its heading repeated on every page) and the closing line.
namespace MoneyReport {

struct Figure {
    QString label;
    QString value;
    QColor color;
};

struct Spec {
    QString title;     // "CASH FLOW REPORT"
    QString period;    // "Period: All Time - Now"
    QString count;     // "Total Records: 3"
    QList<Figure> figures;
    doc::Table table;
    QString businessName;
    QByteArray logo;
    QDateTime now;
};

Document build(const Spec& spec);
// The business name a report prints: the stored one, "Business" without a record.
QString businessName();
// "PKR1500.00": the currency glued to the amount.
QString glued(double amount);
// "Period: " and the two ends, "All Time" and "Now" when unset.
QString period(const std::optional<QDateTime>& start, const std::optional<QDateTime>& end);
// Hands the document over under a safe name, reporting on the page's bar.
void deliver(const Document& document, const QString& suggestedName, const QString& savedText, QWidget* parent);

} // namespace MoneyReport
