/*
 * Builds users from loosely typed maps, sending each value through the Fields conversions so that
 * rows and server maps end up in the same form.
 */
#include "users/UserModel.h"

#include "core/Fields.h"

namespace {
QString textOr(const QVariantMap& map, const char* key, const QString& fallback)
{
    return Fields::toText(map.value(QLatin1String(key)), fallback);
}
// Without a fallback a missing value stays none, which lets UserStore write NULL or generate a
// server id for it.
std::optional<QString> optionalText(const QVariantMap& map, const char* key)
{
    return Fields::toText(map.value(QLatin1String(key)));
}
qint64 number(const QVariantMap& map, const char* key)
{
    return Fields::toInt64(map.value(QLatin1String(key)), 0);
}
} // namespace

UserModel UserModel::fromMap(const QVariantMap& map)
{
    UserModel m;
    m.id = number(map, "id");
    m.serverId = optionalText(map, "server_id");
    m.name = textOr(map, "name", QString());
    m.email = textOr(map, "email", QString());
    m.password = textOr(map, "password", QString());
    m.role = textOr(map, "role", QStringLiteral("user"));
    m.branchId = number(map, "branchId");
    m.lastlogin = optionalText(map, "lastlogin");
    m.updatedAt = optionalText(map, "updated_at");
    m.refreshToken = optionalText(map, "refreshToken");
    m.accessToken = optionalText(map, "accessToken");
    m.isDeleted = int(number(map, "is_deleted"));
    m.syncStatus = textOr(map, "sync_status", QStringLiteral("synced"));
    return m;
}

// Copies everything else, tokens included; upsertUserOnLogin uses it to point a server user at its
// local row.
UserModel UserModel::copyWith(qint64 newId) const
{
    UserModel m = *this;
    m.id = newId;
    return m;
}
