#include "parties/PartyLedgerSql.h"

#include "core/SqlDates.h"
#include "core/SqlSums.h"
#include "i18n/I18n.h"
#include "i18n/LanguageController.h"

#include <QSet>

namespace PartyLedgerSql {
namespace {

struct Names {
    QString table;
    QString party;
    QString raise;
};

Names names(Side side)
{
    if (side == Side::Customer)
        return {QStringLiteral("customer_ledger"), QStringLiteral("customer_id"), QStringLiteral("sales")};
    return {QStringLiteral("supplier_ledger"), QStringLiteral("supplier_id"), QStringLiteral("purchase")};
}

// The order's expressions over the columns of one row (q: "" or "alias.").
QStringList orderExprs(Side side, const QString& q)
{
    if (side == Side::Customer)
        return {q + QStringLiteral("sno"), q + QStringLiteral("rowid")};
    return {SqlDates::readable(q + QStringLiteral("date")), SqlDates::readableTime(q + QStringLiteral("time")),
            q + QStringLiteral("sno"), q + QStringLiteral("rowid")};
}

QList<ListOrderTerm> order(Side side, bool descending)
{
    const QStringList exprs = orderExprs(side, QString());
    const QStringList columns = side == Side::Customer
        ? QStringList{QStringLiteral("sno"), QStringLiteral("row_key")}
        : QStringList{QStringLiteral("day_key"), QStringLiteral("time_key"), QStringLiteral("sno"), QStringLiteral("row_key")};
    QList<ListOrderTerm> out;
    for (int i = 0; i < exprs.size(); ++i)
        out.append({exprs.at(i), columns.at(i), descending});
    return out;
}

// The balance of the row just older than the table's current row, among the
// party's live rows; NULL for the oldest.
QString previousBalance(Side side)
{
    const Names n = names(side);
    const QStringList mine = orderExprs(side, QStringLiteral("p."));
    QStringList newestFirst;
    for (const QString& e : mine)
        newestFirst << e + QStringLiteral(" DESC");
    const QStringList theirs = orderExprs(side, n.table + QLatin1Char('.'));
    // The first order term alone as well: SQLite does not seek an expression
    // index by a row value, so without it each lookup walked the party's rows.
    return QStringLiteral("(SELECT COALESCE(p.balance, 0) FROM %1 p WHERE p.%2 = %1.%2 AND p.is_deleted = 0 "
                          "AND %6 <= %7 AND (%3) < (%4) ORDER BY %5 LIMIT 1)")
        .arg(n.table, n.party, mine.join(QStringLiteral(", ")), theirs.join(QStringLiteral(", ")),
             newestFirst.join(QStringLiteral(", ")), mine.first(), theirs.first());
}

// The day the page reads of a stored date: a customer's may carry a time after a blank.
QString dayOf(Side side, const QString& column)
{
    if (side == Side::Supplier)
        return SqlDates::readable(column);
    const QString shape = QStringLiteral("[0-9][0-9]-[0-9][0-9]-[0-9][0-9][0-9][0-9]");
    return QStringLiteral("(CASE WHEN %1 GLOB '%2' OR %1 GLOB '%2 *' THEN %3 ELSE '' END)")
        .arg(column, shape, SqlDates::sortable(column));
}

QString dayCondition(Side side, const QString& column, const std::optional<QDate>& first, const std::optional<QDate>& last,
                     sql::Params& args)
{
    args << (first ? SqlDates::sortableValue(*first) : SqlDates::firstDay())
         << (last ? SqlDates::sortableValue(*last) : SqlDates::lastDay());
    return dayOf(side, column) + QStringLiteral(" BETWEEN ? AND ?");
}

// A bound's day, or the next one when the bound is past its midnight and
// that moves it.
std::optional<QDate> dayOfBound(const std::optional<QDateTime>& bound, bool pastMidnightMoves)
{
    if (!bound)
        return std::nullopt;
    return pastMidnightMoves && bound->time() != QTime(0, 0) ? bound->date().addDays(1) : bound->date();
}

// Per row that passes (inner, with its tail ending in a LIMIT): its kind,
// amounts in cents and the balance before it ("bef"); before the party's
// oldest row, its balance less what its stored columns say it moved. The
// OFFSET keeps the inner select from being folded into the outer ones, which
// would look up a row's previous balance once for every use of it.
QString withBalanceBefore(Side side, const MoneyCondition& where, const QString& tail, sql::Params& args)
{
    const Names n = names(side);
    const QString kind = kindSql(side, args);
    args << where.args;
    const QString inner = QStringLiteral("SELECT %1 AS k, %2 AS r, %3 AS p, %4 AS b, %5 AS bal, "
                                         "CAST(ROUND(%6 * 100) AS INTEGER) AS prev FROM %7 WHERE %8%9 OFFSET 0")
                              .arg(kind, sql::cents(n.raise), sql::cents(QStringLiteral("payment")),
                                   sql::cents(QStringLiteral("return_amount")), sql::cents(QStringLiteral("balance")),
                                   previousBalance(side), n.table, where.sql, tail);
    // A customer's return stores what the customer owes more (less) as its
    // sales, a supplier's as what it takes off; a sale's or purchase's payment
    // above its amount kept nothing unless it was left as credit.
    const QString moved = QStringLiteral("CASE k WHEN 2 THEN bal WHEN 0 THEN -p WHEN 1 THEN %1 ELSE r - MIN(p, r + b) END")
                              .arg(side == Side::Customer ? QStringLiteral("r") : QStringLiteral("-b"));
    return QStringLiteral("SELECT k, r, p, b, bal, COALESCE(prev, bal - (%1)) AS bef FROM (%2)").arg(moved, inner);
}

ListQuery withPreviousBalance(Side side)
{
    ListQuery q = MoneyQuery::listOf(names(side).table, order(side, true));
    q.columns += QStringLiteral(", ") + previousBalance(side) + QStringLiteral(" AS prev_balance");
    return q;
}

} // namespace

ListQuery listQuery(Side side, qint64 party)
{
    ListQuery q = withPreviousBalance(side);
    q.where = names(side).party + QStringLiteral(" = ? AND is_deleted = 0");
    q.whereArgs = {party};
    return q;
}

MoneyCondition condition(Side side, qint64 party, const std::optional<QDate>& firstDay, const std::optional<QDate>& lastDay)
{
    MoneyCondition c;
    c.add(names(side).party + QStringLiteral(" = ? AND is_deleted = 0"), {party});
    if (firstDay || lastDay) {
        sql::Params args;
        const QString days = dayCondition(side, QStringLiteral("date"), firstDay, lastDay, args);
        c.add(days, args);
    }
    return c;
}

std::optional<QDate> firstDay(Side side, const std::optional<QDateTime>& from)
{
    return dayOfBound(from, side == Side::Supplier);
}

std::optional<QDate> lastDay(Side side, const std::optional<QDateTime>& to)
{
    return dayOfBound(to, side == Side::Customer);
}

QString kindSql(Side side, sql::Params& args)
{
    const QString stored = QStringLiteral("COALESCE(payment_type, '')");
    // A customer's kind is read as shown: trimmed, its case aside.
    const QString shown = side == Side::Customer
        ? QStringLiteral("lower(trim(%1, ' ' || char(9) || char(10) || char(11) || char(12) || char(13)))").arg(stored)
        : QStringLiteral("lower(%1)").arg(stored);
    const QString payment = side == Side::Customer ? shown + QStringLiteral(" = 'payment'") : stored + QStringLiteral(" = 'Payment'");
    // A supplier's opening or edit row is stored in the language of the day.
    QStringList openings{QStringLiteral("opening balance")};
    for (const LanguageModel& l : AppLanguages::languages())
        for (const char* key : {"initial", "updated"})
            openings << I18n::text(l.code, QString::fromLatin1(key)).toLower();
    openings.removeDuplicates();
    QStringList marks;
    for (const QString& word : std::as_const(openings)) {
        marks << QStringLiteral("?");
        args << word;
    }
    return QStringLiteral("(CASE WHEN %1 THEN 0 WHEN instr(lower(%2), 'return') > 0 THEN 1 WHEN %3 IN (%4) THEN 2 ELSE 3 END)")
        .arg(payment, stored, shown, marks.join(QStringLiteral(", ")));
}

MoneyCondition listed(Side side, const LedgerView& view)
{
    return condition(side, view.party().value_or(0), firstDay(side, view.appliedFrom()), lastDay(side, view.appliedTo()));
}

QString sumsStatement(Side side, const MoneyCondition& where, sql::Params& args)
{
    const QString f = QStringLiteral("SELECT SUM(CASE k WHEN 2 THEN bal - bef ELSE 0 END) AS opening, "
                                     "SUM(CASE k WHEN 3 THEN r WHEN 1 THEN bal - bef + b ELSE 0 END) AS raised, "
                                     "SUM(CASE k WHEN 0 THEN p WHEN 3 THEN r - (bal - bef) ELSE 0 END) AS paid, "
                                     "SUM(CASE k WHEN 1 THEN b ELSE 0 END) AS returned FROM (%1)");
    const QString all = f.arg(withBalanceBefore(side, where, QStringLiteral(" LIMIT -1"), args));
    // The opening counts the balance the oldest row that passes started from.
    const QString oldest = withBalanceBefore(side, where, QStringLiteral(" ORDER BY ") + MoneyQuery::orderBy(order(side, false))
                                                              + QStringLiteral(" LIMIT 1"),
                                             args);
    return QStringLiteral("SELECT a.opening, a.raised, a.paid, a.returned, o.bef AS before FROM (%1) a "
                          "LEFT JOIN (SELECT bef FROM (%2)) o ON 1")
        .arg(all, oldest);
}

Sums sumsOf(const sql::Row& row)
{
    const auto cents = [&row](const char* name) { return Money::fromCents(row.value(QLatin1String(name)).toLongLong()); };
    return {cents("opening") + cents("before"), cents("raised"), cents("paid"), cents("returned")};
}

void Rows::each(const std::function<void(const sql::Row&)>& fn) const
{
    const ListQuery q = withPreviousBalance(side);
    sql::each(QStringLiteral("SELECT ") + q.columns + QStringLiteral(" FROM ") + q.from + QStringLiteral(" WHERE ") + where.sql
                  + QStringLiteral(" ORDER BY ") + MoneyQuery::orderBy(q.order),
              where.args, fn);
}

} // namespace PartyLedgerSql
