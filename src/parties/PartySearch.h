#pragma once
#include "core/ListWindow.h"
#include "core/Sql.h"

#include <QString>

// The tills' party suggestions, found by the database: no party list is held.
namespace PartySearch {

// How many suggestions a till lists.
constexpr int kSuggestions = 50;

// The live rows of table ("customers", "suppliers") whose name (any case)
// or phone holds text, or with byId whose id's digits do, in table order, at
// most limit of them. Logged and empty when the read fails.
QList<sql::Row> rows(const QString& table, const QString& text, int limit, bool byId);

// A party screen's list of the live rows of table in table order (the rowid
// is the key), with a condition of its own ("" none), searched by name and
// phone.
ListQuery listQuery(const QString& table, const QString& condition);

} // namespace PartySearch
