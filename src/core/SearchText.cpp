/*
 * Builds the SQL conditions for text searches and supplies the SQL function that some of them
 * call. condition() and holds() let needsFolding() choose between LIKE over likePattern() and
 * holds_folded over the raw text. Both append values in the order of their question marks, so args
 * must already hold those of any earlier ones. A connection needs registerOn() before it can
 * prepare a statement naming holds_folded.
 */
#include "core/SearchText.h"

#include <sqlite3.h>

#include <algorithm>

namespace SearchText {
namespace {

bool asciiBytes(const unsigned char* text, int size)
{
    return std::all_of(text, text + size, [](unsigned char b) { return b < 0x80; });
}

// The searched text case-folded once per statement, kept with it by SQLite.
struct Needle {
    QString folded;
    bool beyondAscii = false;
};

Needle* needleOf(sqlite3_context* context, sqlite3_value* value)
{
    if (auto* kept = static_cast<Needle*>(sqlite3_get_auxdata(context, 1)))
        return kept;
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    auto* made = new Needle{QString::fromUtf8(text, sqlite3_value_bytes(value)).toCaseFolded(), false};
    // Judged after folding, since a letter beyond ASCII can fold into it: the Kelvin sign becomes
    // "k", which an ASCII text may well hold.
    made->beyondAscii = std::any_of(made->folded.cbegin(), made->folded.cend(), [](QChar c) { return c.unicode() >= 0x80; });
    sqlite3_set_auxdata(context, 1, made, [](void* p) { delete static_cast<Needle*>(p); });
    // SQLite may drop it at once (it then deletes it): ask again.
    return static_cast<Needle*>(sqlite3_get_auxdata(context, 1));
}

void holdsFolded(sqlite3_context* context, int, sqlite3_value** values)
{
    const auto* text = sqlite3_value_text(values[0]);
    // Asked for after sqlite3_value_text, so the size is that of the UTF-8 form just fetched.
    const int size = sqlite3_value_bytes(values[0]);
    // A NULL on either side counts as not found, giving 0 rather than NULL.
    if (!text || !sqlite3_value_text(values[1])) {
        sqlite3_result_int(context, 0);
        return;
    }
    const Needle* needle = needleOf(context, values[1]);
    if (!needle) {
        sqlite3_result_error_nomem(context);
        return;
    }
    // ASCII folds to ASCII: such a text cannot hold letters beyond it, and
    // most stored texts are ASCII, so most rows end here.
    if (needle->beyondAscii && asciiBytes(text, size)) {
        sqlite3_result_int(context, 0);
        return;
    }
    const QString folded = QString::fromUtf8(reinterpret_cast<const char*>(text), size).toCaseFolded();
    sqlite3_result_int(context, folded.contains(needle->folded) ? 1 : 0);
}

} // namespace

void registerOn(sqlite3* connection)
{
    sqlite3_create_function_v2(connection, "holds_folded", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, holdsFolded,
                               nullptr, nullptr, nullptr);
}

bool needsFolding(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x80; });
}

QString likePattern(const QString& text)
{
    QString escaped = text;
    // Backslashes go first, or those added for % and _ would be doubled in turn. "5%_a" becomes
    // "%5\%\_a%".
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

QString condition(const QStringList& columns, const QString& text, sql::Params& args)
{
    if (text.isEmpty() || columns.isEmpty())
        return {};
    const bool folded = needsFolding(text);
    const QVariant value = folded ? text : likePattern(text);
    QStringList any;
    for (const QString& c : columns) {
        any << (folded ? QString(QStringLiteral("holds_folded(") + c + QStringLiteral(", ?)"))
                       : QString(c + QStringLiteral(" LIKE ? ESCAPE '\\'")));
        // One value per column, matching its own question mark: "ab" over two columns appends
        // "%ab%" twice.
        args << value;
    }
    return QLatin1Char('(') + any.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

QString holds(const QString& column, const QString& text, sql::Params& args)
{
    // Unlike condition(), an empty text still gives a condition here: its pattern "%%" matches
    // every value but NULL.
    if (!needsFolding(text)) {
        args << likePattern(text);
        return column + QStringLiteral(" LIKE ? ESCAPE '\\'");
    }
    args << text;
    return QStringLiteral("holds_folded(") + column + QStringLiteral(", ?)");
}

bool canBeNumber(const QString& text)
{
    // An empty text passes, and a minus may stand anywhere, as in "1-2".
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-');
    });
}

} // namespace SearchText
