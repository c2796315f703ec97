/*
 * Keeps the lock flag in memory and in the settings. It is read at start; later changes are
 * written, flushed with sync and checked before the flag and lockChanged follow, so listeners hear
 * of stored states. The password question goes to a hook.
 */
#include "shell/home/SecureLockController.h"

#include "core/Log.h"
#include "core/Preferences.h"
#include "shell/ShellHooks.h"

#include <QSettings>

SecureLockController::SecureLockController(QObject* parent)
    : Controller(parent)
{
}

void SecureLockController::onInit()
{
    loadLockState();
}

void SecureLockController::loadLockState()
{
    const bool locked = Preferences::boolValue(Preferences::kSecureLockState);
    if (locked != m_locked) {
        m_locked = locked;
        emit lockChanged(m_locked);
    }
}

bool SecureLockController::setLockState(bool locked)
{
    QSettings settings;
    settings.setValue(Preferences::kSecureLockState, locked);
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        dlog(QStringLiteral("❌ Could not store the lock state"));
        return false;
    }
    m_locked = locked;
    emit lockChanged(m_locked);
    return true;
}

SecureLockController::Check SecureLockController::verifyPassword(const QString& entry) const
{
    if (entry.isEmpty())
        return Check::Empty;
    const auto& isUserPassword = ShellHooks::hooks().isUserPassword;
    // The hook is tested first, because calling an empty std::function throws.
    return isUserPassword && isUserPassword(entry.trimmed()) ? Check::Match : Check::Wrong;
}
