#include "core/database/DatabaseVfs.h"

#include "core/database/FollowedFile.h"
#include "core/database/LogMirror.h"
#include "core/database/PacedSync.h"
#include "core/database/Wal.h"

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <unistd.h>
#include <utility>
#include <vector>

// The descriptors. SQLite does not lend its own descriptor of a file, so
// this VFS keeps one per database file (per inode), counted by the files
// SQLite opened on that inode through it. Closing any descriptor of a file
// lets go of every POSIX lock the process holds on it, SQLite's included: a
// descriptor is closed only once the last file SQLite opened on its inode
// has closed, when no connection of the process has the inode open. That
// count is whole because the VFS is the process's default: every connection
// opens its files through it. A descriptor whose inode can't be told for
// sure is never closed.

namespace DatabaseVfs {
namespace {

// A database file SQLite opened through this VFS.
struct MainFile {
    std::optional<FileId> id; // none: not told for sure (the name changed hands meanwhile)
    int fd = -1;
    PacedSync::Pieces pieces;
    std::atomic<void*> index{nullptr}; // the first region of the wal-index, as SQLite maps it
    bool writing = false;              // its connection holds the write lock (under SQLite's own mutex)
};

// What this VFS keeps beside SQLite's own structure of a file.
struct Extra {
    const sqlite3_io_methods* own = nullptr; // SQLite's methods of the file
    MainFile* main = nullptr;                // null for logs and journals
    const char* logName = nullptr;           // a log's name, as SQLite names it (its writes are mirrored)
    std::string* openedAs = nullptr;         // the name a log was opened through instead (its second name)
    std::optional<FileId> logOf;             // the database file a log was opened beside
    long long unsyncedFrom = -1;             // a log's first byte written since its last sync
};

struct Inode {
    int fd = -1;
    int users = 0;
};

// Everything the opens and closes use, made once and never destroyed: a
// connection still open when the process ends (a tool's, returning from
// main) closes after the static objects have gone.
struct State {
    sqlite3_vfs* base = nullptr;
    sqlite3_vfs vfs {};
    std::mutex lock;
    std::map<FileId, Inode> inodes;
    std::vector<int> kept; // descriptors never closed
    // SQLite's methods and this VFS's wrapping of them, one pair per kind.
    std::vector<std::pair<const sqlite3_io_methods*, sqlite3_io_methods*>> methods;
    std::atomic<Refusal> refusal{nullptr};
    std::atomic_int writers{0}; // files whose connection holds the write lock
    std::atomic<void (*)()> beforeOpeningALog{nullptr};
};

State& state()
{
    static State* const one = new State();
    return *one;
}

Extra* extraOf(sqlite3_file* file)
{
    return reinterpret_cast<Extra*>(reinterpret_cast<char*>(file) + state().base->szOsFile);
}

// Counts file, which SQLite just opened at path, on its inode, and gives the
// inode's descriptor (opened with its first file). The id stays unknown when
// SQLite's inode and the path's can't be told to be the same (the name
// changed hands meanwhile).
MainFile* take(sqlite3_file* file, const sqlite3_io_methods* own, const char* path)
{
    auto* main = new MainFile();
    const std::optional<FileId> before = FileId::of(path);
    int moved = 1;
    if (!before || own->xFileControl(file, SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || moved != 0
        || FileId::of(path) != before)
        return main;
    State& s = state();
    const std::lock_guard<std::mutex> held(s.lock);
    Inode& inode = s.inodes[*before];
    if (inode.users == 0) {
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0 || FileId::ofDescriptor(fd) != before) {
            // Of another inode, one a connection may have open: kept, never closed.
            if (fd >= 0)
                s.kept.push_back(fd);
            s.inodes.erase(*before);
            return main;
        }
        inode.fd = fd;
    }
    ++inode.users;
    main->id = before;
    main->fd = inode.fd;
    return main;
}

// After SQLite closed the file: the inode's descriptor goes with its last file.
void release(MainFile* main)
{
    if (main->writing)
        --state().writers;
    if (main->id) {
        State& s = state();
        const std::lock_guard<std::mutex> held(s.lock);
        auto it = s.inodes.find(*main->id);
        if (it != s.inodes.end() && --it->second.users == 0) {
            ::close(it->second.fd);
            s.inodes.erase(it);
        }
    }
    delete main;
}

// The file (a database file, or a log beside one) this thread's SQLite last
// read or locked: damage SQLite then meets is that file's.
thread_local std::optional<FileId> t_lastFile;

void touched(const Extra* extra)
{
    if (extra->main)
        t_lastFile = extra->main->id;
    else if (extra->logName)
        t_lastFile = extra->logOf;
}

int wrappedRead(sqlite3_file* file, void* into, int amount, sqlite3_int64 offset)
{
    const Extra* extra = extraOf(file);
    touched(extra);
    return extra->own->xRead(file, into, amount, offset);
}

int wrappedLock(sqlite3_file* file, int level)
{
    const Extra* extra = extraOf(file);
    touched(extra);
    return extra->own->xLock(file, level);
}

int wrappedWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
    Extra* extra = extraOf(file);
    if (extra->main && extra->main->id)
        LogMirror::fileWriting(*extra->main->id);
    const int rc = extra->own->xWrite(file, data, amount, offset);
    if (rc == SQLITE_OK && extra->main)
        PacedSync::wrote(extra->main->pieces, offset, amount);
    if (rc == SQLITE_OK && extra->logName) {
        if (extra->unsyncedFrom < 0 || offset < extra->unsyncedFrom)
            extra->unsyncedFrom = offset;
        LogMirror::wrote(extra->logName, data, amount, offset);
    }
    return rc;
}

int wrappedTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    const Extra* extra = extraOf(file);
    if (extra->main && extra->main->id)
        LogMirror::fileWriting(*extra->main->id);
    const int rc = extra->own->xTruncate(file, size);
    if (rc == SQLITE_OK && extra->logName)
        LogMirror::truncated(extra->logName, size);
    return rc;
}

std::atomic<bool (*)()> g_failLogSync{nullptr};

// A log's sync makes its writes since the last one a commit. Where it fails
// the commit is refused, and the log is cut back to where those writes
// began: no ending (a kill, the power) leaves a refused commit in it.
int syncLog(sqlite3_file* file, int flags)
{
    Extra* extra = extraOf(file);
    bool (*fail)() = g_failLogSync.load();
    int rc = fail && fail() ? SQLITE_IOERR_FSYNC : extra->own->xSync(file, flags);
    const long long from = std::exchange(extra->unsyncedFrom, -1);
    if (rc != SQLITE_OK && from >= 0) {
        if (extra->own->xTruncate(file, from) != SQLITE_OK || extra->own->xSync(file, flags) != SQLITE_OK)
            rc = SQLITE_IOERR_FSYNC; // the log may still hold it: nothing more is said saved on it
    }
    if (rc == SQLITE_OK)
        LogMirror::synced(extra->logName);
    else
        LogMirror::refused(extra->logName, from);
    return rc;
}

int wrappedSync(sqlite3_file* file, int flags)
{
    const Extra* extra = extraOf(file);
    if (extra->logName)
        return syncLog(file, flags);
    if (extra->main && extra->main->fd >= 0)
        PacedSync::writeOut(extra->main->pieces, extra->main->fd);
    const int rc = extra->own->xSync(file, flags);
    if (rc == SQLITE_OK && extra->main && extra->main->id)
        LogMirror::fileSynced(*extra->main->id, extra->main->fd);
    return rc;
}

int wrappedClose(sqlite3_file* file)
{
    Extra* extra = extraOf(file);
    MainFile* main = std::exchange(extra->main, nullptr);
    std::string* openedAs = std::exchange(extra->openedAs, nullptr);
    extra->logName = nullptr;
    const int rc = extra->own->xClose(file);
    if (main)
        release(main);
    delete openedAs; // SQLite kept the name until the close
    return rc;
}

int wrappedShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** mapped)
{
    const Extra* extra = extraOf(file);
    const int rc = extra->own->xShmMap(file, region, size, extend, mapped);
    if (region == 0 && extra->main && *mapped)
        extra->main->index = const_cast<void*>(*mapped);
    return rc;
}

// SQLite's write lock of a file in write-ahead logging: the first lock of its index.
constexpr int kWriteLock = 0;

int wrappedShmLock(sqlite3_file* file, int offset, int n, int flags)
{
    const Extra* extra = extraOf(file);
    touched(extra); // a read of a file in write-ahead logging begins so
    const int rc = extra->own->xShmLock(file, offset, n, flags);
    MainFile* main = extra->main;
    if (!main || rc != SQLITE_OK || !(flags & SQLITE_SHM_EXCLUSIVE) || offset > kWriteLock || offset + n <= kWriteLock)
        return rc;
    const bool locked = flags & SQLITE_SHM_LOCK;
    if (locked != main->writing) {
        main->writing = locked;
        state().writers += locked ? 1 : -1;
    }
    return rc;
}

int wrappedShmUnmap(sqlite3_file* file, int deleteFlag)
{
    const Extra* extra = extraOf(file);
    if (extra->main)
        extra->main->index = nullptr;
    return extra->own->xShmUnmap(file, deleteFlag);
}

// This VFS's methods over SQLite's own: the same but for the wrapped ones.
const sqlite3_io_methods* wrapping(const sqlite3_io_methods* own)
{
    State& s = state();
    const std::lock_guard<std::mutex> held(s.lock);
    for (const auto& [theirs, ours] : s.methods) {
        if (theirs == own)
            return ours;
    }
    auto* ours = new sqlite3_io_methods(*own); // lives as long as the process
    ours->xRead = wrappedRead;
    ours->xLock = wrappedLock;
    ours->xWrite = wrappedWrite;
    ours->xTruncate = wrappedTruncate;
    ours->xSync = wrappedSync;
    ours->xClose = wrappedClose;
    if (own->iVersion >= 2 && own->xShmMap) {
        ours->xShmMap = wrappedShmMap;
        ours->xShmLock = wrappedShmLock;
        ours->xShmUnmap = wrappedShmUnmap;
    }
    s.methods.emplace_back(own, ours);
    return ours;
}

// A database file at the followed name that is not the followed file: refused.
bool refusedHere(const char* name, const MainFile& main)
{
    if (FollowedFile::admitsFile(name, main.id))
        return false;
    if (const Refusal tell = state().refusal.load())
        tell(Refused::File, main.id ? "another file is at its name" : "the file at its name can't be told");
    return true;
}

// A log at the followed log's name that is not the window's connection's
// (gone, so SQLite would make it anew, or another file): refused before
// anything is made or read there, unless it is put back meanwhile.
bool logRefusedHere(const char* name)
{
    if (FollowedFile::admitsLog(name))
        return false;
    const Refusal tell = state().refusal.load();
    return !(tell && tell(Refused::Log, "the log at its name is gone or another file") && FollowedFile::admitsLog(name));
}

// A log: opened through its second name where that holds the followed log
// (never made anew there), and its writes mirrored (LogMirror).
int openLog(sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    State& s = state();
    if (logRefusedHere(name))
        return SQLITE_CANTOPEN;
    auto openedAs = std::make_unique<std::string>(FollowedFile::secondNameToOpen(name));
    if (auto* call = s.beforeOpeningALog.load())
        call();
    const int rc = openedAs->empty() ? s.base->xOpen(s.base, name, file, flags, outFlags)
                                     : s.base->xOpen(s.base, openedAs->c_str(), file, flags & ~SQLITE_OPEN_CREATE, outFlags);
    if (rc != SQLITE_OK || !file->pMethods)
        return rc;
    Extra* extra = extraOf(file);
    extra->own = file->pMethods;
    file->pMethods = wrapping(extra->own);
    extra->logName = name;
    extra->logOf = FileId::of(sqlite3_filename_database(name));
    if (!openedAs->empty())
        extra->openedAs = openedAs.release();
    return rc;
}

int wrappedOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    State& s = state();
    *extraOf(file) = {};
    if ((flags & SQLITE_OPEN_WAL) && name)
        return openLog(name, file, flags, outFlags);
    const int rc = s.base->xOpen(s.base, name, file, flags, outFlags);
    if (rc != SQLITE_OK || !file->pMethods || !(flags & SQLITE_OPEN_MAIN_DB) || !name)
        return rc;
    Extra* extra = extraOf(file);
    extra->own = file->pMethods;
    file->pMethods = wrapping(extra->own);
    extra->main = take(file, extra->own, name);
    if (refusedHere(name, *extra->main)) {
        file->pMethods->xClose(file);
        file->pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    return rc;
}

// SQLite removes a log only once it is in the file: its mirror is emptied too.
int wrappedDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    State& s = state();
    const int rc = s.base->xDelete(s.base, name, syncDir);
    // A log already gone from its name was in the file all the same.
    if ((rc == SQLITE_OK || rc == SQLITE_IOERR_DELETE_NOENT) && name)
        LogMirror::deleted(name);
    return rc;
}

// The file behind db's main schema, when this VFS opened it.
MainFile* mainOf(sqlite3* db)
{
    sqlite3_vfs* vfs = nullptr;
    sqlite3_file* file = nullptr;
    if (!db || sqlite3_file_control(db, "main", SQLITE_FCNTL_VFS_POINTER, &vfs) != SQLITE_OK || vfs != &state().vfs
        || sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return nullptr;
    return extraOf(file)->main;
}

} // namespace

void install()
{
    (void)name();
}

const char* name()
{
    static const char* const registered = [] {
        State& s = state();
        s.base = sqlite3_vfs_find(nullptr);
        s.vfs = *s.base;
        s.vfs.zName = "diru";
        s.vfs.szOsFile = s.base->szOsFile + int(sizeof(Extra));
        s.vfs.xOpen = wrappedOpen;
        s.vfs.xDelete = wrappedDelete;
        s.vfs.pNext = nullptr;
        sqlite3_vfs_register(&s.vfs, 1);
        return s.vfs.zName;
    }();
    return registered;
}

std::optional<FileId> fileOf(sqlite3* db)
{
    const MainFile* main = mainOf(db);
    return main ? main->id : std::nullopt;
}

int descriptorOf(sqlite3* db)
{
    const MainFile* main = mainOf(db);
    return main ? main->fd : -1;
}

const void* indexOf(sqlite3* db)
{
    const MainFile* main = mainOf(db);
    return main ? main->index.load() : nullptr;
}

bool logInFile(sqlite3* db)
{
    return Wal::inFile(indexOf(db));
}

void beforeOpeningALogForTests(void (*call)())
{
    state().beforeOpeningALog = call;
}

bool ownWriterHoldsTheLock()
{
    return state().writers.load() > 0;
}

void onRefusal(Refusal refusal)
{
    state().refusal = refusal;
}

std::optional<FileId> lastFileOnThisThread()
{
    return t_lastFile;
}

void failLogSyncsForTests(bool (*fail)())
{
    g_failLogSync = fail;
}

} // namespace DatabaseVfs
