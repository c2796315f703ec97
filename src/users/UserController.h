#pragma once
#include "core/Result.h"
#include "users/SignIn.h"
#include "users/UserModel.h"
#include "sync/SyncedController.h"
#include "users/UserStore.h"

#include <QJsonObject>
#include <QList>

#include <functional>
#include <optional>

// The users table and the sign-in state. The current user is the user who
// signed in, kept by id: writes, downloads and new users refresh its row but
// never put another user in its place. Session::instance() mirrors it (id,
// e-mail, role, branch, tokens) for the headless layers. Tokens and the
// remembered password live in the CredentialStore, never in the table.
class UserController : public SyncedController, public PlansOf<&UserStore::table> {
    Q_OBJECT
public:
    using PasswordInput = ::PasswordInput;
    using SignInResult = ::SignInResult;

    explicit UserController(QObject* parent = nullptr);
    ~UserController() override;

    // Start hook: opens the database when start-up has not, then loaduserdata().
    void onInit() override;
    void reloadFromDatabase() override;

    const std::optional<UserModel>& currentUser() const;
    // Makes a user current (or none). Tokens it lacks are read from the
    // credential store and filled in when they arrive.
    void setCurrentUser(const std::optional<UserModel>& user);
    const QList<UserModel>& users() const;       // non-deleted users of every branch
    const QList<UserModel>& branchUsers() const; // those of the current user's branch
    bool isSyncing() const;
    std::optional<QString> accessToken() const;
    std::optional<QString> refreshToken() const;

    // Starts, without waiting: loadCurrentUser, ensureAccessToken, fetchUsers,
    // syncUsers (once the current user's tokens are known) and the upload.
    void loaduserdata();
    // Without a current user: the row of the remembered e-mail when the sign-in
    // is remembered. With one: its row re-read by id (it is never replaced).
    void loadCurrentUser();
    // Silent sign-in with the remembered e-mail and password; renews the tokens
    // of the current user when the server accepts them; a failure says why not.
    void ensureAccessToken(Done done = {});

    // Reload the lists; a database error is the failure's reason. fetchBranchUsers throws.
    Outcome fetchUsers();
    void fetchBranchUsers();
    // The non-deleted user with exactly this e-mail; database errors are thrown.
    std::optional<UserModel> getUserByEmail(const QString& email) const;
    // The same, letter case ignored (an exact match wins).
    std::optional<UserModel> findUserByEmail(const QString& email) const;
    // True while the table holds a non-deleted user (sign-up is closed then).
    bool hasUsers() const;

    // Stores the user a server sign-in returned (new row, or the row with its
    // e-mail keeping its local id) and its tokens; returns the stored user.
    // Database errors are thrown.
    UserModel upsertUserOnLogin(const UserModel& model);

    // Refuses a name or e-mail longer than the documents have room for.
    static Outcome withinBounds(const UserModel& model);
    // Writes of the users table. They log their failures and tell the caller.
    // What staff typed (not a user a server sign-in returned) is held to withinBounds.
    Outcome createUser(const UserModel& model, PasswordInput input = PasswordInput::Typed);
    Outcome updateUser(const UserModel& model, PasswordInput input = PasswordInput::Typed);
    // Why this user may not be deleted (the signed-in user, or the last user
    // with the role "admin": nobody could manage the shop then); empty when allowed.
    QString deleteRefusal(qint64 id) const;
    // Soft delete; a refusal or a database error is the failure.
    Outcome deleteUser(qint64 id);

    // The users download (branch of the current user) and merge.
    void syncUsers(std::function<void()> done = {});
    // The users upload; ok when the server accepted the pending users.
    void uploadPendingUsersViaSocket(Done done = {});

    // Logout: forgets the current user, the lists and the remembered sign-in.
    void clearUserData();

    // The sign-in decision: the local bcrypt check first (off the window's
    // thread), then the server. done may run inside the call only for a
    // missing input.
    void signIn(const QString& email, const QString& password, std::function<void(const SignInResult&)> done);
    // Completes a sign-in: remembers it when asked, makes the user current and
    // renews the tokens. passwordKept tells whether the credential store took
    // the remembered password (only called when remembering).
    void completeSignIn(const SignInResult& result, bool remember, Done passwordKept = {});
    // Writes the remembered sign-in: "isLogin", "email", optionally the lock
    // flag, and the password into the credential store.
    void rememberSignIn(const QString& email, const QString& password, bool lockFigures, Done passwordKept = {});
    // What a remembered sign-in keeps when the credential store refused the
    // password: the user stays signed in on this computer, the password and the
    // server sign-in do not survive a restart.
    static QString passwordNotKeptNotice();
    // Creates the first administrator of this computer and makes it current.
    // Refused while a user exists or when the e-mail is stored (any letter case).
    Outcome signUpFirstAdmin(const UserModel& account);

    // The user of an accepted sign-in reply's "data".
    static UserModel modelFromLogin(const QJsonObject& data);

signals:
    void currentUserChanged();
    void usersChanged();
    void syncingChanged();

private:
    struct Private;
    Private* d;

    void publishSession();
    void refreshCurrentUser();
    Outcome runWrite(const char* failureLine, const std::function<void()>& statement);
    // fetchUsers, logging a failure with that line.
    void reloadUsers(const char* errorLine = "❌ Error loading users: ");
    void resolveTokens();
    void flushTokenWaiters();
    void whenTokensKnown(std::function<void()> fn);
    void setSyncing(bool on);
    void takeTokens(const SignInTokens& tokens);
};
