#pragma once
#include "core/Sql.h"
#include "net/OrderedJson.h"
#include "sync/PushListener.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

// One column of an entity's table, with every form the entity's sync gives
// it: its key on the wire, how the model reads it, what an upload sends, what
// a merged download and a push store. Each entity lists its columns once,
// beside its other sync plans; the model, the merge, the upload and the push
// listener read that list. A reader left unset means the column plays no part
// there.
// A downloaded element, as it came and as a row map (integers kept exact).
struct Downloaded {
    const QJsonObject& json;
    QVariantMap map;

    QVariant value(const QString& key) const { return map.value(key); }
};

template <class Record>
struct EntityColumn {
    QString column;
    QString key = {}; // on the wire, where it differs from the column's name
    // The push listener writes it, converted by kind (insertOnly: a new row's
    // value, kept by an update).
    bool pushed = true;
    PushValues::Kind push = PushValues::Kind::Text;
    qint64 defaultInt = 0;
    bool insertOnly = false;
    // A merged update leaves the local row's value.
    bool keptOnUpdate = false;
    // Compared with the local row's value, where the merge updates changed rows.
    bool compared = false;
    // The model's field from a row or a server map.
    std::function<void(Record&, const QVariantMap&)> read = {};
    // Its value in the model's own row map.
    std::function<QVariant(const Record&)> stored = {};
    // Its value in the upload map.
    std::function<QJsonValue(const Record&)> sent = {};
    // Its value in a row merged from a download: the element's record, and the element.
    std::function<QVariant(const Record&, const Downloaded&)> merged = {};
    // Its value after the push reader read the pushed row's record (the kind's otherwise).
    std::function<QVariant(const Record&)> pushedValue = {};

    QString wireKey() const { return key.isEmpty() ? column : key; }
};

template <class Record>
using EntityColumns = QList<EntityColumn<Record>>;

// The readers every entity shares over its column list.
namespace Columns {

// The model's own row map.
template <class Record>
QVariantMap row(const EntityColumns<Record>& columns, const Record& r)
{
    QVariantMap out;
    for (const auto& c : columns)
        if (c.stored)
            out.insert(c.column, c.stored(r));
    return out;
}

// An upload map's keys and values, in the column list's order.
using WirePairs = QList<std::pair<QString, QJsonValue>>;

template <class Record>
Record read(const EntityColumns<Record>& columns, const QVariantMap& map)
{
    Record r;
    for (const auto& c : columns)
        if (c.read)
            c.read(r, map);
    return r;
}

template <class Record>
WirePairs sent(const EntityColumns<Record>& columns, const Record& r)
{
    WirePairs pairs;
    for (const auto& c : columns)
        if (c.sent)
            pairs.append({c.wireKey(), c.sent(r)});
    return pairs;
}

// The same, as the upload's JSON object: keys in that order, or sorted.
template <class Record>
OrderedJson payload(const EntityColumns<Record>& columns, const Record& r)
{
    OrderedJson out;
    for (const auto& [key, value] : sent(columns, r))
        out.add(key, value);
    return out;
}

template <class Record>
QJsonObject object(const EntityColumns<Record>& columns, const Record& r)
{
    QJsonObject out;
    for (const auto& [key, value] : sent(columns, r))
        out.insert(key, value);
    return out;
}

// The row a downloaded element stores, from the record read from it.
template <class Record>
sql::Row merged(const EntityColumns<Record>& columns, const Record& r, const Downloaded& element)
{
    sql::Row row;
    for (const auto& c : columns)
        if (c.merged)
            row.insert(c.column, c.merged(r, element));
    return row;
}

// A downloaded element as a row map (integers stay exact).
QVariantMap elementMap(const QJsonObject& element);

// The row a downloaded element stores, its record read by readRecord.
template <class Record, class ReadRecord>
sql::Row merged(const EntityColumns<Record>& columns, const QJsonObject& element, ReadRecord readRecord)
{
    const Downloaded d{element, elementMap(element)};
    return merged(columns, readRecord(d.map), d);
}

// The columns whose flag is set.
template <class Record>
QStringList flagged(const EntityColumns<Record>& columns, bool EntityColumn<Record>::*flag)
{
    QStringList out;
    for (const auto& c : columns)
        if (c.*flag)
            out.append(c.column);
    return out;
}

template <class Record>
QStringList keptOnUpdate(const EntityColumns<Record>& columns)
{
    return flagged(columns, &EntityColumn<Record>::keptOnUpdate);
}

template <class Record>
QStringList compared(const EntityColumns<Record>& columns)
{
    return flagged(columns, &EntityColumn<Record>::compared);
}

template <class Record>
QList<PushColumn> pushed(const EntityColumns<Record>& columns)
{
    QList<PushColumn> out;
    for (const auto& c : columns)
        if (c.pushed)
            out.append({c.column, {}, c.push, c.defaultInt, c.insertOnly});
    return out;
}

// The push values the record read from them corrects.
template <class Record>
void correctPushed(const EntityColumns<Record>& columns, const Record& r, sql::Row& values)
{
    for (const auto& c : columns)
        if (c.pushed && c.pushedValue)
            values[c.column] = c.pushedValue(r);
}

} // namespace Columns
