#pragma once
#include <cstdint>
#include <optional>
#include <vector>

// SQLite's write-ahead log structures (its file format, wal.c), the one
// place that knows them: the wal-index header, as the first region of the
// index is mapped, and the log's own header and frames. Nothing here writes
// either.
//
// The log: a 32-byte header (magic, version, page size, checkpoint
// sequence, salts at 16, its checksum at 24), then frames of a 24-byte
// header (page, the file's size in pages after a commit's last frame, salts
// at 8, checksum at 16; big-endian) and a page each. A frame counts only
// while it carries the header's salts and its checksum continues the
// running one, which starts from the header's and goes over each frame's
// first 8 bytes and its page.
namespace Wal {

constexpr int kLogHeaderBytes = 32;
constexpr int kFrameHeaderBytes = 24;

// Where frame n (from 1) of a log of pages of pageSize starts.
std::int64_t frameAt(std::uint32_t n, std::uint32_t pageSize);

// The wal-index header (both of its copies agreeing) and the checkpoint's
// record after it.
struct IndexHeader {
    std::uint32_t change = 0;   // moves on with every transaction that writes the index
    std::uint32_t lastFrame = 0; // mxFrame: the last frame of the last commit
    std::uint32_t pageSize = 0;
    std::uint32_t frameChecksum[2] = {0, 0}; // of the last frame, as SQLite computed it
    unsigned char salts[8] = {};             // as the log's header holds them
    std::uint32_t backfilled = 0;            // nBackfill: frames copied into the database file
    // The byte after the last commit's frame; 0 while no frame is committed.
    std::int64_t committedEnd() const;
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

// The log's own header, when its magic and checksum hold.
struct LogHeader {
    std::uint32_t pageSize = 0;
    unsigned char salts[8] = {};
    bool bigEndianSums = false;
    std::uint32_t checksum[2] = {0, 0};
    static std::optional<LogHeader> parse(const unsigned char* bytes);
};
// A frame's header as written.
struct FrameHeader {
    std::uint32_t page = 0;
    std::uint32_t sizeAfterCommit = 0; // non-zero on a commit's last frame
    unsigned char salts[8] = {};
    std::uint32_t checksum[2] = {0, 0};
    static FrameHeader parse(const unsigned char* bytes);
    // SQLite writes a frame header with neither salts nor checksum in a
    // transaction that rewrote one of its frames, and fills them in at its commit.
    bool salted() const;
};
// Whether bytes (of amount, written at offset into a log of pages of
// pageSize) are exactly one frame's header.
bool isFrameHeader(std::int64_t offset, int amount, std::uint32_t pageSize);

// The running checksum of a log, frame by frame, as SQLite recovers it.
class Chain {
public:
    // Right after the header.
    explicit Chain(const LogHeader& header);
    // Right after a frame of that log whose header is frame.
    Chain(const LogHeader& header, const FrameHeader& frame);
    // The frame (its header and page) continues the chain: the header's
    // salts, and the checksum it carries is the running one over it. Moves on.
    bool takes(const unsigned char* frame);
    const std::uint32_t* sums() const { return m_sums; }

private:
    std::uint32_t m_pageSize = 0;
    unsigned char m_salts[8] = {};
    bool m_bigEndian = false;
    std::uint32_t m_sums[2] = {0, 0};
};

// A frame of a whole commit: the page it holds and where that page's bytes start.
struct Frame {
    std::uint32_t page = 0;
    std::int64_t pageAt = 0;
};
// The log as SQLite recovers it after a crash: its header, when its checksum
// holds, then each frame while it continues the chain, up to the last commit.
struct Recovered {
    std::optional<LogHeader> header;
    std::vector<Frame> frames;     // those of whole commits, in order
    std::int64_t committedEnd = 0; // the byte after the last commit's frame; 0: no commit
    int commits = 0;
    std::uint32_t lastChecksum[2] = {0, 0}; // of the last commit's frame
    // What the index says the log holds: the same header salts, last frame and checksum.
    bool reaches(const IndexHeader& index) const;
};
// Reads the whole log through fd.
Recovered recover(int fd);

} // namespace Wal
