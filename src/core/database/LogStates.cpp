#include "core/database/LogStates.h"

#include "core/database/Wal.h"

#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <map>
#include <unistd.h>

namespace LogStates {
namespace {

// SQLite's pages of a table's tree: a leaf holds rows; an interior page
// holds the page numbers below it, the rightmost at byte 8 of its header.
constexpr quint8 kInteriorTable = 0x05;
constexpr quint8 kLeafTable = 0x0d;
constexpr int kRightmostAt = 8;
// Deeper than any table of states gets (hundreds of rows to a page).
constexpr int kMostLevels = 8;

} // namespace

std::optional<FileStates::Row> lastOf(int logFd, quint32 root)
{
    const Wal::Recovered log = Wal::recover(logFd);
    if (!log.header)
        return std::nullopt;
    // Each page as the log's last commit that wrote it left it.
    std::map<quint32, std::int64_t> latest;
    for (const Wal::Frame& frame : log.frames)
        latest[frame.page] = frame.pageAt;
    QByteArray page(int(log.header->pageSize), Qt::Uninitialized);
    quint32 number = root;
    for (int level = 0; level < kMostLevels; ++level) {
        const auto at = latest.find(number);
        if (at == latest.end()
            || ::pread(logFd, page.data(), size_t(page.size()), off_t(at->second)) != ssize_t(page.size()))
            return std::nullopt;
        const auto type = quint8(page.at(0));
        if (type == kLeafTable) {
            const std::vector<FileStates::Row> rows = FileStates::rowsOnPage(page, false);
            const auto last = std::max_element(rows.begin(), rows.end(), [](const FileStates::Row& a, const FileStates::Row& b) {
                return a.seq < b.seq;
            });
            return last == rows.end() ? std::nullopt : std::optional<FileStates::Row>(*last);
        }
        if (type != kInteriorTable)
            return std::nullopt;
        number = qFromBigEndian<quint32>(page.constData() + kRightmostAt);
    }
    return std::nullopt;
}

} // namespace LogStates
