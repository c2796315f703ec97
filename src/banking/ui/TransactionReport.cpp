#include "banking/ui/TransactionReport.h"

#include "banking/TransactionController.h"
#include "banking/ui/MoneyReport.h"
#include "banking/ui/TransactionScreen.h"
#include "core/Money.h"
#include "core/Session.h"

namespace TransactionReport {

Document build(const TransactionController& journal, const QDateTime& now)
{
    const QList<TransactionModel> rows = journal.filteredTransections();
    Money income;
    Money expenses;
    Money net;
    MoneyReport::Spec s;
    s.table.columns = {{QStringLiteral("Date"), 1.2}, {QStringLiteral("Type"), 1.6}, {QStringLiteral("Description"), 3.5},
                       {QStringLiteral("Amount"), 1.6, doc::Align::Right}};
    for (const TransactionModel& r : rows) {
        const Money in = Money::fromDouble(r.cash_in);
        const Money out = Money::fromDouble(r.cash_out);
        if (in > Money())
            income += in;
        if (out > Money())
            expenses += out;
        net += in - out;
        s.table.rows << QStringList{TransactionScreen::formatDate(r.date), r.type, r.entity_name,
                                    in > Money() ? QStringLiteral("+") + MoneyReport::glued(r.cash_in)
                                                 : QStringLiteral("-") + MoneyReport::glued(r.cash_out)};
    }
    const QColor green(76, 175, 80);
    const QColor red(244, 67, 54);
    s.title = QStringLiteral("TRANSACTION REPORT");
    s.period = MoneyReport::period(journal.startDate, journal.endDate);
    s.count = QStringLiteral("Total Transactions: ") + QString::number(rows.size());
    s.figures = {{QStringLiteral("Total Income:"), MoneyReport::glued(income.toDouble()), green},
                 {QStringLiteral("Total Expenses:"), MoneyReport::glued(expenses.toDouble()), red},
                 {QStringLiteral("Net Balance:"), MoneyReport::glued(net.toDouble()), net < Money() ? red : green}};
    s.businessName = MoneyReport::businessName();
    s.logo = Session::instance().shop().logo;
    s.now = now;
    return MoneyReport::build(s);
}

QString suggestedName(const QDateTime& now)
{
    return MoneyReport::businessName() + QStringLiteral("_Transactions_") + now.toString(QStringLiteral("yyyyMMdd"));
}

void generate(const TransactionController& journal, QWidget* parent)
{
    const QDateTime now = QDateTime::currentDateTime();
    MoneyReport::deliver(build(journal, now), suggestedName(now), QStringLiteral("Report saved successfully"), parent);
}

} // namespace TransactionReport
