/*
 * Keeps one registered reader per book, hands line look-ups to it and formats a line as text.
 */
#include "parties/InvoiceLines.h"

namespace InvoiceLines {
namespace {

BatchReader& slot(Book book)
{
    // One slot for each Book value, indexed by its number; a fifth value would need a larger
    // array.
    static BatchReader readers[4];
    return readers[int(book)];
}

} // namespace

void setReader(Book book, BatchReader r)
{
    slot(book) = std::move(r);
}

BatchReader reader(Book book)
{
    return slot(book);
}

QHash<qint64, QList<InvoiceLine>> read(Book book, const QList<qint64>& invoiceIds)
{
    const BatchReader& r = slot(book);
    // Calling an empty std::function throws, so an unregistered book returns no lines instead.
    if (!r || invoiceIds.isEmpty())
        return {};
    return r(invoiceIds);
}

QString text(const InvoiceLine& line, const QString& currency)
{
    const auto two = [](std::optional<double> v) { return QString::number(v.value_or(0.0), 'f', 2); };
    return line.ProductName.value_or(QStringLiteral("Item")) + QStringLiteral(":  ") + currency + QLatin1Char(' ')
           + two(line.UnitPrice) + QStringLiteral(" \nQty : ")
           + (line.Quantity ? QString::number(*line.Quantity, 'f', 5) : QStringLiteral("0")) + QStringLiteral("  X ")
           + two(line.Total) + QLatin1Char(' ') + currency;
}

} // namespace InvoiceLines
