#pragma once
#include "core/Result.h"
#include "users/UserModel.h"

#include <QJsonObject>

#include <functional>
#include <optional>

struct ApiResult;

// What a sign-in decided.
struct SignInResult {
    enum class Kind { Ok, MissingInput, InvalidCredentials, ConnectionFailed };
    Kind kind = Kind::InvalidCredentials;
    std::optional<UserModel> user; // the signed-in user (Ok)
    bool local = false;            // signed in by the local bcrypt check
    QString email;                 // trimmed and lower-cased, as used
    QString password;              // trimmed, as used
};

// The tokens of a server sign-in, kept in the credential store under the
// user's e-mail (never in the users table).
struct SignInTokens {
    std::optional<QString> access;
    std::optional<QString> refresh;

    bool any() const { return access || refresh; }
    QString encode() const;
    static SignInTokens decode(const std::optional<QString>& text);
    static SignInTokens of(const UserModel& user) { return {user.accessToken, user.refreshToken}; }
};

// The sign-in flow against the local table and the server, without state:
// the user controller keeps the current user and the tokens it learns.
namespace SignIn {

// The key e-mails are compared by.
QString emailKey(const QString& email);

// The user of an accepted sign-in reply's "data".
UserModel modelFromLogin(const QJsonObject& data);

// The decision: the local bcrypt check first (WorkerDb work, off the window's
// thread), then the server, whose user goes through keep (which stores it and
// returns the stored user). done runs once, on the window's thread: inside the
// call for a missing e-mail or password; otherwise from the event loop, when
// the check has ended with a match, or else when the server has answered or
// the request failed (no reply, timed out). With no database file open the
// check runs inside the call, finds no user, and the server decides.
void decide(const QString& email, const QString& password, std::function<UserModel(const UserModel&)> keep,
            std::function<void(const SignInResult&)> done);

// The silent sign-in with the remembered e-mail and password: the user of an
// accepted reply, or why not. A refusal by the server is not logged.
void renew(std::function<void(const Result<UserModel>&)> done);

// Writes the remembered sign-in: "isLogin", "email", optionally the lock
// flag, and the password into the credential store.
void remember(const QString& email, const QString& password, bool lockFigures,
              std::function<void(const Outcome& kept)> passwordKept = {});
QString passwordNotKeptNotice();

// Writes the tokens into the credential store (a failure is logged).
void keepTokens(const QString& email, const SignInTokens& tokens);
// Reads them; done gets none when the store has none or could not be read.
void readTokens(const QString& email, std::function<void(const SignInTokens&)> done);
// Forgets the remembered password and tokens of that e-mail.
void forget(const QString& email);
// Forgets the remembered sign-in: its preference keys and the remembered
// e-mail's entries in the credential store. Needs no controller (a restore at
// the start runs before any). The e-mail it was for, or none.
QString forgetRemembered();

} // namespace SignIn
