#include "core/database/LogAtStart.h"

#include "core/database/DatabaseCheck.h"
#include "core/database/DatabaseLock.h"
#include "core/database/Descriptor.h"
#include "core/database/FileMark.h"
#include "core/database/FileStates.h"
#include "core/database/SecondNames.h"
#include "core/database/LogMirror.h"
#include "core/database/SideFiles.h"
#include "core/database/Wal.h"
#include "core/Log.h"

#include <SQLiteCpp/Database.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>
#include <vector>

namespace LogAtStart {
namespace {

constexpr long long kPiece = 1 << 20;
// Beside a log, while a mirror is copied to its name: renamed into place once whole.
const QString kPart = QStringLiteral(".from-mirror");
// The same, of an earlier version.
const QString kEarlierPart = QStringLiteral(".from-copy");

// A mirror found in the data folder, and what its mark says.
struct Found {
    QString path;
    std::optional<FileMark::Mark> mark;
    QString of; // the database file it was written for
};

QString systemWords(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool samePath(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    return ca.isEmpty() || cb.isEmpty() ? QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath() : ca == cb;
}

QByteArray contentsOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every mirror in the data folder with its mark (an earlier version's names
// only the database's path).
std::vector<Found> mirrors()
{
    std::vector<Found> found;
    const QDir dir(LogMirror::folder());
    for (const QString& name : dir.entryList({QStringLiteral("*.wal")}, QDir::Files)) {
        Found f;
        f.path = dir.filePath(name);
        f.mark = FileMark::decode(contentsOf(LogMirror::markOf(f.path)));
        f.of = f.mark ? f.mark->path : QFile::decodeName(contentsOf(f.path + QStringLiteral(".of")));
        if (!f.of.isEmpty())
            found.push_back(f);
    }
    return found;
}

void removeMirror(const QString& path)
{
    QFile::remove(path);
    QFile::remove(LogMirror::markOf(path));
    QFile::remove(path + QStringLiteral(".of"));
}

// Whether the two files hold the same bytes before end.
bool sameBytes(int a, int b, long long end)
{
    std::vector<char> pa(static_cast<size_t>(kPiece));
    std::vector<char> pb(static_cast<size_t>(kPiece));
    for (long long at = 0; at < end; at += kPiece) {
        const long long amount = std::min(kPiece, end - at);
        if (!readFully(a, pa.data(), amount, at) || !readFully(b, pb.data(), amount, at)
            || std::memcmp(pa.data(), pb.data(), size_t(amount)) != 0)
            return false;
    }
    return true;
}

// from, byte for byte, at a new name to, through a file beside it renamed
// into place once whole and synced: nothing at to is written over. Empty,
// or why not.
QString placeBytes(int from, const QString& to)
{
    const QString part = to + kPart;
    QFile::remove(part);
    {
        const Descriptor into(part, O_WRONLY | O_CREAT | O_EXCL);
        int error = into.isOpen() ? copyAll(from, into.fd()) : into.error();
        if (error == 0 && ::fsync(into.fd()) != 0)
            error = errno;
        if (error != 0) {
            QFile::remove(part);
            return systemWords(error);
        }
    }
    if (::renameat2(AT_FDCWD, QFile::encodeName(part).constData(), AT_FDCWD, QFile::encodeName(to).constData(),
                    RENAME_NOREPLACE)
        != 0) {
        const QString why = systemWords(errno);
        QFile::remove(part);
        return why;
    }
    const Descriptor dir(QFileInfo(to).absolutePath(), O_RDONLY | O_DIRECTORY);
    if (dir.isOpen())
        (void)::fsync(dir.fd());
    return {};
}

// The file's own states say it holds what a checkpoint cut short by a kill
// left of the mirror: its last state is one of the mirror's (or it can't be
// read alone, torn in the middle).
bool checkpointCutShort(const QString& databasePath, int mirrorFd)
{
    try {
        SQLite::Database alone = DatabaseCheck::openAsIs(databasePath);
        const std::optional<qint64> last = FileStates::lastState(alone);
        if (!last)
            return false;
        const std::vector<FileStates::Row> rows = FileStates::statesInLog(mirrorFd);
        return std::any_of(rows.begin(), rows.end(), [&](const FileStates::Row& r) { return r.state == *last; });
    } catch (const std::exception&) {
        return true;
    }
}

// The bookings the mirror holds that the file at databasePath (none: no file) lacks.
int bookingsLacking(const QString& databasePath, int mirrorFd, const Wal::Recovered& mirrored)
{
    std::vector<FileStates::Row> rows = FileStates::statesInLog(mirrorFd);
    if (rows.size() < 2)
        return mirrored.commits; // a log without states: its commits
    rows.erase(rows.begin()); // the state it grew from
    if (databasePath.isEmpty())
        return int(rows.size());
    try {
        SQLite::Database alone = DatabaseCheck::openAsIs(databasePath);
        return int(std::count_if(rows.begin(), rows.end(),
                                 [&](const FileStates::Row& r) { return FileStates::passage(alone, r) != FileStates::Passage::Through; }));
    } catch (const std::exception&) {
        return int(rows.size());
    }
}

Unplayed unplayed(const Found& m, const QString& path, int bookings)
{
    return {path, m.of, bookings, QFileInfo(m.path).lastModified()};
}

// The log left at the file's earlier place: at its name, or under its second name there.
QString logLeftAt(const QString& earlier)
{
    for (const QString& log : {SideFiles::logOf(earlier), SideFiles::secondLogOf(earlier)}) {
        if (QFileInfo(log).size() > 0)
            return log;
    }
    return {};
}

class Step {
public:
    explicit Step(const QString& databasePath)
        : m_path(databasePath)
        , m_log(SideFiles::logOf(databasePath))
        , m_file(FileMark::ofPath(databasePath))
    {
    }

    Settled run()
    {
        const SecondNames::AtStart second = SecondNames::atStart(m_path);
        m_r.otherAtLogName = second.movedAside;
        if (!second.failure.isEmpty()) {
            m_r.failure = second.failure;
            m_r.failurePath = SideFiles::secondLogOf(m_path);
            return m_r;
        }
        QFile::remove(m_log + kPart); // a put-back cut short
        QFile::remove(m_log + kEarlierPart);
        std::vector<Found> all = mirrors();
        // The one that names this very file first: it is the one put back.
        std::stable_sort(all.begin(), all.end(), [&](const Found& a, const Found& b) { return unchanged(a) && !unchanged(b); });
        for (const Found& m : all) {
            if (ofThisFile(m))
                settleOne(m);
            else
                lookElsewhere(m);
            if (!m_r.failure.isEmpty())
                break;
        }
        return m_r;
    }

private:
    bool unchanged(const Found& m) const { return m.mark && m_file && m.mark->sameAs(*m_file); }

    bool ofThisFile(const Found& m) const
    {
        return unchanged(m) || (m.mark && m_file && m.mark->file == m_file->file) || samePath(m.of, m_path);
    }

    void settleOne(const Found& m)
    {
        const Descriptor mirror(m.path);
        const Wal::Recovered mirrored = mirror.isOpen() ? Wal::recover(mirror.fd()) : Wal::Recovered{};
        if (mirrored.committedEnd == 0) {
            removeMirror(m.path); // nothing committed that the file may lack
            return;
        }
        {
            const Descriptor log(m_log);
            if (log.isOpen() && sameBytes(log.fd(), mirror.fd(), mirrored.committedEnd))
                return; // the log holds it: the run takes it up
        }
        // A checkpoint of the application's cut short by a kill may have left
        // the file torn, whatever its states say: only the log makes it whole.
        const bool cutShort = !unchanged(m) && m.mark && m.mark->writing && m_file
            && (m.mark->file == m_file->file || samePath(m.of, m_path)) && checkpointCutShort(m_path, mirror.fd());
        if (!cutShort && m_file && DatabaseCheck::commitsInFile(m_path, mirror.fd())) {
            dlog(QStringLiteral("The mirror of the database's log is in the file already: ") + m.path);
            removeMirror(m.path);
            return;
        }
        if ((unchanged(m) || cutShort) && !m_r.mirrorPutBack)
            putBack(m, mirror.fd());
        else
            moveBeside(m, mirror.fd(), mirrored);
    }

    void putBack(const Found& m, int mirrorFd)
    {
        if (QFileInfo::exists(m_log)) {
            if (QFileInfo(m_log).size() > 0) {
                m_r.displaced = SideFiles::moveAside(m_log, QStringLiteral(".other-"));
                if (m_r.displaced.isEmpty()) {
                    fail(QStringLiteral("what was at the log's name could not be moved aside"));
                    return;
                }
                dlog(QStringLiteral("⚠️ The database's log lacked what its mirror holds: it is kept as ") + m_r.displaced);
            } else {
                QFile::remove(m_log);
            }
        }
        if (const QString why = placeBytes(mirrorFd, m_log); !why.isEmpty()) {
            fail(why);
            return;
        }
        m_r.mirrorPutBack = true;
        dlog(QStringLiteral("🔧 The mirror of the database's log was put back at ") + m_log);
        if (!samePath(m.of, m_path)) {
            m_r.movedFrom = m.of;
            m_r.logLeftThere = logLeftAt(m.of);
        }
    }

    void moveBeside(const Found& m, int mirrorFd, const Wal::Recovered& mirrored)
    {
        const QString aside = SideFiles::stampedAside(m_log, QStringLiteral(".copy-"));
        if (const QString why = placeBytes(mirrorFd, aside); !why.isEmpty()) {
            fail(why);
            return;
        }
        dlog(QStringLiteral("⚠️ The database file changed since its log was mirrored: the mirror is kept as ") + aside);
        m_r.movedAside.append(unplayed(m, aside, bookingsLacking(m_file ? m_path : QString(), mirrorFd, mirrored)));
        removeMirror(m.path);
    }

    // A mirror of another database file: named where that file is no longer
    // at its place, gone where it holds nothing; left otherwise.
    void lookElsewhere(const Found& m)
    {
        if (QFileInfo::exists(m.of) || DatabaseLock::heldElsewhere(m.of))
            return;
        const Descriptor mirror(m.path);
        const Wal::Recovered mirrored = mirror.isOpen() ? Wal::recover(mirror.fd()) : Wal::Recovered{};
        if (mirrored.committedEnd == 0) {
            removeMirror(m.path);
            return;
        }
        m_r.waiting.append(unplayed(m, m.path, bookingsLacking({}, mirror.fd(), mirrored)));
    }

    void fail(const QString& why)
    {
        m_r.failure = why;
        m_r.failurePath = m_log;
    }

    QString m_path;
    QString m_log;
    std::optional<FileMark::Mark> m_file;
    Settled m_r;
};

} // namespace

Settled settle(const QString& databasePath)
{
    return Step(databasePath).run();
}

} // namespace LogAtStart
