#pragma once
#include "core/Money.h"
#include "sales/SalesDetailsModel.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What the home page's profit card, sales chart and sales summary card show,
// computed without widgets. The chart's figures come from one pass over the
// sale lines; the profit and the summary from SQL sums over the stored rows.
// Rows marked deleted and rows whose date is not "MM-dd-yyyy" count nowhere.
namespace SalesCardFigures {

// The chart's time frames; any text but the three names means every day.
enum Frame { Today, Monthly, Yearly, EveryDay, FrameCount };
Frame frameOf(const QString& timeFrame);

struct ProductSales {
    QString name;
    Money sums[FrameCount];
    bool sold[FrameCount] = {}; // a line of the frame names it (its sum may be 0)
};

struct LineFigures {
    // Sums of the totals per product name, in order of first appearance;
    // lines without a name or a total are not in them.
    QList<ProductSales> products;
    // All sales of each frame, the lines without a name included.
    Money frameTotals[FrameCount];
};
LineFigures compute(const QList<SalesDetailsModel>& lines, const QDateTime& now);

// The profit of each period: the margins of the lines sold, less each
// invoice's discount and less what the returns of the period gave back (a
// returned line's refund over its cost as sold). Yesterday is the day of now
// minus 86,400 seconds.
struct Profit {
    Money today, yesterday, month, year;
};
Profit profit(const QDateTime& now);

// Percent change from yesterday to today; 0 unless yesterday is above 0.
double change(Money today, Money yesterday);
// A percentage with one decimal: "25.0%".
QString percentText(double percent);
// "Mar 2025", in English whatever the language.
QString monthText(const QDate& day);

// One drawn section of the chart: the ten largest products of the frame.
struct Section {
    QString name;
    Money value;
    int colour = 0;          // position in the palette, 0..9
    bool highlighted = false;
    QString title;           // share of all sales of the frame, when highlighted
    QString legendShare;     // share among the drawn sections
    QString badge;           // the name's first character in upper case
};
constexpr int kMaxSections = 10;
QList<Section> sections(const LineFigures& figures, Frame frame, std::optional<int> highlighted);
QString badgeLetter(const QString& name);

struct Summary {
    Money total;       // net amounts of every sale, returned ones included
    Money paid;        // what the shop kept of each sale: change handed back is not in it
    Money outstanding; // what the customers owe now
    int count = 0;
};
Summary summarise();

} // namespace SalesCardFigures
