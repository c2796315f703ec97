#include "users/UserController.h"

#include "users/CredentialStore.h"
#include "core/Ids.h"
#include "core/Fields.h"
#include "core/Log.h"
#include "core/OfflineDB.h"
#include "users/PasswordHasher.h"
#include "core/Preferences.h"
#include "core/Session.h"
#include "core/Sql.h"
#include "core/TimeUtil.h"
#include "net/ApiService.h"
#include "sync/EntitySync.h"
#include "sync/SyncUploader.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>

#include <SQLiteCpp/Exception.h>

#include <stdexcept>

namespace {

struct Tokens {
    std::optional<QString> access;
    std::optional<QString> refresh;
};

QString emailKey(const QString& email)
{
    return email.trimmed().toLower();
}

QString encodeTokens(const Tokens& t)
{
    QJsonObject o;
    o.insert(QStringLiteral("accessToken"), t.access ? QJsonValue(*t.access) : QJsonValue());
    o.insert(QStringLiteral("refreshToken"), t.refresh ? QJsonValue(*t.refresh) : QJsonValue());
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

Tokens decodeTokens(const std::optional<QString>& text)
{
    Tokens t;
    if (!text)
        return t;
    const QJsonObject o = QJsonDocument::fromJson(text->toUtf8()).object();
    t.access = Fields::toText(Fields::fromJson(o.value(QStringLiteral("accessToken"))));
    t.refresh = Fields::toText(Fields::fromJson(o.value(QStringLiteral("refreshToken"))));
    return t;
}

bool hasTokens(const UserModel& m)
{
    return m.accessToken || m.refreshToken;
}

QVariant orNull(const std::optional<QString>& v)
{
    return v ? QVariant(*v) : QVariant();
}

QString jsonText(const QJsonObject& o, const char* key, const QString& fallback)
{
    return Fields::toText(Fields::fromJson(o.value(QLatin1String(key))), fallback);
}

// A database failure as the users table's writers report it.
QString logFailure(const char* what, const std::exception& e)
{
    dlog(QLatin1String(what) + sql::describe(e));
    if (const auto* se = dynamic_cast<const SQLite::Exception*>(&e)) {
        dlog(QStringLiteral("SQL Error details: ") + QString::fromUtf8(se->getErrorStr()));
        dlog(QStringLiteral("SQL Error code: ") + QString::number(se->getErrorCode()));
        dlog(QStringLiteral("SQL Extended code: ") + QString::number(se->getExtendedErrorCode()));
        if (QString::fromUtf8(se->what()).contains(QLatin1String("users.email")))
            return QStringLiteral("a user with this email already exists");
    }
    return QString::fromUtf8(e.what());
}

UploadPlan uploadPlan()
{
    UploadPlan s;
    s.name = QStringLiteral("user");
    s.namespaceWord = QStringLiteral("user");
    s.event = QStringLiteral("syncUser");
    s.wrapperKey = QStringLiteral("user");
    s.shape = UploadPlan::Shape::AllRowsInOneEmit;
    s.replyEvent = QStringLiteral("syncResponse");
    s.acceptStatusOk = false; // only "success" true counts for users
    s.table = QStringLiteral("users");
    s.keyColumn = QStringLiteral("id");
    s.pendingFilter = UploadPlan::currentBranch();
    s.toPayload = [](const sql::Row& r) {
        const auto textOrNow = [&r](const char* col) {
            return Fields::toText(r.value(QLatin1String(col))).value_or(TimeUtil::nowUtcIso());
        };
        QJsonObject o;
        o.insert(QStringLiteral("id"), QString::number(Fields::toInt64(r.value(QStringLiteral("id")), 0)));
        const auto sid = Fields::toText(r.value(QStringLiteral("server_id")));
        o.insert(QStringLiteral("server_id"), sid ? QJsonValue(*sid) : QJsonValue());
        o.insert(QStringLiteral("name"), r.value(QStringLiteral("name")).toString());
        o.insert(QStringLiteral("email"), r.value(QStringLiteral("email")).toString());
        o.insert(QStringLiteral("password"), r.value(QStringLiteral("password")).toString());
        o.insert(QStringLiteral("role"), r.value(QStringLiteral("role")).toString());
        o.insert(QStringLiteral("branchId"), QString::number(Fields::toInt64(r.value(QStringLiteral("branchId")), 0)));
        o.insert(QStringLiteral("lastlogin"), textOrNow("lastlogin"));
        o.insert(QStringLiteral("is_deleted"), int(Fields::toInt64(r.value(QStringLiteral("is_deleted")), 0)));
        o.insert(QStringLiteral("updated_at"), textOrNow("updated_at"));
        o.insert(QStringLiteral("sync_status"), QStringLiteral("pending"));
        return o;
    };
    return s;
}

MergePlan mergePlan()
{
    MergePlan m;
    m.name = QStringLiteral("user");
    m.table = QStringLiteral("users");
    m.rule = MergePlan::Rule::ServerReplacesSynced;
    m.onDeleted = MergePlan::Deleted::DeleteLocal;
    m.onFailure = MergePlan::OnFailure::SkipElement;
    m.keepOnUpdate = {QStringLiteral("id"), QStringLiteral("branchId")};
    // The token columns are never written by a download.
    m.toRow = [](const QJsonObject& o) {
        sql::Row r;
        const QVariant id = Fields::fromJson(o.value(QStringLiteral("id")));
        const auto idNumber = Fields::toInt64(id);
        r.insert(QStringLiteral("id"), idNumber ? QVariant(*idNumber) : QVariant(Fields::toText(id, QString())));
        r.insert(QStringLiteral("name"), jsonText(o, "name", QString()));
        r.insert(QStringLiteral("email"), jsonText(o, "email", QString()));
        r.insert(QStringLiteral("password"), jsonText(o, "password", QString()));
        r.insert(QStringLiteral("role"), jsonText(o, "role", QStringLiteral("staff")));
        r.insert(QStringLiteral("branchId"), Fields::fromJson(o.value(QStringLiteral("branchId"))));
        r.insert(QStringLiteral("lastlogin"), jsonText(o, "lastlogin", TimeUtil::nowUtcIso()));
        r.insert(QStringLiteral("updated_at"), jsonText(o, "updated_at", TimeUtil::nowUtcIso()));
        r.insert(QStringLiteral("is_deleted"), 0);
        return r;
    };
    return m;
}

} // namespace

constexpr int kTokenWaitMs = 5000;

struct UserController::Private {
    std::optional<UserModel> current;
    QList<UserModel> users;
    QList<UserModel> branchUsers;
    int syncing = 0;
    EntitySync* sync = nullptr;
    // Tokens as far as this process knows them, by e-mail (an entry without
    // values: the store has none).
    QHash<QString, Tokens> tokens;
    bool tokenReadPending = false;
    QList<std::function<void()>> tokenWaiters;
};

UserController::UserController(QObject* parent)
    : Controller(parent)
    , d(new Private)
{
    EntitySync::Config c;
    c.name = QStringLiteral("users");
    c.cycle = EntitySync::Cycle::PullOnly; // the start hook uploads on its own
    c.showsState = false;
    c.upload = uploadPlan();
    c.download.name = QStringLiteral("users");
    c.download.path = QStringLiteral("/user/");
    c.merge = mergePlan();
    c.ready = [this]() -> Outcome {
        if (!d->current)
            return Failure{QStringLiteral("users: no signed-in user")};
        return {};
    };
    c.store = [](const DownloadResult& r) -> Outcome {
        QJsonArray objects;
        for (const QJsonValue& v : r.data.toArray())
            if (v.isObject())
                objects.append(v);
        RowMerger::merge(mergePlan(), objects); // a bad element is skipped, the rest kept
        return {};
    };
    c.reload = [this]() -> Outcome {
        reloadUsers("Error processing downloaded users: ");
        return {};
    };
    d->sync = new EntitySync(std::move(c), this);
    connect(d->sync, &EntitySync::started, this, [this] { setSyncing(true); });
    connect(d->sync, &EntitySync::finished, this, [this] { setSyncing(false); });
    SyncUploader* uploader = d->sync->uploader();
    connect(uploader, &SyncUploader::rowMarked, this, [](const QVariant& id) {
        dlog(QStringLiteral("✅ User ") + id.toString() + QStringLiteral(" marked as synced"));
    });
    connect(uploader, &SyncUploader::rowsMarked, this, [this] { reloadUsers(); });
    connect(uploader, &SyncUploader::finished, this, [](const UploadOutcome& o) {
        if (o.ok && !o.noPending)
            dlog(QStringLiteral("✅ All users synced successfully"));
        else if (!o.ok && o.sent > 0 && !o.timedOut)
            dlog(QStringLiteral("❌ Sync failed: ") + o.error);
        else if (!o.ok)
            dlog(QStringLiteral("Error in uploadPendingUsersViaSocket: ") + o.error);
    });
}

UserController::~UserController()
{
    delete d;
}

void UserController::onInit()
{
    OfflineDB::init();
    loaduserdata();
}

void UserController::reloadFromDatabase()
{
    reloadUsers();
}

// --- state -------------------------------------------------------------------

const std::optional<UserModel>& UserController::currentUser() const
{
    return d->current;
}

void UserController::setCurrentUser(const std::optional<UserModel>& user)
{
    d->current = user;
    if (d->current && !hasTokens(*d->current)) {
        const auto known = d->tokens.constFind(emailKey(d->current->email));
        if (known != d->tokens.constEnd()) {
            d->current->accessToken = known->access;
            d->current->refreshToken = known->refresh;
        }
    }
    publishSession();
    emit currentUserChanged();
    resolveTokens();
}

const QList<UserModel>& UserController::users() const
{
    return d->users;
}

const QList<UserModel>& UserController::branchUsers() const
{
    return d->branchUsers;
}

bool UserController::isSyncing() const
{
    return d->syncing > 0;
}

std::optional<QString> UserController::accessToken() const
{
    return d->current ? d->current->accessToken : std::nullopt;
}

std::optional<QString> UserController::refreshToken() const
{
    return d->current ? d->current->refreshToken : std::nullopt;
}

void UserController::publishSession()
{
    if (!d->current) {
        Session::instance().clear();
        return;
    }
    SessionUser u;
    u.id = d->current->id;
    u.name = d->current->name;
    u.email = d->current->email;
    u.role = d->current->role;
    u.branchId = d->current->branchId;
    u.accessToken = d->current->accessToken;
    u.refreshToken = d->current->refreshToken;
    Session::instance().setCurrent(u);
}

void UserController::setSyncing(bool on)
{
    const bool before = isSyncing();
    d->syncing = qMax(0, d->syncing + (on ? 1 : -1));
    if (before != isSyncing())
        emit syncingChanged();
}

// The current user's tokens come from the credential store when this process
// does not know them yet.
void UserController::flushTokenWaiters()
{
    Session::instance().setTokensPending(false);
    const auto waiters = std::exchange(d->tokenWaiters, {});
    for (const auto& fn : waiters)
        fn();
}

void UserController::resolveTokens()
{
    if (!d->current || hasTokens(*d->current) || d->tokens.contains(emailKey(d->current->email))) {
        if (!d->tokenReadPending)
            flushTokenWaiters();
        return;
    }
    if (d->tokenReadPending)
        return;
    d->tokenReadPending = true;
    Session::instance().setTokensPending(true);
    // A keyring that does not answer (say, a locked one waiting for its
    // password) holds back what waits for the tokens only this long.
    QTimer::singleShot(kTokenWaitMs, this, &UserController::flushTokenWaiters);
    const QString email = d->current->email;
    QPointer<UserController> self(this);
    CredentialStore::instance().read(CredentialStore::tokensKey(email),
                                     [self, email](const std::optional<QString>& value, const QString& error) {
        if (!self)
            return;
        if (!error.isEmpty())
            dlog(QStringLiteral("⚠️ Sign-in tokens could not be read: ") + error);
        const Tokens t = decodeTokens(value);
        self->d->tokens.insert(emailKey(email), t);
        self->d->tokenReadPending = false;
        auto& cur = self->d->current;
        if (cur && !hasTokens(*cur) && emailKey(cur->email) == emailKey(email) && (t.access || t.refresh)) {
            cur->accessToken = t.access;
            cur->refreshToken = t.refresh;
            self->publishSession();
            emit self->currentUserChanged();
        }
        self->resolveTokens(); // the current user may have changed meanwhile
    });
}

void UserController::whenTokensKnown(std::function<void()> fn)
{
    // Once the bounded wait has passed, a read that never answers holds nothing back.
    if (d->tokenReadPending && Session::instance().tokensPending())
        d->tokenWaiters.append(std::move(fn));
    else
        fn();
}

// --- loading -------------------------------------------------------------------

void UserController::loaduserdata()
{
    loadCurrentUser();
    ensureAccessToken();
    reloadUsers();
    QPointer<UserController> self(this);
    whenTokensKnown([self] {
        if (self)
            self->syncUsers();
    });
    uploadPendingUsersViaSocket();
}

void UserController::loadCurrentUser()
{
    try {
        if (d->current) {
            refreshCurrentUser();
            return;
        }
        if (!Preferences::boolValue(Preferences::kIsLogin))
            return;
        const QString email = Preferences::text(Preferences::kEmail);
        if (email.isEmpty())
            return;
        if (const auto user = findUserByEmail(email))
            setCurrentUser(user);
    } catch (const std::exception& e) {
        dlog(QStringLiteral("❌ Error loading current user: ") + sql::describe(e));
    }
}

// Re-reads the current user's row by id; a row that is gone or deleted leaves
// the current user as it is.
void UserController::refreshCurrentUser()
{
    if (!d->current)
        return;
    const sql::Row row = sql::queryOne(QStringLiteral("SELECT * FROM users WHERE id = ? AND is_deleted = 0 LIMIT 1"),
                                       {d->current->id});
    if (row.isEmpty())
        return;
    UserModel fresh = UserModel::fromMap(row);
    fresh.accessToken = d->current->accessToken;
    fresh.refreshToken = d->current->refreshToken;
    if (fresh == *d->current)
        return;
    d->current = fresh;
    publishSession();
    emit currentUserChanged();
}

void UserController::reloadUsers(const char* errorLine)
{
    const Outcome loaded = fetchUsers();
    if (!loaded)
        dlog(QLatin1String(errorLine) + loaded.error());
}

Outcome UserController::fetchUsers()
{
    try {
        QList<UserModel> list;
        for (const sql::Row& row : sql::query(QStringLiteral("SELECT * FROM users WHERE is_deleted = 0 ORDER BY rowid")))
            list.append(UserModel::fromMap(row));
        d->users = list;
        if (d->current) {
            fetchBranchUsers();
            refreshCurrentUser();
        }
    } catch (const std::exception& e) {
        return Failure{sql::describe(e)};
    }
    emit usersChanged();
    return {};
}

void UserController::fetchBranchUsers()
{
    if (!d->current)
        return;
    QList<UserModel> list;
    for (const sql::Row& row :
         sql::query(QStringLiteral("SELECT * FROM users WHERE branchId = ? AND is_deleted = 0 ORDER BY rowid"),
                    {d->current->branchId}))
        list.append(UserModel::fromMap(row));
    d->branchUsers = list;
}

std::optional<UserModel> UserController::getUserByEmail(const QString& email) const
{
    const sql::Row row =
        sql::queryOne(QStringLiteral("SELECT * FROM users WHERE email = ? AND is_deleted = 0 LIMIT 1"), {email});
    if (row.isEmpty())
        return std::nullopt;
    return UserModel::fromMap(row);
}

std::optional<UserModel> UserController::findUserByEmail(const QString& email) const
{
    if (auto exact = getUserByEmail(email))
        return exact;
    const sql::Row row = sql::queryOne(
        QStringLiteral("SELECT * FROM users WHERE email = ? COLLATE NOCASE AND is_deleted = 0 ORDER BY rowid LIMIT 1"),
        {email.trimmed()});
    if (row.isEmpty())
        return std::nullopt;
    return UserModel::fromMap(row);
}

bool UserController::hasUsers() const
{
    try {
        return sql::scalar(QStringLiteral("SELECT EXISTS(SELECT 1 FROM users WHERE is_deleted = 0)")).toBool();
    } catch (const std::exception& e) {
        dlog(QStringLiteral("❌ Error loading users: ") + sql::describe(e));
        return false;
    }
}

// --- writes --------------------------------------------------------------------

QString UserController::storedPassword(const UserModel& model, PasswordInput input, qint64 rowId) const
{
    switch (input) {
    case PasswordInput::Keep: {
        const QVariant kept = sql::scalar(QStringLiteral("SELECT password FROM users WHERE id = ?"), {rowId});
        if (!kept.isValid() || kept.isNull())
            throw std::runtime_error("the user to update was not found");
        return kept.toString();
    }
    case PasswordInput::Stored:
        if (PasswordHasher::isWholeHash(model.password))
            return model.password;
        break;
    case PasswordInput::Typed:
        break;
    }
    return PasswordHasher::hash(model.password);
}

// Runs one write of the users table; on success the lists are reloaded and
// the upload starts (the silent sign-in and download of the start sequence
// are not repeated for every row).
bool UserController::runWrite(const char* failureLine, const std::function<void()>& statement, QString* error)
{
    try {
        statement();
    } catch (const std::exception& e) {
        const QString why = logFailure(failureLine, e);
        if (error)
            *error = why;
        return false;
    }
    reloadUsers();
    uploadPendingUsersViaSocket();
    return true;
}

bool UserController::createUser(const UserModel& model, PasswordInput input, QString* error)
{
    return runWrite("❌ Error creating user: ", [&] {
        const QString password =
            storedPassword(model, input == PasswordInput::Keep ? PasswordInput::Typed : input, model.id);
        sql::exec(QStringLiteral("INSERT INTO users (id, server_id, name, email, password, role, branchId, lastlogin, "
                                 "refreshToken, accessToken, updated_at, is_deleted, sync_status) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, NULL, NULL, ?, ?, ?)"),
                  {model.id, orNull(model.serverId), model.name, model.email, password, model.role, model.branchId,
                   orNull(model.lastlogin), model.updatedAt.value_or(TimeUtil::nowUtcIso()), model.isDeleted,
                   model.syncStatus});
    }, error);
}

bool UserController::updateUser(const UserModel& model, PasswordInput input, QString* error)
{
    return runWrite("❌ Error updating user: ", [&] {
        const QString password = storedPassword(model, input, model.id);
        const int changed = sql::exec(
            QStringLiteral("UPDATE users SET server_id = ?, name = ?, email = ?, password = ?, role = ?, branchId = ?, "
                           "lastlogin = ?, refreshToken = NULL, accessToken = NULL, updated_at = ?, is_deleted = ?, "
                           "sync_status = 'pending' WHERE id = ?"),
            {model.serverId.value_or(ServerIdGenerator::generate()), model.name, model.email, password, model.role,
             model.branchId, orNull(model.lastlogin), model.updatedAt.value_or(TimeUtil::nowUtcIso()),
             model.isDeleted, model.id});
        if (changed == 0)
            throw std::runtime_error("the user to update was not found");
    }, error);
}

QString UserController::deleteRefusal(qint64 id) const
{
    if (currentUser() && currentUser()->id == id)
        return QStringLiteral("You can't delete the user who is signed in.");
    const bool isAdmin = sql::scalar(QStringLiteral("SELECT EXISTS(SELECT 1 FROM users WHERE id = ? AND is_deleted = 0 "
                                                    "AND lower(role) = 'admin')"),
                                     {id}).toBool();
    const bool otherAdmin = sql::scalar(QStringLiteral("SELECT EXISTS(SELECT 1 FROM users WHERE id <> ? AND is_deleted = 0 "
                                                       "AND lower(role) = 'admin')"),
                                        {id}).toBool();
    if (isAdmin && !otherAdmin)
        return QStringLiteral("You can't delete the last admin: nobody could manage the shop then.");
    return {};
}

Outcome UserController::deleteUser(qint64 id)
{
    try {
        const QString refusal = deleteRefusal(id);
        if (!refusal.isEmpty())
            return Failure{refusal};
        sql::exec(QStringLiteral("UPDATE users SET is_deleted = 1, sync_status = 'pending', updated_at = ? WHERE id = ?"),
                  {TimeUtil::nowUtcIso(), id});
    } catch (const std::exception& e) {
        const QString why = sql::describe(e);
        dlog(QStringLiteral("Error deleting user: ") + why);
        return Failure{why};
    }
    reloadUsers();
    uploadPendingUsersViaSocket();
    return {};
}

UserModel UserController::upsertUserOnLogin(const UserModel& model)
{
    const Tokens tokens{model.accessToken, model.refreshToken};
    d->tokens.insert(emailKey(model.email), tokens);
    CredentialStore::instance().write(CredentialStore::tokensKey(model.email), encodeTokens(tokens),
                                      [](bool ok, const QString& error) {
        if (!ok)
            dlog(QStringLiteral("⚠️ Sign-in tokens kept for this run only: ") + error);
    });

    const auto existing = findUserByEmail(model.email);
    if (!existing)
        createUser(model, PasswordInput::Stored);
    else
        updateUser(model.copyWith(existing->id), PasswordInput::Stored);
    loadCurrentUser();

    UserModel stored = findUserByEmail(model.email).value_or(model);
    stored.accessToken = model.accessToken;
    stored.refreshToken = model.refreshToken;
    return stored;
}

// --- sign-in ---------------------------------------------------------------------

UserModel UserController::modelFromLogin(const QJsonObject& data)
{
    const QJsonObject user = data.value(QStringLiteral("user")).toObject();
    UserModel m;
    m.id = Fields::toInt64(Fields::fromJson(user.value(QStringLiteral("id"))), 0);
    m.serverId = Fields::toText(Fields::fromJson(user.value(QStringLiteral("server_id"))));
    m.name = jsonText(user, "name", QString());
    m.email = jsonText(user, "email", QString());
    m.password = jsonText(user, "password", QString());
    m.role = jsonText(user, "role", QStringLiteral("admin"));
    const QJsonValue branch = user.value(QStringLiteral("branchId"));
    const auto branchNumber = Fields::toInt64(Fields::fromJson(branch));
    if (branch.isString())
        m.branchId = branchNumber.value_or(0);
    else if (branch.isDouble() && branchNumber)
        m.branchId = *branchNumber;
    else
        dlog(QStringLiteral("⚠️ Unexpected branchId type: ")
             + (branch.isUndefined() ? QStringLiteral("missing")
                                     : QString::fromUtf8(QJsonDocument(QJsonArray{branch}).toJson(QJsonDocument::Compact))));
    m.lastlogin = TimeUtil::nowLocalIso();
    m.updatedAt = TimeUtil::nowUtcIso();
    m.refreshToken = Fields::toText(Fields::fromJson(data.value(QStringLiteral("refreshToken"))));
    m.accessToken = Fields::toText(Fields::fromJson(data.value(QStringLiteral("accessToken"))));
    m.isDeleted = 0;
    m.syncStatus = QStringLiteral("synced");
    return m;
}

void UserController::postLogin(const QJsonValue& email, const QJsonValue& password,
                               std::function<void(const ApiResult&)> done)
{
    QJsonObject body;
    body.insert(QStringLiteral("email"), email);
    body.insert(QStringLiteral("password"), password);
    body.insert(QStringLiteral("role"), QStringLiteral("admin"));
    // A server that takes the request and never answers must not keep the
    // login page waiting for ever: the same quiet-time limit as downloads.
    ApiOptions options;
    options.receiveTimeoutMs = ApiService::kDownloadReceiveTimeoutMs;
    ApiService::instance().post(QStringLiteral("/users/login"), body, std::move(done), options);
}

namespace {
// An accepted sign-in answer: status 200, "success" true and a user in "data".
bool acceptedLogin(const ApiResult& r)
{
    return r.isReply() && r.status == 200 && r.success()
        && r.data().toObject().value(QStringLiteral("user")).isObject();
}
} // namespace

void UserController::ensureAccessToken(std::function<void(bool ok, const QString& error)> done)
{
    QPointer<UserController> self(this);
    const QString email = Preferences::text(Preferences::kEmail);
    const auto finish = [done](bool ok, const QString& error) {
        if (done)
            done(ok, error);
    };
    const auto send = [self, email, finish](const std::optional<QString>& password) {
        if (!self)
            return;
        self->postLogin(email.isEmpty() ? QJsonValue() : QJsonValue(email),
                        password ? QJsonValue(*password) : QJsonValue(), [self, finish](const ApiResult& r) {
            if (!self)
                return;
            if (r.isReply() && r.status != 200) {
                finish(false, r.describe()); // refused: nothing changes
                return;
            }
            if (!acceptedLogin(r)) {
                const QString why = r.isReply() ? QStringLiteral("the reply carries no user") : r.describe();
                dlog(QStringLiteral("Error ensuring access token: ") + why);
                finish(false, why);
                return;
            }
            const UserModel signedIn = modelFromLogin(r.data().toObject());
            try {
                const UserModel stored = self->upsertUserOnLogin(signedIn);
                auto& cur = self->d->current;
                if (cur && cur->id == stored.id) {
                    cur->accessToken = signedIn.accessToken;
                    cur->refreshToken = signedIn.refreshToken;
                    self->publishSession();
                    emit self->currentUserChanged();
                }
            } catch (const std::exception& e) {
                dlog(QStringLiteral("Error ensuring access token: ") + sql::describe(e));
                finish(false, QString::fromUtf8(e.what()));
                return;
            }
            finish(true, {});
        });
    };
    if (email.isEmpty()) {
        send(std::nullopt);
        return;
    }
    CredentialStore::instance().read(CredentialStore::passwordKey(email),
                                     [send](const std::optional<QString>& password, const QString&) { send(password); });
}

void UserController::signIn(const QString& emailTyped, const QString& passwordTyped,
                            std::function<void(const SignInResult&)> done)
{
    SignInResult result;
    result.email = emailTyped.trimmed().toLower();
    result.password = passwordTyped.trimmed();
    if (result.email.isEmpty() || result.password.isEmpty()) {
        result.kind = SignInResult::Kind::MissingInput;
        done(result);
        return;
    }

    try {
        const auto local = findUserByEmail(result.email);
        if (local && PasswordHasher::verify(result.password, local->password.trimmed())) {
            result.kind = SignInResult::Kind::Ok;
            result.user = local;
            result.local = true;
            done(result);
            return;
        }
    } catch (const std::exception& e) {
        dlog(QStringLiteral("Local login error: ") + sql::describe(e));
    }

    QPointer<UserController> self(this);
    postLogin(result.email, result.password, [self, result, done](const ApiResult& r) mutable {
        if (!r.isReply()) {
            dlog(QStringLiteral("Login error: ") + r.describe());
            result.kind = SignInResult::Kind::ConnectionFailed;
            done(result);
            return;
        }
        if (!acceptedLogin(r)) {
            const QString why = r.message().isEmpty() ? QStringLiteral("Invalid credentials") : r.message();
            dlog(QStringLiteral("Login error: ") + why);
            result.kind = SignInResult::Kind::InvalidCredentials;
            done(result);
            return;
        }
        UserModel user = modelFromLogin(r.data().toObject());
        if (self) {
            try {
                user = self->upsertUserOnLogin(user);
            } catch (const std::exception& e) {
                dlog(QStringLiteral("Error saving user to local DB: ") + sql::describe(e));
            }
        }
        result.kind = SignInResult::Kind::Ok;
        result.user = user;
        done(result);
    });
}

void UserController::rememberSignIn(const QString& email, const QString& password, bool lockFigures,
                                    Done passwordKept)
{
    Preferences::setValue(Preferences::kIsLogin, true);
    Preferences::setValue(Preferences::kEmail, email);
    if (lockFigures)
        Preferences::setValue(Preferences::kSecureLockState, true);
    CredentialStore::instance().write(CredentialStore::passwordKey(email), password,
                                      [passwordKept](bool ok, const QString& error) {
        if (!ok)
            dlog(QStringLiteral("⚠️ Remembered password not kept: ") + error);
        if (passwordKept)
            passwordKept(ok);
    });
}

QString UserController::passwordNotKeptNotice()
{
    return QStringLiteral("This computer has no protected keyring, so your password is not stored. You stay signed "
                          "in on this computer: the next start opens the dashboard without asking for a password, "
                          "until you log out. After a restart the server connection is not signed in, so nothing "
                          "syncs until you log out and sign in again.");
}

void UserController::completeSignIn(const SignInResult& result, bool remember, Done passwordKept)
{
    if (result.kind != SignInResult::Kind::Ok || !result.user)
        return;
    QPointer<UserController> self(this);
    if (remember) {
        // The silent sign-in reads the remembered password, so it waits for it.
        rememberSignIn(result.email, result.password, true, [self, passwordKept](bool ok) {
            if (passwordKept)
                passwordKept(ok);
            if (self)
                self->ensureAccessToken();
        });
    }
    setCurrentUser(result.user);
    if (!remember)
        ensureAccessToken();
}

bool UserController::signUpFirstAdmin(const UserModel& account, QString* error)
{
    const auto refuse = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (hasUsers())
        return refuse(QStringLiteral("this computer already has users; ask an administrator to add you"));
    try {
        const bool taken = sql::scalar(QStringLiteral("SELECT COUNT(*) FROM users WHERE email = ? COLLATE NOCASE"),
                                       {account.email.trimmed()})
                               .toInt()
            > 0;
        if (taken)
            return refuse(QStringLiteral("a user with this email already exists"));
    } catch (const std::exception& e) {
        return refuse(sql::describe(e));
    }
    if (!createUser(account, PasswordInput::Typed, error))
        return false;
    try {
        setCurrentUser(getUserByEmail(account.email));
    } catch (const std::exception& e) {
        return refuse(sql::describe(e));
    }
    return true;
}

// --- sync ------------------------------------------------------------------------

void UserController::syncUsers(std::function<void()> done)
{
    d->sync->run([done](const Outcome&) {
        if (done)
            done();
    });
}

void UserController::downloadUsersFromServer(Done done)
{
    setSyncing(true);
    d->sync->pull(guarded(this, [this, done](const Outcome& o) {
        setSyncing(false);
        if (done)
            done(o.ok());
    }));
}

void UserController::uploadPendingUsersViaSocket(Done done)
{
    d->sync->upload(EntitySync::answeringOk(std::move(done)));
}

bool UserController::markUserAsSynced(qint64 id)
{
    return d->sync->uploader()->markSynced(id);
}

// --- logout ----------------------------------------------------------------------

void UserController::clearUserData()
{
    QStringList emails;
    if (d->current)
        emails << d->current->email;
    const QString remembered = Preferences::text(Preferences::kEmail);
    if (!remembered.isEmpty() && (emails.isEmpty() || emailKey(emails.first()) != emailKey(remembered)))
        emails << remembered;

    d->current.reset();
    d->users.clear();
    d->branchUsers.clear();
    publishSession();
    emit currentUserChanged();
    emit usersChanged();

    for (const char* key : {"email", "isLogin", "password", "accessToken", "refreshToken"})
        Preferences::remove(QLatin1String(key));
    for (const QString& email : std::as_const(emails)) {
        CredentialStore::instance().remove(CredentialStore::passwordKey(email));
        CredentialStore::instance().remove(CredentialStore::tokensKey(email));
        d->tokens.remove(emailKey(email));
    }
    dlog(QStringLiteral("✅ User data cleared successfully"));
}
