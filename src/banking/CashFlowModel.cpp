/*
 * Reads a cash book row from a map by the sync's column list and interprets its stored date and
 * time texts through MoneyDates, so parsing and sorting share one set of rules.
 */
#include "banking/CashFlowModel.h"

#include "banking/BankingColumns.h"
#include "banking/MoneyDates.h"

#include <QLocale>

CashFlowModel CashFlowModel::fromJson(const QVariantMap& map)
{
    return Columns::read(BankingColumns::cashFlow(), map);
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
    // The C locale keeps the month names English whatever the system language is.
    return d.isValid() ? QLocale::c().toString(d, QStringLiteral("MMM dd, yyyy")) : date;
}

QString CashFlowModel::orderKey() const
{
    return MoneyDates::orderKey(date, time, id);
}
