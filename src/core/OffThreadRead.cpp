#include "core/OffThreadRead.h"

#include "core/Result.h"
#include "core/database/WorkerDb.h"

#include <memory>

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
    // The worker fills the slot; the answer goes out when the work has ended
    // however it did (a read stopped for a closing file answers nullopt).
    auto row = std::make_shared<std::optional<sql::Row>>();
    const bool started = WorkerDb::start(
        [row, statement, args](const std::atomic_bool& stop) {
            if (!stop)
                *row = read(statement, args);
        },
        guarded(receiver, [row, done] { done(std::move(*row)); }));
    if (!started)
        done(read(statement, args));
}

} // namespace OffThreadRead
