/*
 * Converts the cash record between a variant map and the struct, with the same four keys in both
 * directions, so a key changed on one side must change on the other.
 */
#include "banking/CashInHandModel.h"

#include "banking/MoneyFields.h"
#include "core/Fields.h"

CashInHandModel CashInHandModel::fromMap(const QVariantMap& map)
{
    CashInHandModel m;
    m.server_id = Fields::toText(map.value(QStringLiteral("server_id")), QString());
    m.branchId = Fields::parseInt(map.value(QStringLiteral("branchId"))).value_or(0);
    m.cash_in_hand = Fields::parseDouble(map.value(QStringLiteral("cash_in_hand"))).value_or(0.0);
    // A map without a readable status becomes "pending", the same value a default-constructed
    // record carries.
    m.sync_status = Fields::toText(map.value(QStringLiteral("sync_status")), QStringLiteral("pending"));
    return m;
}

QVariantMap CashInHandModel::toMap() const
{
    return {{QStringLiteral("server_id"), server_id},
            {QStringLiteral("branchId"), branchId},
            {QStringLiteral("cash_in_hand"), cash_in_hand},
            {QStringLiteral("sync_status"), sync_status}};
}
