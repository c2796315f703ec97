#include "sales/SaleRecord.h"

#include "core/Constants.h"
#include "core/Fields.h"
#include "core/TimeUtil.h"
#include "sales/SaleTexts.h"

QString SaleRecord::key() const
{
    return server_id && !server_id->isEmpty() ? *server_id : QString::number(id);
}

void SaleRecord::readFrom(const sql::RowView& row)
{
    id = Fields::toInt64(row.value("id"), 0);
    SNO = Fields::toInt64(row.value("SNO"));
    CID = Fields::toInt64(row.value("CID"));
    branchId = Fields::toInt64(row.value("branchId"));
    CName = Fields::strictText(row.value("CName"), "CName");
    date = Fields::strictText(row.value("date"), "date");
    COldBalance = Fields::toDouble(row.value("COldBalance"), 0.0);
    TotalAmount = Fields::toDouble(row.value("TotalAmount"), 0.0);
    Discount = Fields::toDouble(row.value("Discount"), 0.0);
    NetAmount = Fields::toDouble(row.value("NetAmount"), 0.0);
    Paid = Fields::toDouble(row.value("Paid"), 0.0);
    Balance = Fields::toDouble(row.value("Balance"), 0.0);
    is_deleted = Fields::toInt64(row.value("is_deleted"));
    sync_status = Fields::strictText(row.value("sync_status"), "sync_status");
    updated_at = Fields::strictText(row.value("updated_at"), "updated_at");
    server_id = Fields::strictText(row.value("server_id"), "server_id");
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
