#pragma once
#include "core/database/FileStates.h"

#include <QtGlobal>

#include <optional>

// The file's states as a log holds them, read from its own frames: a log
// that is not the file's pair may read as damage with the file.
namespace LogStates {

// The row with the highest seq of the states' table (rooted at page root) as
// the log read through logFd left it: down the table's rightmost pages, each
// as the log's last whole commit that wrote it left it. None when a page of
// that path is not in the log (a log of an earlier version, or not of this
// file's table).
std::optional<FileStates::Row> lastOf(int logFd, quint32 root);

} // namespace LogStates
