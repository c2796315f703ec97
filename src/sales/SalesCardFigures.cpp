#include "sales/SalesCardFigures.h"

#include "banking/MoneyDates.h"
#include "core/Sql.h"
#include "core/SqlSums.h"
#include "parties/PartyTotals.h"

#include <QHash>
#include <QLocale>

#include <algorithm>

namespace SalesCardFigures {
namespace {

double share(Money part, Money whole)
{
    return whole.isZero() ? 0.0 : double(part.cents()) / double(whole.cents()) * 100.0;
}

} // namespace

Frame frameOf(const QString& timeFrame)
{
    if (timeFrame == QLatin1String("Today"))
        return Today;
    if (timeFrame == QLatin1String("Monthly"))
        return Monthly;
    if (timeFrame == QLatin1String("Yearly"))
        return Yearly;
    return EveryDay;
}

LineFigures compute(const QList<SalesDetailsModel>& lines, const QDateTime& now)
{
    // Reals are summed as stored and rounded to cents once, as the figures
    // of the stored reals; a sum of rounded lines would drift from them.
    double frameTotals[FrameCount] = {};
    struct Sums {
        double frame[FrameCount] = {};
        bool sold[FrameCount] = {};
    };
    QList<QString> names;
    QList<Sums> sums;
    QHash<QString, qsizetype> byName;
    const MoneyDates::Day thisDay = MoneyDates::dayOf(now.date());
    for (const SalesDetailsModel& line : lines) {
        if (line.is_deleted != 0 || !line.date)
            continue;
        const MoneyDates::Day d = MoneyDates::readDay(*line.date);
        if (!d.valid())
            continue;
        bool in[FrameCount];
        in[EveryDay] = true;
        in[Yearly] = d.year == thisDay.year;
        in[Monthly] = in[Yearly] && d.month == thisDay.month;
        in[Today] = in[Monthly] && d.day == thisDay.day;
        if (!line.Total)
            continue;
        const double total = *line.Total;
        for (int f = 0; f < FrameCount; ++f)
            frameTotals[f] += in[f] ? total : 0;
        if (!line.ProductName)
            continue;
        auto it = byName.constFind(*line.ProductName);
        if (it == byName.constEnd()) {
            it = byName.insert(*line.ProductName, names.size());
            names.append(*line.ProductName);
            sums.append(Sums{});
        }
        Sums& product = sums[*it];
        for (int f = 0; f < FrameCount; ++f) {
            if (in[f]) {
                product.frame[f] += total;
                product.sold[f] = true;
            }
        }
    }
    LineFigures out;
    for (int f = 0; f < FrameCount; ++f)
        out.frameTotals[f] = Money::fromDouble(frameTotals[f]);
    out.products.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        ProductSales p;
        p.name = names[i];
        for (int f = 0; f < FrameCount; ++f) {
            p.sums[f] = Money::fromDouble(sums[i].frame[f]);
            p.sold[f] = sums[i].sold[f];
        }
        out.products.append(p);
    }
    return out;
}

double change(Money today, Money yesterday)
{
    if (yesterday <= Money())
        return 0.0;
    return double((today - yesterday).cents()) / double(yesterday.cents()) * 100.0;
}

QString percentText(double percent)
{
    return QString::number(percent, 'f', 1) + QLatin1Char('%');
}

QString monthText(const QDate& day)
{
    return QLocale(QLocale::English).toString(day, QStringLiteral("MMM yyyy"));
}

QString badgeLetter(const QString& name)
{
    if (name.isEmpty())
        return {};
    const int units = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(units).toUpper();
}

QList<Section> sections(const LineFigures& figures, Frame frame, std::optional<int> highlighted)
{
    QList<const ProductSales*> sold;
    for (const ProductSales& p : figures.products) {
        if (p.sold[frame])
            sold.append(&p);
    }
    std::stable_sort(sold.begin(), sold.end(),
                     [frame](const ProductSales* a, const ProductSales* b) { return a->sums[frame] > b->sums[frame]; });
    if (sold.size() > kMaxSections)
        sold.resize(kMaxSections);
    Money drawn;
    for (const ProductSales* p : sold)
        drawn += p->sums[frame];
    QList<Section> out;
    for (int i = 0; i < sold.size(); ++i) {
        Section s;
        s.name = sold[i]->name;
        s.value = sold[i]->sums[frame];
        s.colour = i % kMaxSections;
        s.highlighted = highlighted == i;
        if (s.highlighted)
            s.title = percentText(share(s.value, figures.frameTotals[frame]));
        s.legendShare = percentText(share(s.value, drawn));
        s.badge = badgeLetter(s.name);
        out.append(s);
    }
    return out;
}

Profit profit(const QDateTime& now)
{
    const MoneyDates::Day thisDay = MoneyDates::dayOf(now.date());
    const MoneyDates::Day dayBefore = MoneyDates::dayOf(now.addSecs(-86400).date());
    const QString years[] = {QString::number(thisDay.year), QString::number(dayBefore.year)};
    // A returned line gives back its refund over what its units cost as sold
    // (the sale's lines of that product); a return of a sale this till never
    // saw gives back nothing it can name. Return records are numbered -SNO.
    const QString statement = QStringLiteral(
        "SELECT date, SUM(cents) AS cents FROM ("
        " SELECT date, %1 AS cents FROM sales_details WHERE is_deleted = 0 AND substr(date, 7, 4) IN (?, ?)"
        " UNION ALL SELECT date, -%2 FROM sales WHERE is_deleted = 0 AND substr(date, 7, 4) IN (?, ?)"
        " UNION ALL SELECT r.date, -%3 FROM sales_return_details r"
        "  WHERE r.is_deleted = 0 AND r.InvoiceID < 0 AND substr(r.date, 7, 4) IN (?, ?)"
        ") GROUP BY date")
        .arg(sql::cents(QStringLiteral("Margin")), sql::cents(QStringLiteral("Discount")),
             sql::cents(QStringLiteral(
                 "r.Total - r.Quantity * (SELECT SUM(COALESCE(s.Total, 0) - COALESCE(s.Discount, 0) - COALESCE(s.Margin, 0))"
                 " / NULLIF(SUM(s.Quantity), 0) FROM sales_details s"
                 " WHERE s.InvoiceID = -r.InvoiceID AND s.ProductID = r.ProductID AND s.is_deleted = 0)")));
    Profit out;
    sql::each(statement, {years[0], years[1], years[0], years[1], years[0], years[1]}, [&](const sql::Row& row) {
        const MoneyDates::Day d = MoneyDates::readDay(row.value(QStringLiteral("date")).toString());
        if (!d.valid())
            return;
        const Money sum = Money::fromCents(row.value(QStringLiteral("cents")).toLongLong());
        out.yesterday += d == dayBefore ? sum : Money();
        if (d.year != thisDay.year)
            return;
        out.year += sum;
        if (d.month != thisDay.month)
            return;
        out.month += sum;
        out.today += d.day == thisDay.day ? sum : Money();
    });
    return out;
}

Summary summarise()
{
    // A sale's balance moved by what stayed owed of it: what the shop kept is
    // its net amount less that move (a walk-in sale keeps its net amount).
    const sql::Row r = sql::queryOne(
        QStringLiteral("SELECT COUNT(*) AS count, SUM(%1) AS total, SUM(%2) AS kept FROM sales WHERE is_deleted = 0")
            .arg(sql::cents(QStringLiteral("NetAmount")),
                 sql::cents(QStringLiteral("COALESCE(NetAmount, 0) - COALESCE(Balance, 0) + COALESCE(COldBalance, 0)"))));
    Summary s;
    s.count = r.value(QStringLiteral("count")).toInt();
    s.total = Money::fromCents(r.value(QStringLiteral("total")).toLongLong());
    s.paid = Money::fromCents(r.value(QStringLiteral("kept")).toLongLong());
    s.outstanding = PartyTotals::owedByCustomers();
    return s;
}

} // namespace SalesCardFigures
