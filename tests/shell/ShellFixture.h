#pragma once
// Shared set-up of the shell's screen tests: a signed-in user of a role and
// the root window.
#include "TestEnv.h"

#include "net/ConnectivityController.h"
#include "users/CredentialStore.h"
#include "users/PasswordHasher.h"
#include "core/Registry.h"
#include "users/UserController.h"
#include "shell/Vendaro.h"

#include <memory>

namespace ShellFixture {

// A fresh database and preferences, an in-memory keyring, and a probe that
// never leaves the machine.
inline void reset()
{
    TestEnv::freshDatabase();
    CredentialStore::install(std::make_unique<MemoryCredentialStore>());
    ConnectivityController::setProbeHost(QStringLiteral("localhost"));
}

// Makes a user of that role current (no role: nobody signed in).
inline UserController* signInAs(const QString& role, const QString& password = QStringLiteral("secret"))
{
    auto* users = Registry::find<UserController>();
    if (role.isEmpty()) {
        users->setCurrentUser(std::nullopt);
        return users;
    }
    UserModel u;
    u.id = 42;
    u.name = QStringLiteral("Amina");
    u.email = QStringLiteral("amina@example.com");
    u.role = role;
    u.branchId = 7;
    u.password = PasswordHasher::hash(password);
    users->setCurrentUser(u);
    return users;
}

// A root window showing the page, sized like a desktop.
inline std::unique_ptr<Vendaro> rootWith(QWidget* page)
{
    auto root = std::make_unique<Vendaro>();
    root->resize(1400, 900);
    root->setRootPage(page);
    root->show();
    return root;
}

} // namespace ShellFixture
