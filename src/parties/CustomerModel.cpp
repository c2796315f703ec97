#include "parties/CustomerModel.h"

#include "banking/MoneyFields.h"
#include "core/Fields.h"
#include "core/TimeUtil.h"
#include "parties/PartyFields.h"

using namespace PartyFields;

CustomerModel CustomerModel::fromMap(const QVariantMap& map)
{
    CustomerModel m;
    m.id = Fields::parseInt(map.value(QStringLiteral("id"))).value_or(0);
    m.server_id = MoneyFields::text(map, "server_id");
    m.branchId = Fields::parseInt(map.value(QStringLiteral("branchId"))).value_or(0);
    m.name = MoneyFields::text(map, "name");
    m.phone = MoneyFields::text(map, "phone");
    if (!m.phone)
        m.phone = MoneyFields::text(map, "Phone");
    m.address = MoneyFields::text(map, "address");
    m.balance = Fields::parseDouble(map.value(QStringLiteral("balance"))).value_or(0.0);
    m.is_deleted = Fields::parseInt(map.value(QStringLiteral("is_deleted"))).value_or(0);
    m.sync_status = MoneyFields::text(map, "sync_status", QStringLiteral("pending"));
    m.updated_at = MoneyFields::text(map, "updated_at").value_or(TimeUtil::nowLocalIso());
    return m;
}

PartyFields::Pairs CustomerModel::uploadPairs() const
{
    return {{QStringLiteral("id"), QString::number(id)},
            {QStringLiteral("name"), textOrNull(name)},
            {QStringLiteral("branchId"), QString::number(branchId)},
            {QStringLiteral("Phone"), textOrNull(phone)},
            {QStringLiteral("address"), textOrNull(address)},
            {QStringLiteral("balance"), Fields::moneyText(balance)},
            {QStringLiteral("is_deleted"), is_deleted},
            {QStringLiteral("updated_at"), updated_at.isEmpty() ? TimeUtil::nowUtcIso() : updated_at},
            {QStringLiteral("server_id"), textOrNull(server_id)}};
}

bool CustomerModel::matches(const QString& lowerQuery) const
{
    return (name && name->toLower().contains(lowerQuery)) || (phone && phone->contains(lowerQuery));
}
