#include "core/InvoiceNumberAllocator.h"

#include "core/Sql.h"

#include <QDateTime>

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

qint64 InvoiceNumberAllocator::allocate(qint64 candidate) const
{
    while (isTaken(candidate))
        ++candidate;
    return candidate;
}
