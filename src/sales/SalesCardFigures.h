#pragma once
#include "core/Money.h"
#include "sales/SaleRecord.h"
#include "sales/SaleLine.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <optional>

// What the home page's profit card, sales chart and sales summary card show,
// computed without widgets: read with SQL sums over the stored rows, then
// moved by each booked row's own amounts (the same rules, one row at a time).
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
    QHash<QString, qsizetype> positions; // of each name in products
};
// Adds one sold line to the frames of now it falls in.
void addLine(LineFigures& figures, const SaleLine& line, const QDateTime& now);
// The same figures summed in SQL over the stored lines, a slice of rows per
// statement so that a booking never waits long for the reading; empty when
// stop turns true. Up to Yearly only the year's lines are read (a month per
// statement, found through the day index) and the frames wider than widest
// are left out; EveryDay reads every line.
LineFigures read(const QDateTime& now, const std::atomic_bool* stop = nullptr, Frame widest = EveryDay);
// The statement read runs for a slice of that frame (its plan shows how the lines are found).
QString linesStatement(Frame widest);

// The profit of each period: the margins of the lines sold and of the goods
// handed out in exchange, less each invoice's discount and less what the
// returns of the period gave back (a returned line's refund over its cost as
// sold). Yesterday is the day of now minus 86,400 seconds. Read a month per statement.
struct Profit {
    Money today, yesterday, month, year;
};
Profit profit(const QDateTime& now);
// Adds a sum dated with that "MM-dd-yyyy" text to the periods of now it falls in.
void addToProfit(Profit& figures, const QString& date, Money sum, const QDateTime& now);
// What a booked row moves the profit by: a sold line its margin, a sale less
// its invoice discount, a return line less its refund over its cost as sold
// and an exchange line its margin (both read by the line's key).
void addSoldLine(Profit& figures, const SaleLine& line, const QDateTime& now);
void addSale(Profit& figures, const SaleRecord& sale, const QDateTime& now);
void addReturnedLine(Profit& figures, const SaleLine& line, const QDateTime& now);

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
// The sums of the sales alone (outstanding left at 0: the card adds what the
// customers owe now), a slice of rows per statement.
Summary salesSums();
// A booked sale moves the count and sums by its own amounts.
void addSale(Summary& summary, const SaleRecord& sale);

// The sortable day ("yyyyMMdd") of a "MM-dd-yyyy" column, as the day indexes hold it.
QString dayKey(const QString& column);

} // namespace SalesCardFigures
