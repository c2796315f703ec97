#include "banking/ui/CashFlowReport.h"

#include "banking/CashFlowController.h"
#include "banking/ui/MoneyReport.h"
#include "core/Money.h"
#include "core/Session.h"

namespace CashFlowReport {

Document build(const CashFlowController& flows, const QDateTime& now)
{
    // One snapshot: the rows and the figures are read together, here.
    const QList<CashFlowModel> rows = flows.filteredCashFlows();
    const double net = flows.netCashFlow();
    MoneyReport::Spec s;
    s.title = QStringLiteral("CASH FLOW REPORT");
    s.period = MoneyReport::period(flows.startDate(), flows.endDate());
    s.count = QStringLiteral("Total Records: ") + QString::number(rows.size());
    s.figures = {{QStringLiteral("Total Cash In"), MoneyReport::glued(flows.totalCashIn()), QColor(0x4C, 0xAF, 0x50)},
                 {QStringLiteral("Total Cash Out"), MoneyReport::glued(flows.totalCashOut()), QColor(0xF4, 0x43, 0x36)},
                 {QStringLiteral("Net Flow"), MoneyReport::glued(net), net < 0 ? QColor(0xF4, 0x43, 0x36) : QColor(0x4C, 0xAF, 0x50)}};
    s.table.columns = {{QStringLiteral("Date"), 1.4}, {QStringLiteral("Description"), 3}, {QStringLiteral("Cash In"), 1.3},
                       {QStringLiteral("Cash Out"), 1.3}, {QStringLiteral("Balance"), 1.3}};
    const auto amount = [](double v) { return Money::fromDouble(v) > Money() ? MoneyReport::glued(v) : QStringLiteral("-"); };
    for (const CashFlowModel& r : rows)
        s.table.rows << QStringList{r.formattedDate(), r.description, amount(r.cash_in), amount(r.cash_out),
                                    MoneyReport::glued(r.cash_in_hand)};
    s.businessName = MoneyReport::businessName();
    s.logo = Session::instance().shop().logo;
    s.now = now;
    return MoneyReport::build(s);
}

QString suggestedName(const QDateTime& now)
{
    return MoneyReport::businessName() + QStringLiteral("_CashFlow_") + now.toString(QStringLiteral("yyyyMMdd"));
}

void generate(const CashFlowController& flows, QWidget* parent)
{
    const QDateTime now = QDateTime::currentDateTime();
    MoneyReport::deliver(build(flows, now), suggestedName(now), QStringLiteral("Cash flow report saved successfully"), parent);
}

} // namespace CashFlowReport
