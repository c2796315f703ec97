/*
 * Lets SQL statements call a C++ callable. defineFunction puts the callable on the heap and
 * registers it with SQLite, which hands the pointer back to call for each evaluation. There the
 * SQL arguments become QVariants, the callable runs, and its result is set by the type it
 * returned. SQLite holds the heap copy until it runs release.
 */
#include "core/SqlFunction.h"

#include "core/Sql.h"

#include <QByteArray>

#include <sqlite3.h>

namespace sql {
namespace {

using Fn = std::function<QVariant(const QVariantList&)>;

QVariant argument(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant::fromValue<qint64>(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    case SQLITE_NULL:
        return {};
    default:
        // Blobs come here too and are read as UTF-8 text. The byte count is passed along, so a
        // text holding a zero character is not cut there.
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    }
}

void call(sqlite3_context* context, int count, sqlite3_value** values)
{
    const Fn& fn = *static_cast<const Fn*>(sqlite3_user_data(context));
    QVariantList args;
    args.reserve(count);
    for (int i = 0; i < count; ++i)
        args << argument(values[i]);
    const QVariant out = fn(args);
    switch (out.typeId()) {
    // An invalid QVariant stands for NULL in both directions, as argument returns one for
    // SQLITE_NULL.
    case QMetaType::UnknownType:
        sqlite3_result_null(context);
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        sqlite3_result_int64(context, out.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_result_double(context, out.toDouble());
        break;
    default: {
        const QByteArray text = out.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once; text is gone when this block ends.
        sqlite3_result_text(context, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    }
}

void release(void* fn)
{
    delete static_cast<Fn*>(fn);
}

} // namespace

void defineFunction(const char* name, int arguments, std::function<QVariant(const QVariantList&)> fn)
{
    // The function is registered as deterministic, so fn must give the same result for the same
    // arguments and not depend on the clock or on changing state.
    auto* held = new Fn(std::move(fn));
    // On failure (a statement of the connection still running) SQLite calls
    // release itself and the earlier definition stays.
    sqlite3_create_function_v2(db().getHandle(), name, arguments, SQLITE_UTF8 | SQLITE_DETERMINISTIC, held, call, nullptr,
                               nullptr, release);
}

} // namespace sql
