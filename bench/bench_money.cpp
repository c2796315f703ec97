// The money postings against tables of 100,000 rows each: a cash posting
// (balance, cash-flow row, journal row) and a bank posting (balance, ledger
// row), each one booking, beside the plain SQLite statements for the same rows
// in one transaction; and the journal's page under a filter over 100,000 rows
// (its count with its totals and its first rows, as the page reads them)
// beside the same statements through SQLite's own API.
#include <QDateTime> // Constants.h uses QDate without including it

#include "BenchKit.h"

#include "banking/BankLedgerController.h"
#include "banking/CashFlowController.h"
#include "banking/MoneyPostings.h"
#include "banking/TransactionController.h"
#include "core/Booking.h"
#include "core/ListWindow.h"
#include "core/Money.h"
#include "core/Registry.h"
#include "core/Sql.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace {

using BenchKit::ms;
using BenchKit::msEach;

constexpr int kRows = 100000;
constexpr int kPostings = 20;

// Gives row i its date as MM-dd-yyyy text, cycling through 700 days from 1 January 2024: 0 gives
// 01-01-2024, 1 gives 01-02-2024, 699 gives 11-30-2025 and 700 starts again at 01-01-2024.
QString day(int i)
{
    return QDate(2024, 1, 1).addDays(i % 700).toString(QStringLiteral("MM-dd-yyyy"));
}

// Fills the three movement tables and the balances inside one booking, so the 300,000 movement
// rows share one commit. The ids are written explicitly, so the tables must not already hold ids 1
// to 100,000.
void seed()
{
    Booking booking;
    sql::exec(QStringLiteral("INSERT INTO cash_in_hand (server_id, branchId, cash_in_hand, sync_status) VALUES ('c', 1, 0, 'synced')"));
    sql::exec(QStringLiteral("INSERT INTO bank_accounts (id, server_id, branchId, bank_name, amount, sync_status) "
                             "VALUES (1, 'a1', 1, 'HBL', 0, 'synced'), (2, 'a2', 1, 'MCB', 0, 'synced')"));
    sql::Prepared flow(QStringLiteral("INSERT INTO cash_flow (id, server_id, branchId, cash_in_hand, description, cash_in, "
                                      "cash_out, date, time, updated_at, sync_status, is_deleted) "
                                      "VALUES (?, ?, 1, ?, 'Sale', 10, 0, ?, '10:00:00 AM', '2025-01-01T00:00:00Z', 'synced', 0)"));
    sql::Prepared journal(QStringLiteral("INSERT INTO transections (id, server_id, branchId, type, entity_type, entity_name, "
                                         "cash_in, cash_out, date, shopId, sync_status) "
                                         "VALUES (?, ?, 1, ?, 'Cash', ?, 10, 0, ?, '0', 'synced')"));
    sql::Prepared ledger(QStringLiteral("INSERT INTO bank_ledger (id, server_id, branchId, bank_account_id, transaction_type, "
                                        "amount, balance, description, transaction_date, transaction_time, sync_status, "
                                        "updated_at) VALUES (?, ?, 1, ?, 'credit', 10, ?, 'Deposit', ?, '10:00:00 AM', "
                                        "'synced', '2025-01-01T00:00:00Z')"));
    for (int i = 0; i < kRows; ++i) {
        const QString sid = QStringLiteral("s") + QString::number(i);
        flow.exec({qint64(i + 1), sid, double(i), day(i)});
        // Rows whose i divides by 3 are customer payments, 33,334 of the 100,000. The search for
        // "payment" in main matches these by their type and leaves the purchases out, as neither
        // the entity name nor "Cash" contains the word.
        journal.exec({qint64(i + 1), sid, i % 3 ? QStringLiteral("Purchase") : QStringLiteral("Customer Payment"),
                      QString(QStringLiteral("Movement ") + QString::number(i)), day(i)});
        // Even i goes to account 1 and odd i to account 2, so each account gets 50,000 rows.
        ledger.exec({qint64(i + 1), sid, qint64(1 + i % 2), double(i), day(i)});
    }
    booking.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const BenchKit::Shop shop;
    seed();

    // The pages a shop would have open: the cash book, the journal, account 1's
    // ledger (each booking tells them).
    auto* flows = Registry::put(new CashFlowController());
    // The pointer is kept because the filter for the page timed further down is set on this
    // controller.
    auto* journal = Registry::put(new TransactionController());
    auto* ledgers = Registry::put(new BankLedgerController());
    (void)flows->reloadLists();
    (void)journal->reloadLists();
    (void)ledgers->fetchLedgerByBankId(1);

    // The three models are filled once and handed to each posting of their kind. Their amount of
    // 10 has to agree with the 1000 cents passed beside them, and day(1) is the same 01-02-2024
    // that the plain cash statements write.
    CashFlowModel flow;
    flow.description = QStringLiteral("Cash sale");
    flow.cash_in = 10;
    flow.date = day(1);
    flow.time = QStringLiteral("11:00:00 AM");
    TransactionModel entry;
    entry.type = QStringLiteral("Customer Payment");
    entry.entity_type = QStringLiteral("Cash");
    entry.cash_in = 10;
    entry.date = day(1);
    BankLedgerModel row;
    row.transaction_type = QStringLiteral("credit");
    row.amount = 10;
    row.transaction_date = day(1);
    row.transaction_time = QStringLiteral("11:00:00 AM");

    // The balance, the cash-flow row and the journal row share one booking per round. If the cash
    // step fails, its error is returned before the journal row is posted.
    const double cashMs = msEach(kPostings, [&](int) {
        (void)Booking::run([&]() -> Outcome {
            if (const auto cash = MoneyPostings::cash(Money::fromCents(1000), flow); !cash)
                return Failure{cash.error()};
            return MoneyPostings::journal(entry);
        });
    });
    const double bankMs = msEach(kPostings, [&](int) {
        (void)Booking::run([&]() -> Outcome {
            if (const auto bank = MoneyPostings::bank(1, Money::fromCents(1000), row); !bank)
                return Failure{bank.error()};
            return {};
        });
    });

    // RETURNING hands back the balance as it stands after the update, so the plain side needs no
    // separate SELECT to fill the balance of the row it inserts next.
    sql::Prepared cashPlain(QStringLiteral("UPDATE cash_in_hand SET cash_in_hand = cash_in_hand + 10 RETURNING cash_in_hand"));
    sql::Prepared flowPlain(QStringLiteral("INSERT INTO cash_flow (id, server_id, branchId, cash_in_hand, cash_in, date) "
                                           "VALUES (?, ?, 1, ?, 10, '01-02-2024')"));
    sql::Prepared journalPlain(QStringLiteral("INSERT INTO transections (id, server_id, branchId, cash_in, date) "
                                              "VALUES (?, ?, 1, 10, '01-02-2024')"));
    sql::Prepared bankPlain(QStringLiteral("UPDATE bank_accounts SET amount = amount + 10 WHERE id = 1 RETURNING amount"));
    sql::Prepared ledgerPlain(QStringLiteral("INSERT INTO bank_ledger (id, server_id, branchId, bank_account_id, amount, "
                                             "balance) VALUES (?, ?, 1, 1, 10, ?)"));
    // Each round opens and commits a booking of its own, so the cost of a commit is part of this
    // figure just as it is for the postings above.
    const double cashPlainMs = msEach(kPostings, [&](int i) {
        Booking b;
        const double balance = cashPlain.query({}).first().value(QStringLiteral("cash_in_hand")).toDouble();
        const QString sid = QStringLiteral("p") + QString::number(i);
        // Ids from 900000 and the prefix p keep these rows apart from the seeded ones, which use
        // ids 1 to 100,000 and the prefix s.
        flowPlain.exec({qint64(900000 + i), sid, balance});
        journalPlain.exec({qint64(900000 + i), sid});
        b.commit();
    });
    const double bankPlainMs = msEach(kPostings, [&](int i) {
        Booking b;
        const double balance = bankPlain.query({}).first().value(QStringLiteral("amount")).toDouble();
        ledgerPlain.exec({qint64(900000 + i), QString(QStringLiteral("p") + QString::number(i)), balance});
        b.commit();
    });

    // With the start date, only payments from 1 June 2024 on remain. That is day 152 of the cycle,
    // so row 3 (01-04-2024) is left out while row 153 (06-02-2024) is let through.
    journal->searchText = QStringLiteral("payment");
    journal->startDate = QDateTime(QDate(2024, 6, 1), QTime(0, 0));
    QElapsedTimer t;
    t.start();
    ListWindow page(TransactionController::listQuery());
    const MoneyCondition filter = journal->filterCondition();
    page.setFilter(filter.sql, filter.args);
    // The count and the totals come from a single read, which needs the filter set first. The
    // count then bounds the loop below, so a list shorter than a page is not read past its end.
    const int shown = TransactionController::totalsOf(page.countWith(TransactionController::totalsFigures())).count;
    for (int i = 0; i < std::min(shown, ListWindow::kPageSize); ++i)
        (void)page.row(i);
    const double pageMs = ms(t);
    t.restart();
    // Stored dates begin with the month, so the parts are put in year, month, day order to compare
    // as text: 06-01-2024 becomes 20240601. These conditions have to select the same rows as the
    // journal's filter above, or the two timings would cover different work.
    const QByteArray where =
        "FROM transections WHERE is_deleted = 0 "
        "AND (lower(entity_name) LIKE '%payment%' OR lower(entity_type) LIKE '%payment%' OR lower(type) LIKE '%payment%') "
        "AND substr(date, 7, 4) || substr(date, 1, 2) || substr(date, 4, 2) >= '20240601'";
    // With two arguments SQLite's MAX works on each row rather than across rows, so a negative
    // amount adds 0 to its sum.
    const int queried = int(BenchKit::plain(QByteArray("SELECT COUNT(*), SUM(MAX(cash_in, 0)), SUM(MAX(cash_out, 0)) ").append(where).constData()));
    (void)BenchKit::plain(QByteArray("SELECT * ")
                              .append(where)
                              .append(" ORDER BY substr(date, 7, 4) || substr(date, 1, 2) || substr(date, 4, 2) DESC, id DESC LIMIT ")
                              .append(QByteArray::number(ListWindow::kPageSize))
                              .constData());
    const double queryMs = ms(t);

    std::printf("tables of %d rows\n", kRows);
    std::printf("cash posting (balance, cash flow, journal): %7.2f ms (%.1fx the plain statements, %.2f ms)\n", cashMs,
                cashMs / cashPlainMs, cashPlainMs);
    std::printf("bank posting (balance, ledger):             %7.2f ms (%.1fx the plain statements, %.2f ms)\n", bankMs,
                bankMs / bankPlainMs, bankPlainMs);
    // Both row counts are printed so that a difference between the page's filter and the
    // handwritten one shows up beside the times.
    std::printf("journal page (%d rows let through):       %7.2f ms (%.1fx SQLite's own API, %.2f ms for %d rows)\n", shown,
                pageMs, pageMs / queryMs, queryMs, queried);
    return 0;
}
