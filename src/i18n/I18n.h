#pragma once
#include <QString>

// The language in force and the lookup of interface texts by key. A key that
// the current language's table lacks shows as the key itself.
namespace I18n {

QString currentLanguage(); // "en" until a choice has been read
void setCurrentLanguage(const QString& code);
// Pashto and Arabic (and Urdu, Persian) run right to left.
bool isRightToLeft(const QString& code);
bool isRightToLeft();

QString text(const QString& key);
QString text(const QString& language, const QString& key);
// True when the table of that language has the key.
bool has(const QString& language, const QString& key);

} // namespace I18n

inline QString tk(const char* key)
{
    return I18n::text(QString::fromLatin1(key));
}
