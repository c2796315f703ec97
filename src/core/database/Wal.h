#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Reads SQLite's write-ahead log structures (its file format, wal.c):
// the wal-index header, as the first region of the index is mapped, and the
// log's own header and frame headers on disk. Nothing here writes either.
namespace Wal {

// The wal-index header (both of its copies agreeing) and the checkpoint's
// record after it.
struct IndexHeader {
    std::uint32_t change = 0;   // moves on with every transaction that writes the index
    std::uint32_t lastFrame = 0; // mxFrame: the last frame of the last commit
    std::uint32_t pageSize = 0;
    std::uint32_t frameChecksum[2] = {0, 0}; // of the last frame, as SQLite computed it
    unsigned char salts[8] = {};             // as the log's header holds them
    std::uint32_t backfilled = 0;            // nBackfill: frames copied into the database file
};
// None when the index is not mapped, not SQLite's format, or its two copies
// disagree (a writer is updating it).
std::optional<IndexHeader> readIndex(const void* firstRegion);

// Every commit in the log is in the database file. Only sure while the
// caller holds the write lock (a write transaction is open).
bool inFile(const void* firstRegion);

enum class Bytes {
    Agree,    // the log's header and its last commit's frame are the ones the index says were written
    Disagree, // written over: another log's bytes (an earlier copy of it, or another's)
    Unsure,   // a commit moved the index on meanwhile, or it can't be read: ask again later
};
// Whether the log read through descriptor logFd still holds what the index
// says was written into it: its header's salts, and its last frame's salts
// and checksum. A few bytes read at each ask.
Bytes logAgrees(const void* firstRegion, int logFd);
// The same for the log at logPath.
Bytes logAgrees(const void* firstRegion, const std::string& logPath);

// The log's own header.
struct LogHeader {
    std::uint32_t pageSize = 0;
    unsigned char salts[8] = {};
    std::uint32_t firstSalt() const;
};
// A frame of a whole commit: the page it holds and where that page's bytes start.
struct Frame {
    std::uint32_t page = 0;
    std::int64_t pageAt = 0;
};
// The log as SQLite recovers it after a crash: its header, when its checksum
// holds, then each frame while it carries the header's salts and the running
// checksum, up to the last commit.
struct Recovered {
    std::optional<LogHeader> header;
    std::vector<Frame> frames;     // those of whole commits, in order
    std::int64_t committedEnd = 0; // the byte after the last commit's frame; 0: no commit
};
// Reads the whole log through fd.
Recovered recover(int fd);

} // namespace Wal
