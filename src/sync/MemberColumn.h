#pragma once
#include "core/Fields.h"
#include "sync/EntityColumns.h"

#include <QJsonValue>

#include <optional>
#include <type_traits>

// A column written from the record's member, named once: the list gives the
// column (its wire key, push kind and flags), the member, how the column's
// own value reads into it and how it is sent (a rounding or a text form);
// what a row stores, a download merges and a push writes is the member as
// the record holds it, for the forms the list asks for. A form the column
// gives itself is kept: that column differs there on purpose.
namespace Columns {

// The member as a bound value: an empty optional binds NULL.
template <class T>
QVariant bound(const std::optional<T>& v)
{
    return Fields::bind(v);
}

template <class T>
QVariant bound(const T& v)
{
    return QVariant::fromValue(v);
}

// The forms that hold the member as the record does.
enum Holds : unsigned {
    None = 0,
    Stored = 1, // the model's own row map
    Merged = 2, // a row merged from a download
    Pushed = 4, // a pushed row, after the push reader read its record (pushed columns only)
};
constexpr Holds operator|(Holds a, Holds b)
{
    return Holds(unsigned(a) | unsigned(b));
}

// The member as it is held.
struct AsHeld {
    template <class T>
    QVariant operator()(const T& v) const
    {
        return bound(v);
    }
};

// f: a pointer to the member (of the record or of a base it shares);
// read: the member from the column's value (nullptr: the column reads itself);
// send: the upload's value from the member (nullptr: not sent, or the column sends itself);
// store: the value the held forms write (a rounding the table keeps, say).
template <class Record, class Member, class Read, class Send, class Store = AsHeld>
EntityColumn<Record> member(EntityColumn<Record> c, Member f, Read read, Send send, Holds holds, Store store = {})
{
    if constexpr (!std::is_null_pointer_v<Read>)
        if (!c.read && !c.readRow)
            c = readingValue(c, [f, read](Record& r, const QVariant& v) { r.*f = read(v); });
    if constexpr (!std::is_null_pointer_v<Send>)
        if (!c.sent)
            c.sent = [f, send](const Record& r) -> QJsonValue { return send(r.*f); };
    if ((holds & Stored) && !c.stored)
        c.stored = [f, store](const Record& r) -> QVariant { return store(r.*f); };
    if ((holds & Merged) && !c.merged)
        c.merged = [f, store](const Record& r, const Downloaded&) -> QVariant { return store(r.*f); };
    if ((holds & Pushed) && c.pushed && !c.pushedValue)
        c.pushedValue = [f, store](const Record& r) -> QVariant { return store(r.*f); };
    return c;
}

} // namespace Columns
