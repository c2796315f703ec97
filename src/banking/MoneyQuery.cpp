#include "banking/MoneyQuery.h"

#include "core/Log.h"

namespace MoneyQuery {

QString contains(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

void failed(const QString& table, const std::exception& e)
{
    dlog(QStringLiteral("Error reading ") + table + QStringLiteral(": ") + sql::describe(e));
}

bool passes(const QString& table, qint64 rowid, const MoneyCondition& where)
{
    return sql::scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM ") + table + QStringLiteral(" WHERE rowid = ? AND ")
                           + where.sql + QLatin1Char(')'),
                       sql::Params{rowid} + where.args)
        .toBool();
}

} // namespace MoneyQuery
