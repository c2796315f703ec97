#pragma once
#include "core/Sql.h"

#include <QObject>

#include <functional>
#include <optional>

// A read the window need not wait for: it runs on a worker thread with a
// connection of its own (WorkerDb), and done gets its row on the window's
// thread when it arrives (nullopt: the read failed, or was stopped because
// the file is closing), unless receiver is gone by then. Without an open file
// to share, it reads at once.
namespace OffThreadRead {

using Done = std::function<void(std::optional<sql::Row>)>;

void queryOne(QObject* receiver, const QString& statement, const sql::Params& args, Done done);

} // namespace OffThreadRead
