#pragma once
#include "core/Controller.h"

#include <QString>

// The privacy lock of the home page: one flag, kept in the preferences
// ("secure_lock_state", absent = unlocked) and read when the controller starts.
// Only the signed-in user's password unlocks it.
class SecureLockController : public Controller {
    Q_OBJECT
public:
    explicit SecureLockController(QObject* parent = nullptr);

    void onInit() override;

    bool isLocked() const { return m_locked; }

    // Writes the flag first and changes it only once the write has gone
    // through; false (nothing changed) when the preferences can't be written.
    bool setLockState(bool locked);

    enum class Check { Empty, Wrong, Match };
    // An empty entry is refused as such; anything else, trimmed, is checked
    // against the signed-in user's stored bcrypt hash (nobody signed in: wrong).
    Check verifyPassword(const QString& entry) const;

signals:
    void lockChanged(bool locked);

private:
    void loadLockState();

    bool m_locked = false;
};
