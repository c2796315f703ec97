#include "sales/SaleLine.h"

#include "core/Fields.h"
#include "core/TimeUtil.h"
#include "sales/SaleTexts.h"

namespace {

QVariant at(const QVariantMap& map, const char* key)
{
    return map.value(QString::fromLatin1(key));
}

} // namespace

void SaleLine::readFrom(const QVariantMap& map)
{
    SNO = Fields::parseInt(at(map, "SNO")).value_or(0);
    ProductID = Fields::parseInt(at(map, "ProductID"));
    InvoiceID = Fields::parseInt(at(map, "InvoiceID"));
    branchId = Fields::parseInt(at(map, "branchId"));
    ProductName = Fields::toText(at(map, "ProductName"));
    name = Fields::toText(at(map, "name"));
    date = Fields::toText(at(map, "date"));
    time = Fields::toText(at(map, "time"));
    UnitPrice = Fields::parseDouble(at(map, "UnitPrice"));
    Quantity = Fields::parseDouble(at(map, "Quantity"));
    Discount = Fields::parseDouble(at(map, "Discount"));
    Total = Fields::parseDouble(at(map, "Total"));
    Margin = Fields::parseDouble(at(map, "Margin"));
    is_deleted = Fields::parseInt(at(map, "is_deleted")).value_or(0);
    sync_status = Fields::toText(at(map, "sync_status")).value_or(QStringLiteral("pending"));
    updated_at = Fields::toText(at(map, "updated_at"));
    server_id = Fields::toText(at(map, "server_id"));
}

OrderedJson SaleLine::uploadPayload() const
{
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
