/*
 * Runs UserController against a local test server to check what goes over the wire and what ends
 * up in the table, the credential store and the session. Sign-in and download use REST replies
 * registered with addRest(), while the upload uses a scripted socket event. Each test sets up its
 * replies first, starts the controller, waits for its callback, and then compares the server's
 * record of requests with the stored rows. The server is started once and reset for every test,
 * and the host and port are set again each time because a test may point the client elsewhere.
 */
#include "TestEnv.h"
#include "TestSyncServer.h"
#include "UserFixtures.h"

#include "core/Constants.h"
#include "users/CredentialStore.h"
#include "users/PasswordHasher.h"
#include "core/Preferences.h"
#include "core/Session.h"
#include "core/Sql.h"
#include "users/UserController.h"
#include "sync/SyncDownloader.h"

#include <QApplication>

// Sign-in, users download and users upload against the test sync server.
using namespace UserFixtures;

// The tokens tell the source of a session: signInAs() gives "acc-1" and "ref-1", a login reply
// "acc-9" and "ref-9", so a renewed sign-in can be told from the old one.
class TestUsersSync : public QObject {
    Q_OBJECT

    TestSyncServer server;
    MemoryCredentialStore* store = nullptr;

    // Part of the download path: branch 7 asks for /api/v1/user/7, which is why the replies are
    // registered under that address.
    static constexpr qint64 kBranch = 7;

    // Looks a row up by server id, because the local id may differ from the server's. The row is
    // empty if there is no match, which downloadMerge() uses to prove a deletion.
    static sql::Row rowOf(const QString& sid)
    {
        return sql::queryOne("SELECT * FROM users WHERE server_id = ?", {sid});
    }
    // A successful reply whose id is a number and whose branchId is text. userExtra is placed
    // inside the user object after its last field, so it has to begin with a comma; the three
    // braces then close user, data and the reply.
    QString loginReply(const QString& userExtra = {}) const
    {
        return QString(R"({"success":true,"data":{"accessToken":"acc-9","refreshToken":"ref-9","user":{)"
                       R"("id":1733011200123000001,"server_id":"srv-1","name":"Owner","email":"owner@shop.pk",)"
                       R"("password":")"
                       + secretHash() + R"(","role":"admin","branchId":"7")" + userExtra + "}}}");
    }
    // Turns a call that reports through a callback into one that waits, for at most 20 seconds.
    // The return value says whether the callback came at all; its outcome goes to result, which is
    // left untouched otherwise. Callers preset result to the opposite of what they expect.
    static bool waitDone(const std::function<void(UserController::Done)>& start, bool* result = nullptr)
    {
        bool done = false;
        start([&](const Outcome& o) {
            done = true;
            if (result)
                *result = o.ok();
        });
        return QTest::qWaitFor([&] { return done; }, 20000);
    }
    // Makes a user current without any request and without needing a row in the table. The branch
    // matters most, since it decides which download path is asked for.
    void signInAs(UserController& users, qint64 id, qint64 branch = kBranch)
    {
        UserModel u;
        u.id = id;
        u.email = "owner@shop.pk";
        u.role = "admin";
        u.branchId = branch;
        u.accessToken = "acc-1";
        u.refreshToken = "ref-1";
        users.setCurrentUser(u);
    }
    // The Cookie header of every request to that path.
    QStringList cookiesOf(const QString& path)
    {
        // A request without the header adds an empty text, so the size of the list is also the
        // number of requests to that path.
        QStringList out;
        for (const QJsonValue& r : server.requests())
            if (r.toObject()["path"].toString() == path)
                out << r.toObject()["headers"].toObject()["cookie"].toString();
        return out;
    }
    // Keeps the order in which the requests arrived. Tests that sign in twice reset the server in
    // between, so that index 0 is the later sign-in.
    QJsonArray loginRequests()
    {
        QJsonArray out;
        for (const QJsonValue& r : server.requests())
            if (r.toObject().value("path").toString() == "/api/v1/users/login")
                out.append(r);
        return out;
    }

private slots:
    void initTestCase()
    {
        // Runs once before all tests. If the server does not start, Qt Test skips the rest, as
        // none of them could work without it.
        QVERIFY2(server.start(), qPrintable(server.errorString()));
    }
    void init()
    {
        TestEnv::freshDatabase();
        QVERIFY(server.reset());
        // Both variables have to be set before Constants::reload(), which is what makes them take
        // effect for the controllers created afterwards.
        qputenv("DIRUDIREVU_SERVER_HOST", "127.0.0.1");
        qputenv("DIRUDIREVU_SERVER_PORT", QByteArray::number(server.port())); // a test may have moved it
        Constants::reload();
        store = installMemoryStore();
    }

    // A server sign-in: the request body, the stored row, the tokens in the
    // credential store only, and the Cookie of the next download.
    void serverSignIn()
    {
        server.addRest("POST", "/api/v1/users/login", 200, loginReply());
        server.addRest("GET", "/api/v1/user/7", 200, R"({"success":true,"data":[]})");
        UserController users;
        // The table is empty, so no local check can succeed and the password has to go to the
        // server.
        const auto r = signIn(users, " Owner@Shop.pk ", " secret1 ");
        QCOMPARE(int(r.kind), int(UserController::SignInResult::Kind::Ok));
        QVERIFY(!r.local);

        const QJsonArray logins = loginRequests(); // the first is the sign-in; a silent one may follow
        QVERIFY(!logins.isEmpty());
        const QJsonObject body = QJsonDocument::fromJson(logins[0].toObject()["bodyText"].toString().toUtf8()).object();
        // The blanks are gone and the email is in lower case. The object is compared as a whole,
        // so an extra field in the request would fail too.
        QCOMPARE(body, (QJsonObject{{"email", "owner@shop.pk"}, {"password", "secret1"}, {"role", "admin"}}));

        const sql::Row row = rowOf("srv-1");
        // The exact value matters: passed through a double, the id would lose its final 1.
        QCOMPARE(row["id"].toLongLong(), 1733011200123000001LL);
        QCOMPARE(row["branchId"].toLongLong(), kBranch);
        QCOMPARE(row["password"].toString(), secretHash()); // the server's hash, not hashed again
        QCOMPARE(row["sync_status"].toString(), QString("synced"));
        QVERIFY(row["accessToken"].isNull() && row["refreshToken"].isNull());
        // Waits, because saving to the credential store may finish after signIn() has returned.
        QTRY_VERIFY(store->entries.contains(CredentialStore::tokensKey("owner@shop.pk")));
        QVERIFY(store->entries.value(CredentialStore::tokensKey("owner@shop.pk")).contains("acc-9"));

        // Without remembering, the session must still receive the tokens from the reply, since the
        // requests that follow depend on them.
        users.completeSignIn(r, false);
        QCOMPARE(Session::instance().current()->accessToken, std::optional<QString>("acc-9"));
        QCOMPARE(Session::instance().branchId(), kBranch);

        // Clears the login and any download it set off from the record, so that the cookie list
        // below holds the one pull. The reply has to be registered again as well.
        server.reset();
        server.addRest("GET", "/api/v1/user/7", 200, R"({"success":true,"data":[]})");
        QVERIFY(waitDone([&](UserController::Done d) { users.sync().pull(d); }));
        QCOMPARE(cookiesOf("/api/v1/user/7"), QStringList{"accessToken=acc-9; refreshToken=ref-9"});
    }

    void serverSignInUpdatesTheStoredRowKeepingItsId()
    {
        // The row shares only its email with the reply; its id, server id and branch all differ.
        insertUser({.id = 55, .email = "owner@shop.pk", .branch = 3});
        server.addRest("POST", "/api/v1/users/login", 200, loginReply());
        UserController users;
        const auto r = signIn(users, "owner@shop.pk", "secret1"); // local check fails: stored "h" is no hash
        QCOMPARE(int(r.kind), int(UserController::SignInResult::Kind::Ok));
        // The local id stays 55 although the reply carries another one, while the server id and
        // branch are taken over. A download treats the branch differently and keeps the local one,
        // as downloadMerge() shows.
        QCOMPARE(r.user->id, 55);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM users").toInt(), 1);
        QCOMPARE(sql::scalar("SELECT server_id FROM users WHERE id = 55").toString(), QString("srv-1"));
        QCOMPARE(sql::scalar("SELECT branchId FROM users WHERE id = 55").toLongLong(), kBranch);
    }

    void refusedOrUnreachable_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("kind");
        using K = UserController::SignInResult::Kind;
        QTest::newRow("401 with message") << 401 << R"({"success":false,"message":"Wrong password"})"
                                          << int(K::InvalidCredentials);
        // The HTTP status alone does not decide: a reply with 200 also needs success to be true
        // and a user in its data.
        QTest::newRow("200 but success false") << 200 << R"({"success":false})" << int(K::InvalidCredentials);
        QTest::newRow("200 without user") << 200 << R"({"success":true,"data":{}})" << int(K::InvalidCredentials);
        // A reply that cannot be read still came from a server that answered, so it counts as a
        // refusal and not as a lost connection.
        QTest::newRow("unreadable") << 200 << "<html>" << int(K::InvalidCredentials);
        // With 503 the server has not judged the password, so the user must not be told that it is
        // wrong.
        QTest::newRow("server error") << 503 << R"({"success":false})" << int(K::ConnectionFailed);
        // Status 0 is this test's own mark for "do not answer at all"; no reply is registered for
        // it.
        QTest::newRow("no server") << 0 << QString() << int(K::ConnectionFailed);
    }
    void refusedOrUnreachable()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(int, kind);
        if (status == 0) {
            pointAtClosedPort();
        } else {
            server.addRest("POST", "/api/v1/users/login", status, body);
        }
        UserController users;
        const auto r = signIn(users, "owner@shop.pk", "secret1");
        QCOMPARE(int(r.kind), kind);
        QVERIFY(!r.user);
        // A failed sign-in must leave no trace in the table, whatever the reason.
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM users").toInt(), 0);
    }

    // Silent sign-in: with nothing remembered it sends nulls and changes
    // nothing; with the remembered password it renews the current user's tokens.
    void silentSignIn()
    {
        insertUser({.id = 55, .email = "owner@shop.pk"});
        UserController users;
        signInAs(users, 55);
        server.addRest("POST", "/api/v1/users/login", 401, R"({"success":false,"message":"no"})");
        bool done = false;
        // Starts as true, the opposite of what is expected, so that the check below proves the
        // callback really wrote it.
        bool ok = true;
        users.ensureAccessToken([&](const Outcome& o) {
            ok = o.ok();
            done = true;
        });
        QTRY_VERIFY(done);
        QVERIFY(!ok);
        QJsonObject sent = QJsonDocument::fromJson(loginRequests()[0].toObject()["bodyText"].toString().toUtf8()).object();
        QVERIFY(sent["email"].isNull() && sent["password"].isNull());
        // A refused renewal keeps the token already held, so a failed attempt does not sign the
        // user out.
        QCOMPARE(users.accessToken(), std::optional<QString>("acc-1"));

        server.reset();
        server.addRest("POST", "/api/v1/users/login", 200, loginReply());
        Preferences::setValue(Preferences::kEmail, "owner@shop.pk");
        // The silent sign-in needs both halves: the email from the preferences and the password
        // stored under that email. With either missing it has nothing to send.
        store->entries.insert(CredentialStore::passwordKey("owner@shop.pk"), "secret1");
        done = false;
        users.ensureAccessToken([&](const Outcome& o) {
            ok = o.ok();
            done = true;
        });
        QTRY_VERIFY(done);
        QVERIFY(ok);
        sent = QJsonDocument::fromJson(loginRequests()[0].toObject()["bodyText"].toString().toUtf8()).object();
        QCOMPARE(sent["password"].toString(), QString("secret1"));
        // The reply names another id, but the user is matched to the stored row and remains 55.
        // Only the tokens change, in the controller and in the session alike.
        QCOMPARE(users.currentUser()->id, 55);
        QCOMPARE(users.accessToken(), std::optional<QString>("acc-9"));
        QCOMPARE(Session::instance().current()->refreshToken, std::optional<QString>("ref-9"));
    }

    void downloadMerge()
    {
        // The three rows stand for the three cases of a known user: deleted on the server, changed
        // on the server, and changed locally but not yet uploaded.
        insertUser({.id = 1, .email = "gone@shop.pk", .serverId = "srv-del"});
        insertUser({.id = 2, .email = "old@shop.pk", .branch = 3, .serverId = "srv-upd"});
        insertUser({.id = 3, .email = "mine@shop.pk", .status = "pending", .serverId = "srv-pend"});
        // The reply has no tokens for this user. An update of the row must therefore leave the
        // stored ones as they are.
        store->entries.insert(CredentialStore::tokensKey("old@shop.pk"), R"({"accessToken":"keep"})");
        // Entries that cannot be used, one without a server id and one that is not an object, are
        // mixed in to show that they are skipped without stopping the others.
        server.addRest("GET", "/api/v1/user/7", 200, R"({"success":true,"data":[
            {"name":"No id","email":"noid@shop.pk"},
            {"server_id":"srv-del","is_deleted":1},
            {"id":"900","server_id":"srv-new","name":"New","email":"new@shop.pk","password":"p","branchId":"7"},
            {"id":901,"server_id":"srv-upd","name":"Updated","email":"old@shop.pk","password":"p2","role":"seller","branchId":99},
            {"id":902,"server_id":"srv-pend","name":"Server copy","email":"mine@shop.pk","branchId":7},
            "not an object"
        ]})");
        UserController users;
        signInAs(users, 3);
        bool ok = false;
        QVERIFY(waitDone([&](UserController::Done d) { users.sync().pull(d); }, &ok));
        QVERIFY(ok);

        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM users WHERE email = 'noid@shop.pk'").toInt(), 0);
        // A deletion from the server removes the row outright, unlike a local one, which only
        // marks it until it has been uploaded.
        QVERIFY(rowOf("srv-del").isEmpty());
        const sql::Row added = rowOf("srv-new");
        QCOMPARE(added["id"].toLongLong(), 900);
        // The entry had no role, and for a download the default is "staff", neither the "admin" of
        // a login reply nor the "user" of fromMap().
        QCOMPARE(added["role"].toString(), QString("staff"));
        QCOMPARE(added["sync_status"].toString(), QString("synced"));
        const sql::Row updated = rowOf("srv-upd");
        QCOMPARE(updated["id"].toLongLong(), 2);      // local id kept
        // The server sent branch 99 for this row, and it is ignored while name and role are taken
        // over.
        QCOMPARE(updated["branchId"].toLongLong(), 3); // local branch kept
        QCOMPARE(updated["name"].toString(), QString("Updated"));
        QCOMPARE(updated["role"].toString(), QString("seller"));
        QVERIFY(updated["accessToken"].isNull());
        QCOMPARE(store->entries.value(CredentialStore::tokensKey("old@shop.pk")), QString(R"({"accessToken":"keep"})"));
        const sql::Row pending = rowOf("srv-pend");
        QCOMPARE(pending["name"].toString(), QString("User 3")); // left to its upload
        QCOMPARE(pending["sync_status"].toString(), QString("pending"));
        QCOMPARE(users.currentUser()->id, 3);
        // Three rows at the start, less the deleted one, plus the new one: 2, 3 and 900.
        QCOMPARE(users.users().size(), 3);
    }

    void downloadRefused_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        // The reply does carry data, so this row proves that nothing is merged when success is
        // false, even with status 200.
        QTest::newRow("success false") << 200 << R"({"success":false,"message":"nope","data":[{"server_id":"x"}]})";
        QTest::newRow("401") << 401 << R"({"success":false})";
    }
    void downloadRefused()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        server.addRest("GET", "/api/v1/user/7", status, body);
        UserController users;
        signInAs(users, 1);
        bool ok = true;
        QVERIFY(waitDone([&](UserController::Done d) { users.sync().pull(d); }, &ok));
        QVERIFY(!ok);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM users").toInt(), 0);
        // The flag has to be lowered after a failure too, or the controller would look busy for
        // good.
        QVERIFY(!users.isSyncing());
    }

    void syncNeedsASignedInUser()
    {
        UserController users;
        bool done = false;
        users.syncUsers([&] { done = true; });
        // Checked without waiting: with nobody signed in, the callback runs before syncUsers()
        // returns. Callers may rely on being called back even when there is nothing to do.
        QVERIFY(done);
        QVERIFY(server.requests().isEmpty());
    }

    void upload_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("success") << R"({"success":true})" << true;
        // Only success set to true counts as an acceptance; a friendly status text does not.
        QTest::newRow("status ok alone") << R"({"status":"ok"})" << false;
        QTest::newRow("success false") << R"({"success":false,"error":"bad"})" << false;
    }
    void upload()
    {
        QFETCH(QString, reply);
        QFETCH(bool, accepted);
        // Of the four rows only 1 and 2 qualify, being both pending and in branch 7. Row 3 is
        // already synced and row 4 belongs to branch 8.
        insertUser({.id = 1, .email = "a@shop.pk", .status = "pending"});
        insertUser({.id = 2, .email = "b@shop.pk", .status = "pending", .deleted = 1}); // soft-deleted, still pending
        insertUser({.id = 3, .email = "c@shop.pk"});
        insertUser({.id = 4, .email = "d@shop.pk", .status = "pending", .branch = 8}); // another branch
        server.script("/user", "syncUser", {TestSyncServer::replyEvent("syncResponse", reply)});
        UserController users;
        signInAs(users, 1);
        // Preset to the wrong answer for either case, so a callback that never sets it cannot
        // pass.
        bool ok = !accepted;
        QVERIFY(waitDone([&](UserController::Done d) { users.uploadPendingUsersViaSocket(d); }, &ok));
        QCOMPARE(ok, accepted);

        const QStringList emits = server.eventFrames("/user", "syncUser");
        // All pending rows travel in one event, as an array under "user" in its first argument.
        QCOMPARE(emits.size(), 1);
        const QJsonArray rows = QJsonDocument::fromJson(emits[0].toUtf8()).array()[0].toObject()["user"].toArray();
        QCOMPARE(rows.size(), 2);
        const QJsonObject first = rows[0].toObject();
        // Ids and branches are sent as text, which keeps large ids exact, while is_deleted below
        // is a number.
        QCOMPARE(first["id"].toString(), QString("1"));
        QCOMPARE(first["branchId"].toString(), QString("7"));
        QCOMPARE(first["server_id"].toString(), QString("sid-1"));
        QCOMPARE(first["password"].toString(), QString("h"));
        QCOMPARE(first["sync_status"].toString(), QString("pending"));
        QVERIFY(first.contains("lastlogin") && first.contains("updated_at"));
        // The tokens must not leave with the row.
        QVERIFY(!first.contains("accessToken") && !first.contains("refreshToken"));
        QCOMPARE(rows[1].toObject()["is_deleted"].toInt(), 1);

        // A refused upload leaves the rows pending, so they are sent again next time. Marking them
        // synced would lose the change.
        const QString expected = accepted ? "synced" : "pending";
        QCOMPARE(sql::scalar("SELECT sync_status FROM users WHERE id = 1").toString(), expected);
        QCOMPARE(sql::scalar("SELECT sync_status FROM users WHERE id = 2").toString(), expected);
        // Row 4 was not in the event, so even an accepted upload must not mark it as synced.
        QCOMPARE(sql::scalar("SELECT sync_status FROM users WHERE id = 4").toString(), QString("pending"));
    }

    void uploadWithoutPendingRowsSendsNothing()
    {
        insertUser({.id = 1, .email = "a@shop.pk"});
        UserController users;
        signInAs(users, 1);
        bool ok = false;
        QVERIFY(waitDone([&](UserController::Done d) { users.uploadPendingUsersViaSocket(d); }, &ok));
        // Having nothing to send counts as success, so a sync that goes on to further steps is not
        // stopped by it.
        QVERIFY(ok);
        QVERIFY(server.eventFrames("/user", "syncUser").isEmpty());
    }

    // The start hook on a remembered start: the remembered user is current,
    // and the users download waits for its tokens to carry them as the Cookie.
    void rememberedStart()
    {
        insertUser({.id = 1, .email = "owner@shop.pk"});
        Preferences::setValue(Preferences::kIsLogin, true);
        Preferences::setValue(Preferences::kEmail, "owner@shop.pk");
        // Stored before onInit(), which reads the preferences and the credential store to restore
        // the sign-in.
        store->entries.insert(CredentialStore::tokensKey("owner@shop.pk"), R"({"accessToken":"a1","refreshToken":"r1"})");
        server.addRest("GET", "/api/v1/user/7", 200, R"({"success":true,"data":[]})");
        UserController users;
        users.onInit();
        QCOMPARE(users.currentUser()->id, 1);
        // The list has to match exactly. A download sent before the tokens were read would add an
        // entry without them, and the comparison would never succeed.
        QTRY_COMPARE_WITH_TIMEOUT(cookiesOf("/api/v1/user/7"), QStringList{"accessToken=a1; refreshToken=r1"}, 10000);
    }

    // A keyring that never answers (a locked one whose prompt was left open)
    // holds the users download back once, for the bounded wait, not for good.
    void silentKeyringHoldsDownloadsBackOnlyBriefly()
    {
        struct SilentStore : MemoryCredentialStore {
            // Drops the callback without calling it, so that the read neither succeeds nor fails.
            void read(const QString&, ReadDone) override {}
        };
        // Replaces the store that init() installed, and has to do so before onInit() starts
        // reading.
        CredentialStore::install(std::make_unique<SilentStore>());
        insertUser({.id = 1, .email = "owner@shop.pk"});
        Preferences::setValue(Preferences::kIsLogin, true);
        Preferences::setValue(Preferences::kEmail, "owner@shop.pk");
        server.addRest("GET", "/api/v1/user/7", 200, R"({"success":true,"data":[]})");
        UserController users;
        users.onInit();
        // Only the number of requests is checked, since without tokens there is no cookie to
        // compare.
        QTRY_COMPARE_WITH_TIMEOUT(cookiesOf("/api/v1/user/7").size(), 1, 10000);
        users.loaduserdata(); // as the dashboard does when it opens
        // The limit is shorter than for the first download: the wait for the keyring has been used
        // up and must not begin again.
        QTRY_COMPARE_WITH_TIMEOUT(cookiesOf("/api/v1/user/7").size(), 2, 3000);
    }
};

DIRU_TEST_MAIN(TestUsersSync)
#include "tst_users_sync.moc"
