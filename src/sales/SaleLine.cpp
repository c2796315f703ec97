/*
 * Carries an invoice line between its stored row and the message that uploads it. Reading is
 * lenient and fills the gaps that later code relies on. Sending writes the same fields back as
 * texts, apart from the sync state, which stays local.
 */
#include "sales/SaleLine.h"

#include "core/Fields.h"
#include "core/TimeUtil.h"
#include "sales/SaleTexts.h"

void SaleLine::readFrom(const sql::RowView& row)
{
    // A missing or unreadable SNO becomes 0, as does the deleted mark further down, and a row
    // without a sync state counts as pending. The other fields take the reader's result as it is.
    SNO = Fields::parseInt(row.value("SNO")).value_or(0);
    ProductID = Fields::parseInt(row.value("ProductID"));
    InvoiceID = Fields::parseInt(row.value("InvoiceID"));
    branchId = Fields::parseInt(row.value("branchId"));
    ProductName = Fields::toText(row.value("ProductName"));
    name = Fields::toText(row.value("name"));
    date = Fields::toText(row.value("date"));
    time = Fields::toText(row.value("time"));
    UnitPrice = Fields::parseDouble(row.value("UnitPrice"));
    Quantity = Fields::parseDouble(row.value("Quantity"));
    Discount = Fields::parseDouble(row.value("Discount"));
    Total = Fields::parseDouble(row.value("Total"));
    Margin = Fields::parseDouble(row.value("Margin"));
    is_deleted = Fields::parseInt(row.value("is_deleted")).value_or(0);
    sync_status = Fields::toText(row.value("sync_status")).value_or(QStringLiteral("pending"));
    updated_at = Fields::toText(row.value("updated_at"));
    server_id = Fields::toText(row.value("server_id"));
}

OrderedJson SaleLine::uploadPayload() const
{
    // A line numbered 12 goes out as "12". A missing name, date, time or server id becomes an
    // empty text, so the receiver can't tell it from an empty one. The stored updated_at is not
    // what is sent.
    return OrderedJson{
        {QStringLiteral("SNO"), QString::number(SNO)},
        {QStringLiteral("ProductID"), SaleTexts::integer(ProductID)},
        {QStringLiteral("ProductName"), ProductName.value_or(QString())},
        {QStringLiteral("UnitPrice"), SaleTexts::real(UnitPrice)},
        {QStringLiteral("Quantity"), SaleTexts::real(Quantity)},
        {QStringLiteral("Discount"), SaleTexts::real(Discount)},
        {QStringLiteral("Total"), SaleTexts::real(Total)},
        {QStringLiteral("Margin"), SaleTexts::real(Margin)},
        {QStringLiteral("name"), name.value_or(QString())},
        {QStringLiteral("InvoiceID"), SaleTexts::integer(InvoiceID)},
        {QStringLiteral("branchId"), SaleTexts::integer(branchId)},
        {QStringLiteral("is_deleted"), QString::number(is_deleted)},
        {QStringLiteral("updated_at"), TimeUtil::nowUtcIso()},
        {QStringLiteral("server_id"), server_id.value_or(QString())},
        {QStringLiteral("date"), date.value_or(QString())},
        {QStringLiteral("time"), time.value_or(QString())},
    };
}
