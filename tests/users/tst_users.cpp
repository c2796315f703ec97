/*
 * Checks how users are stored, signed in, remembered and deleted, using the real users table and a
 * credential store held in memory. A typical test plants rows with insertUser() and keyring
 * entries through store, lets a UserController act, then reads the table with column() or
 * sql::scalar(), so that a result does not rest on the controller's own list. The current user is
 * checked both in the controller and in Session, which have to agree. What a remembered start
 * needs, the preferences and the keyring entries, is set before loadCurrentUser() is called.
 */
#include "TestEnv.h"
#include "UserFixtures.h"

#include "core/Constants.h"
#include "users/CredentialStore.h"
#include "users/PasswordHasher.h"
#include "core/Preferences.h"
#include "core/Session.h"
#include "core/Sql.h"
#include "core/TextBounds.h"
#include "users/UserController.h"

#include <QApplication>

// The users table and the signed-in user, without a sync server: the server
// address points at a closed port, so every request fails to connect.
using namespace UserFixtures;

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. The static helper above the slots is not run as a test.
class TestUsers : public QObject {
    Q_OBJECT

    MemoryCredentialStore* store = nullptr;

    // Builds a pending user whose server id follows from the id: 5 gives "sid-5". The password
    // goes in unchanged, since hashing it or not is decided later by the PasswordInput given to
    // the controller.
    static UserModel account(qint64 id, const QString& email, const QString& password)
    {
        UserModel m;
        m.id = id;
        m.serverId = QString("sid-" + QString::number(id));
        m.name = "Name";
        m.email = email;
        m.password = password;
        m.role = "seller";
        m.branchId = 7;
        m.updatedAt = "2026-02-01T00:00:00.000";
        m.syncStatus = "pending";
        return m;
    }

private slots:
    void init()
    {
        // Qt Test calls init() before each test and again before each data row. The tests rely on
        // this when they reuse ids 1 and 5 and expect exact row counts.
        store = freshStart();
    }

    // secretHash() is a bcrypt hash of "secret1". In the prefix loop, mid(4) drops "$2a$" and
    // keeps the cost, salt and digest, so the same hash is verified under another label.
    void hashes()
    {
        QVERIFY(secretHash().startsWith("$2a$10$"));
        // Seven characters of prefix and cost, "$2a$10$", and 53 of salt and digest make 60.
        QCOMPARE(secretHash().size(), 60);
        QVERIFY(PasswordHasher::verify("secret1", secretHash()));
        QVERIFY(!PasswordHasher::verify("secret2", secretHash()));
        QVERIFY(PasswordHasher::hash("secret1") != secretHash()); // fresh salt each time
        // The other bcrypt prefixes verify too.
        for (const char* prefix : {"$2b$", "$2y$"})
            QVERIFY(PasswordHasher::verify("secret1", QString(QLatin1String(prefix) + secretHash().mid(4))));
    }

    void wholeHash_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("whole");
        // The 53 characters that follow a seven-character prefix such as "$2a$10$". No real digest
        // is needed, because isWholeHash() judges the form only.
        const QString body = QString(53, QLatin1Char('a'));
        QTest::newRow("2a") << QString("$2a$10$" + body) << true;
        QTest::newRow("2y") << QString("$2y$12$" + body) << true;
        // 7 + 20 = 27 characters: the start is right, so only the length can give it away.
        QTest::newRow("cut short") << QString("$2a$10$" + body.left(20)) << false;
        QTest::newRow("only the prefix") << QString("$2a$") << false;
        QTest::newRow("plain") << QString("secret1") << false;
        // This one has the full 60 characters, so it has to be refused for its prefix.
        QTest::newRow("2x") << QString("$2x$10$" + body) << false;
    }
    void wholeHash()
    {
        QFETCH(QString, value);
        QFETCH(bool, whole);
        QCOMPARE(PasswordHasher::isWholeHash(value), whole);
        // Passing the same text as password and stored value would succeed if verify() ever fell
        // back to comparing plain text. A stored value that is not a whole hash must match
        // nothing, not even itself.
        if (!whole)
            QVERIFY(!PasswordHasher::verify(value, value));
    }

    void fromMapIsLenient()
    {
        // The id comes as text and is too large for a double, which at this size can only hold
        // multiples of 256 and would lose the final 1. It has to be parsed as a 64-bit integer.
        const UserModel m = UserModel::fromMap({{"id", "1733011200123000001"}, {"branchId", "12"}, {"is_deleted", 1}});
        QCOMPARE(m.id, 1733011200123000001LL);
        QCOMPARE(m.branchId, 12);
        QCOMPARE(m.isDeleted, 1);
        // Neither key is in the map, so these are the defaults of fromMap(). They differ by
        // source: a login reply without a role gives "admin" in loginModel().
        QCOMPARE(m.role, QString("user"));
        QCOMPARE(m.syncStatus, QString("synced"));
        QVERIFY(!m.serverId && !m.accessToken);
        // An id that cannot be read becomes 0 and the rest of the model is still built; there is
        // no error to check for.
        QCOMPARE(UserModel::fromMap({{"id", "abc"}}).id, 0);
    }

    void loginModel_data()
    {
        QTest::addColumn<QString>("userJson");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<qint64>("branch");
        QTest::addColumn<QString>("role");
        QTest::newRow("full") << R"({"id":1733011200123000001,"role":"seller","branchId":9})" << 1733011200123000001LL
                              << 9LL << "seller";
        // Ids given as text are accepted like numbers. The missing role becomes "admin" here and
        // in the rows below.
        QTest::newRow("numeric texts") << R"({"id":"42","branchId":"9"})" << 42LL << 9LL << "admin";
        QTest::newRow("nothing") << R"({})" << 0LL << 0LL << "admin";
        QTest::newRow("non-numeric branch") << R"({"id":"x","branchId":"north"})" << 0LL << 0LL << "admin";
        // An array is neither number nor text, and it must end as branch 0 just like the
        // unreadable text "north".
        QTest::newRow("branch of another type") << R"({"branchId":[1]})" << 0LL << 0LL << "admin";
    }
    void loginModel()
    {
        QFETCH(QString, userJson);
        QFETCH(qint64, id);
        QFETCH(qint64, branch);
        QFETCH(QString, role);
        // Mirrors the data part of a login reply: the user is a nested object, while the tokens
        // stand beside it, not inside it.
        QJsonObject data;
        data["user"] = QJsonDocument::fromJson(userJson.toUtf8()).object();
        data["accessToken"] = "acc";
        const UserModel m = UserController::modelFromLogin(data);
        QCOMPARE(m.id, id);
        QCOMPARE(m.branchId, branch);
        QCOMPARE(m.role, role);
        // The values have just come from the server, so the row must not be queued for upload as a
        // local change would be.
        QCOMPARE(m.syncStatus, QString("synced"));
        QCOMPARE(m.accessToken, std::optional<QString>("acc"));
        // The reply held no refresh token, and that has to stay an empty optional, not become an
        // empty string.
        QVERIFY(!m.refreshToken);
        // None of the rows carries an update time, so the model has to supply one itself; the
        // final Z marks it as UTC.
        QVERIFY(m.updatedAt->endsWith('Z'));
    }

    void passwordsAreStoredAsHashes_data()
    {
        // The enum travels as an int, which QTest can store without a registered metatype, and is
        // cast back at the createUser() call.
        QTest::addColumn<int>("input");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("keptAsIs");
        const QString whole = "$2b$10$" + QString(53, QLatin1Char('b'));
        QTest::newRow("typed") << int(UserController::PasswordInput::Typed) << "secret1" << false;
        // Typed text is hashed whatever it looks like. Kept as it is, this password would lock its
        // owner out, because typing it again would be checked against a hash of something else.
        QTest::newRow("typed text that looks like a hash") << int(UserController::PasswordInput::Typed) << whole << false;
        QTest::newRow("server hash") << int(UserController::PasswordInput::Stored) << whole << true;
        // Being marked as Stored is not enough: a value that is not a whole hash gets hashed, so
        // that plain text from the server does not land in the table.
        QTest::newRow("server value that is no hash") << int(UserController::PasswordInput::Stored) << "$2a$short"
                                                      << false;
    }
    void passwordsAreStoredAsHashes()
    {
        QFETCH(int, input);
        QFETCH(QString, password);
        QFETCH(bool, keptAsIs);
        UserController users;
        UserModel m = account(5, "a@shop.pk", password);
        m.accessToken = "tok";
        QVERIFY(users.createUser(m, UserController::PasswordInput(input)));
        const QString stored = column(5, "password");
        if (keptAsIs) {
            QCOMPARE(stored, password);
        } else {
            // For the typed text that looks like a hash this shows the second hashing: it went in
            // starting with "$2b$10$" and is stored starting with "$2a$10$".
            QVERIFY(stored.startsWith("$2a$10$"));
            QVERIFY(PasswordHasher::verify(password, stored));
        }
        // The model carried "tok", yet the column must stay null: tokens belong in the credential
        // store, not in the database.
        QVERIFY(sql::scalar("SELECT accessToken FROM users WHERE id = 5").isNull());
    }

    void updateKeepsOrReplacesThePassword()
    {
        UserController users;
        insertUser({.id = 5, .email = "a@shop.pk", .password = secretHash()});
        // The empty password is deliberate. With Keep, updateUser() must leave the stored hash
        // alone and not overwrite it with the model's empty text.
        UserModel edited = account(5, "a@shop.pk", QString());
        edited.name = "Renamed";
        QVERIFY(users.updateUser(edited, UserController::PasswordInput::Keep));
        QCOMPARE(column(5, "password"), secretHash());
        QCOMPARE(column(5, "name"), QString("Renamed"));
        QCOMPARE(column(5, "sync_status"), QString("pending"));
        QCOMPARE(column(5, "server_id"), QString("sid-5")); // kept

        edited.password = "newpass";
        QVERIFY(users.updateUser(edited, UserController::PasswordInput::Typed));
        QVERIFY(PasswordHasher::verify("newpass", column(5, "password")));

        // No row has id 99. An update that touches nothing has to come back as a failure with a
        // message, not as a silent success.
        const Outcome missing = users.updateUser(account(99, "x@shop.pk", "p"), UserController::PasswordInput::Keep);
        QVERIFY(!missing);
        QVERIFY(!missing.error().isEmpty());
    }

    void createUserReportsADuplicateEmail()
    {
        UserController users;
        insertUser({.id = 5, .email = "a@shop.pk", .password = secretHash()});
        // The ids differ, 5 and 6, so the email is the only thing that can collide.
        const Outcome duplicate = users.createUser(account(6, "a@shop.pk", "secret1"), UserController::PasswordInput::Typed);
        QVERIFY(!duplicate);
        QVERIFY(duplicate.error().contains("already exists"));
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM users").toInt(), 1);
    }

    // Staff may not store a name longer than the documents have room for; a
    // user a server sign-in returned is the server's and is stored as it came.
    void typedNamesHaveABound()
    {
        UserController users;
        UserModel typed = account(6, "a@shop.pk", "secret1");
        // One character over the limit, the shortest name that has to be refused.
        typed.name = QString(TextBounds::name + 1, QLatin1Char('n'));
        QCOMPARE(users.createUser(typed).error(),
                 QStringLiteral("Full Name is too long: at most %1 characters").arg(TextBounds::name));
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM users").toInt(), 0);
        UserModel fromServer = account(7, "b@shop.pk", secretHash());
        fromServer.name = typed.name;
        (void)users.upsertUserOnLogin(fromServer);
        // The refused createUser() left the table empty, so the only row is the one from
        // upsertUserOnLogin() and the query needs no WHERE.
        QCOMPARE(sql::scalar("SELECT name FROM users").toString(), typed.name);
    }

    // The remembered start loads the remembered user; nothing later replaces it.
    void currentUserIsTheOneWhoSignedIn()
    {
        insertUser({.id = 1, .email = "Owner@Shop.pk", .password = secretHash(), .role = "Admin"});
        // The update time is later than any other planted here, so choosing the newest row as the
        // current user would pick id 2 and fail the test.
        insertUser({.id = 2, .email = "late@shop.pk", .password = secretHash(), .role = "seller", .updatedAt = "2027-01-01T00:00:00.000Z"});
        store->entries.insert(CredentialStore::tokensKey("owner@shop.pk"),
                              R"({"accessToken":"acc-1","refreshToken":"ref-1"})");
        Preferences::setValue(Preferences::kIsLogin, true);
        Preferences::setValue(Preferences::kEmail, "owner@shop.pk");

        UserController users;
        users.loadCurrentUser();
        QVERIFY(users.currentUser());
        QCOMPARE(users.currentUser()->id, 1);
        QCOMPARE(Session::instance().current()->id, 1);
        QVERIFY(Session::instance().hasRole(QLatin1String("admin"))); // "Admin" counts
        QVERIFY(!Session::instance().hasRole(QLatin1String("seller")));
        // The tokens come from the credential store, never from the table.
        QTRY_COMPARE(Session::instance().current()->accessToken, std::optional<QString>("acc-1"));
        // Safe to read at once only because the retry above has already waited for the tokens,
        // which need not be there when loadCurrentUser() returns.
        QCOMPARE(users.refreshToken(), std::optional<QString>("ref-1"));

        // A newer row, a new user and an edit of another user change nothing.
        QVERIFY(users.createUser(account(3, "new@shop.pk", "secret1")));
        UserModel other = account(2, "late@shop.pk", QString());
        other.updatedAt = "2030-01-01T00:00:00.000Z";
        QVERIFY(users.updateUser(other, UserController::PasswordInput::Keep));
        // Loading again after the edits must still go by the remembered email, even though user 2
        // now has an update time in 2030.
        users.loadCurrentUser();
        QCOMPARE(users.currentUser()->id, 1);

        // An edit of the current user's own row shows in it and in the session.
        UserModel self = *users.currentUser();
        // self is a copy, so changing it does not touch the current user; the new role can only
        // arrive there through updateUser().
        self.role = "manager";
        QVERIFY(users.updateUser(self, UserController::PasswordInput::Keep));
        QCOMPARE(users.currentUser()->role, QString("manager"));
        QCOMPARE(Session::instance().current()->role, QString("manager"));
        QCOMPARE(users.accessToken(), std::optional<QString>("acc-1"));
        QVERIFY(Session::instance().hasRole(QLatin1String("manager")));
    }

    void noRememberedRowMeansNoCurrentUser()
    {
        insertUser({.id = 1, .email = "owner@shop.pk", .password = secretHash()});
        Preferences::setValue(Preferences::kIsLogin, true);
        // An address with no row. The controller must not fall back to the only user in the table,
        // who is an admin-sized temptation only if the email is ignored.
        Preferences::setValue(Preferences::kEmail, "gone@shop.pk");
        UserController users;
        users.loadCurrentUser();
        QVERIFY(!users.currentUser());
        QVERIFY(!Session::instance().signedIn());
        QVERIFY(!Session::instance().hasRole(QLatin1String("admin")));
    }

    void logoutForgetsTheSignInButNotTheTable()
    {
        insertUser({.id = 1, .email = "owner@shop.pk", .password = secretHash()});
        store->entries.insert(CredentialStore::passwordKey("owner@shop.pk"), "secret1");
        store->entries.insert(CredentialStore::tokensKey("owner@shop.pk"), R"({"accessToken":"a","refreshToken":"r"})");
        Preferences::setValue(Preferences::kIsLogin, true);
        Preferences::setValue(Preferences::kEmail, "owner@shop.pk");
        UserController users;
        users.loadCurrentUser();
        // Waits until the tokens have been loaded, so that clearUserData() really has something to
        // remove.
        QTRY_VERIFY(users.accessToken().has_value());

        users.clearUserData();
        QVERIFY(!users.currentUser());
        QVERIFY(!users.accessToken() && !users.refreshToken());
        QVERIFY(!Session::instance().signedIn());
        // Only the list in memory is emptied; the count at the end shows that the row itself is
        // still there.
        QVERIFY(users.users().isEmpty());
        // An invalid value means the key is gone, not merely set to false or to an empty text.
        QVERIFY(!Preferences::value(Preferences::kIsLogin).isValid());
        QVERIFY(!Preferences::value(Preferences::kEmail).isValid());
        QVERIFY(store->entries.isEmpty());
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM users").toInt(), 1);
    }

    void signUpOnlyForTheFirstAdmin()
    {
        UserController users;
        QVERIFY(!users.hasUsers());
        UserModel first = account(10, "Owner@Shop.pk", "secret1");
        first.role = "admin";
        // Differs from the 7 that account() fills in, so branch 10 in the session can only have
        // come from this user.
        first.branchId = 10;
        QVERIFY(users.signUpFirstAdmin(first));
        QCOMPARE(users.currentUser()->id, 10);
        QCOMPARE(Session::instance().branchId(), 10);
        QVERIFY(PasswordHasher::verify("secret1", column(10, "password")));
        QVERIFY(users.hasUsers());

        // The email is new, so the refusal can only come from there already being a user.
        const Outcome second = users.signUpFirstAdmin(account(11, "second@shop.pk", "secret1"));
        QVERIFY(!second);
        QVERIFY(!second.error().isEmpty());
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM users").toInt(), 1);
    }

    void signUpRefusesAStoredEmailInAnyLetterCase()
    {
        insertUser({.id = 1, .email = "Owner@Shop.pk", .password = secretHash(), .deleted = 1}); // soft-deleted: no user left
        UserController users;
        // Two rules meet here. A soft-deleted user does not count for hasUsers(), so sign-up is
        // open again, but the row still occupies its email in every letter case.
        QVERIFY(!users.hasUsers());
        const Outcome refused = users.signUpFirstAdmin(account(10, "owner@shop.PK", "secret1"));
        QVERIFY(!refused);
        QVERIFY(refused.error().contains("already exists"));
        QVERIFY(!users.currentUser());
    }

    void deleteIsSoft()
    {
        insertUser({.id = 1, .email = "a@shop.pk", .password = secretHash()});
        insertUser({.id = 2, .email = "b@shop.pk", .password = secretHash()});
        UserController users;
        QVERIFY(users.fetchUsers());
        QCOMPARE(users.users().size(), 2);
        QVERIFY(users.deleteUser(2));
        QCOMPARE(users.users().size(), 1);
        // The row stays, marked as deleted and pending, so that the next upload can tell the
        // server about the deletion.
        QCOMPARE(column(2, "is_deleted"), QString("1"));
        QCOMPARE(column(2, "sync_status"), QString("pending"));
    }

    // Nobody may lock the shop out: the signed-in user and the last admin stay.
    void deleteRefusesALockout_data()
    {
        QTest::addColumn<QString>("targetRole");
        QTest::addColumn<QString>("otherRole");
        QTest::addColumn<int>("otherDeleted");
        QTest::addColumn<bool>("targetSignedIn");
        QTest::addColumn<QString>("refusal"); // empty: deleted
        // The target is a seller and another admin exists, so being signed in is the only possible
        // ground for refusal.
        QTest::newRow("signed-in user") << "seller" << "admin" << 0 << true << "signed in";
        QTest::newRow("last admin") << "admin" << "seller" << 0 << false << "last admin";
        QTest::newRow("last admin, other letter case") << "Admin" << "seller" << 0 << false << "last admin";
        // An admin who is soft-deleted does not count as a remaining one.
        QTest::newRow("other admin deleted") << "admin" << "admin" << 1 << false << "last admin";
        // Roles are compared without regard to letter case, so "ADMIN" is enough to let the other
        // admin go.
        QTest::newRow("another admin remains") << "admin" << "ADMIN" << 0 << false << "";
        QTest::newRow("a seller") << "seller" << "admin" << 0 << false << "";
    }
    void deleteRefusesALockout()
    {
        QFETCH(QString, targetRole);
        QFETCH(QString, otherRole);
        QFETCH(int, otherDeleted);
        QFETCH(bool, targetSignedIn);
        QFETCH(QString, refusal);
        insertUser({.id = 1, .email = "a@shop.pk", .password = secretHash(), .role = targetRole});
        insertUser({.id = 2, .email = "b@shop.pk", .password = secretHash(), .deleted = otherDeleted, .role = otherRole});
        insertUser({.id = 3, .email = "c@shop.pk", .password = secretHash(), .role = "seller"});
        UserController users;
        QVERIFY(users.fetchUsers());
        // When the target is not the one signed in, user 3 is. That keeps the rule about the
        // signed-in user out of the rows that test the rule about the last admin.
        users.setCurrentUser(users.getUserByEmail(targetSignedIn ? "a@shop.pk" : "c@shop.pk"));

        QVERIFY(users.deleteRefusal(1).contains(refusal));
        // Needed beside the check above, because contains() with an empty text is true for any
        // message.
        QCOMPARE(users.deleteRefusal(1).isEmpty(), refusal.isEmpty());
        // Read before the deletion, since afterwards the row has changed and the answer might too.
        const QString expected = users.deleteRefusal(1);
        const Outcome deleted = users.deleteUser(1);
        QCOMPARE(deleted.ok(), refusal.isEmpty());
        QCOMPARE(deleted.error(), expected);
        QCOMPARE(column(1, "is_deleted"), refusal.isEmpty() ? QString("1") : QString("0"));
    }

    // With the server down the local bcrypt check signs in; a wrong password
    // or a stored value that is no hash goes on to the (unreachable) server.
    void localSignIn_data()
    {
        QTest::addColumn<QString>("typedEmail");
        QTest::addColumn<QString>("typedPassword");
        QTest::addColumn<bool>("storedAsHash");
        QTest::addColumn<int>("kind");
        using K = UserController::SignInResult::Kind;
        // Blanks around both the email and the password are dropped, and the email is matched in
        // any letter case.
        QTest::newRow("right password, blanks and capitals") << "  OWNER@shop.pk " << " secret1 " << true << int(K::Ok);
        // A local mismatch is not final, as the password may have been changed on the server. The
        // result is therefore a failed connection and not wrong credentials.
        QTest::newRow("wrong password") << "owner@shop.pk" << "secret2" << true << int(K::ConnectionFailed);
        QTest::newRow("stored value is no hash") << "owner@shop.pk" << "secret1" << false << int(K::ConnectionFailed);
        // Blanks alone count as no password, which is reported before any check or request
        // matters.
        QTest::newRow("missing password") << "owner@shop.pk" << "   " << true << int(K::MissingInput);
    }
    void localSignIn()
    {
        QFETCH(QString, typedEmail);
        QFETCH(QString, typedPassword);
        QFETCH(bool, storedAsHash);
        QFETCH(int, kind);
        // Without the hash, the stored text equals the typed password exactly, so a plain
        // comparison would let the user in and fail the test.
        insertUser({.id = 1, .email = "Owner@Shop.pk", .password = storedAsHash ? secretHash() : QString("secret1")});
        UserController users;
        const auto r = signIn(users, typedEmail, typedPassword);
        QCOMPARE(int(r.kind), kind);
        if (r.kind == UserController::SignInResult::Kind::Ok) {
            QVERIFY(r.local);
            QCOMPARE(r.user->id, 1);
            QCOMPARE(r.email, QString("owner@shop.pk"));
        }
        QVERIFY(!users.currentUser()); // only completing the sign-in makes it current
    }

    void completingASignInRemembersItWhenAsked_data()
    {
        QTest::addColumn<bool>("remember");
        QTest::addColumn<bool>("keyring");
        QTest::newRow("remember") << true << true;
        // Here the sign-in still succeeds and the email is still remembered; only the callback
        // reports that the password could not be kept.
        QTest::newRow("remember without a keyring") << true << false;
        QTest::newRow("do not remember") << false << true;
    }
    void completingASignInRemembersItWhenAsked()
    {
        QFETCH(bool, remember);
        QFETCH(bool, keyring);
        store->available = keyring;
        insertUser({.id = 1, .email = "owner@shop.pk", .password = secretHash()});
        UserController users;
        const auto r = signIn(users, "owner@shop.pk", "secret1");
        // Stays empty until the callback runs, which tells "not called yet" apart from "called
        // with a failure".
        std::optional<bool> kept;
        users.completeSignIn(r, remember, [&](const Outcome& o) { kept = o.ok(); });
        QCOMPARE(users.currentUser()->id, 1);
        QCOMPARE(Preferences::boolValue(Preferences::kIsLogin), remember);
        QCOMPARE(Preferences::boolValue(Preferences::kSecureLockState), remember);
        if (remember) {
            QTRY_VERIFY(kept.has_value());
            QCOMPARE(*kept, keyring);
            QCOMPARE(Preferences::text(Preferences::kEmail), QString("owner@shop.pk"));
        }
        // value() gives an empty text for a key that is missing, so the same line covers the rows
        // in which nothing may be stored.
        QCOMPARE(store->entries.value(CredentialStore::passwordKey("owner@shop.pk")),
                 remember && keyring ? QString("secret1") : QString());
        // No password ever reaches the preferences file.
        QFile settings(QSettings().fileName());
        // A settings file that cannot be opened, for instance because it was never written, passes
        // as well.
        QVERIFY(!settings.open(QIODevice::ReadOnly) || !settings.readAll().contains("secret1"));
    }
};

DIRU_TEST_MAIN(TestUsers)
#include "tst_users.moc"
