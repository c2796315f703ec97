#pragma once
#include "core/Result.h"

#include <QString>

#include <functional>

namespace SQLite { class Database; }

// A whole copy of what a connection holds: its file as it reads it, with
// whatever of the log is not folded in yet (SQLite's backup API: a write on
// another connection can't tear it). Written beside the target (".part"),
// left with the rollback journal (one file that opens anywhere, no log beside
// it) and renamed into place once complete. Waits while another connection's
// write is under way, up to kBusyWaitMs without a step forward.
namespace WholeCopy {

constexpr int kBusyWaitMs = 5000;

// How far it is: done of total pages.
using Progress = std::function<void(qint64 done, qint64 total)>;

// What is added to the copy, on its own connection, once its pages are
// copied and before it is renamed into place.
using Finish = std::function<void(SQLite::Database& copy)>;

// The copy's name while it is written.
QString partOf(const QString& target);

// Why it failed, in the language chosen (the log has SQLite's codes).
// sourceDamaged, when given, says whether the source can't be read whole.
Outcome write(SQLite::Database& source, const QString& target, const Progress& progress = {},
              bool* sourceDamaged = nullptr, const Finish& finish = {});

} // namespace WholeCopy
