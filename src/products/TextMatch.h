#pragma once
#include "core/Sql.h"

#include <QString>

// A text found anywhere in a column, in any case, by the database. LIKE folds
// only the ASCII letters: a text with other letters is compared case-folded by
// holds_folded, a function registered on every connection.
namespace TextMatch {

// "<column> LIKE ? ESCAPE '\'" (the text's wildcards taken literally), or
// "holds_folded(<column>, ?)" for a text beyond ASCII; its value goes to args.
QString holds(const QString& column, const QString& text, sql::Params& args);
// Only digits and a sign: what the decimal text of a number can hold.
bool canBeNumber(const QString& text);
// Registers holds_folded on the open connection and on each one opened after.
void registerFunctions();

} // namespace TextMatch
