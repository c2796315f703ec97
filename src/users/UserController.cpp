/*
 * Keeps the current user, the user lists and the sign-in tokens in memory, writes user changes to
 * the local table and starts the exchange with the server. UserStore does the table work and
 * SignIn talks to the server and the credential store; their later answers come back through
 * callbacks. Each change of the current user goes to Session before currentUserChanged is emitted,
 * so listeners read matching data from both. A successful write reloads the lists and then starts
 * an upload. The users download at start waits for the tokens, but only for a limited time.
 */
#include "users/UserController.h"

#include "core/Log.h"
#include "core/database/OfflineDB.h"
#include "core/Preferences.h"
#include "core/Session.h"
#include "core/Sql.h"
#include "i18n/I18n.h"
#include "i18n/TooLong.h"
#include "sync/EntitySync.h"
#include "sync/SyncUploader.h"

#include <QHash>
#include <QJsonArray>
#include <QPointer>
#include <QTimer>

using SignIn::emailKey;

namespace {

// One token of the two is enough, so a user with only a refresh token is not looked up in the
// credential store again.
bool hasTokens(const UserModel& m)
{
    return m.accessToken || m.refreshToken;
}

} // namespace

// Five seconds, the longest that resolveTokens lets a credential store read hold back the waiting
// callbacks.
constexpr int kTokenWaitMs = 5000;

// The controller's state, created in the constructor and deleted in the destructor. Callbacks that
// arrive later must therefore check that the controller still exists before they touch it.
struct UserController::Private {
    std::optional<UserModel> current;
    QList<UserModel> users;
    QList<UserModel> branchUsers;
    // Sync runs that have started and not finished; isSyncing is true while this is above 0.
    int syncing = 0;
    // Tokens as far as this process knows them, by e-mail (an entry without
    // values: the store has none).
    QHash<QString, SignInTokens> tokens;
    // True from the start of a credential store read until its answer, even after the timed wait
    // has passed. It keeps a second read from starting beside the first.
    bool tokenReadPending = false;
    // Callbacks parked by whenTokensKnown, run and emptied by flushTokenWaiters.
    QList<std::function<void()>> tokenWaiters;
};

UserController::UserController(QObject* parent)
    : SyncedController(parent)
    , d(new Private)
{
    // The start hook uploads on its own.
    EntitySync::Config c = UserStore::table().syncConfig(QStringLiteral("users"), EntitySync::Cycle::PullOnly);
    c.showsState = false;
    // Elements that are not objects are dropped before the merge. A reply whose data is no array
    // gives an empty list, so nothing is merged.
    c.store = [](const DownloadResult& r) -> Outcome {
        QJsonArray objects;
        for (const QJsonValue& v : r.data.toArray())
            if (v.isObject())
                objects.append(v);
        RowMerger::merge(mergePlan(), objects); // a bad element is skipped, the rest kept
        return {};
    };
    // The download is for the branch of the current user, so it reports a failure while nobody is
    // signed in.
    c.ready = [this]() -> Outcome {
        if (!d->current)
            return Failure{QStringLiteral("users: no signed-in user")};
        return {};
    };
    // A failed reload is logged by reloadUsers and not passed on, so the sync still gets a success
    // from this step.
    c.reload = [this]() -> Outcome {
        reloadUsers("Error processing downloaded users: ");
        return {};
    };
    startSync(std::move(c));
    connect(&sync(), &EntitySync::started, this, [this] { setSyncing(true); });
    connect(&sync(), &EntitySync::finished, this, [this] { setSyncing(false); });
    connect(&uploader(), &SyncUploader::rowMarked, this, [](const QVariant& id) {
        dlog(QStringLiteral("✅ User ") + id.toString() + QStringLiteral(" marked as synced"));
    });
    // Marking rows changes them in the table, so the lists in memory are read again.
    connect(&uploader(), &SyncUploader::rowsMarked, this, [this] { reloadUsers(); });
    connect(&uploader(), &SyncUploader::finished, this, [](const UploadOutcome& o) {
        // Success with nothing pending stays silent. A failure after at least one row was sent,
        // and without a timeout, is logged as a failed sync; one with nothing sent or with a
        // timeout gets the other line.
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
    // A user read from the table has no tokens, so those this process already knows are filled in
    // by e-mail key. Tokens the caller did supply are left alone.
    if (d->current && !hasTokens(*d->current)) {
        const auto known = d->tokens.constFind(emailKey(d->current->email));
        if (known != d->tokens.constEnd()) {
            d->current->accessToken = known->access;
            d->current->refreshToken = known->refresh;
        }
    }
    publishSession();
    emit currentUserChanged();
    // Comes last, so listeners see the new user at once; tokens that still have to be read arrive
    // later with a second currentUserChanged.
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

// Session holds a copy of these fields, not a reference, so this has to run after every change of
// the current user or its tokens.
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
    // The lower bound keeps a stray finish from making the count negative, which would hide the
    // next start. Two overlapping runs go 1, 2, 1, 0, and syncingChanged is emitted only at the
    // first and the last step.
    d->syncing = qMax(0, d->syncing + (on ? 1 : -1));
    if (before != isSyncing())
        emit syncingChanged();
}

// The current user takes these tokens (a renewed sign-in, or the store's).
void UserController::takeTokens(const SignInTokens& tokens)
{
    // Needs a current user, which both callers check first. Both tokens are replaced, so one that
    // is missing in the argument is cleared here too.
    d->current->accessToken = tokens.access;
    d->current->refreshToken = tokens.refresh;
    publishSession();
    emit currentUserChanged();
}

// The current user's tokens come from the credential store when this process
// does not know them yet.
void UserController::flushTokenWaiters()
{
    // Cleared before the callbacks run, so that a callback which calls whenTokensKnown again runs
    // its function at once.
    Session::instance().setTokensPending(false);
    // The list is emptied before the loop: a callback may add new waiters without changing the
    // list being walked, and none runs twice.
    const auto waiters = std::exchange(d->tokenWaiters, {});
    for (const auto& fn : waiters)
        fn();
}

// Settles where the current user's tokens come from. Nothing is read when there is no user, when
// the user has a token, or when the e-mail has an entry in the map. An entry without values counts
// too, so an empty store is asked only once.
void UserController::resolveTokens()
{
    if (!d->current || hasTokens(*d->current) || d->tokens.contains(emailKey(d->current->email))) {
        // With a read still running for an earlier user, the waiters stay parked; its answer calls
        // resolveTokens again, or the timer releases them.
        if (!d->tokenReadPending)
            flushTokenWaiters();
        return;
    }
    // Only one read runs at a time. If the user changed during it, the call at the end of the
    // answer starts the read for the new one.
    if (d->tokenReadPending)
        return;
    d->tokenReadPending = true;
    Session::instance().setTokensPending(true);
    // A keyring that does not answer (say, a locked one waiting for its
    // password) holds back what waits for the tokens only this long.
    QTimer::singleShot(kTokenWaitMs, this, &UserController::flushTokenWaiters);
    // Copied, because the current user may be another one, or none, when the answer arrives.
    const QString email = d->current->email;
    SignIn::readTokens(email, guarded(this, [this, email](const SignInTokens& t) {
        // Inserted even when the store had nothing. Without the entry the resolveTokens call below
        // would start the same read again and again.
        d->tokens.insert(emailKey(email), t);
        d->tokenReadPending = false;
        // The answer is used only if the same e-mail is still current and no sign-in has supplied
        // tokens in the meantime.
        const auto& cur = d->current;
        if (cur && !hasTokens(*cur) && emailKey(cur->email) == emailKey(email) && t.any())
            takeTokens(t);
        resolveTokens(); // the current user may have changed meanwhile
    }));
}

// Runs fn inside the call when no read is holding it back, so callers must not count on it running
// later. It may also run without tokens, once the timed wait is over.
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
    // The current user comes first: the token read, the branch list and the download all depend on
    // it.
    loadCurrentUser();
    ensureAccessToken();
    reloadUsers();
    whenTokensKnown(guarded(this, [this] { syncUsers(); }));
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
        // An e-mail with no row in the table leaves nobody signed in.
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
    auto fresh = UserStore::byId(d->current->id);
    if (!fresh)
        return;
    // The table keeps no tokens, so they are carried over to the fresh row. Otherwise a refresh
    // would drop them, and the comparison below would always differ for a user who has some.
    fresh->accessToken = d->current->accessToken;
    fresh->refreshToken = d->current->refreshToken;
    // An unchanged row emits nothing, so the refresh after each reload does not wake the listeners
    // needlessly.
    if (*fresh == *d->current)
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
    // usersChanged is emitted only when every read has succeeded. If the first read throws, both
    // lists keep their old content.
    try {
        d->users = UserStore::all();
        if (d->current) {
            fetchBranchUsers();
            refreshCurrentUser();
        }
    } catch (const std::exception& e) {
        dlog(QStringLiteral("❌ Error reading the users: ") + sql::describe(e));
        return Failure{sql::reason(e)};
    }
    emit usersChanged();
    return {};
}

void UserController::fetchBranchUsers()
{
    if (d->current)
        d->branchUsers = UserStore::ofBranch(d->current->branchId);
}

std::optional<UserModel> UserController::getUserByEmail(const QString& email) const
{
    return UserStore::byEmail(email);
}

std::optional<UserModel> UserController::findUserByEmail(const QString& email) const
{
    return UserStore::findByEmail(email);
}

bool UserController::hasUsers() const
{
    try {
        return UserStore::any();
    } catch (const std::exception& e) {
        dlog(QStringLiteral("❌ Error loading users: ") + sql::describe(e));
        return false;
    }
}

// --- writes --------------------------------------------------------------------

// Runs one write of the users table; on success the lists are reloaded and
// the upload starts (the silent sign-in and download of the start sequence
// are not repeated for every row).
Outcome UserController::runWrite(const char* failureLine, const std::function<void()>& statement)
{
    // The statement reports failure by throwing; describeFailure logs it and gives the text for
    // the caller. Neither the reload nor the upload runs then. A reload that fails after a good
    // write is only logged, because the row is already stored.
    try {
        statement();
    } catch (const std::exception& e) {
        return Failure{UserStore::describeFailure(failureLine, e)};
    }
    reloadUsers();
    uploadPendingUsersViaSocket();
    return {};
}

Outcome UserController::withinBounds(const UserModel& model)
{
    return TooLong::check({{tk("full_name"), model.name}, {tk("email_address"), model.email}});
}

Outcome UserController::createUser(const UserModel& model, PasswordInput input)
{
    // A user from a server sign-in skips the length check, so a long name there cannot stop the
    // sign-in from being stored. Typed and Keep are both checked.
    if (Outcome fits = input == PasswordInput::Stored ? Outcome() : withinBounds(model); !fits)
        return fits;
    return runWrite("❌ Error creating user: ", [&] { UserStore::insert(model, input); });
}

Outcome UserController::updateUser(const UserModel& model, PasswordInput input)
{
    if (Outcome fits = input == PasswordInput::Stored ? Outcome() : withinBounds(model); !fits)
        return fits;
    return runWrite("❌ Error updating user: ", [&] { UserStore::update(model, input); });
}

QString UserController::deleteRefusal(qint64 id) const
{
    // With nobody signed in there is no id to compare, and only the rule about the last admin
    // applies.
    return UserStore::deleteRefusal(id, d->current ? std::optional<qint64>(d->current->id) : std::nullopt);
}

Outcome UserController::deleteUser(qint64 id)
{
    try {
        // Asked again here even if the caller has already shown the refusal, so no row is marked
        // deleted against the rules.
        const QString refusal = deleteRefusal(id);
        if (!refusal.isEmpty())
            return Failure{refusal};
        UserStore::softDelete(id);
    } catch (const std::exception& e) {
        dlog(QStringLiteral("Error deleting user: ") + sql::describe(e));
        return Failure{sql::reason(e)};
    }
    reloadUsers();
    uploadPendingUsersViaSocket();
    return {};
}

UserModel UserController::upsertUserOnLogin(const UserModel& model)
{
    const SignInTokens tokens = SignInTokens::of(model);
    // The tokens enter the map before any row is touched, because loadCurrentUser below may make
    // this user current, and setCurrentUser then finds them here instead of starting a read.
    d->tokens.insert(emailKey(model.email), tokens);
    SignIn::keepTokens(model.email, tokens);

    // A failed write is logged by the write itself; the stored row (or the
    // reply's user) is what the sign-in goes on with.
    const auto existing = findUserByEmail(model.email);
    // An existing row keeps its local id, since the update addresses rows by id. If the reply says
    // id 42 and the row with that e-mail has id 7, copyWith(7) makes the update hit row 7.
    if (!existing)
        (void)createUser(model, PasswordInput::Stored);
    else
        (void)updateUser(model.copyWith(existing->id), PasswordInput::Stored);
    loadCurrentUser();

    // If the write failed and there is no row, the reply's user is returned. A row found in the
    // table has no tokens, so those of the reply are put in.
    UserModel stored = findUserByEmail(model.email).value_or(model);
    stored.accessToken = model.accessToken;
    stored.refreshToken = model.refreshToken;
    return stored;
}

// --- sign-in ---------------------------------------------------------------------

UserModel UserController::modelFromLogin(const QJsonObject& data)
{
    return SignIn::modelFromLogin(data);
}

void UserController::ensureAccessToken(Done done)
{
    const auto finish = [done](const Outcome& o) {
        if (done)
            done(o);
    };
    SignIn::renew(guarded(this, [this, finish](const Result<UserModel>& signedIn) {
        if (!signedIn) {
            finish(Failure{signedIn.error()});
            return;
        }
        try {
            const UserModel stored = upsertUserOnLogin(*signedIn);
            // The ids compared are local ones, as the stored user carries the row's id. When
            // another user is current, the renewed tokens are kept for their own e-mail only.
            if (d->current && d->current->id == stored.id)
                takeTokens(SignInTokens::of(*signedIn));
        } catch (const std::exception& e) {
            dlog(QStringLiteral("Error ensuring access token: ") + sql::describe(e));
            finish(Failure{QString::fromUtf8(e.what())});
            return;
        }
        finish({});
    }));
}

void UserController::signIn(const QString& email, const QString& password,
                            std::function<void(const SignInResult&)> done)
{
    // The server may answer after the controller is gone. The keep callback then returns the
    // reply's user without storing it.
    QPointer<UserController> self(this);
    const auto keep = [self](const UserModel& user) {
        if (!self)
            return user;
        try {
            return self->upsertUserOnLogin(user);
        } catch (const std::exception& e) {
            // A database error does not fail the sign-in; it goes on with the user from the reply.
            dlog(QStringLiteral("Error saving user to local DB: ") + sql::describe(e));
            return user;
        }
    };
    SignIn::decide(email, password, keep, std::move(done));
}

void UserController::rememberSignIn(const QString& email, const QString& password, bool lockFigures,
                                    Done passwordKept)
{
    SignIn::remember(email, password, lockFigures, std::move(passwordKept));
}

QString UserController::passwordNotKeptNotice()
{
    return SignIn::passwordNotKeptNotice();
}

void UserController::completeSignIn(const SignInResult& result, bool remember, Done passwordKept)
{
    // Any other result changes nothing, and passwordKept is not called.
    if (result.kind != SignInResult::Kind::Ok || !result.user)
        return;
    if (remember) {
        // The silent sign-in reads the remembered password, so it waits for it.
        auto renew = guarded(this, [this] { ensureAccessToken(); });
        // The renewal follows the answer of the credential store whether or not it kept the
        // password; passwordKept hears about that first.
        rememberSignIn(result.email, result.password, true, [passwordKept, renew](const Outcome& kept) mutable {
            if (passwordKept)
                passwordKept(kept);
            renew();
        });
    }
    setCurrentUser(result.user);
    if (!remember)
        ensureAccessToken();
}

Outcome UserController::signUpFirstAdmin(const UserModel& account)
{
    // The role is not set here: the account must already carry the one it is to be stored with.
    if (hasUsers())
        return Failure{QStringLiteral("this computer already has users; ask an administrator to add you")};
    try {
        // hasUsers looks at non-deleted users only, while this check also finds deleted ones, so
        // the e-mail of a deleted user is still refused.
        if (UserStore::emailTaken(account.email))
            return Failure{QStringLiteral("a user with this email already exists")};
    } catch (const std::exception& e) {
        dlog(QStringLiteral("❌ Error during signup: ") + sql::describe(e));
        return Failure{sql::reason(e)};
    }
    if (Outcome created = createUser(account, PasswordInput::Typed); !created)
        return created;
    try {
        // Read back from the table, so the current user holds the stored hash and not the typed
        // password.
        setCurrentUser(getUserByEmail(account.email));
    } catch (const std::exception& e) {
        dlog(QStringLiteral("❌ Error during signup: ") + sql::describe(e));
        return Failure{sql::reason(e)};
    }
    return {};
}

// --- sync ------------------------------------------------------------------------

void UserController::syncUsers(std::function<void()> done)
{
    // done runs after a failed sync as well and is not told the outcome.
    sync().run([done](const Outcome&) {
        if (done)
            done();
    });
}

void UserController::uploadPendingUsersViaSocket(Done done)
{
    upload(std::move(done));
}

// --- logout ----------------------------------------------------------------------

void UserController::clearUserData()
{
    // Copied before the reset, since the e-mail is needed below to forget that user's credentials.
    // The rows of the users table stay.
    const QString current = d->current ? d->current->email : QString();
    d->current.reset();
    d->users.clear();
    d->branchUsers.clear();
    publishSession();
    emit currentUserChanged();
    emit usersChanged();

    const QString remembered = SignIn::forgetRemembered();
    d->tokens.remove(emailKey(remembered));
    // The signed-in user need not be the remembered one. If A is remembered and B is signed in,
    // forgetRemembered covers A, and B's entries are removed here.
    if (!current.isEmpty() && emailKey(current) != emailKey(remembered)) {
        SignIn::forget(current);
        d->tokens.remove(emailKey(current));
    }
    dlog(QStringLiteral("✅ User data cleared successfully"));
}
