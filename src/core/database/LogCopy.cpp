#include "core/database/LogCopy.h"

#include "core/AppPaths.h"
#include "core/database/DatabaseCheck.h"
#include "core/database/SideFiles.h"
#include "core/database/Wal.h"
#include "core/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace LogCopy {
namespace {

constexpr int kLogHeaderBytes = 32;
constexpr int kFrameHeaderBytes = 24;
constexpr long long kPiece = 1 << 20;
// Writes held back beyond this (a long transaction's spilled pages) go out at once.
constexpr std::size_t kPendingAtMost = 1 << 20;

// The copy being written. Made once and never destroyed: a connection
// closed during the process's exit still writes.
struct Copy {
    std::mutex lock;
    std::string logName; // the followed log, as SQLite names it
    QString path;
    int fd = -1;
    long long end = 0; // the copy holds the log's bytes before this offset
    bool hasHeader = false;
    unsigned char salts[8] = {};
    std::uint32_t pageSize = 0;
    bool toldOtherWriter = false;
    // Writes held back until the log's next sync (a commit's), one run of
    // bytes from pendingAt: a commit's frames cost the copy one write.
    std::vector<char> pending;
    long long pendingAt = 0;
};

// What a start judged last: the file, its log and its copy as they were (an
// ask again before anything changed them, the open's after the start's,
// reads nothing again). Forgotten once a file is followed or let go.
std::mutex g_judgedLock;
std::string g_judged;

// The file, its log and the copy by identity, size and time of change.
std::string stateOf(const FileId& file, const QString& log, const QString& copyPath)
{
    std::string state = std::to_string(file.device) + ':' + std::to_string(file.inode);
    for (const QString& path : {log, copyPath}) {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) == 0)
            state += ' ' + std::to_string(st.st_ino) + ':' + std::to_string(st.st_size) + ':'
                + std::to_string(st.st_mtim.tv_sec) + '.' + std::to_string(st.st_mtim.tv_nsec);
        else
            state += " -";
    }
    return state;
}

bool judgedAlready(const std::string& state)
{
    const std::lock_guard<std::mutex> held(g_judgedLock);
    return g_judged == state;
}

void judged(const std::string& state)
{
    const std::lock_guard<std::mutex> held(g_judgedLock);
    g_judged = state;
}

Copy& copy()
{
    static Copy* const one = new Copy();
    return *one;
}

QString folder()
{
    return AppPaths::dataDir() + QStringLiteral("/log-copies");
}

// The database the copy at path was kept for.
QString ofPath(const QString& path)
{
    return path + QStringLiteral(".of");
}

std::string local(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

int writeAll(int fd, const void* data, long long amount, long long offset)
{
    const auto* bytes = static_cast<const char*>(data);
    while (amount > 0) {
        const ssize_t n = ::pwrite(fd, bytes, size_t(amount), off_t(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes += n;
        amount -= n;
        offset += n;
    }
    return 0;
}

// What was held back, written.
int flush(Copy& c)
{
    if (c.pending.empty())
        return 0;
    const int error = writeAll(c.fd, c.pending.data(), (long long)c.pending.size(), c.pendingAt);
    c.pending.clear();
    return error;
}

// A write into the copy: held back with the writes before it where it
// continues them or falls within them, written out otherwise.
int hold(Copy& c, const void* data, int amount, long long offset)
{
    const auto* bytes = static_cast<const char*>(data);
    const long long pendingEnd = c.pendingAt + (long long)c.pending.size();
    if (!c.pending.empty() && offset >= c.pendingAt && offset + amount <= pendingEnd) {
        std::memcpy(c.pending.data() + (offset - c.pendingAt), bytes, size_t(amount));
        return 0;
    }
    if (c.pending.empty() || offset != pendingEnd) {
        if (const int error = flush(c))
            return error;
        c.pendingAt = offset;
    }
    c.pending.insert(c.pending.end(), bytes, bytes + amount);
    return c.pending.size() > kPendingAtMost ? flush(c) : 0;
}

// The log's header in data (at offset 0): its salts and page size.
void noteHeader(Copy& c, const unsigned char* header)
{
    std::memcpy(c.salts, header + 16, 8);
    c.pageSize = (std::uint32_t(header[8]) << 24) | (std::uint32_t(header[9]) << 16) | (std::uint32_t(header[10]) << 8)
        | header[11];
    c.hasHeader = true;
}

// The log's bytes [from, to) read into the copy (what another program wrote).
int copyFromLog(Copy& c, const LogReader& log, long long from, long long to)
{
    if (!log.read)
        return EIO;
    if (const int error = flush(c))
        return error;
    std::vector<unsigned char> piece;
    for (long long at = from; at < to; at += kPiece) {
        const int amount = int(std::min(kPiece, to - at));
        piece.resize(size_t(amount));
        if (!log.read(log.file, piece.data(), amount, at))
            return EIO;
        if (const int error = writeAll(c.fd, piece.data(), amount, at))
            return error;
        if (at == 0 && amount >= kLogHeaderBytes)
            noteHeader(c, piece.data());
    }
    c.end = std::max(c.end, to);
    return 0;
}

bool isFrameHeader(const Copy& c, int amount, long long offset)
{
    return c.pageSize > 0 && amount == kFrameHeaderBytes && offset >= kLogHeaderBytes
        && (offset - kLogHeaderBytes) % (c.pageSize + kFrameHeaderBytes) == 0;
}

// A frame header written with no salts nor checksum: SQLite writes them so in
// a transaction that rewrote one of its frames, and salts them at its commit.
bool unsalted(const unsigned char* frameHeader)
{
    static const unsigned char none[16] = {};
    return std::memcmp(frameHeader + 8, none, sizeof none) == 0;
}

// Copies a file's bytes by descriptor: [0, size of from).
bool copyWhole(int from, int to, long long* copied)
{
    std::vector<char> piece(static_cast<size_t>(kPiece));
    long long at = 0;
    for (;;) {
        const ssize_t n = ::pread(from, piece.data(), piece.size(), off_t(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (writeAll(to, piece.data(), n, at) != 0)
            return false;
        at += n;
    }
    *copied = at;
    return true;
}

void closeCopy(Copy& c)
{
    (void)flush(c);
    if (c.fd >= 0)
        ::close(c.fd);
    c.fd = -1;
    c.logName.clear();
    c.end = 0;
    c.hasHeader = false;
    c.pageSize = 0;
    c.toldOtherWriter = false;
}

class Descriptor {
public:
    explicit Descriptor(const QString& path, int flags = O_RDONLY)
        : m_fd(::open(local(path).c_str(), flags | O_CLOEXEC, 0600))
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Whether the two files hold the same bytes before `end`.
bool sameBytes(int a, int b, long long end)
{
    std::vector<char> pa(static_cast<size_t>(kPiece));
    std::vector<char> pb(static_cast<size_t>(kPiece));
    for (long long at = 0; at < end; at += kPiece) {
        const size_t amount = size_t(std::min(kPiece, end - at));
        if (::pread(a, pa.data(), amount, off_t(at)) != ssize_t(amount)
            || ::pread(b, pb.data(), amount, off_t(at)) != ssize_t(amount) || std::memcmp(pa.data(), pb.data(), amount) != 0)
            return false;
    }
    return true;
}

bool sameDatabase(const QString& recorded, const QString& databasePath)
{
    const QString a = QFileInfo(recorded).canonicalFilePath();
    const QString b = QFileInfo(databasePath).canonicalFilePath();
    return a.isEmpty() || b.isEmpty() ? QFileInfo(recorded).absoluteFilePath() == QFileInfo(databasePath).absoluteFilePath()
                                      : a == b;
}

// The log at the name holds what the copy holds (the same commits, byte for
// byte), or was started anew since by another program (a later header whose
// commits the copy never saw: the copy's are in the file by then).
bool logHoldsTheCopy(int logFd, int copyFd, const Wal::Recovered& copied)
{
    if (logFd < 0)
        return false;
    if (sameBytes(logFd, copyFd, copied.committedEnd))
        return true;
    const Wal::Recovered log = Wal::recover(logFd);
    return log.header && log.committedEnd > 0
        && std::int32_t(log.header->firstSalt() - copied.header->firstSalt()) > 0;
}

// The copy at the log's name, byte for byte, through a file beside it that
// is renamed into place only once whole and synced; nothing is written over.
QString putInPlace(int copyFd, const QString& log)
{
    const QString part = log + QStringLiteral(".from-copy");
    QFile::remove(part);
    {
        const Descriptor to(part, O_WRONLY | O_CREAT | O_EXCL);
        long long copied = 0;
        if (to.fd() < 0 || !copyWhole(copyFd, to.fd(), &copied) || ::fsync(to.fd()) != 0) {
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            QFile::remove(part);
            return why;
        }
    }
    if (::renameat2(AT_FDCWD, local(part).c_str(), AT_FDCWD, local(log).c_str(), RENAME_NOREPLACE) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(part);
        return why;
    }
    const Descriptor dir(QFileInfo(log).absolutePath(), O_RDONLY | O_DIRECTORY);
    if (dir.fd() >= 0)
        (void)::fsync(dir.fd());
    return {};
}

// The copy at path put back at the log's name where the log there lacks
// what it holds.
AtStart judge(const QString& databasePath, const QString& path, const QString& log)
{
    AtStart r;
    QFile of(ofPath(path));
    if (!QFileInfo::exists(path) || !of.open(QIODevice::ReadOnly))
        return r;
    if (!sameDatabase(QFile::decodeName(of.readAll()), databasePath)) {
        dlog(QStringLiteral("⚠️ A copy of a log was kept for another file of the same number: left as it is: ") + path);
        return r;
    }
    const Descriptor copyFd(path);
    if (copyFd.fd() < 0)
        return r;
    const Wal::Recovered copied = Wal::recover(copyFd.fd());
    if (copied.committedEnd == 0)
        return r; // nothing committed that the file may lack
    {
        const Descriptor logFd(log);
        if (logHoldsTheCopy(logFd.fd(), copyFd.fd(), copied))
            return r;
    }
    // The file went through the copy's last commit: it holds the copy
    // already, and maybe more (another program may have folded the log in
    // and gone on writing since): played in again, the copy would take
    // those pages back.
    if (DatabaseCheck::commitsInFile(databasePath, copyFd.fd())) {
        dlog(QStringLiteral("The copy of the database's log is in the file already: left as it is: ") + path);
        return r;
    }
    if (QFileInfo(log).size() > 0) {
        r.keptAside = SideFiles::moveAside(log, QStringLiteral(".other-"));
        if (r.keptAside.isEmpty()) {
            r.failure = QStringLiteral("what was at the log's name could not be moved aside");
            return r;
        }
        dlog(QStringLiteral("⚠️ The database's log lacked what its copy holds: it is kept as ") + r.keptAside);
    } else {
        QFile::remove(log);
    }
    r.failure = putInPlace(copyFd.fd(), log);
    r.putBack = r.failure.isEmpty();
    if (r.putBack)
        dlog(QStringLiteral("🔧 The copy of the database's log was put back at ") + log);
    return r;
}

} // namespace

QString pathOf(const FileId& file)
{
    return folder() + QStringLiteral("/%1-%2.wal").arg(qulonglong(file.device)).arg(qulonglong(file.inode));
}

bool follow(const FollowedFile::Record& followed)
{
    judged({});
    Copy& c = copy();
    const std::lock_guard<std::mutex> held(c.lock);
    closeCopy(c);
    c.path = pathOf(followed.file);
    if (!QDir().mkpath(folder())) {
        dlog(QStringLiteral("⚠️ No folder for the copy of the database's log: ") + folder());
        return false;
    }
    QFile of(ofPath(c.path));
    if (!of.open(QIODevice::WriteOnly | QIODevice::Truncate) || of.write(QFile::encodeName(followed.path)) < 0) {
        dlog(QStringLiteral("⚠️ The copy of the database's log can't be written: ") + of.fileName() + QStringLiteral(": ")
             + of.errorString());
        return false;
    }
    of.close();
    c.fd = ::open(local(c.path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (c.fd < 0 || ::ftruncate(c.fd, 0) != 0) {
        dlog(QStringLiteral("⚠️ The copy of the database's log can't be written: ") + c.path + QStringLiteral(": ")
             + QString::fromLocal8Bit(std::strerror(errno)));
        closeCopy(c);
        return false;
    }
    // What the log holds already (a start after a run that did not end
    // cleanly, an earlier commit of this process) comes first.
    const int log = ::open(followed.localLog.c_str(), O_RDONLY | O_CLOEXEC);
    if (log >= 0) {
        long long copied = 0;
        const bool whole = copyWhole(log, c.fd, &copied);
        ::close(log);
        unsigned char header[kLogHeaderBytes];
        if (!whole) {
            dlog(QStringLiteral("⚠️ The database's log could not be copied: ") + c.path);
            closeCopy(c);
            return false;
        }
        c.end = copied;
        if (copied >= kLogHeaderBytes && ::pread(c.fd, header, kLogHeaderBytes, 0) == kLogHeaderBytes)
            noteHeader(c, header);
    }
    c.logName = followed.localLog;
    return true;
}

void release(bool logInFile)
{
    judged({});
    Copy& c = copy();
    const std::lock_guard<std::mutex> held(c.lock);
    if (c.fd < 0)
        return;
    (void)flush(c);
    struct stat st {};
    const bool empty = ::fstat(c.fd, &st) == 0 && st.st_size == 0;
    const QString path = c.path;
    closeCopy(c);
    if (logInFile || empty) {
        QFile::remove(path);
        QFile::remove(ofPath(path));
    } else {
        dlog(QStringLiteral("⚠️ The copy of the database's log stays for the next start: ") + path);
    }
}

int wrote(const char* logName, const void* data, int amount, long long offset, const LogReader& log)
{
    Copy& c = copy();
    const std::lock_guard<std::mutex> held(c.lock);
    if (c.fd < 0 || c.logName != logName)
        return 0;
    const auto* bytes = static_cast<const unsigned char*>(data);
    int error = 0;
    const bool startedOver = isFrameHeader(c, amount, offset) && !unsalted(bytes) && std::memcmp(bytes + 8, c.salts, 8) != 0;
    if (offset == 0 && amount >= kLogHeaderBytes) {
        noteHeader(c, bytes); // the log starts over
    } else if (offset > c.end || startedOver) {
        // Bytes the copy never saw: another program wrote into the log (or
        // started it over) since the application last did.
        if (!c.toldOtherWriter)
            dlog(QStringLiteral("⚠️ Another program wrote into the database's log: its writes are copied from the log now"));
        c.toldOtherWriter = true;
        error = copyFromLog(c, log, startedOver || !c.hasHeader ? 0 : c.end, offset);
    }
    if (error == 0)
        error = hold(c, data, amount, offset);
    if (error == 0)
        c.end = std::max(c.end, offset + amount);
    else
        dlog(QStringLiteral("❌ The copy of the database's log could not be written: ") + c.path + QStringLiteral(": ")
             + QString::fromLocal8Bit(std::strerror(error)));
    return error;
}

int synced(const char* logName)
{
    Copy& c = copy();
    const std::lock_guard<std::mutex> held(c.lock);
    if (c.fd < 0 || c.logName != logName)
        return 0;
    const int error = flush(c);
    if (error != 0)
        dlog(QStringLiteral("❌ The copy of the database's log could not be written: ") + c.path + QStringLiteral(": ")
             + QString::fromLocal8Bit(std::strerror(error)));
    return error;
}

int truncated(const char* logName, long long size)
{
    Copy& c = copy();
    const std::lock_guard<std::mutex> held(c.lock);
    if (c.fd < 0 || c.logName != logName)
        return 0;
    if (const int error = flush(c))
        return error;
    if (::ftruncate(c.fd, off_t(size)) != 0)
        return errno;
    c.end = std::min(c.end, size);
    if (size < kLogHeaderBytes)
        c.hasHeader = false;
    return 0;
}

void deleted(const char* logName)
{
    Copy& c = copy();
    const std::lock_guard<std::mutex> held(c.lock);
    if (c.fd < 0 || c.logName != logName)
        return;
    // SQLite removes a log only once every frame of it is in the file.
    c.pending.clear();
    (void)::ftruncate(c.fd, 0);
    c.end = 0;
    c.hasHeader = false;
}

bool holdsTheLastCommit(const void* index)
{
    Copy& c = copy();
    const std::lock_guard<std::mutex> held(c.lock);
    return c.fd >= 0 && flush(c) == 0 && Wal::logAgrees(index, c.fd) == Wal::Bytes::Agree;
}

void drop(const QString& databasePath)
{
    const std::optional<FileId> file = FileId::of(databasePath);
    if (!file)
        return;
    const QString path = pathOf(*file);
    QFile::remove(path);
    QFile::remove(ofPath(path));
}

AtStart atStart(const QString& databasePath)
{
    const QString log = SideFiles::logOf(databasePath);
    QFile::remove(log + QStringLiteral(".from-copy")); // a put-back cut short
    const std::optional<FileId> file = FileId::of(databasePath);
    if (!file)
        return {};
    const QString path = pathOf(*file);
    if (judgedAlready(stateOf(*file, log, path)))
        return {};
    AtStart r = judge(databasePath, path, log);
    if (r.failure.isEmpty())
        judged(stateOf(*file, log, path));
    return r;
}

} // namespace LogCopy
