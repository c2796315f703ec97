#include "banking/CashFlowModel.h"

#include "banking/MoneyFields.h"
#include "banking/MoneyDates.h"
#include "core/Fields.h"
#include "core/Money.h"

#include <QLocale>

CashFlowModel CashFlowModel::fromJson(const QVariantMap& map)
{
    const auto integer = [&](const char* key) { return Fields::parseInt(map.value(QString::fromLatin1(key))).value_or(0); };
    const auto real = [&](const char* key) { return Fields::parseDouble(map.value(QString::fromLatin1(key))).value_or(0.0); };
    CashFlowModel m;
    m.id = integer("id");
    m.server_id = MoneyFields::text(map, "server_id", QString());
    m.branchId = integer("branchId");
    m.cash_in_hand = real("cash_in_hand");
    m.description = MoneyFields::text(map, "description", QString());
    m.cash_in = real("cash_in");
    m.cash_out = real("cash_out");
    m.date = MoneyFields::text(map, "date", QString());
    m.time = MoneyFields::text(map, "time", QString());
    m.updated_at = MoneyFields::text(map, "updated_at", QString());
    m.sync_status = MoneyFields::text(map, "sync_status", QStringLiteral("pending"));
    m.is_deleted = integer("is_deleted");
    return m;
}

QVariantMap CashFlowModel::toJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("server_id"), server_id},
            {QStringLiteral("branchId"), branchId},
            {QStringLiteral("cash_in_hand"), cash_in_hand},
            {QStringLiteral("description"), description},
            {QStringLiteral("cash_in"), cash_in},
            {QStringLiteral("cash_out"), cash_out},
            {QStringLiteral("date"), date},
            {QStringLiteral("time"), time},
            {QStringLiteral("updated_at"), updated_at},
            {QStringLiteral("sync_status"), sync_status},
            {QStringLiteral("is_deleted"), is_deleted}};
}

OrderedJson CashFlowModel::toUploadPayload() const
{
    return {{QStringLiteral("id"), QString::number(id)},
            {QStringLiteral("branchId"), QString::number(branchId)},
            {QStringLiteral("cash_in_hand"), Money::fromDouble(cash_in_hand).wireOneDecimal()},
            {QStringLiteral("description"), description},
            {QStringLiteral("cash_in"), Money::fromDouble(cash_in).wireOneDecimal()},
            {QStringLiteral("cash_out"), Money::fromDouble(cash_out).wireOneDecimal()},
            {QStringLiteral("date"), date},
            {QStringLiteral("time"), time},
            {QStringLiteral("server_id"), server_id},
            {QStringLiteral("updated_at"), updated_at},
            {QStringLiteral("is_deleted"), QString::number(is_deleted)}};
}

CashFlowModel CashFlowModel::copyWith(const QString& syncStatus) const
{
    CashFlowModel c = *this;
    c.sync_status = syncStatus;
    return c;
}

QDate CashFlowModel::parsedDate() const
{
    return MoneyDates::parseDay(date);
}

QString CashFlowModel::formattedDate() const
{
    const QDate d = parsedDate();
    return d.isValid() ? QLocale::c().toString(d, QStringLiteral("MMM dd, yyyy")) : date;
}

QString CashFlowModel::orderKey() const
{
    return MoneyDates::orderKey(date, time, id);
}
