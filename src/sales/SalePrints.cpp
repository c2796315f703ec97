/*
 * Builds the print requests of the sales and returns pages. The stored lines first become print
 * items, then one builder per page fills the shared part through request() and adds its own
 * titles. The sale builders also set the previous balance.
 */
#include "sales/SalePrints.h"

#include "sales/SaleListTexts.h"

namespace SalePrints {

QList<InvoiceItem> items(const QList<const SaleLine*>& lines, bool withDiscount)
{
    // The pointers are only read during the call; the items own copies, in the order of the lines.
    QList<InvoiceItem> out;
    out.reserve(lines.size());
    for (const SaleLine* l : lines) {
        InvoiceItem m;
        m.description = l->ProductName.value_or(QString());
        // A stored quantity that is no number prints as a missing one: 0.
        m.quantity = Quantity::fromDouble(l->Quantity.value_or(0.0)).value_or(Quantity());
        m.unitPrice = l->UnitPrice.value_or(0.0);
        m.total = Money::fromDouble(l->Total.value_or(0.0));
        // Without discounts the item keeps its default discountValue, even when the line stores
        // one.
        if (withDiscount)
            m.discountValue = Money::fromDouble(l->Discount.value_or(0.0));
        out.append(m);
    }
    return out;
}

namespace {

Request request(const std::optional<SaleRecord>& header, const QString& number, const QList<InvoiceItem>& items)
{
    // Without a header the lines still print, with an empty customer name and a net amount of 0.
    // The previous balance is not set here because returns use this function too and must keep it
    // at 0.
    Request r;
    r.invoiceNumber = number;
    r.items = items;
    if (header) {
        r.customerName = header->CName.value_or(QString());
        r.netAmount = header->NetAmount;
    }
    return r;
}

} // namespace

Request fromSalesList(const SalesModel& sale, const QList<InvoiceItem>& items, bool returnedCard)
{
    // A sale without a number prints an empty invoice number.
    Request r = request(sale, SaleListTexts::number(sale.SNO), items);
    r.title = returnedCard ? QStringLiteral("Return") : QStringLiteral("Sale");
    r.dialogTitle = returnedCard ? QStringLiteral("Print Returned Invoice") : QStringLiteral("Print Invoice");
    r.previousBalance = sale.COldBalance;
    return r;
}

Request fromReturnsList(const SalesReturnModel& record, const QList<InvoiceItem>& items)
{
    Request r = request(record, SaleListTexts::number(record.SNO), items);
    r.title = QStringLiteral("Return");
    r.dialogTitle = QStringLiteral("Print Return Invoice");
    return r;
}

Request fromSaleDetails(qint64 number, const std::optional<SalesModel>& header, const QList<InvoiceItem>& items,
                        bool preview)
{
    // The number comes from the caller and not from the header, so it prints even when the record
    // wasn't found.
    Request r = request(header, QString::number(number), items);
    r.title = QStringLiteral("Sale Invoice");
    r.dialogTitle = preview ? QStringLiteral("PDF Preview") : QStringLiteral("Print Invoice");
    r.closeText = preview ? QStringLiteral("CLOSE") : QStringLiteral("CANCEL");
    r.preview = preview;
    r.previousBalance = header ? header->COldBalance : 0.0;
    return r;
}

Request fromReturnDetails(qint64 number, const std::optional<SalesReturnModel>& header, const QList<InvoiceItem>& items)
{
    Request r = request(header, QString::number(number), items);
    r.title = QStringLiteral("Return");
    r.dialogTitle = QStringLiteral("Print Return Invoice");
    return r;
}

} // namespace SalePrints
