#pragma once
#include <QString>

#include <functional>

// What the shell asks of the areas it may not include; app/Registrations
// installs them. A hook not installed does nothing (the lock then refuses
// every password).
namespace ShellHooks {

struct Hooks {
    // A dashboard was created: the signed-in user's data loads (not awaited).
    std::function<void()> dashboardOpened;
    // The welcome line was tapped: the sign-in tokens are renewed, silently.
    std::function<void()> renewSignIn;
    // The lock's question: is this the signed-in user's password?
    std::function<bool(const QString& entry)> isUserPassword;
};

void install(Hooks hooks);
const Hooks& hooks();

// Runs a hook when it is installed.
void run(const std::function<void()>& hook);

} // namespace ShellHooks
