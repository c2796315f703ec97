#include "core/OffThreadRead.h"

#include "core/Result.h"
#include "core/WorkerDb.h"

#include <QCoreApplication>

namespace OffThreadRead {
namespace {

std::optional<sql::Row> read(const QString& statement, const sql::Params& args)
{
    try {
        return sql::queryOne(statement, args);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

void queryOne(QObject* receiver, const QString& statement, const sql::Params& args, Done done)
{
    // The application outlives the read; the receiver may not.
    auto deliver = guarded(receiver, done);
    const bool started = WorkerDb::start([deliver, statement, args](const std::atomic_bool& stop) {
        if (stop)
            return;
        std::optional<sql::Row> row = read(statement, args);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [deliver, row = std::move(row)]() mutable { deliver(row); },
            Qt::QueuedConnection);
    });
    if (!started)
        done(read(statement, args));
}

} // namespace OffThreadRead
