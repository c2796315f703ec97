#pragma once
#include <QVariant>

// How a push listener turns one pushed value into a column value. Each reads
// the value's text form, so a number and its text give the same column.
namespace PushValues {

enum class Kind {
    Text,          // the text form; "" when absent
    TextOrNull,    // the text form; NULL when absent
    Real,          // a real read from the text form; 0 when absent or unreadable
    Integer,       // a whole number read from the text form; the default otherwise ("3.0", 7.5)
    IntegerOrNull, // as Integer, NULL instead of the default
    Unchanged,     // the value as it came, NULL included
};

QVariant convert(Kind kind, const QVariant& value, qint64 defaultInt = 0);

// The text form of a pushed value ("" for null); integers stay exact.
QString text(const QVariant& value);

} // namespace PushValues
