#include "sales/SalesCardFigures.h"

#include "banking/MoneyDates.h"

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
    double today = 0, yesterday = 0, month = 0, year = 0;
    double frameTotals[FrameCount] = {};
    struct Sums {
        double frame[FrameCount] = {};
        bool sold[FrameCount] = {};
    };
    QList<QString> names;
    QList<Sums> sums;
    QHash<QString, qsizetype> byName;
    const MoneyDates::Day thisDay = MoneyDates::dayOf(now.date());
    const MoneyDates::Day dayBefore = MoneyDates::dayOf(now.addSecs(-86400).date());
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
        if (line.Margin) {
            const double margin = *line.Margin;
            year += in[Yearly] ? margin : 0;
            month += in[Monthly] ? margin : 0;
            today += in[Today] ? margin : 0;
            yesterday += d == dayBefore ? margin : 0;
        }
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
    out.today = Money::fromDouble(today);
    out.yesterday = Money::fromDouble(yesterday);
    out.month = Money::fromDouble(month);
    out.year = Money::fromDouble(year);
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

Summary summarise(const QList<SalesModel>& sales)
{
    double total = 0, paid = 0, outstanding = 0;
    for (const SalesModel& sale : sales) {
        total += sale.NetAmount;
        paid += sale.Paid;
        outstanding += sale.Balance;
    }
    return {Money::fromDouble(total), Money::fromDouble(paid), Money::fromDouble(outstanding), int(sales.size())};
}

} // namespace SalesCardFigures
