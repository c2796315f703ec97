#pragma once
// Small fixtures shared by the users, login and users-screen tests.
#include "core/Constants.h"
#include "users/CredentialStore.h"
#include "users/PasswordHasher.h"
#include "core/Sql.h"
#include "users/UserController.h"
#include "TestEnv.h"

#include <QHostAddress>
#include <QTest>
#include <QTcpServer>
#include <QVariant>
#include <QWidget>

namespace UserFixtures {

// Points the application at a port where nothing listens: requests fail at once.
inline void pointAtClosedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    qputenv("DIRUDIREVU_SERVER_HOST", "127.0.0.1");
    qputenv("DIRUDIREVU_SERVER_PORT", QByteArray::number(port));
    Constants::reload();
}

inline MemoryCredentialStore* installMemoryStore()
{
    auto store = std::make_unique<MemoryCredentialStore>();
    MemoryCredentialStore* raw = store.get();
    CredentialStore::install(std::move(store));
    return raw;
}

// A fresh database, the server unreachable and an empty in-memory keyring.
inline MemoryCredentialStore* freshStart()
{
    TestEnv::freshDatabase();
    pointAtClosedPort();
    return installMemoryStore();
}

// bcrypt of "secret1", made once per test program.
inline const QString& secretHash()
{
    static const QString hash = PasswordHasher::hash(QStringLiteral("secret1"));
    return hash;
}

// Runs a sign-in to its end.
inline UserController::SignInResult signIn(UserController& users, const QString& email, const QString& password)
{
    UserController::SignInResult out;
    bool done = false;
    users.signIn(email, password, [&](const UserController::SignInResult& r) {
        out = r;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 15000))
        qWarning("sign-in did not finish");
    return out;
}

struct Row {
    qint64 id;
    QString email;
    QString password = QStringLiteral("h");
    QString status = QStringLiteral("synced");
    int deleted = 0;
    qint64 branch = 7;
    QString role = QStringLiteral("admin");
    QString serverId = {};
    QString updatedAt = QStringLiteral("2026-01-01T00:00:00.000Z");
    QString name = {};
};

inline void insertUser(const Row& r)
{
    sql::exec(QStringLiteral("INSERT INTO users (id, server_id, name, email, password, role, branchId, updated_at, "
                             "is_deleted, sync_status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {r.id, r.serverId.isEmpty() ? QString(QStringLiteral("sid-") + QString::number(r.id)) : r.serverId,
               r.name.isEmpty() ? QString(QStringLiteral("User ") + QString::number(r.id)) : r.name, r.email,
               r.password, r.role, r.branch, r.updatedAt, r.deleted, r.status});
}

inline QString column(qint64 id, const char* col)
{
    return sql::scalar(QString(QStringLiteral("SELECT ") + QLatin1String(col) + QStringLiteral(" FROM users WHERE id = ?")),
                       {id})
        .toString();
}

// The texts of the toasts drawn over a window.
inline QStringList toasts(QWidget* window)
{
    QStringList out;
    for (QWidget* w : window->findChildren<QWidget*>(QStringLiteral("toast")))
        out << w->property("message").toString();
    return out;
}

} // namespace UserFixtures
