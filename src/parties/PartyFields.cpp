#include "parties/PartyFields.h"

#include "core/Lenient.h"
#include "core/Money.h"

#include <QStringList>

namespace PartyFields {

std::optional<double> parseDouble(const QVariant& v)
{
    return Lenient::parseDouble(v);
}

std::optional<qint64> parseInt(const QVariant& v)
{
    return Lenient::parseInt(v);
}

QVariantMap fromJson(const QJsonObject& o)
{
    QVariantMap m;
    for (auto it = o.begin(); it != o.end(); ++it)
        m.insert(it.key(), Lenient::fromJson(it.value()));
    return m;
}

std::optional<QString> text(const QVariantMap& m, const char* key)
{
    return Lenient::toText(m.value(QString::fromLatin1(key)));
}

QString text(const QVariantMap& m, const char* key, const QString& fallback)
{
    return text(m, key).value_or(fallback);
}

double serverAmount(const QVariantMap& m, const char* key)
{
    const QVariant v = m.value(QString::fromLatin1(key));
    if (!v.isValid() || v.isNull())
        return 0.0;
    const auto d = parseDouble(v);
    if (!d || !qIsFinite(*d))
        throw Unreadable(std::string(key) + " does not read as a number: " + v.toString().toStdString());
    return cents(*d);
}

QString capitalised(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return t;
    return t.left(1).toUpper() + t.mid(1).toLower();
}

QString shownDate(const QString& text)
{
    if (text.contains(QLatin1Char('-')))
        return text.section(QLatin1Char(' '), 0, 0);
    return text;
}

QString shownTime(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() < 2)
        return text;
    return parts[0].rightJustified(2, QLatin1Char('0')) + QLatin1Char(':') + parts[1].rightJustified(2, QLatin1Char('0'));
}

QString twoDecimals(double amount)
{
    return Money::fromDouble(amount).plain();
}

QString shortestDecimal(double amount)
{
    return Money::fromDouble(amount).wireOneDecimal();
}

QString intOrNull(const std::optional<qint64>& v)
{
    return v ? QString::number(*v) : QStringLiteral("null");
}

QJsonValue textOrNull(const std::optional<QString>& v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

double cents(double amount)
{
    return Money::fromDouble(amount).toDouble();
}

} // namespace PartyFields

namespace PartyFields {

QJsonObject toObject(const Pairs& pairs)
{
    QJsonObject o;
    for (const auto& [key, value] : pairs)
        o.insert(key, value);
    return o;
}

} // namespace PartyFields
