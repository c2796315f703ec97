#pragma once
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <initializer_list>
#include <utility>

// A JSON object that keeps its keys in the order they were added and is written
// as compact JSON text. QJsonObject sorts its keys; an upload that the server
// (or a person reading its log) takes in a fixed order is built with this.
//
//   OrderedJson row{{"id", "7"}, {"branchId", "3"}};
//   OrderedJson{}.add("entries", QList<OrderedJson>{row}).text();
//   // {"entries":[{"id":"7","branchId":"3"}]}
class OrderedJson {
public:
    OrderedJson() = default;
    OrderedJson(std::initializer_list<std::pair<QString, QJsonValue>> members);
    // The object's members in QJsonObject's (sorted) order.
    OrderedJson(const QJsonObject& object);

    OrderedJson& add(const QString& key, const QJsonValue& value);
    OrderedJson& add(const QString& key, const OrderedJson& value);
    OrderedJson& add(const QString& key, const QList<OrderedJson>& list);

    bool isEmpty() const { return m_members.isEmpty(); }
    QStringList keys() const;
    QString text() const;
    // The same members, their order lost.
    QJsonObject toObject() const;

    // A list of objects as JSON text.
    static QString listText(const QList<OrderedJson>& list);

private:
    // Each value is kept as its JSON text.
    QList<std::pair<QString, QString>> m_members;
};
