/*
 * Reads and writes single preferences through a QSettings object made for each call, so no state
 * is held here between calls.
 */
#include "core/Preferences.h"

#include <QSettings>

namespace Preferences {

QVariant value(const QString& key, const QVariant& fallback)
{
    return QSettings().value(key, fallback);
}

bool boolValue(const QString& key, bool fallback)
{
    // Read without the fallback, so an invalid value means the key is absent.
    const QVariant v = value(key);
    if (!v.isValid())
        return fallback;
    // An ini file gives back "true"/"false" as text.
    if (v.typeId() == QMetaType::QString)
        return v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || v.toString() == QLatin1String("1");
    return v.toBool();
}

QString text(const QString& key)
{
    return value(key).toString();
}

void setValue(const QString& key, const QVariant& v)
{
    QSettings s;
    s.setValue(key, v);
    s.sync();
}

void remove(const QString& key)
{
    QSettings s;
    s.remove(key);
    s.sync();
}

} // namespace Preferences
