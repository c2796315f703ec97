#pragma once
#include "core/Fields.h"
#include "core/TimeUtil.h"
#include "sync/EntityColumns.h"
#include "sync/MemberColumn.h"
#include "sync/PushPlans.h"

// What the sales and purchase invoice tables' column lists share: each side
// lists its own columns (its keys' order and texts on the wire), built of these.
namespace InvoiceColumns {

// A missing text sent as "", and a time sent as the time of sending.
inline const auto orEmpty = [](const std::optional<QString>& v) { return v.value_or(QString()); };
inline const auto sentNow = [](const auto&) { return TimeUtil::nowUtcIso(); };

// A column holding the record's field: read from the column's value, sent as
// send writes it, stored by an insert or a merged download as the record
// holds it; pushed Unchanged, it is written as the record reads it.
template <class Record, class Field, class Read, class Send>
EntityColumn<Record> field(EntityColumn<Record> c, Field f, Read read, Send send)
{
    const bool asRead = c.push == PushValues::Kind::Unchanged;
    return Columns::member(c, f, read, send, asRead ? Columns::Stored | Columns::Pushed : Columns::Stored);
}

// The same column stored in whole cents.
template <class Record, class Field>
EntityColumn<Record> inCents(EntityColumn<Record> c, Field f)
{
    c.stored = [f](const Record& r) { return Fields::bindAmount(r.*f); };
    return c;
}

// A column an insert or a merged download leaves to the table (its default)
// or writes itself: the sync marks, the server id.
template <class Record>
EntityColumn<Record> unwritten(EntityColumn<Record> c)
{
    c.stored = {};
    return c;
}

// An invoice table's listener: keyed by SNO, each row read by its record.
template <class Record>
PushListenerConfig keyedBySno(PushListenerConfig c, const EntityColumns<Record>& columns, const QString& updateLine,
                              const QString& insertLine)
{
    PushPlans::matchSno(c);
    c.columns = Columns::pushed(columns);
    c.reader = [&columns](const QVariantMap& pushed, sql::Row& v) {
        Columns::correctPushed(columns, Record::fromMap(PushPlans::record(pushed, v, {QStringLiteral("SNO")})), v);
    };
    c.updateLine = updateLine;
    c.insertLine = insertLine;
    return c;
}

} // namespace InvoiceColumns
