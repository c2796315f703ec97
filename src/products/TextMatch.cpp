/*
 * Builds the SQL condition that looks for a text inside a column, and supplies the database
 * function that the condition may call. An ASCII text becomes an escaped LIKE pattern; any other
 * text goes to holds_folded, which SQLite calls back here while the statement runs.
 */
#include "products/TextMatch.h"

#include "core/ListWindow.h"

#include <sqlite3.h>

#include <algorithm>
#include <mutex>

namespace TextMatch {
namespace {

bool ascii(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

void holdsFolded(sqlite3_context* context, int, sqlite3_value** values)
{
    // A NULL column or text gives a null pointer here, and the answer is then 0, not NULL.
    const auto* column = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[1]));
    const bool holds = column && text
        && QString::fromUtf8(column).toCaseFolded().contains(QString::fromUtf8(text).toCaseFolded());
    sqlite3_result_int(context, holds ? 1 : 0);
}

int addFunctions(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    return sqlite3_create_function_v2(db, "holds_folded", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                      holdsFolded, nullptr, nullptr, nullptr);
}

} // namespace

QString holds(const QString& column, const QString& text, sql::Params& args)
{
    // Comes before the condition is handed out: a statement that names an unknown function fails
    // to prepare.
    registerFunctions();
    if (ascii(text)) {
        args << ListWindow::likePattern(text);
        return column + QStringLiteral(" LIKE ? ESCAPE '\\'");
    }
    args << text;
    return QStringLiteral("holds_folded(") + column + QStringLiteral(", ?)");
}

bool canBeNumber(const QString& text)
{
    // Checks characters, not their order: "1-2" passes, and so does an empty text.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-');
    });
}

void registerFunctions()
{
    // Connections opened later (a worker's, a replaced file's) get it as they open.
    static std::once_flag once;
    std::call_once(once, [] {
        // Auto extensions run as a connection opens, so the one already open needs the direct call
        // below.
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&addFunctions));
        try {
            addFunctions(sql::db().getHandle(), nullptr, nullptr);
        } catch (const std::exception&) {
            // No file open yet: it gets the function when it opens.
        }
    });
}

} // namespace TextMatch
