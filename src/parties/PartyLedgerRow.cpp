#include "parties/PartyLedgerRow.h"

#include "core/TimeUtil.h"

using namespace PartyFields;

void PartyLedgerRow::readShared(const QVariantMap& map, const QString& updatedAtFallback)
{
    const auto real = [&](const char* key) { return parseDouble(map.value(QString::fromLatin1(key))).value_or(0.0); };
    sno = parseInt(map.value(QStringLiteral("sno"))).value_or(0);
    ino = parseInt(map.value(QStringLiteral("ino")));
    branchId = parseInt(map.value(QStringLiteral("branchId")));
    server_id = text(map, "server_id");
    payment = real("payment");
    return_amount = real("return_amount");
    balance = real("balance");
    payment_type = text(map, "payment_type").value_or(text(map, "paymentType", QString()));
    description = text(map, "description", QString());
    date = text(map, "date", QString());
    time = text(map, "time", QString());
    is_deleted = parseInt(map.value(QStringLiteral("is_deleted"))).value_or(0);
    sync_status = text(map, "sync_status", QStringLiteral("pending"));
    updated_at = text(map, "updated_at").value_or(updatedAtFallback);
}

Pairs PartyLedgerRow::sharedPayload(const QString& partyKey, const QString& partyId, const QString& raiseKey,
                                    double raise, const QJsonValue& branch, const QJsonValue& serverId) const
{
    return {{QStringLiteral("sno"), QString::number(sno)},
            {QStringLiteral("ino"), intOrNull(ino)},
            {QStringLiteral("branchId"), branch},
            {partyKey, partyId},
            {raiseKey, twoDecimals(raise)},
            {QStringLiteral("payment"), twoDecimals(payment)},
            {QStringLiteral("return_amount"), twoDecimals(return_amount)},
            {QStringLiteral("balance"), twoDecimals(balance)},
            {QStringLiteral("paymentType"), payment_type},
            {QStringLiteral("description"), description},
            {QStringLiteral("date"), date},
            {QStringLiteral("time"), time},
            {QStringLiteral("is_deleted"), is_deleted},
            {QStringLiteral("updated_at"), TimeUtil::nowUtcIso()},
            {QStringLiteral("server_id"), serverId}};
}
