#include "core/OffThreadRead.h"

#include "core/WorkerDb.h"

#include <QCoreApplication>
#include <QPointer>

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
    QPointer<QObject> target(receiver);
    const bool started = WorkerDb::start([target, statement, args, done](const std::atomic_bool& stop) {
        if (stop)
            return;
        std::optional<sql::Row> row = read(statement, args);
        // The application outlives the read; the receiver may not.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [target, done, row = std::move(row)] {
                if (target)
                    done(row);
            },
            Qt::QueuedConnection);
    });
    if (!started)
        done(read(statement, args));
}

} // namespace OffThreadRead
