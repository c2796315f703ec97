/*
 * Reads and writes the users table and describes how its rows travel to and from the server. Rows
 * become UserModel values on the way out, and the lookups that return users leave out deleted
 * ones. Passwords pass through storedPassword before an insert or update, so typed text reaches
 * the table only as a hash. Errors leave as exceptions, which a caller can turn into a log entry
 * and a message with describeFailure. The sync description is built once and shared.
 */
#include "users/UserStore.h"

#include "core/Fields.h"
#include "core/Ids.h"
#include "core/Log.h"
#include "core/Sql.h"
#include "core/TimeUtil.h"
#include "users/PasswordHasher.h"

#include <QJsonArray>

#include <SQLiteCpp/Exception.h>

#include <stdexcept>

namespace UserStore {
namespace {

// None becomes an invalid variant, which keeps a missing value apart from an empty text.
QVariant orNull(const std::optional<QString>& v)
{
    return v ? QVariant(*v) : QVariant();
}

QString jsonText(const QJsonObject& o, const char* key, const QString& fallback)
{
    return Fields::toText(Fields::fromJson(o.value(QLatin1String(key))), fallback);
}

QList<UserModel> models(const QList<sql::Row>& rows)
{
    QList<UserModel> list;
    list.reserve(rows.size());
    for (const sql::Row& row : rows)
        list.append(UserModel::fromMap(row));
    return list;
}

// An empty row means that the query found nothing.
std::optional<UserModel> model(const sql::Row& row)
{
    if (row.isEmpty())
        return std::nullopt;
    return UserModel::fromMap(row);
}

// Gives the text for the password column. Keep returns what the row already holds, Stored accepts
// a finished hash, and whatever is left is hashed as plain text.
QString storedPassword(const UserModel& model, PasswordInput input)
{
    switch (input) {
    case PasswordInput::Keep: {
        const QVariant kept = sql::scalar(QStringLiteral("SELECT password FROM users WHERE id = ?"), {model.id});
        // A missing row and a row whose password is NULL both end here, before anything is
        // written.
        if (!kept.isValid() || kept.isNull())
            throw std::runtime_error("the user to update was not found");
        return kept.toString();
    }
    case PasswordInput::Stored:
        // Hashing a finished hash again would make the user's real password stop matching. A value
        // that is not a whole hash leaves the switch and is hashed below.
        if (PasswordHasher::isWholeHash(model.password))
            return model.password;
        break;
    case PasswordInput::Typed:
        break;
    }
    return PasswordHasher::hash(model.password);
}

// The condition becomes part of the SQL text, so it has to be a fixed phrase with one placeholder,
// which id fills. The role is compared in lower case, so "Admin" counts as well.
bool adminWhere(const char* where, qint64 id)
{
    return sql::scalar(QStringLiteral("SELECT EXISTS(SELECT 1 FROM users WHERE ") + QLatin1String(where)
                           + QStringLiteral(" AND is_deleted = 0 AND lower(role) = 'admin')"),
                       {id})
        .toBool();
}

} // namespace

QList<UserModel> all()
{
    return models(sql::query(QStringLiteral("SELECT * FROM users WHERE is_deleted = 0 ORDER BY rowid")));
}

QList<UserModel> ofBranch(qint64 branchId)
{
    return models(sql::query(QStringLiteral("SELECT * FROM users WHERE branchId = ? AND is_deleted = 0 ORDER BY rowid"),
                             {branchId}));
}

std::optional<UserModel> byId(qint64 id)
{
    return model(sql::queryOne(QStringLiteral("SELECT * FROM users WHERE id = ? AND is_deleted = 0 LIMIT 1"), {id}));
}

std::optional<UserModel> byEmail(const QString& email)
{
    return model(
        sql::queryOne(QStringLiteral("SELECT * FROM users WHERE email = ? AND is_deleted = 0 LIMIT 1"), {email}));
}

std::optional<UserModel> findByEmail(const QString& email)
{
    // The exact match goes first because two rows may differ only in letter case. With rows "KIM"
    // and "kim", asking for "kim" finds the second, while "Kim" finds the one with the lower
    // rowid. SQLite's NOCASE folds ASCII letters only.
    if (auto exact = byEmail(email))
        return exact;
    return model(sql::queryOne(
        QStringLiteral("SELECT * FROM users WHERE email = ? COLLATE NOCASE AND is_deleted = 0 ORDER BY rowid LIMIT 1"),
        {email.trimmed()}));
}

bool any()
{
    return sql::scalar(QStringLiteral("SELECT EXISTS(SELECT 1 FROM users WHERE is_deleted = 0)")).toBool();
}

// Has no condition on is_deleted, so the e-mail of a deleted user still counts as taken.
bool emailTaken(const QString& email)
{
    return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM users WHERE email = ? COLLATE NOCASE"), {email.trimmed()})
               .toInt()
        > 0;
}

void insert(const UserModel& m, PasswordInput input)
{
    // A new user has no earlier password to keep, so Keep is treated as Typed here.
    const QString password = storedPassword(m, input == PasswordInput::Keep ? PasswordInput::Typed : input);
    // The sync status comes from the model, whereas an update sets "pending" itself. The token
    // columns are written as NULL, because tokens belong in the credential store.
    sql::exec(QStringLiteral("INSERT INTO users (id, server_id, name, email, password, role, branchId, lastlogin, "
                             "refreshToken, accessToken, updated_at, is_deleted, sync_status) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, NULL, NULL, ?, ?, ?)"),
              {m.id, orNull(m.serverId), m.name, m.email, password, m.role, m.branchId, orNull(m.lastlogin),
               m.updatedAt.value_or(TimeUtil::nowUtcIso()), m.isDeleted, m.syncStatus});
}

void update(const UserModel& m, PasswordInput input)
{
    // Resolved before the update, because Keep has to read the old value and may throw.
    const QString password = storedPassword(m, input);
    // A row without a server id gets a new one here. The status becomes "pending" whatever the
    // model says, and any value in the token columns is wiped.
    const int changed = sql::exec(
        QStringLiteral("UPDATE users SET server_id = ?, name = ?, email = ?, password = ?, role = ?, branchId = ?, "
                       "lastlogin = ?, refreshToken = NULL, accessToken = NULL, updated_at = ?, is_deleted = ?, "
                       "sync_status = 'pending' WHERE id = ?"),
        {m.serverId.value_or(ServerIdGenerator::generate()), m.name, m.email, password, m.role, m.branchId,
         orNull(m.lastlogin), m.updatedAt.value_or(TimeUtil::nowUtcIso()), m.isDeleted, m.id});
    // An update that matches no row is no error for SQLite, so it is turned into one; otherwise
    // the caller would report success.
    if (changed == 0)
        throw std::runtime_error("the user to update was not found");
}

QString deleteRefusal(qint64 id, std::optional<qint64> signedInId)
{
    // Without a signed-in id the comparison is false and this rule is passed over.
    if (signedInId == id)
        return QStringLiteral("You can't delete the user who is signed in.");
    // Refused only if this user is an admin and no other non-deleted admin exists. With admins 1
    // and 2, deleting 2 is allowed; after that, deleting 1 is refused.
    if (adminWhere("id = ?", id) && !adminWhere("id <> ?", id))
        return QStringLiteral("You can't delete the last admin: nobody could manage the shop then.");
    return {};
}

// The row stays and becomes "pending", so the deletion can be uploaded. An id without a row
// changes nothing and raises no error.
void softDelete(qint64 id)
{
    sql::exec(QStringLiteral("UPDATE users SET is_deleted = 1, sync_status = 'pending', updated_at = ? WHERE id = ?"),
              {TimeUtil::nowUtcIso(), id});
}

QString describeFailure(const char* line, const std::exception& e)
{
    dlog(QLatin1String(line) + sql::describe(e));
    if (const auto* se = dynamic_cast<const SQLite::Exception*>(&e)) {
        dlog(QStringLiteral("SQL Error details: ") + QString::fromUtf8(se->getErrorStr()));
        dlog(QStringLiteral("SQL Error code: ") + QString::number(se->getErrorCode()));
        dlog(QStringLiteral("SQL Extended code: ") + QString::number(se->getExtendedErrorCode()));
        // SQLite names the column in the message of a broken unique constraint, which is how a
        // duplicate e-mail is told from other errors.
        if (QString::fromUtf8(se->what()).contains(QLatin1String("users.email")))
            return QStringLiteral("a user with this email already exists");
    }
    return QString::fromUtf8(e.what());
}
const SyncTable& table()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const SyncTable t{
        .table = QStringLiteral("users"),
        .upload = {.name = QStringLiteral("user"), .namespaceWord = QStringLiteral("user"),
                   .event = QStringLiteral("syncUser"), .wrapperKey = QStringLiteral("user"),
                   .shape = UploadPlan::Shape::AllRowsInOneEmit,
                   .acceptStatusOk = false, // only "success" true counts for users
                   .pendingFilter = UploadPlan::currentBranch()},
        .download = {.name = QStringLiteral("users"), .path = QStringLiteral("/user/")},
        .merge = {.name = QStringLiteral("user"), .keepOnUpdate = {QStringLiteral("id"), QStringLiteral("branchId")}},
        .toPayload = [](const sql::Row& r) {
            // A time missing in the row is sent as the current UTC time instead of being left out.
            const auto textOrNow = [&r](const char* col) {
                return Fields::toText(r.value(QLatin1String(col))).value_or(TimeUtil::nowUtcIso());
            };
            QJsonObject o;
            // Sent as text: id 7 goes out as "7", and a missing one as "0".
            o.insert(QStringLiteral("id"), QString::number(Fields::toInt64(r.value(QStringLiteral("id")), 0)));
            const auto sid = Fields::toText(r.value(QStringLiteral("server_id")));
            // A missing server id is sent as an explicit JSON null, so the key is present in every
            // payload.
            o.insert(QStringLiteral("server_id"), sid ? QJsonValue(*sid) : QJsonValue());
            o.insert(QStringLiteral("name"), r.value(QStringLiteral("name")).toString());
            o.insert(QStringLiteral("email"), r.value(QStringLiteral("email")).toString());
            o.insert(QStringLiteral("password"), r.value(QStringLiteral("password")).toString());
            o.insert(QStringLiteral("role"), r.value(QStringLiteral("role")).toString());
            o.insert(QStringLiteral("branchId"),
                     QString::number(Fields::toInt64(r.value(QStringLiteral("branchId")), 0)));
            o.insert(QStringLiteral("lastlogin"), textOrNow("lastlogin"));
            o.insert(QStringLiteral("is_deleted"), int(Fields::toInt64(r.value(QStringLiteral("is_deleted")), 0)));
            o.insert(QStringLiteral("updated_at"), textOrNow("updated_at"));
            o.insert(QStringLiteral("sync_status"), QStringLiteral("pending"));
            return o;
        },
        // The token columns are never written by a download.
        .toRow = [](const QJsonObject& o) {
            sql::Row r;
            const QVariant id = Fields::fromJson(o.value(QStringLiteral("id")));
            const auto idNumber = Fields::toInt64(id);
            // A numeric id is stored as a number even when it arrives as text, so "42" becomes 42.
            // Other ids keep their text.
            r.insert(QStringLiteral("id"), idNumber ? QVariant(*idNumber) : QVariant(Fields::toText(id, QString())));
            r.insert(QStringLiteral("name"), jsonText(o, "name", QString()));
            r.insert(QStringLiteral("email"), jsonText(o, "email", QString()));
            r.insert(QStringLiteral("password"), jsonText(o, "password", QString()));
            // The default for downloads is "staff", unlike UserModel::fromMap, which falls back to
            // "user".
            r.insert(QStringLiteral("role"), jsonText(o, "role", QStringLiteral("staff")));
            r.insert(QStringLiteral("branchId"), Fields::fromJson(o.value(QStringLiteral("branchId"))));
            r.insert(QStringLiteral("lastlogin"), jsonText(o, "lastlogin", TimeUtil::nowUtcIso()));
            r.insert(QStringLiteral("updated_at"), jsonText(o, "updated_at", TimeUtil::nowUtcIso()));
            // Fixed at 0; an is_deleted value in the reply is not read here.
            r.insert(QStringLiteral("is_deleted"), 0);
            return r;
        }};
    return t;
}

} // namespace UserStore
