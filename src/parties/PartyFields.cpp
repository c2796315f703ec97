/*
 * Stateless helpers that shape party texts, dates, times and amounts for the screens, the store
 * and the sync, and check typed texts against their bounds.
 */
#include "parties/PartyFields.h"

#include "core/Money.h"
#include "i18n/I18n.h"
#include "i18n/TooLong.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace PartyFields {

QString capitalised(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return t;
    return t.left(1).toUpper() + t.mid(1).toLower();
}

QString shownDate(const QString& text)
{
    // "2024-05-01 10:20" gives "2024-05-01"; a text without "-" keeps its blanks and comes back
    // whole.
    if (text.contains(QLatin1Char('-')))
        return text.section(QLatin1Char(' '), 0, 0);
    return text;
}

QString shownTime(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    // Without a colon there is nothing to pad, so the text stays as it is. "9:5" becomes "09:05".
    if (parts.size() < 2)
        return text;
    return parts[0].rightJustified(2, QLatin1Char('0')) + QLatin1Char(':') + parts[1].rightJustified(2, QLatin1Char('0'));
}

QJsonValue textOrNull(const std::optional<QString>& v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

double cents(double amount)
{
    return Money::fromDouble(amount).toDouble();
}

Outcome withinBounds(const QString& name, const QString& phone, const QString& address)
{
    return TooLong::check({{tk("full_name"), name, TextBounds::name},
                           {tk("phone_number"), phone, TextBounds::code},
                           {tk("address"), address, TextBounds::description}});
}

} // namespace PartyFields
