/*
 * Describes the transaction journal as a MoneyReport::Spec, which build() turns into a document
 * and generate() hands to MoneyReport::start() to be saved. The spec's two callbacks share one set
 * of sums: rows fills them while it passes the rows on, and figures only reads them, so figures
 * gives the totals only after rows has run.
 */
#include "banking/ui/TransactionReport.h"

#include "banking/MoneyQuery.h"
#include "banking/TransactionController.h"
#include "banking/ui/MoneyReport.h"
#include "banking/ui/TransactionScreen.h"
#include "core/Money.h"

namespace TransactionReport {
namespace {

// The journal's report as the screen's filters leave it; the rows are read
// (once) when the report is laid out, on whichever thread does it.
MoneyReport::Spec spec(const TransactionController& journal, const QDateTime& now)
{
    MoneyReport::Spec s;
    s.shop = MoneyReport::Shop::current();
    const QString currency = s.shop.currency;
    // The order here must match the four texts handed to the sink for each row.
    s.table.columns = {{QStringLiteral("Date"), 1.2}, {QStringLiteral("Type"), 1.6}, {QStringLiteral("Description"), 3.5},
                       {QStringLiteral("Amount"), 1.6, doc::Align::Right}};
    struct Sums {
        Money income;
        Money expenses;
        Money net;
    };
    // Held by both callbacks, because spec() has returned by the time they run.
    const auto sums = std::make_shared<Sums>();
    // The filter is asked for here, and the rows callback captures no reference to the journal, so
    // it can run on another thread.
    const MoneyQuery::MoneyRows source{QStringLiteral("transections"), journal.filterCondition(), TransactionController::orderBy()};
    // The sums start from zero on each run, so laying the report out twice does not double them.
    s.rows = [source, sums, currency](const doc::RowSink& sink) {
        *sums = {};
        source.each([&](const sql::Row& row) {
            const TransactionModel r = TransactionModel::fromMap(row);
            const Money in = Money::fromDouble(r.cash_in);
            const Money out = Money::fromDouble(r.cash_out);
            if (in > Money())
                sums->income += in;
            if (out > Money())
                sums->expenses += out;
            // One row of 500 in and one of 200 out give income 500, expenses 200 and net 300.
            sums->net += in - out;
            sink({TransactionScreen::formatDate(r.date), r.type, r.entity_name,
                  in > Money() ? QStringLiteral("+") + MoneyReport::glued(r.cash_in, currency)
                               : QStringLiteral("-") + MoneyReport::glued(r.cash_out, currency)},
                 {});
        });
    };
    s.figures = [sums, currency] {
        const QColor green(76, 175, 80);
        const QColor red(244, 67, 54);
        // A net of exactly zero is green; only a negative one is red.
        return QList<MoneyReport::Figure>{
            {QStringLiteral("Total Income:"), MoneyReport::glued(sums->income.toDouble(), currency), green},
            {QStringLiteral("Total Expenses:"), MoneyReport::glued(sums->expenses.toDouble(), currency), red},
            {QStringLiteral("Net Balance:"), MoneyReport::glued(sums->net.toDouble(), currency), sums->net < Money() ? red : green}};
    };
    s.title = QStringLiteral("TRANSACTION REPORT");
    s.period = MoneyReport::period(journal.startDate, journal.endDate);
    s.countLabel = QStringLiteral("Total Transactions: ");
    s.now = now;
    return s;
}

} // namespace

Document build(const TransactionController& journal, const QDateTime& now)
{
    return MoneyReport::build(spec(journal, now));
}

QString suggestedName(const QDateTime& now)
{
    return MoneyReport::businessName() + QStringLiteral("_Transactions_") + now.toString(QStringLiteral("yyyyMMdd"));
}

void generate(const TransactionController& journal, QWidget* parent)
{
    // Taken once, so the report and its file name carry the same date even around midnight.
    const QDateTime now = QDateTime::currentDateTime();
    MoneyReport::start(spec(journal, now), suggestedName(now), QStringLiteral("Report saved successfully"), parent);
}

} // namespace TransactionReport
