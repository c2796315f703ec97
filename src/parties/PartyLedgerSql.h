#pragma once
#include "banking/MoneyQuery.h"
#include "core/ListWindow.h"
#include "core/Log.h"
#include "core/Money.h"
#include "parties/LedgerView.h"

#include <QDate>
#include <QDateTime>

#include <functional>
#include <optional>

// One party's ledger as SQL: the page lists it a window at a time, its totals
// are aggregates over the same condition and its report reads the same rows
// in the same order. Each row carries the balance of the row before it in
// the party's whole ledger ("prev_balance", NULL for the oldest), read by
// index, so what a row moved is known without reading the rows around it.
namespace PartyLedgerSql {

enum class Side { Customer, Supplier };

// One party's live rows, newest first: customers by sno, suppliers by day,
// time of day and sno.
ListQuery listQuery(Side side, qint64 party);
// The party's live rows, and with a bound only those whose day reads and
// falls within the days given (both included).
MoneyCondition condition(Side side, qint64 party, const std::optional<QDate>& firstDay,
                         const std::optional<QDate>& lastDay);
// The rows a ledger page lists: its party's, within the bounds applied.
MoneyCondition listed(Side side, const LedgerView& view);
// The days a page's picked bounds let through: a customer's row passes a day
// either side of them, a supplier's row from the bound's moment on.
std::optional<QDate> firstDay(Side side, const std::optional<QDateTime>& from);
std::optional<QDate> lastDay(Side side, const std::optional<QDateTime>& to);

// What the rows that pass moved, by what each is (as the page shows it): the
// opening counts the balance before the oldest of them.
struct Sums {
    Money opening;
    Money raised;
    Money paid;
    Money returned;
};
// The one statement that reads them (its values go to args), for a read off
// the window's thread: a ledger can be long.
QString sumsStatement(Side side, const MoneyCondition& where, sql::Params& args);
// Its row as sums.
Sums sumsOf(const sql::Row& row);
// The rows that pass, newest first, each with its prev_balance: taken on the
// window's thread, read on this thread's connection (a report's worker).
struct Rows {
    Side side = Side::Customer;
    MoneyCondition where;
    // Throws when the read fails.
    void each(const std::function<void(const sql::Row&)>& fn) const;
};

// The kinds as the SQL names them (the same order as the page's kinds):
// 0 payment, 1 return, 2 opening, 3 any other entry.
QString kindSql(Side side, sql::Params& args);

} // namespace PartyLedgerSql
