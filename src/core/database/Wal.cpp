#include "core/database/Wal.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Wal {
namespace {

// The wal-index (wal.c): two copies of a 48-byte header, then the
// checkpoint's record, nBackfill first.
constexpr std::uint32_t kIndexVersion = 3007000;
constexpr int kHeaderBytes = 48;
constexpr int kBackfillWord = 24;
// The log: a 32-byte header (salts at byte 16), then frames of a 24-byte
// header (salts at 8, checksums at 16, big-endian) and a page each.
constexpr std::uint32_t kLogHeaderBytes = 32;
constexpr std::uint32_t kFrameHeaderBytes = 24;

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

bool readAt(int fd, unsigned char* into, std::uint32_t bytes, off_t at)
{
    return ::pread(fd, into, bytes, at) == ssize_t(bytes);
}

// SQLite's running checksum of the log (walChecksumBytes), over words of the
// byte order the header's magic number names.
void checksum(const unsigned char* data, std::size_t size, bool bigEndianWords, std::uint32_t sums[2])
{
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        std::uint32_t x0 = 0;
        std::uint32_t x1 = 0;
        if (bigEndianWords) {
            x0 = bigEndian(data + i);
            x1 = bigEndian(data + i + 4);
        } else {
            x0 = littleEndian(data + i);
            x1 = littleEndian(data + i + 4);
        }
        sums[0] += x0 + sums[1];
        sums[1] += x1 + sums[0];
    }
}

} // namespace

std::optional<IndexHeader> readIndex(const void* firstRegion)
{
    const auto* words = static_cast<const std::uint32_t*>(firstRegion);
    if (!words)
        return std::nullopt;
    std::uint32_t first[kHeaderBytes / 4];
    std::uint32_t second[kHeaderBytes / 4];
    copyHeader(words, first);
    copyHeader(words + kHeaderBytes / 4, second);
    if (std::memcmp(first, second, kHeaderBytes) != 0 || first[0] != kIndexVersion)
        return std::nullopt;
    IndexHeader h;
    const auto* bytes = reinterpret_cast<const unsigned char*>(first);
    h.change = first[2];
    h.lastFrame = first[4];
    std::uint16_t size = 0;
    std::memcpy(&size, bytes + 14, 2);
    h.pageSize = size == 1 ? 65536u : size;
    h.frameChecksum[0] = first[6];
    h.frameChecksum[1] = first[7];
    std::memcpy(h.salts, bytes + 32, 8);
    h.backfilled = __atomic_load_n(&words[kBackfillWord], __ATOMIC_ACQUIRE);
    return h;
}

bool inFile(const void* firstRegion)
{
    const std::optional<IndexHeader> h = readIndex(firstRegion);
    return h && h->backfilled == h->lastFrame;
}

Bytes logAgrees(const void* firstRegion, const std::string& logPath)
{
    const int fd = ::open(logPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return readIndex(firstRegion) && readIndex(firstRegion)->lastFrame == 0 ? Bytes::Agree : Bytes::Unsure;
    const Bytes found = logAgrees(firstRegion, fd);
    ::close(fd);
    return found;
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
    const off_t lastFrameAt = off_t(kLogHeaderBytes) + off_t(before->lastFrame - 1) * (before->pageSize + kFrameHeaderBytes);
    const bool read = readAt(logFd, header, kLogHeaderBytes, 0) && readAt(logFd, frame, kFrameHeaderBytes, lastFrameAt);
    const bool agree = read && std::memcmp(header + 16, before->salts, 8) == 0
        && std::memcmp(frame + 8, before->salts, 8) == 0 && bigEndian(frame + 16) == before->frameChecksum[0]
        && bigEndian(frame + 20) == before->frameChecksum[1];
    if (agree)
        return Bytes::Agree;
    // A commit meanwhile (the log started over from its beginning, say) is no finding.
    const std::optional<IndexHeader> after = readIndex(firstRegion);
    if (!after || after->change != before->change || after->lastFrame != before->lastFrame)
        return Bytes::Unsure;
    return Bytes::Disagree;
}

std::uint32_t LogHeader::firstSalt() const
{
    return bigEndian(salts);
}

Recovered recover(int fd)
{
    Recovered r;
    unsigned char head[kLogHeaderBytes];
    if (!readAt(fd, head, kLogHeaderBytes, 0) || (bigEndian(head) & ~1u) != 0x377f0682u)
        return r;
    const bool bigEndianWords = bigEndian(head) & 1u;
    std::uint32_t sums[2] = {0, 0};
    checksum(head, 24, bigEndianWords, sums);
    const std::uint32_t pageSize = bigEndian(head + 8);
    if (sums[0] != bigEndian(head + 24) || sums[1] != bigEndian(head + 28) || pageSize < 512 || pageSize > 65536
        || (pageSize & (pageSize - 1)) != 0)
        return r;
    LogHeader header;
    header.pageSize = pageSize;
    std::memcpy(header.salts, head + 16, 8);
    r.header = header;
    std::vector<unsigned char> frame(kFrameHeaderBytes + pageSize);
    std::vector<Frame> uncommitted;
    for (std::int64_t at = kLogHeaderBytes;; at += std::int64_t(frame.size())) {
        if (!readAt(fd, frame.data(), std::uint32_t(frame.size()), off_t(at)) || std::memcmp(frame.data() + 8, head + 16, 8) != 0)
            break;
        checksum(frame.data(), 8, bigEndianWords, sums);
        checksum(frame.data() + kFrameHeaderBytes, pageSize, bigEndianWords, sums);
        if (sums[0] != bigEndian(frame.data() + 16) || sums[1] != bigEndian(frame.data() + 20))
            break;
        uncommitted.push_back({bigEndian(frame.data()), at + kFrameHeaderBytes});
        if (bigEndian(frame.data() + 4) != 0) { // a commit's last frame: the file's size after it
            r.frames.insert(r.frames.end(), uncommitted.begin(), uncommitted.end());
            uncommitted.clear();
            r.committedEnd = at + std::int64_t(frame.size());
        }
    }
    return r;
}

} // namespace Wal
