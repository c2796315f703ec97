#include "parties/SupplierModel.h"

#include "core/TimeUtil.h"
#include "parties/PartyFields.h"

using namespace PartyFields;

SupplierModel SupplierModel::fromMap(const QVariantMap& map)
{
    SupplierModel m;
    m.id = parseInt(map.value(QStringLiteral("id"))).value_or(0);
    m.server_id = text(map, "server_id");
    m.branchId = parseInt(map.value(QStringLiteral("branchId")));
    m.name = text(map, "name", QString());
    m.phone = text(map, "phone");
    m.address = text(map, "address");
    m.balance = parseDouble(map.value(QStringLiteral("balance"))).value_or(0.0);
    m.is_deleted = parseInt(map.value(QStringLiteral("is_deleted")));
    m.sync_status = text(map, "sync_status");
    m.updated_at = text(map, "updated_at");
    return m;
}

QJsonObject SupplierModel::toUploadPayload() const
{
    return {{QStringLiteral("id"), QString::number(id)},
            {QStringLiteral("branchId"), intOrNull(branchId)},
            {QStringLiteral("name"), name},
            {QStringLiteral("phone"), phone.value_or(QString())},
            {QStringLiteral("address"), address.value_or(QString())},
            {QStringLiteral("balance"), shortestDecimal(balance)},
            {QStringLiteral("is_deleted"), QString::number(is_deleted.value_or(0))},
            {QStringLiteral("updated_at"), TimeUtil::nowUtcIso()},
            {QStringLiteral("server_id"), server_id.value_or(QString())}};
}

bool SupplierModel::matches(const QString& lowerQuery) const
{
    return name.toLower().contains(lowerQuery) || (phone && phone->contains(lowerQuery));
}
