#include "banking/CashInHandModel.h"

#include "banking/Fields.h"
#include "core/Lenient.h"

CashInHandModel CashInHandModel::fromMap(const QVariantMap& map)
{
    CashInHandModel m;
    m.server_id = Fields::text(map, "server_id", QString());
    m.branchId = Lenient::parseInt(map.value(QStringLiteral("branchId"))).value_or(0);
    m.cash_in_hand = Lenient::parseDouble(map.value(QStringLiteral("cash_in_hand"))).value_or(0.0);
    m.sync_status = Fields::text(map, "sync_status", QStringLiteral("pending"));
    return m;
}

QVariantMap CashInHandModel::toMap() const
{
    return {{QStringLiteral("server_id"), server_id},
            {QStringLiteral("branchId"), branchId},
            {QStringLiteral("cash_in_hand"), cash_in_hand},
            {QStringLiteral("sync_status"), sync_status}};
}
