/*
 * Finds a free number by probing the database: allocate() asks isTaken() about the candidate and
 * its near successors, and turns to highestTaken() only when all of those are held. Both look-ups
 * walk the same list of tables, fixed at construction. Nothing is reserved here: a number counts
 * as held only once a row stores it.
 */
#include "core/InvoiceNumberAllocator.h"

#include "core/Sql.h"

#include <QDateTime>

#include <algorithm>
#include <limits>

InvoiceNumberAllocator::InvoiceNumberAllocator(QList<Taken> taken)
    : m_taken(std::move(taken))
{
}

InvoiceNumberAllocator InvoiceNumberAllocator::forSales()
{
    return InvoiceNumberAllocator({{QStringLiteral("sales")}, {QStringLiteral("sales_return"), QStringLiteral("SNO"), true}});
}

InvoiceNumberAllocator InvoiceNumberAllocator::forExchanges()
{
    return InvoiceNumberAllocator({{QStringLiteral("sales_return")}});
}

InvoiceNumberAllocator InvoiceNumberAllocator::forPurchases()
{
    return InvoiceNumberAllocator(
        {{QStringLiteral("purchases")}, {QStringLiteral("purchase_return"), QStringLiteral("SNO"), true}});
}

qint64 InvoiceNumberAllocator::clockTail()
{
    // Runs from 0 to 9999999 and starts over every 10,000 seconds, so values come round again and
    // have to go through allocate(). At 1700000012345 ms it gives 12345.
    return QDateTime::currentMSecsSinceEpoch() % 10000000;
}

bool InvoiceNumberAllocator::isTaken(qint64 number) const
{
    for (const Taken& t : m_taken) {
        const qint64 stored = t.negated ? -number : number;
        if (sql::scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM ") + sql::quoteIdentifier(t.table)
                            + QStringLiteral(" WHERE ") + sql::quoteIdentifier(t.column) + QStringLiteral(" = ?)"),
                        {stored})
                .toBool())
            return true;
    }
    return false;
}

qint64 InvoiceNumberAllocator::highestTaken() const
{
    qint64 highest = 0;
    for (const Taken& t : m_taken) {
        // Through the column's index from its end; a bound on each side leaves out text and empty cells.
        const QString column = sql::quoteIdentifier(t.column);
        const QString statement = QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + sql::quoteIdentifier(t.table)
            + QStringLiteral(" WHERE ") + column
            + (t.negated ? QStringLiteral(" > ? ORDER BY ") + column + QStringLiteral(" LIMIT 1")
                         : QStringLiteral(" < ? ORDER BY ") + column + QStringLiteral(" DESC LIMIT 1"));
        // In a negated table the smallest value stands for the highest number: with -57 and -12
        // stored, the ascending read yields -57, which counts as 57.
        const QVariant end = sql::scalar(statement, {t.negated ? std::numeric_limits<qint64>::min()
                                                               : std::numeric_limits<qint64>::max()});
        if (end.isValid() && !end.isNull())
            highest = std::max(highest, t.negated ? -end.toLongLong() : end.toLongLong());
    }
    return highest;
}

qint64 InvoiceNumberAllocator::allocate(qint64 candidate) const
{
    // With 500 and 501 held, candidate 500 gives 502.
    for (int tried = 0; tried < kNearTries; ++tried, ++candidate) {
        if (!isTaken(candidate))
            return candidate;
    }
    // A long run of taken numbers (numbers given in order by another system):
    // past the highest any table holds, found in one read a table.
    candidate = highestTaken() + 1;
    while (isTaken(candidate))
        ++candidate;
    return candidate;
}
