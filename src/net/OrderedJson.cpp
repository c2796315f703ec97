/*
 * Writes a JSON object as text while keeping the order in which members were added. Each value is
 * turned into JSON text as it is added, and text() only joins the stored pieces, so nesting one
 * object in another needs no parsing. Only toObject() parses that text back.
 */
#include "net/OrderedJson.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// QJsonDocument writes only arrays and objects: a one-element array, unwrapped.
QString valueText(const QJsonValue& value)
{
    // The number 7 is printed as [7], and cutting the first and last byte leaves 7. Keys pass
    // through here as well, which gives them their quotes and escapes.
    const QByteArray a = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(a.mid(1, a.size() - 2));
}

} // namespace

OrderedJson::OrderedJson(std::initializer_list<std::pair<QString, QJsonValue>> members)
{
    for (const auto& [key, value] : members)
        add(key, value);
}

OrderedJson::OrderedJson(const QJsonObject& object)
{
    for (auto it = object.begin(); it != object.end(); ++it)
        add(it.key(), it.value());
}

OrderedJson& OrderedJson::add(const QString& key, const QJsonValue& value)
{
    // No earlier member is looked up: a key added twice is written twice.
    m_members.append({key, valueText(value)});
    return *this;
}

OrderedJson& OrderedJson::add(const QString& key, const OrderedJson& value)
{
    m_members.append({key, value.text()});
    return *this;
}

OrderedJson& OrderedJson::add(const QString& key, const QList<OrderedJson>& list)
{
    m_members.append({key, listText(list)});
    return *this;
}

QStringList OrderedJson::keys() const
{
    QStringList keys;
    for (const auto& member : m_members)
        keys.append(member.first);
    return keys;
}

QString OrderedJson::text() const
{
    QString s = QStringLiteral("{");
    for (const auto& [key, value] : m_members) {
        // At size 1 only the opening brace is there, so the first member gets no comma.
        if (s.size() > 1)
            s += QLatin1Char(',');
        s += valueText(key) + QLatin1Char(':') + value;
    }
    return s + QLatin1Char('}');
}

QJsonObject OrderedJson::toObject() const
{
    return QJsonDocument::fromJson(text().toUtf8()).object();
}

QString OrderedJson::listText(const QList<OrderedJson>& list)
{
    QString s = QStringLiteral("[");
    for (const OrderedJson& o : list) {
        if (s.size() > 1)
            s += QLatin1Char(',');
        s += o.text();
    }
    return s + QLatin1Char(']');
}
