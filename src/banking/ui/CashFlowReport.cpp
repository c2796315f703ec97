/*
 * Turns the cash book's current filter into a printable report. One spec holds the headings, a
 * function that streams the rows and a function that gives the totals; build() lays it out at
 * once, while generate() hands it to MoneyReport::start with a file name. The row function fills
 * the sums that the totals function reads, so the rows have to be run before the figures are asked
 * for.
 */
#include "banking/ui/CashFlowReport.h"

#include "banking/CashFlowController.h"
#include "banking/MoneyQuery.h"
#include "banking/ui/MoneyReport.h"
#include "core/Money.h"

namespace CashFlowReport {
namespace {

// The cash book's report as the screen's filters leave it; the rows are read
// (once) when the report is laid out, on whichever thread does it.
MoneyReport::Spec spec(const CashFlowController& flows, const QDateTime& now)
{
    MoneyReport::Spec s;
    s.shop = MoneyReport::Shop::current();
    const QString currency = s.shop.currency;
    s.title = QStringLiteral("CASH FLOW REPORT");
    s.period = MoneyReport::period(flows.startDate(), flows.endDate());
    s.countLabel = QStringLiteral("Total Records: ");
    s.table.columns = {{QStringLiteral("Date"), 1.4}, {QStringLiteral("Description"), 3}, {QStringLiteral("Cash In"), 1.3},
                       {QStringLiteral("Cash Out"), 1.3}, {QStringLiteral("Balance"), 1.3}};
    struct Sums {
        qint64 in = 0;
        qint64 out = 0;
    };
    // Shared by the two functions below, which outlive this call; a plain local would be gone by
    // the time they run.
    const auto sums = std::make_shared<Sums>();
    const MoneyQuery::MoneyRows source{QStringLiteral("cash_flow"), flows.filterCondition(), CashFlowController::orderBy()};
    // Filter, order and currency are copied in here, so the function never goes back to the
    // controller. It zeroes the sums first, so a second run does not count the rows twice.
    s.rows = [source, sums, currency](const doc::RowSink& sink) {
        *sums = {};
        // A side that is zero or below prints as a dash.
        const auto amount = [&currency](double v) {
            return Money::fromDouble(v) > Money() ? MoneyReport::glued(v, currency) : QStringLiteral("-");
        };
        source.each([&](const sql::Row& row) {
            const CashFlowModel r = CashFlowModel::fromJson(row);
            sums->in += Money::fromDouble(r.cash_in).cents();
            sums->out += Money::fromDouble(r.cash_out).cents();
            sink({r.formattedDate(), r.description, amount(r.cash_in), amount(r.cash_out),
                  MoneyReport::glued(r.cash_in_hand, currency)},
                 {});
        });
    };
    s.figures = [sums, currency] {
        const double in = Money::fromCents(sums->in).toDouble();
        const double out = Money::fromCents(sums->out).toDouble();
        // The difference goes back through Money, as subtracting doubles can leave a tiny
        // remainder. A net of exactly zero prints green.
        const double net = Money::fromDouble(in - out).toDouble();
        const QColor green(0x4C, 0xAF, 0x50);
        const QColor red(0xF4, 0x43, 0x36);
        return QList<MoneyReport::Figure>{{QStringLiteral("Total Cash In"), MoneyReport::glued(in, currency), green},
                                          {QStringLiteral("Total Cash Out"), MoneyReport::glued(out, currency), red},
                                          {QStringLiteral("Net Flow"), MoneyReport::glued(net, currency), net < 0 ? red : green}};
    };
    s.now = now;
    return s;
}

} // namespace

Document build(const CashFlowController& flows, const QDateTime& now)
{
    return MoneyReport::build(spec(flows, now));
}

QString suggestedName(const QDateTime& now)
{
    return MoneyReport::businessName() + QStringLiteral("_CashFlow_") + now.toString(QStringLiteral("yyyyMMdd"));
}

void generate(const CashFlowController& flows, QWidget* parent)
{
    // One moment serves both the report and its file name, so the two can't fall on different days
    // around midnight.
    const QDateTime now = QDateTime::currentDateTime();
    MoneyReport::start(spec(flows, now), suggestedName(now), QStringLiteral("Cash flow report saved successfully"), parent);
}

} // namespace CashFlowReport
