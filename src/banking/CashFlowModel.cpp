#include "banking/CashFlowModel.h"

#include "banking/BankingColumns.h"
#include "banking/MoneyDates.h"

#include <QLocale>

CashFlowModel CashFlowModel::fromJson(const QVariantMap& map)
{
    return Columns::read(BankingColumns::cashFlow(), map);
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
    return Columns::payload(BankingColumns::cashFlow(), *this);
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
