#pragma once
#include "core/Result.h"
#include "sync/RowMerger.h"
#include "sync/SyncDownloader.h"

#include <QJsonObject>

#include <functional>

// What the payroll entities' downloads share beside the common machinery.
namespace PayrollSync {

// The server's integer "id", or a new local one where it sent none (or no integer).
qint64 localId(const QJsonObject& element);

// A store hook that leaves out the elements whose "is_deleted" is the number 1
// (the server lists them, but only the text "1" removes a local row) and merges
// the rest with the plan.
std::function<Outcome(const DownloadResult&)> droppingDeletedNumbers(MergePlan plan);

} // namespace PayrollSync
