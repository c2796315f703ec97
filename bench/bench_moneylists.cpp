// The money list pages at a busy shop's size (50,000 cash-flow and 50,000
// journal rows, 20,000 bank ledger rows over 5 accounts): the window's
// thread held while each page opens and draws, a booking made with the page
// open, and the memory each page adds, beside one frame; the figures the
// pages show beside plain SQLite sums of the same rows.
#include "BenchKit.h"
#include "BusyShop.h"

#include "banking/CashFlowController.h"
#include "banking/MoneyPostings.h"
#include "banking/TransactionController.h"
#include "banking/ui/BankLedgerScreen.h"
#include "banking/ui/CashFlowScreen.h"
#include "banking/ui/TransactionScreen.h"
#include "core/Booking.h"
#include "core/ListWindow.h"
#include "core/Registry.h"
#include "core/Sql.h"

#include <QApplication>

#include <cstdio>
#include <memory>

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;
using BenchKit::ms;

// Builds the page and draws it once: all of it runs on the window's thread.
std::unique_ptr<QWidget> open(const std::function<QWidget*()>& make, double* heldMs)
{
    QElapsedTimer t;
    t.start();
    std::unique_ptr<QWidget> page(make());
    page->resize(1280, 800);
    page->show();
    QCoreApplication::processEvents();
    *heldMs = ms(t);
    return page;
}

void measure(const char* name, const std::function<QWidget*()>& make, const std::function<void()>& book)
{
    double first = 0;
    (void)open(make, &first);
    // Again, once what any first page of the process sets up is there.
    const long before = BenchKit::rssKb();
    double held = 0;
    const auto page = open(make, &held);
    const long after = BenchKit::rssKb();
    const auto booking = [&] {
        return BenchKit::timed([&] {
            book();
            QCoreApplication::processEvents();
        });
    };
    const double firstBooking = booking();
    const double booked = booking();
    const QByteArray what = QByteArray("opening the ") + name + QByteArray(": held (vs a frame)");
    BenchKit::printRow(what.constData(), held, kFrameMs, "ms", "no hold over 100 ms");
    std::printf("  (the first opening in the process: %.1f ms)\n", first);
    BenchKit::printRow("  a booking with it open: held (vs a frame)", booked, kFrameMs, "ms", "no hold over 100 ms");
    std::printf("  (the first booking: %.1f ms)\n  memory the page added: %.1f MB\n", firstBooking,
                (after - before) / 1024.0);
}

} // namespace

int main(int argc, char** argv)
{
    BenchKit::headless();
    BenchKit::quiet();
    QApplication app(argc, argv);
    const BenchKit::Shop shop;
    BenchKit::pointAtServer(1); // nothing listens: the transfers fail at once
    BusyShop::Size size;
    size.products = size.productLedger = size.customers = size.suppliers = 10;
    size.customerLedger = size.supplierLedger = 20;
    size.bigCustomerRows = 5;
    size.sales = size.returns = size.purchases = size.employees = size.salaries = size.expenses = 10;
    std::printf("%s\n\n", qPrintable(BusyShop::write(size)));

    const QDate today = QDate::currentDate();
    std::printf("%-52s %12s %12s %8s   %s\n", "", "ours", "plain", "ratio", "aim");
    measure("cash book", [] { return new CashFlowScreen(); },
            [&] {
                CashFlowModel row;
                row.date = today.toString(QStringLiteral("MM-dd-yyyy"));
                row.time = QStringLiteral("11:00:00 AM");
                row.cash_in = 10;
                (void)MoneyPostings::cash(Money::fromCents(1000), row);
            });
    measure("journal", [] { return new TransactionScreen(); },
            [&] {
                TransactionModel row;
                row.type = QStringLiteral("Sale");
                row.cash_in = 10;
                row.date = today.toString(QStringLiteral("MM-dd-yyyy"));
                (void)MoneyPostings::journal(row);
            });
    const qint64 bank = sql::scalar(QStringLiteral("SELECT id FROM bank_accounts ORDER BY rowid LIMIT 1")).toLongLong();
    measure("bank ledger (4,000 rows)", [bank] { return new BankLedgerScreen(bank, QStringLiteral("Bank 0"), Money()); },
            [&] {
                BankLedgerModel row;
                row.transaction_type = QStringLiteral("credit");
                row.amount = 10;
                row.transaction_date = today.toString(QStringLiteral("MM-dd-yyyy"));
                row.transaction_time = QStringLiteral("11:00:00 AM");
                (void)MoneyPostings::bank(bank, Money::fromCents(1000), row);
            });

    // The cash book's totals as its page reads them (its list's figures, read
    // aside) against a plain sum of the same rows.
    auto* flows = Registry::find<CashFlowController>();
    flows->resetFilters();
    QElapsedTimer t;
    t.start();
    ListWindow list(CashFlowController::listQuery());
    const MoneyCondition shown = flows->filterCondition();
    list.setFilter(shown.sql, shown.args);
    const Money in = CashFlowController::totalsOf(list.countWith(CashFlowController::totalsFigures())).in;
    const double oursMs = ms(t);
    t.restart();
    const double plainIn = BenchKit::plain("SELECT SUM(cash_in) FROM cash_flow WHERE is_deleted = 0");
    const double plainMs = ms(t);
    BenchKit::printRow("cash book totals read afresh (vs a plain SUM)", oursMs, plainMs, "ms", "no hold over 100 ms");
    std::printf("  totals %s\n", in == Money::fromDouble(plainIn) ? "agree" : "DIFFER");
    return 0;
}
