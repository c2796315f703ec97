#include "sales/SaleRecord.h"

#include "core/Constants.h"
#include "core/Fields.h"
#include "core/TimeUtil.h"
#include "sales/SaleTexts.h"

namespace {

QVariant at(const QVariantMap& map, const char* key)
{
    return map.value(QString::fromLatin1(key));
}

} // namespace

QString SaleRecord::key() const
{
    return server_id && !server_id->isEmpty() ? *server_id : QString::number(id);
}

void SaleRecord::readFrom(const QVariantMap& map)
{
    id = Fields::toInt64(at(map, "id"), 0);
    SNO = Fields::toInt64(at(map, "SNO"));
    CID = Fields::toInt64(at(map, "CID"));
    branchId = Fields::toInt64(at(map, "branchId"));
    CName = Fields::strictText(at(map, "CName"), "CName");
    date = Fields::strictText(at(map, "date"), "date");
    COldBalance = Fields::toDouble(at(map, "COldBalance"), 0.0);
    TotalAmount = Fields::toDouble(at(map, "TotalAmount"), 0.0);
    Discount = Fields::toDouble(at(map, "Discount"), 0.0);
    NetAmount = Fields::toDouble(at(map, "NetAmount"), 0.0);
    Paid = Fields::toDouble(at(map, "Paid"), 0.0);
    Balance = Fields::toDouble(at(map, "Balance"), 0.0);
    is_deleted = Fields::toInt64(at(map, "is_deleted"));
    sync_status = Fields::strictText(at(map, "sync_status"), "sync_status");
    updated_at = Fields::strictText(at(map, "updated_at"), "updated_at");
    server_id = Fields::strictText(at(map, "server_id"), "server_id");
}

OrderedJson SaleRecord::headerPayload() const
{
    return OrderedJson{
        {QStringLiteral("id"), QString::number(id)},
        {QStringLiteral("SNO"), SaleTexts::integer(SNO)},
        {QStringLiteral("CID"), SaleTexts::integer(CID)},
        {QStringLiteral("branchId"), SaleTexts::integer(branchId)},
        {QStringLiteral("CName"), CName.value_or(QString())},
        {QStringLiteral("COldBalance"), SaleTexts::real(COldBalance)},
        {QStringLiteral("TotalAmount"), SaleTexts::real(TotalAmount)},
        {QStringLiteral("Discount"), SaleTexts::real(Discount)},
        {QStringLiteral("NetAmount"), SaleTexts::real(NetAmount)},
        {QStringLiteral("Paid"), SaleTexts::real(Paid)},
        {QStringLiteral("Balance"), SaleTexts::real(Balance)},
        {QStringLiteral("date"), date.value_or(Constants::dateformate())},
        {QStringLiteral("is_deleted"), QString::number(is_deleted.value_or(0))},
        {QStringLiteral("updated_at"), TimeUtil::nowUtcIso()},
        {QStringLiteral("server_id"), server_id.value_or(QString())},
    };
}
