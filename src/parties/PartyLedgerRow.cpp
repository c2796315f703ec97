#include "parties/PartyLedgerRow.h"

#include "banking/MoneyFields.h"
#include "core/Fields.h"
#include "core/TimeUtil.h"

using namespace PartyFields;

void PartyLedgerRow::readShared(const QVariantMap& map, const QString& updatedAtFallback)
{
    const auto real = [&](const char* key) { return Fields::parseDouble(map.value(QString::fromLatin1(key))).value_or(0.0); };
    sno = Fields::parseInt(map.value(QStringLiteral("sno"))).value_or(0);
    ino = Fields::parseInt(map.value(QStringLiteral("ino")));
    branchId = Fields::parseInt(map.value(QStringLiteral("branchId")));
    server_id = MoneyFields::text(map, "server_id");
    payment = real("payment");
    return_amount = real("return_amount");
    balance = real("balance");
    payment_type = MoneyFields::text(map, "payment_type").value_or(MoneyFields::text(map, "paymentType", QString()));
    description = MoneyFields::text(map, "description", QString());
    date = MoneyFields::text(map, "date", QString());
    time = MoneyFields::text(map, "time", QString());
    is_deleted = Fields::parseInt(map.value(QStringLiteral("is_deleted"))).value_or(0);
    sync_status = MoneyFields::text(map, "sync_status", QStringLiteral("pending"));
    updated_at = MoneyFields::text(map, "updated_at").value_or(updatedAtFallback);
}

Pairs PartyLedgerRow::sharedPayload(const QString& partyKey, const QString& partyId, const QString& raiseKey,
                                    double raise, const QJsonValue& branch, const QJsonValue& serverId) const
{
    return {{QStringLiteral("sno"), QString::number(sno)},
            {QStringLiteral("ino"), Fields::intText(ino)},
            {QStringLiteral("branchId"), branch},
            {partyKey, partyId},
            {raiseKey, Fields::moneyText(raise)},
            {QStringLiteral("payment"), Fields::moneyText(payment)},
            {QStringLiteral("return_amount"), Fields::moneyText(return_amount)},
            {QStringLiteral("balance"), Fields::moneyText(balance)},
            {QStringLiteral("paymentType"), payment_type},
            {QStringLiteral("description"), description},
            {QStringLiteral("date"), date},
            {QStringLiteral("time"), time},
            {QStringLiteral("is_deleted"), is_deleted},
            {QStringLiteral("updated_at"), TimeUtil::nowUtcIso()},
            {QStringLiteral("server_id"), serverId}};
}
