#pragma once
#include "core/Result.h"
#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// The texts the party records show and send (the values themselves are read
// by core/Fields and MoneyFields).
namespace PartyFields {

// What the ledger screens show of a stored kind or description: trimmed, first
// letter upper case, the rest lower case.
QString capitalised(const QString& text);
// A date cut before its first blank when it holds a "-" (a server date-time).
QString shownDate(const QString& text);
// A time cut to hours and minutes, each two digits ("9:05:33 PM" gives "09:05").
QString shownTime(const QString& text);

// A text or JSON null.
QJsonValue textOrNull(const std::optional<QString>& v);
// Amounts rounded to cents as they are stored.
double cents(double amount);

// Refuses a name, phone or address longer than the documents have room for.
Outcome withinBounds(const QString& name, const QString& phone, const QString& address);

} // namespace PartyFields
