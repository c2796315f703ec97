#pragma once
#include "core/Sql.h"

#include <QString>
#include <QStringList>

struct sqlite3;

// The one rule the lists search by: the text as typed (blanks kept) held
// anywhere in a column's text, letters compared case-folded, beyond ASCII too
// ("Ömer" finds "ömer"). SQLite's LIKE folds only ASCII letters, so a text
// with other letters is compared by holds_folded(column, text), a function
// registered on every connection; an ASCII text keeps the cheaper LIKE.
namespace SearchText {

// Registers holds_folded on a connection (the application's and each worker's).
void registerOn(sqlite3* connection);

// "(c1 LIKE ? ESCAPE '\' OR c2 LIKE ? ...)" or its holds_folded form, with its
// values appended to args; "" when the text is empty or there are no columns.
QString condition(const QStringList& columns, const QString& text, sql::Params& args);

// The same for one column: "<column> LIKE ? ESCAPE '\'" or "holds_folded(<column>, ?)".
QString holds(const QString& column, const QString& text, sql::Params& args);

// Only digits and a sign: what the decimal text of a number can hold.
bool canBeNumber(const QString& text);

// "%text%" for LIKE ... ESCAPE '\', so % and _ in the text match themselves.
QString likePattern(const QString& text);

// Whether a text has letters LIKE cannot fold.
bool needsFolding(const QString& text);

} // namespace SearchText
