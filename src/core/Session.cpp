/*
 * Holds the signed-in user, the shop and the token state in one shared object, and signals their
 * changes. setTokensPending(false) emits the signal that releases callers waiting in
 * whenTokensKnown().
 */
#include "core/Session.h"

#include <QTimer>

#include <memory>

namespace {
// Empty means no override, which differs from an override of branch 0.
thread_local std::optional<qint64> t_branch;
} // namespace

Session& Session::instance()
{
    static Session s;
    return s;
}

qint64 Session::branchId() const
{
    if (t_branch)
        return *t_branch;
    return m_user ? m_user->branchId : 0;
}

void Session::takeBranchOnThisThread(std::optional<qint64> branch)
{
    t_branch = branch;
}

void Session::setCurrent(const std::optional<SessionUser>& user)
{
    m_user = user;
    emit changed();
}

bool Session::hasRole(QLatin1String role) const
{
    // Only the stored role is lower-cased, so the argument must be lower case already.
    return m_user && m_user->role.toLower() == role;
}

void Session::setShop(const SessionShop& shop)
{
    if (shop == m_shop)
        return;
    m_shop = shop;
    emit shopChanged();
}

void Session::setTokensPending(bool pending)
{
    if (m_tokensPending == pending)
        return;
    // Set before the signal, so a slot calling whenTokensKnown() runs its function at once.
    m_tokensPending = pending;
    if (!pending)
        emit tokensSettled();
}

void Session::whenTokensKnown(std::function<void()> fn, int timeoutMs)
{
    if (!m_tokensPending) {
        fn();
        return;
    }
    // Whichever comes first runs fn; the other finds it spent.
    auto once = std::make_shared<std::function<void()>>(std::move(fn));
    auto fire = [once] {
        if (*once) {
            // Emptied before the call, so fn can't run twice even if it settles the tokens itself.
            auto f = std::exchange(*once, nullptr);
            f();
        }
    };
    auto* guard = new QObject(this);
    connect(this, &Session::tokensSettled, guard, [fire, guard] {
        fire();
        guard->deleteLater();
    });
    QTimer::singleShot(timeoutMs, guard, [fire, guard] {
        fire();
        guard->deleteLater();
    });
}
