#pragma once
#include <QString>
#include <QVariant>

// The key-value preferences store (QSettings). It holds only plain choices:
// the language, the lock state and the remembered sign-in flag and e-mail.
// Passwords and tokens never go here (see CredentialStore).
namespace Preferences {

inline const QString kIsLogin = QStringLiteral("isLogin");
inline const QString kEmail = QStringLiteral("email");
inline const QString kSecureLockState = QStringLiteral("secure_lock_state");

QVariant value(const QString& key, const QVariant& fallback = {});
bool boolValue(const QString& key, bool fallback = false);
QString text(const QString& key);
void setValue(const QString& key, const QVariant& value);
void remove(const QString& key);

} // namespace Preferences
