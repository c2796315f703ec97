#pragma once
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// What a ledger page shows of an invoice's lines, read from the sales or
// purchase line tables through a reader the application registers (those
// tables belong to areas above this one).
struct InvoiceLine {
    std::optional<QString> ProductName;
    std::optional<double> UnitPrice;
    std::optional<double> Quantity;
    std::optional<double> Total;
};

namespace InvoiceLines {

// The returns' lines are under their return's number.
enum class Book { Sales, Purchases, SalesReturns, PurchaseReturns };
// The lines of every listed invoice, by invoice number, in one read.
using BatchReader = std::function<QHash<qint64, QList<InvoiceLine>>(const QList<qint64>& invoiceIds)>;

void setReader(Book book, BatchReader reader);
// The one registered (to wrap it and put it back).
BatchReader reader(Book book);
// Nothing when no reader is registered or the read failed.
QHash<qint64, QList<InvoiceLine>> read(Book book, const QList<qint64>& invoiceIds);

// "Soap:  PKR 40.00 \nQty : 2.00000  X 80.00 PKR" ("Item", 0.00, "0" and
// "0.00" stand for what a line lacks).
QString text(const InvoiceLine& line, const QString& currency);

} // namespace InvoiceLines
