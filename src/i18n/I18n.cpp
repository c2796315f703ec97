/*
 * Looks texts up in the built-in tables by a language code kept in one function-local static. The
 * overloads without a language argument read that code at each call, so a switch affects only
 * later lookups.
 */
#include "i18n/I18n.h"

#include "i18n/I18nTables.h"

namespace I18n {
namespace {
QString& current()
{
    static QString code = QStringLiteral("en");
    return code;
}
} // namespace

QString currentLanguage()
{
    return current();
}

void setCurrentLanguage(const QString& code)
{
    // A code without a table is stored as well; text() then returns the keys themselves.
    current() = code.isEmpty() ? QStringLiteral("en") : code;
}

bool isRightToLeft(const QString& code)
{
    // Whole codes are compared: "ar" matches, "ar-SA" does not.
    return code == QLatin1String("ps") || code == QLatin1String("ar") || code == QLatin1String("ur")
        || code == QLatin1String("fa");
}

bool isRightToLeft()
{
    return isRightToLeft(current());
}

QString text(const QString& language, const QString& key)
{
    const QHash<QString, QString>* table = I18nTables::table(language);
    if (!table)
        return key;
    return table->value(key, key);
}

QString text(const QString& key)
{
    return text(current(), key);
}

bool has(const QString& language, const QString& key)
{
    const QHash<QString, QString>* table = I18nTables::table(language);
    return table && table->contains(key);
}

} // namespace I18n
