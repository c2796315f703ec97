/*
 * Checks a server row before it is stored: oversizedField finds a value too large to keep, and
 * claimLocalId resolves a clash between its id and a row already in the table.
 */
#include "sync/ServerRows.h"

#include "core/Fields.h"
#include "core/Ids.h"
#include "core/Log.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace ServerRows {

namespace {

// The bound is 65536 bytes: 21845 units make at most 65535 bytes and pass unmeasured, while 65537
// units take at least 65537 and fail unmeasured. In both cases the result is just on the right
// side of the bound, not the exact size.
qsizetype utf8Length(const QString& text)
{
    // A UTF-16 unit takes one to three bytes: only texts near the bound are measured.
    if (text.size() * 3 <= kMaxFieldBytes)
        return text.size();
    if (text.size() > kMaxFieldBytes)
        return text.size();
    return text.toUtf8().size();
}

qsizetype lengthOf(const QJsonValue& v)
{
    if (v.isString())
        return utf8Length(v.toString());
    if (v.isArray())
        return QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact).size();
    if (v.isObject())
        return QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact).size();
    // Numbers, booleans and null have no length to bound.
    return 0;
}

} // namespace

QString oversizedField(const QJsonObject& row)
{
    for (auto it = row.constBegin(); it != row.constEnd(); ++it)
        if (lengthOf(it.value()) > kMaxFieldBytes)
            return it.key();
    return {};
}

void claimLocalId(const QString& table, sql::Row& row, const QString& what)
{
    // A row without an id, or with one that is not integral, stays as it is.
    const auto it = row.find(QStringLiteral("id"));
    if (it == row.end() || !Fields::isIntegral(*it))
        return;
    // Through the table's id index, on a statement kept in the connection's cache.
    sql::Prepared taken(QStringLiteral("SELECT 1 FROM ") + sql::quoteIdentifier(table)
                        + QStringLiteral(" WHERE id = ? LIMIT 1"));
    if (!taken.first({*it}))
        return;
    const qint64 fresh = UniqueIdGenerator::generate();
    dlog(QStringLiteral("🆔 ") + what + QStringLiteral(": id ") + it->toString()
         + QStringLiteral(" belongs to another local row; stored with id ") + QString::number(fresh));
    *it = fresh;
}

} // namespace ServerRows
