#include "core/database/LogMirror.h"

#include "core/AppPaths.h"
#include "core/database/Descriptor.h"
#include "core/database/FileMark.h"
#include "core/database/Wal.h"
#include "core/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace LogMirror {
namespace {

constexpr long long kPiece = 1 << 20;
// Writes since the log's last sync are held back (a commit's frames cost the
// mirror one write), up to this much (a long transaction's spilled pages).
constexpr std::size_t kPendingAtMost = 1 << 20;
// While the window is idle: another program's commits read in a piece at a
// time, and a mirror that is off tried again a while later.
constexpr int kTickMs = 250;
constexpr long long kTickBudget = 8 << 20;
constexpr qint64 kRetryMs = 5000;
constexpr long long kWhole = std::numeric_limits<long long>::max();

struct Mirror {
    std::mutex lock;
    // What is followed: the file, its log and its index.
    std::optional<FollowedFile::Record> followed;
    int fileFd = -1;
    const void* index = nullptr;
    // The mirror and the mark of its file.
    QString path;
    Descriptor fd;
    Descriptor markFd;
    std::optional<FileId> fdId; // what fd and markFd are, to tell their names still hold them
    std::optional<FileId> markId;
    std::optional<FileMark::Mark> mark;
    bool fileWriting = false; // a write of the file began since its last sync
    // What the mirror holds of the log's generation: [0, known), the header
    // and frames as the log holds them, the running checksum at known.
    std::optional<Wal::LogHeader> header;
    long long known = 0;
    std::optional<Wal::Chain> chain;
    // The index's change when the mirror last held all of it, and when a
    // write last tried to bring it there.
    std::optional<std::uint32_t> caughtUpAt;
    std::optional<std::uint32_t> triedAt;
    // The last salted frame header the application wrote: where, and its checksum.
    long long lastOwnFrameAt = -1;
    std::uint32_t lastOwnChecksum[2] = {0, 0};
    // The log's writes since its last sync, one run of bytes from pendingAt.
    std::vector<char> pending;
    long long pendingAt = 0;
    std::optional<Off> off;
    qint64 offAtMs = 0;
    bool toldOtherWriter = false;
};

// Made once and never destroyed: a connection closed during the process's
// exit still writes.
Mirror& mirror()
{
    static Mirror* const one = new Mirror();
    return *one;
}

std::atomic<void (*)()> g_onChange{nullptr};
std::atomic<int (*)(int, const void*, long long, long long)> g_writeForTests{nullptr};
QPointer<QTimer> g_ticker;

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QString systemWords(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

int writeAll(int fd, const void* data, long long amount, long long offset)
{
    if (auto* write = g_writeForTests.load())
        return write(fd, data, amount, offset);
    return writeFully(fd, data, amount, offset);
}

void tellChange()
{
    if (auto* call = g_onChange.load())
        call();
}

// Forgets what the mirror was known to hold: the next catch-up reads the
// log's generation from its header.
void forgetGeneration(Mirror& m)
{
    m.header.reset();
    m.known = 0;
    m.chain.reset();
    m.caughtUpAt.reset();
    m.triedAt.reset();
    m.lastOwnFrameAt = -1;
}

bool stillAt(const QString& path, const std::optional<FileId>& id)
{
    return id && FileId::of(path) == id;
}

// The mirror's and its mark's names hold them still.
bool namesHold(const Mirror& m)
{
    return stillAt(m.path, m.fdId) && stillAt(markOf(m.path), m.markId);
}

// The mirror and its mark leave their names, where the names are still theirs.
void removeNames(Mirror& m)
{
    if (stillAt(m.path, m.fdId))
        QFile::remove(m.path);
    if (stillAt(markOf(m.path), m.markId))
        QFile::remove(markOf(m.path));
}

void closeFiles(Mirror& m)
{
    m.pending.clear();
    m.fd.close();
    m.markFd.close();
    m.fdId.reset();
    m.markId.reset();
    forgetGeneration(m);
}

// The mirror can't be written: it is emptied and goes (never a copy that
// lacks what it seems to hold), and commits go on without it.
void turnOff(Mirror& m, int error)
{
    if (m.off)
        return;
    dlog(QStringLiteral("⚠️ The database log's mirror is off: ") + m.path + QStringLiteral(": ") + systemWords(error));
    if (m.fd.isOpen())
        (void)::ftruncate(m.fd.fd(), 0);
    removeNames(m);
    closeFiles(m);
    m.off = Off{systemWords(error), folder()};
    m.offAtMs = steadyMs();
    tellChange();
}

int writeMark(Mirror& m)
{
    if (!m.mark)
        return EINVAL;
    const QByteArray bytes = FileMark::encode(*m.mark);
    if (const int error = writeAll(m.markFd.fd(), bytes.constData(), bytes.size(), 0))
        return error;
    return ::ftruncate(m.markFd.fd(), bytes.size()) == 0 ? 0 : errno;
}

// The mirror and its mark at their names: the mirror as it is (the start left
// one only where the log holds it), the mark taken now. 0, or the error number.
int openFiles(Mirror& m)
{
    (void)QDir().mkpath(folder());
    m.path = pathOf(m.followed->file);
    m.fd = Descriptor(m.path, O_RDWR | O_CREAT);
    if (!m.fd.isOpen())
        return m.fd.error();
    m.markFd = Descriptor(markOf(m.path), O_RDWR | O_CREAT);
    if (!m.markFd.isOpen())
        return m.markFd.error();
    m.fdId = FileId::ofDescriptor(m.fd.fd());
    m.markId = FileId::ofDescriptor(m.markFd.fd());
    m.mark = FileMark::ofDescriptor(m.fileFd, m.followed->path);
    if (m.mark)
        m.mark->writing = m.fileWriting;
    return writeMark(m);
}

int flush(Mirror& m)
{
    if (m.pending.empty())
        return 0;
    const int error = writeAll(m.fd.fd(), m.pending.data(), (long long)m.pending.size(), m.pendingAt);
    m.pending.clear();
    return error;
}

// A write into the mirror: held back with the writes before it where it
// continues them or falls within them, written out otherwise.
int hold(Mirror& m, const void* data, int amount, long long offset)
{
    const auto* bytes = static_cast<const char*>(data);
    const long long pendingEnd = m.pendingAt + (long long)m.pending.size();
    if (!m.pending.empty() && offset >= m.pendingAt && offset + amount <= pendingEnd) {
        std::memcpy(m.pending.data() + (offset - m.pendingAt), bytes, size_t(amount));
        return 0;
    }
    if (m.pending.empty() || offset != pendingEnd) {
        if (const int error = flush(m))
            return error;
        m.pendingAt = offset;
    }
    m.pending.insert(m.pending.end(), bytes, bytes + amount);
    return m.pending.size() > kPendingAtMost ? flush(m) : 0;
}

bool active(const Mirror& m)
{
    return m.followed && m.fd.isOpen() && !m.off;
}

bool activeFor(const Mirror& m, const char* logName)
{
    return active(m) && m.followed->localLog == logName;
}

// The application's own commits: the mirror's frame where the index's last
// commit ends is that commit's, and the mirror held the generation up to
// where the application's writes began.
bool ownFramesReach(Mirror& m, const Wal::IndexHeader& h)
{
    if (!m.header || std::memcmp(m.header->salts, h.salts, 8) != 0 || m.known < Wal::kLogHeaderBytes)
        return false;
    if (m.lastOwnFrameAt == Wal::frameAt(h.lastFrame, h.pageSize))
        return m.lastOwnChecksum[0] == h.frameChecksum[0] && m.lastOwnChecksum[1] == h.frameChecksum[1];
    unsigned char bytes[Wal::kFrameHeaderBytes];
    if (!readFully(m.fd.fd(), bytes, Wal::kFrameHeaderBytes, Wal::frameAt(h.lastFrame, h.pageSize)))
        return false;
    const Wal::FrameHeader last = Wal::FrameHeader::parse(bytes);
    return std::memcmp(last.salts, h.salts, 8) == 0 && last.checksum[0] == h.frameChecksum[0]
        && last.checksum[1] == h.frameChecksum[1];
}

// The log does not hold a whole chain where the index says it does: unless
// a commit moved the index on meanwhile, the log was written over. The next
// try reads the generation from its header.
bool chainBroken(Mirror& m, const Wal::IndexHeader& h)
{
    const std::optional<Wal::IndexHeader> now = Wal::readIndex(m.index);
    if (now && now->change == h.change)
        dlog(QStringLiteral("⚠️ The database's log does not hold what its index says: its mirror can't take it"));
    forgetGeneration(m);
    return false;
}

// The log's header, read from the log: the generation the index names.
bool takeHeader(Mirror& m, const Wal::IndexHeader& h, int logFd)
{
    unsigned char head[Wal::kLogHeaderBytes];
    if (!readFully(logFd, head, Wal::kLogHeaderBytes, 0))
        return chainBroken(m, h);
    const std::optional<Wal::LogHeader> parsed = Wal::LogHeader::parse(head);
    if (!parsed || std::memcmp(parsed->salts, h.salts, 8) != 0 || parsed->pageSize != h.pageSize)
        return chainBroken(m, h);
    if (const int error = writeAll(m.fd.fd(), head, Wal::kLogHeaderBytes, 0)) {
        turnOff(m, error);
        return false;
    }
    m.header = parsed;
    m.known = Wal::kLogHeaderBytes;
    m.chain.emplace(*parsed);
    return true;
}

// Brings the mirror up to the index's last commit, reading at most budget
// bytes of frames from the log: true once it is there.
bool catchUpTo(Mirror& m, const Wal::IndexHeader& h, long long budget)
{
    if (!active(m) || !m.followed->logReader)
        return false;
    if (const int error = flush(m)) {
        turnOff(m, error);
        return false;
    }
    if (h.lastFrame == 0) {
        m.caughtUpAt = h.change;
        return true; // nothing committed in this generation yet
    }
    const long long end = h.committedEnd();
    if (ownFramesReach(m, h)) {
        m.known = end;
        m.chain.emplace(*m.header, Wal::FrameHeader{0, 0, {}, {h.frameChecksum[0], h.frameChecksum[1]}});
    }
    const int logFd = m.followed->logReader->fd();
    const bool sameGeneration = m.header && m.chain && std::memcmp(m.header->salts, h.salts, 8) == 0
        && m.known >= Wal::kLogHeaderBytes && m.known <= end;
    if (!sameGeneration && !takeHeader(m, h, logFd))
        return false;
    const long long frameSize = h.pageSize + Wal::kFrameHeaderBytes;
    std::vector<unsigned char> piece;
    while (m.known < end && budget > 0) {
        const long long frames = std::max(1LL, std::min({end - m.known, kPiece, budget}) / frameSize);
        const long long amount = frames * frameSize;
        piece.resize(size_t(amount));
        if (!readFully(logFd, piece.data(), amount, m.known))
            return chainBroken(m, h);
        Wal::Chain chain = *m.chain;
        for (long long f = 0; f < frames; ++f) {
            if (!chain.takes(piece.data() + f * frameSize))
                return chainBroken(m, h);
        }
        if (const int error = writeAll(m.fd.fd(), piece.data(), amount, m.known)) {
            turnOff(m, error);
            return false;
        }
        if (!m.toldOtherWriter)
            dlog(QStringLiteral("Another program committed into the database's log: its frames are read into the mirror"));
        m.toldOtherWriter = true;
        m.chain = chain;
        m.known += amount;
        budget -= amount;
    }
    if (m.known < end)
        return false;
    m.caughtUpAt = h.change;
    return true;
}

bool catchUpNow(Mirror& m, long long budget)
{
    const std::optional<Wal::IndexHeader> h = Wal::readIndex(m.index);
    if (!h || !active(m))
        return false;
    return m.caughtUpAt == h->change || catchUpTo(m, *h, budget);
}

// The mirror's files made anew at their names (its folder emptied): what it
// holds goes into them, then what the log holds beyond.
bool makeAgain(Mirror& m)
{
    m.pending.clear();
    const Descriptor was = std::move(m.fd);
    removeNames(m);
    m.markFd.close();
    int error = openFiles(m);
    if (error == 0)
        error = ::ftruncate(m.fd.fd(), 0) == 0 ? copyAll(was.fd(), m.fd.fd(), writeAll) : errno;
    if (error != 0) {
        turnOff(m, error);
        return false;
    }
    m.caughtUpAt.reset();
    return catchUpNow(m, kWhole);
}

void resume(Mirror& m)
{
    m.offAtMs = steadyMs();
    if (const int error = openFiles(m)) {
        m.off->why = systemWords(error);
        closeFiles(m);
        return;
    }
    m.off.reset();
    forgetGeneration(m);
    dlog(QStringLiteral("The database log's mirror is back: ") + m.path);
    (void)catchUpNow(m, kWhole);
    if (!m.off)
        tellChange();
}

bool lookAtName(Mirror& m)
{
    if (!m.followed)
        return true;
    if (m.off)
        return false;
    if (namesHold(m))
        return true;
    dlog(QStringLiteral("⚠️ The database log's mirror lost its name: made again: ") + m.path);
    return makeAgain(m) || !m.off;
}

void tick()
{
    Mirror& m = mirror();
    const std::lock_guard<std::mutex> held(m.lock);
    if (!m.followed || !m.index)
        return;
    if (m.off) {
        if (steadyMs() - m.offAtMs >= kRetryMs)
            resume(m);
        return;
    }
    if (lookAtName(m))
        (void)catchUpNow(m, kTickBudget);
}

void startTicking()
{
    auto* app = QCoreApplication::instance();
    if (!app || g_ticker)
        return;
    g_ticker = new QTimer(app);
    QObject::connect(g_ticker, &QTimer::timeout, app, tick);
    g_ticker->start(kTickMs);
}

} // namespace

QString folder()
{
    // The folder's name is older than the mirror's: a run of an earlier
    // version leaves its copies there.
    return AppPaths::dataDir() + QStringLiteral("/log-copies");
}

QString pathOf(const FileId& file)
{
    return folder() + QStringLiteral("/%1-%2.wal").arg(qulonglong(file.device)).arg(qulonglong(file.inode));
}

QString markOf(const QString& mirror)
{
    return mirror + QStringLiteral(".file");
}

void follow(const FollowedFile::Record& followed, int fileFd, const void* index)
{
    Mirror& m = mirror();
    {
        const std::lock_guard<std::mutex> held(m.lock);
        const bool wasOff = m.off.has_value();
        closeFiles(m);
        m.followed = followed;
        m.fileWriting = false;
        m.fileFd = fileFd;
        m.index = index;
        m.off.reset();
        m.toldOtherWriter = false;
        if (const int error = openFiles(m))
            turnOff(m, error);
        else if (!catchUpNow(m, kWhole) && !m.off)
            dlog(QStringLiteral("⚠️ The database's log could not be read whole into its mirror yet"));
        if (wasOff && !m.off)
            tellChange();
    }
    startTicking();
}

void pause()
{
    Mirror& m = mirror();
    const std::lock_guard<std::mutex> held(m.lock);
    m.index = nullptr;
}

void release(bool logInFile)
{
    Mirror& m = mirror();
    const std::lock_guard<std::mutex> held(m.lock);
    const bool wasOff = m.off.has_value();
    if (m.fd.isOpen()) {
        (void)flush(m);
        const bool hasACommit = Wal::recover(m.fd.fd()).committedEnd > 0;
        if (logInFile || !hasACommit)
            removeNames(m);
        else
            dlog(QStringLiteral("⚠️ The database log's mirror stays for the next start: ") + m.path);
    }
    closeFiles(m);
    m.followed.reset();
    m.index = nullptr;
    m.fileFd = -1;
    m.off.reset();
    if (wasOff)
        tellChange();
}

void wrote(const char* logName, const void* data, int amount, long long offset)
{
    Mirror& m = mirror();
    const std::lock_guard<std::mutex> held(m.lock);
    if (!activeFor(m, logName))
        return;
    const std::optional<Wal::IndexHeader> h = Wal::readIndex(m.index);
    const bool header = offset == 0 && amount >= Wal::kLogHeaderBytes;
    if (h && m.triedAt != h->change) {
        // The first write since a commit: the mirror at its name (made again
        // if it lost it) and holding the log up to it, before the commit's frames.
        m.triedAt = h->change;
        if (lookAtName(m) && !header && m.caughtUpAt != h->change)
            (void)catchUpTo(m, *h, kWhole);
    }
    if (header) {
        // The log starts over: a generation of the application's own.
        m.header = Wal::LogHeader::parse(static_cast<const unsigned char*>(data));
        m.known = m.header ? Wal::kLogHeaderBytes : 0;
        m.chain.reset();
        if (m.header)
            m.chain.emplace(*m.header);
        m.lastOwnFrameAt = -1;
        m.caughtUpAt = m.triedAt = h ? std::optional<std::uint32_t>(h->change) : std::nullopt;
    } else if (!h) {
        forgetGeneration(m); // nothing to tell a hole by: the next catch-up reads the generation whole
    }
    if (!active(m))
        return;
    if (m.header && Wal::isFrameHeader(offset, amount, m.header->pageSize)) {
        const Wal::FrameHeader frame = Wal::FrameHeader::parse(static_cast<const unsigned char*>(data));
        if (frame.salted()) {
            m.lastOwnFrameAt = offset;
            m.lastOwnChecksum[0] = frame.checksum[0];
            m.lastOwnChecksum[1] = frame.checksum[1];
        }
    }
    if (const int error = hold(m, data, amount, offset))
        turnOff(m, error);
}

void synced(const char* logName)
{
    Mirror& m = mirror();
    const std::lock_guard<std::mutex> held(m.lock);
    if (!activeFor(m, logName))
        return;
    if (const int error = flush(m))
        turnOff(m, error);
}

void refused(const char* logName, long long cutBackTo)
{
    Mirror& m = mirror();
    const std::lock_guard<std::mutex> held(m.lock);
    if (!activeFor(m, logName))
        return;
    // The commit is refused: none of its writes stays in the mirror.
    m.pending.clear();
    struct stat st {};
    if (cutBackTo >= 0 && ::fstat(m.fd.fd(), &st) == 0 && st.st_size > cutBackTo && ::ftruncate(m.fd.fd(), off_t(cutBackTo)) != 0)
        turnOff(m, errno);
    forgetGeneration(m);
}

void truncated(const char* logName, long long size)
{
    Mirror& m = mirror();
    const std::lock_guard<std::mutex> held(m.lock);
    if (!activeFor(m, logName))
        return;
    if (const int error = flush(m)) {
        turnOff(m, error);
        return;
    }
    if (::ftruncate(m.fd.fd(), off_t(size)) != 0) {
        turnOff(m, errno);
        return;
    }
    if (size < m.known)
        forgetGeneration(m);
}

void deleted(const char* logName)
{
    Mirror& m = mirror();
    const std::lock_guard<std::mutex> held(m.lock);
    if (!activeFor(m, logName))
        return;
    // SQLite removes a log only once every frame of it is in the file.
    m.pending.clear();
    if (::ftruncate(m.fd.fd(), 0) != 0)
        turnOff(m, errno);
    forgetGeneration(m);
}

void fileWriting(const FileId& file)
{
    Mirror& m = mirror();
    const std::lock_guard<std::mutex> held(m.lock);
    if (!m.followed || m.followed->file != file || m.fileWriting)
        return;
    m.fileWriting = true;
    if (!active(m) || !m.mark)
        return;
    m.mark->writing = true;
    if (const int error = writeMark(m))
        turnOff(m, error);
}

void fileSynced(const FileId& file, int fd)
{
    Mirror& m = mirror();
    const std::lock_guard<std::mutex> held(m.lock);
    if (!m.followed || m.followed->file != file)
        return;
    m.fileWriting = false;
    if (!active(m))
        return;
    m.mark = FileMark::ofDescriptor(fd, m.followed->path);
    if (const int error = writeMark(m))
        turnOff(m, error);
}

bool catchUp(long long budget)
{
    Mirror& m = mirror();
    const std::lock_guard<std::mutex> held(m.lock);
    return catchUpNow(m, budget);
}

bool reachesTheLastCommit()
{
    Mirror& m = mirror();
    const std::lock_guard<std::mutex> held(m.lock);
    if (!active(m))
        return false;
    if (const int error = flush(m)) {
        turnOff(m, error);
        return false;
    }
    const std::optional<Wal::IndexHeader> h = Wal::readIndex(m.index);
    if (!h)
        return false;
    // Nothing committed in this generation: the last one's commits are all in the file.
    return h->lastFrame == 0 || Wal::recover(m.fd.fd()).reaches(*h);
}

bool logAgreesAfter(unsigned from)
{
    Mirror& m = mirror();
    const std::lock_guard<std::mutex> held(m.lock);
    if (!active(m) || !m.followed->logReader)
        return true;
    const std::optional<Wal::IndexHeader> h = Wal::readIndex(m.index);
    if (!h || h->lastFrame <= from)
        return true;
    (void)catchUpTo(m, *h, 0); // what the application committed itself counts
    if (!active(m) || !m.header || std::memcmp(m.header->salts, h->salts, 8) != 0)
        return true;
    const int logFd = m.followed->logReader->fd();
    const long long end = std::min<long long>(m.known, h->committedEnd());
    std::vector<char> inLog;
    std::vector<char> inMirror;
    for (long long at = Wal::frameAt(from + 1, h->pageSize); at < end; at += kPiece) {
        const long long amount = std::min(kPiece, end - at);
        inLog.resize(size_t(amount));
        inMirror.resize(size_t(amount));
        if (!readFully(logFd, inLog.data(), amount, at) || !readFully(m.fd.fd(), inMirror.data(), amount, at))
            return true; // unread: no finding
        if (std::memcmp(inLog.data(), inMirror.data(), size_t(amount)) != 0)
            return false;
    }
    return true;
}

std::optional<Off> off()
{
    Mirror& m = mirror();
    const std::lock_guard<std::mutex> held(m.lock);
    return m.followed ? m.off : std::nullopt;
}

void onChange(void (*call)())
{
    g_onChange = call;
}

void drop(const QString& databasePath)
{
    const std::optional<FileId> file = FileId::of(databasePath);
    if (!file)
        return;
    QFile::remove(pathOf(*file));
    QFile::remove(markOf(pathOf(*file)));
}

void setWriteForTests(int (*write)(int, const void*, long long, long long))
{
    g_writeForTests = write;
}

} // namespace LogMirror
