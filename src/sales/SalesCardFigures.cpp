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
    LineFigures out;
    const MoneyDates::Day today = MoneyDates::dayOf(now.date());
    const MoneyDates::Day yesterday = MoneyDates::dayOf(now.addSecs(-86400).date());
    QHash<QString, qsizetype> byName;
    for (const SalesDetailsModel& line : lines) {
        if (line.is_deleted != 0 || !line.date)
            continue;
        const MoneyDates::Day d = MoneyDates::readDay(*line.date);
        if (!d.valid())
            continue;
        bool in[FrameCount];
        in[EveryDay] = true;
        in[Yearly] = d.year == today.year;
        in[Monthly] = in[Yearly] && d.month == today.month;
        in[Today] = in[Monthly] && d.day == today.day;
        const bool ofYesterday = d == yesterday;
        if (line.Margin && (in[Yearly] || ofYesterday)) {
            const Money margin = Money::fromDouble(*line.Margin);
            if (in[Yearly])
                out.year += margin;
            if (in[Monthly])
                out.month += margin;
            if (in[Today])
                out.today += margin;
            if (ofYesterday)
                out.yesterday += margin;
        }
        if (!line.Total)
            continue;
        const Money total = Money::fromDouble(*line.Total);
        for (int f = 0; f < FrameCount; ++f) {
            if (in[f])
                out.frameTotals[f] += total;
        }
        if (!line.ProductName)
            continue;
        auto it = byName.constFind(*line.ProductName);
        if (it == byName.constEnd()) {
            it = byName.insert(*line.ProductName, out.products.size());
            out.products.append({*line.ProductName, {}, {}});
        }
        ProductSales& product = out.products[*it];
        for (int f = 0; f < FrameCount; ++f) {
            if (in[f]) {
                product.sums[f] += total;
                product.sold[f] = true;
            }
        }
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
    Summary out;
    for (const SalesModel& sale : sales) {
        out.total += Money::fromDouble(sale.NetAmount);
        out.paid += Money::fromDouble(sale.Paid);
        out.outstanding += Money::fromDouble(sale.Balance);
    }
    out.count = int(sales.size());
    return out;
}

} // namespace SalesCardFigures
