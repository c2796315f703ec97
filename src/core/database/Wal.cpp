/*
 * Reads SQLite's write-ahead log and its shared index straight from their bytes. readIndex takes a
 * consistent copy of the index header, from which inFile tells whether the log is folded in and
 * logAgrees whether the log's bytes match. For the log itself, a Chain carries the salts and the
 * running checksum from frame to frame, and recover walks it to keep only what a commit closes.
 * Index words are in the machine's byte order, the log's header fields big-endian.
 */
#include "core/database/Wal.h"

#include "core/database/Descriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Wal {
namespace {

// The wal-index (wal.c): two copies of a 48-byte header, then the
// checkpoint's record, nBackfill first.
constexpr std::uint32_t kIndexVersion = 3007000;
constexpr int kHeaderBytes = 48;
// Counted in 32-bit words: two headers of 48 bytes make 96 bytes, or 24 words.
constexpr int kBackfillWord = 24;
// The lowest bit is clear here because LogHeader::parse masks it off: it names the byte order of
// the checksum's words.
constexpr std::uint32_t kMagic = 0x377f0682u;

std::uint32_t bigEndian(const unsigned char* at)
{
    return (std::uint32_t(at[0]) << 24) | (std::uint32_t(at[1]) << 16) | (std::uint32_t(at[2]) << 8) | at[3];
}

std::uint32_t littleEndian(const unsigned char* at)
{
    return (std::uint32_t(at[3]) << 24) | (std::uint32_t(at[2]) << 16) | (std::uint32_t(at[1]) << 8) | at[0];
}

// One copy of the header, read the way SQLite's readers do (atomic words).
void copyHeader(const std::uint32_t* from, std::uint32_t* to)
{
    for (int i = 0; i < kHeaderBytes / 4; ++i)
        to[i] = __atomic_load_n(&from[i], __ATOMIC_ACQUIRE);
}

// SQLite's running checksum of the log (walChecksumBytes), over words of the
// byte order the header's magic number names.
void sumWords(const unsigned char* data, std::size_t size, bool bigEndianWords, std::uint32_t sums[2])
{
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        const std::uint32_t x0 = bigEndianWords ? bigEndian(data + i) : littleEndian(data + i);
        const std::uint32_t x1 = bigEndianWords ? bigEndian(data + i + 4) : littleEndian(data + i + 4);
        // The second sum uses the first one just updated, so the order matters: from 0 and 0, the
        // words 1 and 2 give 1 and then 3. Overflow wraps, as the checksum expects.
        sums[0] += x0 + sums[1];
        sums[1] += x1 + sums[0];
    }
}

} // namespace

// Frames count from 1, so n must not be 0. With pages of 4096 bytes, frame 1 starts at 32 and
// frame 2 at 32 + 4120 = 4152. The product is taken in 64 bits, as a log can pass 4 GB.
std::int64_t frameAt(std::uint32_t n, std::uint32_t pageSize)
{
    return kLogHeaderBytes + std::int64_t(n - 1) * (pageSize + kFrameHeaderBytes);
}

std::int64_t IndexHeader::committedEnd() const
{
    // The last frame ends where the next would start; 0 stands for a log without commits.
    return lastFrame == 0 ? 0 : frameAt(lastFrame + 1, pageSize);
}

std::optional<IndexHeader> readIndex(const void* firstRegion)
{
    const auto* words = static_cast<const std::uint32_t*>(firstRegion);
    if (!words)
        return std::nullopt;
    std::uint32_t first[kHeaderBytes / 4];
    std::uint32_t second[kHeaderBytes / 4];
    copyHeader(words, first);
    copyHeader(words + kHeaderBytes / 4, second);
    // SQLite writes the copies one after the other, so a difference means a write is under way,
    // and a mix of old and new must not get out.
    if (std::memcmp(first, second, kHeaderBytes) != 0 || first[0] != kIndexVersion)
        return std::nullopt;
    IndexHeader h;
    const auto* bytes = reinterpret_cast<const unsigned char*>(first);
    h.change = first[2];
    h.lastFrame = first[4];
    std::uint16_t size = 0;
    std::memcpy(&size, bytes + 14, 2);
    // 65536 doesn't fit in 16 bits, so the index stores it as 1.
    h.pageSize = size == 1 ? 65536u : size;
    h.frameChecksum[0] = first[6];
    h.frameChecksum[1] = first[7];
    // Copied as raw bytes, so that memcmp can hold them against the salts in the log.
    std::memcpy(h.salts, bytes + 32, 8);
    // This word lies outside the compared copies and may be newer than the rest of h.
    h.backfilled = __atomic_load_n(&words[kBackfillWord], __ATOMIC_ACQUIRE);
    return h;
}

bool inFile(const void* firstRegion)
{
    const std::optional<IndexHeader> h = readIndex(firstRegion);
    // An index with no frames counts as in the file (0 equals 0); one that can't be read does not.
    return h && h->backfilled == h->lastFrame;
}

Bytes logAgrees(const void* firstRegion, int logFd)
{
    const std::optional<IndexHeader> before = readIndex(firstRegion);
    if (!before)
        return Bytes::Unsure;
    if (before->lastFrame == 0)
        return Bytes::Agree; // nothing committed into this log yet: its header is written with the first frame
    if (logFd < 0)
        return Bytes::Unsure;
    unsigned char header[kLogHeaderBytes];
    unsigned char frame[kFrameHeaderBytes];
    // Two short reads do: the salts tell whether the log is of the index's round, and the last
    // frame's checksum builds on all frames before it. Page contents are not summed again here.
    const bool read = readFully(logFd, header, kLogHeaderBytes, 0)
        && readFully(logFd, frame, kFrameHeaderBytes, off_t(frameAt(before->lastFrame, before->pageSize)));
    const FrameHeader last = FrameHeader::parse(frame);
    const bool agree = read && std::memcmp(header + 16, before->salts, 8) == 0
        && std::memcmp(last.salts, before->salts, 8) == 0 && last.checksum[0] == before->frameChecksum[0]
        && last.checksum[1] == before->frameChecksum[1];
    if (agree)
        return Bytes::Agree;
    // A commit meanwhile (the log started over from its beginning, say) is no finding.
    const std::optional<IndexHeader> after = readIndex(firstRegion);
    if (!after || after->change != before->change || after->lastFrame != before->lastFrame)
        return Bytes::Unsure;
    // The index stood still meanwhile, so the difference lies in the log; a failed read counts as
    // one too.
    return Bytes::Disagree;
}

std::optional<LogHeader> LogHeader::parse(const unsigned char* bytes)
{
    if ((bigEndian(bytes) & ~1u) != kMagic)
        return std::nullopt;
    LogHeader h;
    h.bigEndianSums = bigEndian(bytes) & 1u;
    std::uint32_t sums[2] = {0, 0};
    // The sum covers the first 24 bytes; the two stored sums follow at 24 and 28.
    sumWords(bytes, 24, h.bigEndianSums, sums);
    h.pageSize = bigEndian(bytes + 8);
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0.
    if (sums[0] != bigEndian(bytes + 24) || sums[1] != bigEndian(bytes + 28) || h.pageSize < 512 || h.pageSize > 65536
        || (h.pageSize & (h.pageSize - 1)) != 0)
        return std::nullopt;
    std::memcpy(h.salts, bytes + 16, 8);
    h.checksum[0] = sums[0];
    h.checksum[1] = sums[1];
    return h;
}

FrameHeader FrameHeader::parse(const unsigned char* bytes)
{
    FrameHeader f;
    f.page = bigEndian(bytes);
    f.sizeAfterCommit = bigEndian(bytes + 4);
    std::memcpy(f.salts, bytes + 8, 8);
    f.checksum[0] = bigEndian(bytes + 16);
    f.checksum[1] = bigEndian(bytes + 20);
    return f;
}

// False only when salts and checksum are all zero; the page number and size are not looked at.
bool FrameHeader::salted() const
{
    static const unsigned char none[8] = {};
    return std::memcmp(salts, none, 8) != 0 || checksum[0] != 0 || checksum[1] != 0;
}

bool isFrameHeader(std::int64_t offset, int amount, std::uint32_t pageSize)
{
    // With pages of 4096 bytes, the offsets 32, 4152 and 8272 pass. The page size is tested first,
    // so an unknown one (0) matches nothing.
    return pageSize > 0 && amount == kFrameHeaderBytes && offset >= kLogHeaderBytes
        && (offset - kLogHeaderBytes) % (pageSize + kFrameHeaderBytes) == 0;
}

// The first frame's checksum continues from the log header's own, so the chain starts there.
Chain::Chain(const LogHeader& header)
    : m_pageSize(header.pageSize)
    , m_bigEndian(header.bigEndianSums)
{
    std::memcpy(m_salts, header.salts, 8);
    m_sums[0] = header.checksum[0];
    m_sums[1] = header.checksum[1];
}

// Resumes after a frame already known: the next one given to takes must be the one that follows
// it.
Chain::Chain(const LogHeader& header, const FrameHeader& frame)
    : Chain(header)
{
    m_sums[0] = frame.checksum[0];
    m_sums[1] = frame.checksum[1];
}

// frame must hold the frame header and a whole page behind it. The sums move on only when the
// frame fits, so a refused one leaves the chain where it was.
bool Chain::takes(const unsigned char* frame)
{
    // The salts change when the log starts over, so frames left from an earlier round stop here.
    if (std::memcmp(frame + 8, m_salts, 8) != 0)
        return false;
    std::uint32_t sums[2] = {m_sums[0], m_sums[1]};
    // Of the frame header only the page number and the commit size are summed, then the page.
    sumWords(frame, 8, m_bigEndian, sums);
    sumWords(frame + kFrameHeaderBytes, m_pageSize, m_bigEndian, sums);
    if (sums[0] != bigEndian(frame + 16) || sums[1] != bigEndian(frame + 20))
        return false;
    m_sums[0] = sums[0];
    m_sums[1] = sums[1];
    return true;
}

// Salts, end and checksum must all match, so a log of the same length from another round doesn't
// pass.
bool Recovered::reaches(const IndexHeader& index) const
{
    return header && std::memcmp(header->salts, index.salts, 8) == 0 && committedEnd == index.committedEnd()
        && lastChecksum[0] == index.frameChecksum[0] && lastChecksum[1] == index.frameChecksum[1];
}

Recovered recover(int fd)
{
    Recovered r;
    unsigned char head[kLogHeaderBytes];
    if (!readFully(fd, head, kLogHeaderBytes, 0))
        return r;
    r.header = LogHeader::parse(head);
    if (!r.header)
        return r;
    Chain chain(*r.header);
    std::vector<unsigned char> frame(kFrameHeaderBytes + r.header->pageSize);
    std::vector<Frame> uncommitted;
    for (std::int64_t at = kLogHeaderBytes;; at += std::int64_t(frame.size())) {
        // The first frame that is cut short or breaks the chain ends the walk; nothing behind it
        // is looked at.
        if (!readFully(fd, frame.data(), frame.size(), off_t(at)) || !chain.takes(frame.data()))
            break;
        const FrameHeader taken = FrameHeader::parse(frame.data());
        uncommitted.push_back({taken.page, at + kFrameHeaderBytes});
        // A non-zero size marks a commit's last frame. Of three frames of 4096-byte pages with
        // only the second marked, two are kept, committedEnd is 32 + 2 * 4120 = 8272, and the
        // third is dropped with uncommitted.
        if (taken.sizeAfterCommit != 0) {
            r.frames.insert(r.frames.end(), uncommitted.begin(), uncommitted.end());
            uncommitted.clear();
            r.committedEnd = at + std::int64_t(frame.size());
            ++r.commits;
            r.lastChecksum[0] = taken.checksum[0];
            r.lastChecksum[1] = taken.checksum[1];
        }
    }
    return r;
}

} // namespace Wal
