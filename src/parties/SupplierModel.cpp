#include "parties/SupplierModel.h"

#include "banking/MoneyFields.h"
#include "core/Fields.h"
#include "core/Money.h"
#include "core/TimeUtil.h"
#include "parties/PartyFields.h"

using namespace PartyFields;

SupplierModel SupplierModel::fromMap(const QVariantMap& map)
{
    SupplierModel m;
    m.id = Fields::parseInt(map.value(QStringLiteral("id"))).value_or(0);
    m.server_id = MoneyFields::text(map, "server_id");
    m.branchId = Fields::parseInt(map.value(QStringLiteral("branchId")));
    m.name = MoneyFields::text(map, "name", QString());
    m.phone = MoneyFields::text(map, "phone");
    m.address = MoneyFields::text(map, "address");
    m.balance = Fields::parseDouble(map.value(QStringLiteral("balance"))).value_or(0.0);
    m.is_deleted = Fields::parseInt(map.value(QStringLiteral("is_deleted")));
    m.sync_status = MoneyFields::text(map, "sync_status");
    m.updated_at = MoneyFields::text(map, "updated_at");
    return m;
}

PartyFields::Pairs SupplierModel::uploadPairs() const
{
    return {{QStringLiteral("id"), QString::number(id)},
            {QStringLiteral("branchId"), Fields::intText(branchId)},
            {QStringLiteral("name"), name},
            {QStringLiteral("phone"), phone.value_or(QString())},
            {QStringLiteral("address"), address.value_or(QString())},
            {QStringLiteral("balance"), Money::fromDouble(balance).wireOneDecimal()},
            {QStringLiteral("is_deleted"), QString::number(is_deleted.value_or(0))},
            {QStringLiteral("updated_at"), TimeUtil::nowUtcIso()},
            {QStringLiteral("server_id"), server_id.value_or(QString())}};
}

bool SupplierModel::matches(const QString& lowerQuery) const
{
    return name.toLower().contains(lowerQuery) || (phone && phone->contains(lowerQuery));
}
