/*
 * Decides sign-ins and keeps or clears what they leave behind. decide() tries the stored users
 * first and asks the server only when no local hash matches; renew() goes straight to the server
 * with the remembered e-mail and password. A server answer must pass accepted() before
 * modelFromLogin() turns it into a user. Login state goes to Preferences and secrets to the
 * CredentialStore, with the remembered e-mail as the link between them. Results come through
 * callbacks, and decide() may call its own before it returns.
 */
#include "users/SignIn.h"

#include "core/Fields.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "core/Sql.h"
#include "core/TimeUtil.h"
#include "core/database/WorkerDb.h"
#include "i18n/I18n.h"
#include "net/ApiService.h"
#include "users/CredentialStore.h"
#include "users/PasswordHasher.h"
#include "users/UserStore.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <memory>

QString SignInTokens::encode() const
{
    // A missing token is written as null rather than left out, so the text has both keys in every
    // case.
    QJsonObject o;
    o.insert(QStringLiteral("accessToken"), access ? QJsonValue(*access) : QJsonValue());
    o.insert(QStringLiteral("refreshToken"), refresh ? QJsonValue(*refresh) : QJsonValue());
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

SignInTokens SignInTokens::decode(const std::optional<QString>& text)
{
    SignInTokens t;
    if (!text)
        return t;
    // Text that is not a JSON object parses to an empty object, so damaged text raises no error
    // and both keys read as undefined.
    const QJsonObject o = QJsonDocument::fromJson(text->toUtf8()).object();
    t.access = Fields::toText(Fields::fromJson(o.value(QStringLiteral("accessToken"))));
    t.refresh = Fields::toText(Fields::fromJson(o.value(QStringLiteral("refreshToken"))));
    return t;
}

namespace SignIn {
namespace {

QString jsonText(const QJsonObject& o, const char* key, const QString& fallback)
{
    return Fields::toText(Fields::fromJson(o.value(QLatin1String(key))), fallback);
}

void post(const QJsonValue& email, const QJsonValue& password, std::function<void(const ApiResult&)> done)
{
    // The e-mail and password are JSON values, not strings, so that renew() can send null for one
    // it does not have.
    QJsonObject body;
    body.insert(QStringLiteral("email"), email);
    body.insert(QStringLiteral("password"), password);
    body.insert(QStringLiteral("role"), QStringLiteral("admin"));
    // A server that takes the request and never answers must not keep the
    // login page waiting for ever: the same quiet-time limit as downloads.
    ApiOptions options;
    options.receiveTimeoutMs = ApiService::kDownloadReceiveTimeoutMs;
    // The answer is one user and two tokens: a megabyte is far more than that.
    options.maxReplyBytes = 1024 * 1024;
    ApiService::instance().post(QStringLiteral("/users/login"), body, std::move(done), options);
}

// An accepted sign-in answer: status 200, "success" true and a user in "data".
bool accepted(const ApiResult& r)
{
    // toObject() gives an empty object for any other type, so a reply without a user fails here
    // instead of becoming a model full of defaults.
    return r.isReply() && r.status == 200 && r.success()
        && r.data().toObject().value(QStringLiteral("user")).isObject();
}

// The local check: a stored user whose bcrypt hash the password matches.
std::optional<UserModel> localUser(const QString& email, const QString& password)
{
    // A database error is logged and then treated like an unknown user or a wrong password: the
    // result is empty and decide() goes on to the server. The stored hash is trimmed because
    // verify() rejects one with extra characters around it.
    try {
        const auto local = UserStore::findByEmail(email);
        if (local && PasswordHasher::verify(password, local->password.trimmed()))
            return local;
    } catch (const std::exception& e) {
        dlog(QStringLiteral("Local login error: ") + sql::describe(e));
    }
    return std::nullopt;
}

// The server's decision, for a sign-in the local table could not make.
void askServer(SignInResult result, std::function<UserModel(const UserModel&)> keep,
               std::function<void(const SignInResult&)> done)
{
    post(result.email, result.password, [keep, result, done](const ApiResult& r) mutable {
        // ConnectionFailed is only for a request that got no reply. A reply that accepted() turns
        // down counts as InvalidCredentials, whatever its status.
        if (!r.isReply()) {
            dlog(QStringLiteral("Login error: ") + r.describe());
            result.kind = SignInResult::Kind::ConnectionFailed;
            done(result);
            return;
        }
        if (!accepted(r)) {
            const QString why = r.message().isEmpty() ? QStringLiteral("Invalid credentials") : r.message();
            dlog(QStringLiteral("Login error: ") + why);
            result.kind = SignInResult::Kind::InvalidCredentials;
            done(result);
            return;
        }
        result.kind = SignInResult::Kind::Ok;
        // done() gets the model that keep() returns, not the parsed one. A user found locally does
        // not pass through keep().
        result.user = keep(modelFromLogin(r.data().toObject()));
        done(result);
    });
}

} // namespace

QString emailKey(const QString& email)
{
    // This is the same trimming and lower-casing that decide() applies to the typed e-mail and
    // CredentialStore to its entry names; change them together, or entries and users stop
    // matching.
    return email.trimmed().toLower();
}

UserModel modelFromLogin(const QJsonObject& data)
{
    const QJsonObject user = data.value(QStringLiteral("user")).toObject();
    UserModel m;
    m.id = Fields::toInt64(Fields::fromJson(user.value(QStringLiteral("id"))), 0);
    m.serverId = Fields::toText(Fields::fromJson(user.value(QStringLiteral("server_id"))));
    m.name = jsonText(user, "name", QString());
    m.email = jsonText(user, "email", QString());
    m.password = jsonText(user, "password", QString());
    m.role = jsonText(user, "role", QStringLiteral("admin"));
    // The branch may come as a number or as text. Text that yields no number gives 0, while a
    // missing, null or otherwise unusable value is logged and leaves the model's default. The log
    // line wraps the value in an array because a QJsonDocument holds only an array or an object.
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
    // The login time is local, but the update time is UTC; keep the two apart when comparing.
    m.lastlogin = TimeUtil::nowLocalIso();
    m.updatedAt = TimeUtil::nowUtcIso();
    // The tokens sit beside "user" in the answer, not inside it.
    m.refreshToken = Fields::toText(Fields::fromJson(data.value(QStringLiteral("refreshToken"))));
    m.accessToken = Fields::toText(Fields::fromJson(data.value(QStringLiteral("accessToken"))));
    m.isDeleted = 0;
    m.syncStatus = QStringLiteral("synced");
    return m;
}

void decide(const QString& emailTyped, const QString& passwordTyped, std::function<UserModel(const UserModel&)> keep,
            std::function<void(const SignInResult&)> done)
{
    SignInResult result;
    // Both inputs are trimmed before the test, so a password of spaces alone counts as missing,
    // and spaces around a password reach neither the hash check nor the server.
    result.email = emailTyped.trimmed().toLower();
    result.password = passwordTyped.trimmed();
    if (result.email.isEmpty() || result.password.isEmpty()) {
        result.kind = SignInResult::Kind::MissingInput;
        done(result);
        return;
    }
    // The bcrypt check takes tens of milliseconds: it runs off the window's
    // thread, and the decision goes on there once it has ended.
    auto local = std::make_shared<std::optional<UserModel>>();
    // The shared pointer keeps the result slot alive for both lambdas. The check has its own
    // copies of the e-mail and password, so it does not touch result. If stop is already set, the
    // slot stays empty, which decided() reads as no local match.
    const auto check = [local, email = result.email, password = result.password](const std::atomic_bool& stop) {
        if (!stop)
            *local = localUser(email, password);
    };
    // This moves its captures away, so one copy of it must run only once.
    auto decided = [local, keep, result, done]() mutable {
        if (*local) {
            result.kind = SignInResult::Kind::Ok;
            result.user = std::move(*local);
            result.local = true;
            done(result);
            return;
        }
        askServer(std::move(result), std::move(keep), std::move(done));
    };
    // If the worker does not start the job, the check runs on the calling thread with stop false.
    // That thread waits for the hashing, but the sign-in still gets its decision.
    if (!WorkerDb::start(check, decided)) {
        check(std::atomic_bool{false});
        decided();
    }
}

void renew(std::function<void(const Result<UserModel>&)> done)
{
    const QString email = Preferences::text(Preferences::kEmail);
    const auto send = [email, done](const std::optional<QString>& password) {
        // The request goes out even without a remembered e-mail or password, with null in its
        // place, so the server's answer decides that case too.
        post(email.isEmpty() ? QJsonValue() : QJsonValue(email), password ? QJsonValue(*password) : QJsonValue(),
             [done](const ApiResult& r) {
            if (r.isReply() && r.status != 200) {
                done(Failure{r.describe()}); // refused: nothing changes
                return;
            }
            // What reaches this test is either no reply at all or a reply with status 200, and the
            // text chosen for why tells these two apart.
            if (!accepted(r)) {
                const QString why = r.isReply() ? QStringLiteral("the reply carries no user") : r.describe();
                dlog(QStringLiteral("Error ensuring access token: ") + why);
                done(Failure{why});
                return;
            }
            // Nothing is stored here; the caller gets the fresh model and has to keep it.
            done(modelFromLogin(r.data().toObject()));
        });
    };
    if (email.isEmpty()) {
        send(std::nullopt);
        return;
    }
    // The store's error is ignored: a password that could not be read is sent as null, just like
    // one that was never kept.
    CredentialStore::instance().read(CredentialStore::passwordKey(email),
                                     [send](const std::optional<QString>& password, const QString&) { send(password); });
}

void remember(const QString& email, const QString& password, bool lockFigures,
              std::function<void(const Outcome&)> passwordKept)
{
    // The preferences are set at once, while the password's fate is known only when passwordKept
    // runs. If that write fails, the login stays remembered without its password.
    Preferences::setValue(Preferences::kIsLogin, true);
    Preferences::setValue(Preferences::kEmail, email);
    // False leaves the stored lock state as it is; it does not unlock.
    if (lockFigures)
        Preferences::setValue(Preferences::kSecureLockState, true);
    CredentialStore::instance().write(CredentialStore::passwordKey(email), password,
                                      [passwordKept](const Outcome& kept) {
        if (!kept)
            dlog(QStringLiteral("⚠️ Remembered password not kept: ") + kept.error());
        if (passwordKept)
            passwordKept(kept);
    });
}

QString passwordNotKeptNotice()
{
    return tk("password_not_kept_notice");
}

void keepTokens(const QString& email, const SignInTokens& tokens)
{
    // Both tokens share one entry, so each write replaces the pair, and a token missing from the
    // new pair overwrites the old one with null.
    CredentialStore::instance().write(CredentialStore::tokensKey(email), tokens.encode(),
                                      [](const Outcome& kept) {
        if (!kept)
            dlog(QStringLiteral("⚠️ Sign-in tokens kept for this run only: ") + kept.error());
    });
}

void readTokens(const QString& email, std::function<void(const SignInTokens&)> done)
{
    CredentialStore::instance().read(CredentialStore::tokensKey(email),
                                     [done](const std::optional<QString>& value, const QString& error) {
        // An error is only logged; done() still runs, with both tokens empty when there is no
        // value.
        if (!error.isEmpty())
            dlog(QStringLiteral("⚠️ Sign-in tokens could not be read: ") + error);
        done(SignInTokens::decode(value));
    });
}

void forget(const QString& email)
{
    // The two removals are independent and have no callback, so a failure of either goes
    // unreported.
    CredentialStore::instance().remove(CredentialStore::passwordKey(email));
    CredentialStore::instance().remove(CredentialStore::tokensKey(email));
}

QString forgetRemembered()
{
    // Read the e-mail before the loop removes it, since the credential entries can be found only
    // through it.
    const QString email = Preferences::text(Preferences::kEmail);
    for (const char* key : {"email", "isLogin", "password", "accessToken", "refreshToken"})
        Preferences::remove(QLatin1String(key));
    if (!email.isEmpty())
        forget(email);
    // The caller learns whose login was forgotten; the text is empty when none was remembered, and
    // then no credential entry was touched.
    return email;
}

} // namespace SignIn
