#include "products/UnitModel.h"

#include "core/Fields.h"
#include "core/TimeUtil.h"

UnitModel UnitModel::fromMap(const QVariantMap& map)
{
    using Fields::strictInt;
    const auto text = [&](const char* key) { return Fields::toText(map.value(QString::fromLatin1(key))); };
    UnitModel u;
    u.id = strictInt(Fields::toText(map.value(QStringLiteral("id"))).value_or(QString())).value_or(0);
    u.server_id = text("server_id").value_or(QString());
    u.branchId = strictInt(text("branchId").value_or(QString())).value_or(0);
    u.unit_name = text("unit_name").value_or(QString());
    u.sync_status = text("sync_status").value_or(QStringLiteral("pending"));
    u.is_deleted = int(strictInt(text("is_deleted").value_or(QString())).value_or(0));
    u.updatedAt = text("updatedAt").value_or(TimeUtil::nowLocalIso());
    return u;
}

QJsonObject UnitModel::toMap() const
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), QString::number(id));
    o.insert(QStringLiteral("branchId"), QString::number(branchId));
    o.insert(QStringLiteral("unit_name"), unit_name);
    o.insert(QStringLiteral("is_deleted"), is_deleted);
    o.insert(QStringLiteral("updated_at"), updatedAt);
    o.insert(QStringLiteral("server_id"), server_id);
    o.insert(QStringLiteral("sync_status"), sync_status);
    return o;
}
