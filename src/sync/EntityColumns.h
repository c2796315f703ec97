#pragma once
#include "core/RowView.h"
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
    // Its texts repeat across many rows (a category, a unit): a reader of
    // many rows may share one copy of each.
    bool repeats = false;
    // The model's field from a row or a server map.
    std::function<void(Record&, const QVariantMap&)> read = {};
    // The same from a row view, for models that also read a statement's rows
    // without a map each (a map is a row view too).
    std::function<void(Record&, const sql::RowView&)> readRow = {};
    // The same from the column's own value alone (Columns::readingValue sets
    // it with readRow), so a statement may also be read by position.
    std::function<void(Record&, const QVariant&)> readValue = {};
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

// Gives the column a row reader that takes the column's own value (found by
// its name), so the list names each column once.
template <class Record, class Read>
EntityColumn<Record> readingValue(EntityColumn<Record> c, Read read)
{
    c.readRow = [name = c.column.toLatin1(), read](Record& r, const sql::RowView& row) {
        read(r, row.value(name.constData()));
    };
    c.readValue = read;
    return c;
}

// The columns whose flag (or reader) is set, in the list's order.
template <class Record, class Member>
QStringList flagged(const EntityColumns<Record>& columns, Member EntityColumn<Record>::*flag)
{
    QStringList out;
    for (const auto& c : columns)
        if (c.*flag)
            out.append(c.column);
    return out;
}

// The columns read by their value alone, in the list's order: a statement
// selecting them (quoted, joined by ", ") is read by position with readAt.
template <class Record>
QStringList readByValue(const EntityColumns<Record>& columns)
{
    return flagged(columns, &EntityColumn<Record>::readValue);
}

// The record from valueAt(i), the value of readByValue()'s i-th column.
template <class Record, class ValueAt>
Record readAt(const EntityColumns<Record>& columns, ValueAt valueAt)
{
    Record r;
    int i = 0;
    for (const auto& c : columns)
        if (c.readValue)
            c.readValue(r, valueAt(i++));
    return r;
}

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

// The stored columns and a record's values for them, in the list's order.
template <class Record>
QStringList storedColumns(const EntityColumns<Record>& columns)
{
    return flagged(columns, &EntityColumn<Record>::stored);
}

template <class Record>
QVariantList storedValues(const EntityColumns<Record>& columns, const Record& r)
{
    QVariantList out;
    for (const auto& c : columns)
        if (c.stored)
            out.append(c.stored(r));
    return out;
}

// An upload map's keys and values, in the column list's order.
using WirePairs = QList<std::pair<QString, QJsonValue>>;

template <class Record>
Record read(const EntityColumns<Record>& columns, const QVariantMap& map)
{
    Record r;
    for (const auto& c : columns) {
        if (c.read)
            c.read(r, map);
        else if (c.readRow)
            c.readRow(r, map);
    }
    return r;
}

// Read through the row readers, in the list's order on every row.
template <class Record>
Record readRow(const EntityColumns<Record>& columns, const sql::RowView& row)
{
    Record r;
    for (const auto& c : columns)
        if (c.readRow)
            c.readRow(r, row);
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
