// The busy shop's plain references (part of bench_busyshop): the rows a
// booking writes and the reads a screen makes, done through SQLite's own API
// on a connection of its own to the shop's file, with the application's
// durability. Each returns its time in ms.
#pragma once
#include <QString>
#include <QVariant>

#include <string>

namespace BusyShopPlain {

// Product of the till's line l (the lines the benches add by code).
int productOf(int line);

// A cash sale of `lines` lines: the booked check, the sale, per line the stock,
// the detail row and the product ledger row; the cash and its cash-flow row.
double sale(int lines);
// The median of three runs of a booking of `lines` lines (a plain booking's
// sync is what a busy disk delays most).
double median(double (*booking)(int lines), int lines);
// A cash purchase of `lines` lines: per line the stock, the purchase line,
// the product ledger row, the journal row and the cash out.
double purchase(int lines);
// A full return of a sale of `lines` lines: the sale read with its lines, the
// return record, per line the stock, the return line and the product ledger
// row, the cash out and the sale's returned mark.
double saleReturn(qint64 saleNo, int lines);
// A cash salary: the salary row, the cash and its cash-flow row.
double salary();
// The till's search by name: LIKE over the names, 50 rows.
double nameSearch(const QString& text);
// The till's `lines` look-ups by code.
double codes(int lines);
// Every row of a query stepped and each column read as text (value bound to
// its parameter, if it has one); -1 when it gave no row.
double read(const std::string& query, const QVariant& value = {});

} // namespace BusyShopPlain
