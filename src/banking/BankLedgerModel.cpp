#include "banking/BankLedgerModel.h"

#include "banking/Cents.h"
#include "banking/MoneyFields.h"
#include "banking/MoneyDates.h"
#include "core/Fields.h"
#include "core/Money.h"
#include "core/TimeUtil.h"

namespace {

// The ledger reads its numbers leniently but keeps thousands commas unreadable.
bool hasComma(const QVariant& v)
{
    return v.typeId() == QMetaType::QString && v.toString().contains(QLatin1Char(','));
}

std::optional<qint64> integer(const QVariantMap& map, const char* key)
{
    const QVariant v = map.value(QString::fromLatin1(key));
    return hasComma(v) ? std::nullopt : Fields::parseInt(v);
}

std::optional<double> real(const QVariantMap& map, const char* key)
{
    const QVariant v = map.value(QString::fromLatin1(key));
    return hasComma(v) ? std::nullopt : Fields::parseDouble(v);
}

} // namespace

BankLedgerModel BankLedgerModel::fromJson(const QVariantMap& map)
{
    BankLedgerModel m;
    m.id = integer(map, "id").value_or(0);
    m.server_id = MoneyFields::text(map, "server_id");
    m.branchId = integer(map, "branchId").value_or(0);
    m.bank_account_id = integer(map, "bank_account_id");
    m.transaction_type = MoneyFields::text(map, "transaction_type", QString()).toLower();
    m.amount = real(map, "amount").value_or(0.0);
    m.balance = real(map, "balance").value_or(0.0);
    m.description = MoneyFields::text(map, "description", QString());
    m.transaction_date = MoneyFields::text(map, "transaction_date", QString());
    m.transaction_time = MoneyFields::text(map, "transaction_time", QString());
    m.is_deleted = integer(map, "is_deleted").value_or(0);
    m.sync_status = MoneyFields::text(map, "sync_status", QStringLiteral("pending"));
    m.updated_at = MoneyFields::text(map, "updated_at").value_or(TimeUtil::nowLocalIso());
    return m;
}

QVariantMap BankLedgerModel::toJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("server_id"), Fields::bind(server_id)},
            {QStringLiteral("branchId"), branchId},
            {QStringLiteral("bank_account_id"), Fields::bind(bank_account_id)},
            {QStringLiteral("transaction_type"), transaction_type},
            {QStringLiteral("amount"), Money::fromDouble(amount).plain()},
            {QStringLiteral("balance"), Money::fromDouble(balance).plain()},
            {QStringLiteral("description"), description},
            {QStringLiteral("transaction_date"), transaction_date},
            {QStringLiteral("transaction_time"), transaction_time},
            {QStringLiteral("is_deleted"), is_deleted},
            {QStringLiteral("sync_status"), sync_status},
            {QStringLiteral("updated_at"), updated_at}};
}

OrderedJson BankLedgerModel::toUploadPayload() const
{
    return {{QStringLiteral("id"), QString::number(id)},
            {QStringLiteral("bank_account_id"), QString::number(bank_account_id.value_or(0))},
            {QStringLiteral("branchId"), QString::number(branchId)},
            {QStringLiteral("transaction_type"), transaction_type},
            {QStringLiteral("amount"), Cents::rounded(amount).value_or(0.0)},
            {QStringLiteral("balance"), Cents::rounded(balance).value_or(0.0)},
            {QStringLiteral("description"), description},
            {QStringLiteral("transaction_date"), transaction_date},
            {QStringLiteral("transaction_time"), transaction_time},
            {QStringLiteral("is_deleted"), QString::number(is_deleted)},
            {QStringLiteral("updated_at"), TimeUtil::nowUtcIso()},
            {QStringLiteral("server_id"), server_id.value_or(QString())}};
}

QString BankLedgerModel::orderKey() const
{
    return MoneyDates::orderKey(transaction_date, transaction_time, id);
}
