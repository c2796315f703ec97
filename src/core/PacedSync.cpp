#include "core/PacedSync.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

// The descriptors. A paced sync needs a descriptor of the database file, and
// SQLite does not lend its own. But closing any descriptor of a file lets go
// of every POSIX lock this process holds on it, SQLite's included. So this
// VFS keeps one descriptor per file (per inode), counted by the files SQLite
// opened on that inode through it, and closes it only once the last of them
// has closed: then no connection of the process has the inode open, and it
// holds no lock there to lose. That count is whole because the VFS is the
// process's default: every connection opens its files through it. A
// descriptor whose inode can't be told for sure is never closed.

namespace PacedSync {
namespace {

// A piece small enough that a commit behind it waits a moment at most.
constexpr off_t kPieceBytes = 256 * 1024;
// A commit is short; a paced sync never waits for one longer than this.
constexpr auto kLongestWait = std::chrono::seconds(2);

std::atomic_int g_committing{0};
thread_local int t_committing = 0;
std::atomic<long long> g_pieces{0};
std::atomic<long long> g_syncs{0};

using InodeKey = std::pair<dev_t, ino_t>;
struct Inode {
    int fd = -1;
    int users = 0; // files SQLite has open on the inode through this VFS
};
std::mutex g_inodesLock;
std::map<InodeKey, Inode> g_inodes;
std::vector<int> g_kept; // descriptors never closed (see take())

// A database file (not a log) opened through this VFS.
struct MainFile {
    InodeKey key;
    int fd = -1;
    std::set<off_t> written; // pieces written through this file since its last sync
};

// What this VFS keeps beside SQLite's own file structure.
struct Extra {
    MainFile* main = nullptr; // null for logs, journals and files not paced
};

sqlite3_vfs* g_base = nullptr;
sqlite3_vfs g_vfs;
// SQLite's methods for a file (the first opened through this VFS), and the
// same with the paced ones: only files with exactly those methods take them.
const sqlite3_io_methods* g_own = nullptr;
sqlite3_io_methods g_methods;

Extra* extraOf(sqlite3_file* file)
{
    return reinterpret_cast<Extra*>(reinterpret_cast<char*>(file) + g_base->szOsFile);
}

InodeKey keyOf(const struct stat& st)
{
    return {st.st_dev, st.st_ino};
}

// A commit under way on another thread: this thread's own is its to finish.
void waitForCommits()
{
    const auto until = std::chrono::steady_clock::now() + kLongestWait;
    while (g_committing.load() - t_committing > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Counts file, which SQLite just opened at path, on its inode, and gives the
// inode's descriptor (opened with the first file). Null when SQLite's inode
// and the path's can't be told to be the same (the file replaced meanwhile):
// that file is then synced by SQLite alone.
MainFile* take(sqlite3_file* file, const char* path)
{
    struct stat before {};
    struct stat after {};
    int moved = 1;
    if (::stat(path, &before) != 0 || g_own->xFileControl(file, SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK
        || moved != 0 || ::stat(path, &after) != 0 || keyOf(before) != keyOf(after))
        return nullptr;
    const InodeKey key = keyOf(before);
    const std::lock_guard<std::mutex> held(g_inodesLock);
    Inode& inode = g_inodes[key];
    if (inode.users == 0) {
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        struct stat mine {};
        if (fd < 0 || ::fstat(fd, &mine) != 0 || keyOf(mine) != key) {
            // Of another inode, one a connection may have open: kept, never closed.
            if (fd >= 0)
                g_kept.push_back(fd);
            g_inodes.erase(key);
            return nullptr;
        }
        inode.fd = fd;
    }
    ++inode.users;
    return new MainFile{key, inode.fd, {}};
}

// After SQLite closed the file: the inode's descriptor goes with its last file.
void release(MainFile* main)
{
    {
        const std::lock_guard<std::mutex> held(g_inodesLock);
        auto it = g_inodes.find(main->key);
        if (it != g_inodes.end() && --it->second.users == 0) {
            ::close(it->second.fd);
            g_inodes.erase(it);
        }
    }
    delete main;
}

// The pieces written since the last sync go out one at a time, each written
// before the next starts, none while another thread's commit is under way.
void writeOutInPieces(MainFile& main)
{
    for (const off_t piece : main.written) {
        waitForCommits();
        ::sync_file_range(main.fd, piece * kPieceBytes, kPieceBytes,
                          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
        ++g_pieces;
    }
    main.written.clear();
    waitForCommits();
}

int pacedWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
    const int rc = g_own->xWrite(file, data, amount, offset);
    MainFile* main = extraOf(file)->main;
    if (rc == SQLITE_OK && main && amount > 0) {
        for (off_t piece = offset / kPieceBytes; piece <= (offset + amount - 1) / kPieceBytes; ++piece)
            main->written.insert(piece);
    }
    return rc;
}

int pacedSync(sqlite3_file* file, int flags)
{
    if (MainFile* main = extraOf(file)->main) {
        writeOutInPieces(*main);
        ++g_syncs;
    } else {
        waitForCommits(); // the log: another commit's own pages are its own to write
    }
    return g_own->xSync(file, flags);
}

int pacedClose(sqlite3_file* file)
{
    MainFile* main = std::exchange(extraOf(file)->main, nullptr);
    const int rc = g_own->xClose(file);
    if (main)
        release(main);
    return rc;
}

int pacedOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    *extraOf(file) = {};
    const int rc = g_base->xOpen(g_base, name, file, flags, outFlags);
    if (rc != SQLITE_OK || !file->pMethods)
        return rc;
    // Every method stays SQLite's own but these.
    static std::once_flag copied;
    std::call_once(copied, [&] {
        g_own = file->pMethods;
        g_methods = *g_own;
        g_methods.xSync = pacedSync;
        g_methods.xWrite = pacedWrite;
        g_methods.xClose = pacedClose;
    });
    if (file->pMethods != g_own)
        return rc;
    file->pMethods = &g_methods;
    if ((flags & SQLITE_OPEN_MAIN_DB) && name)
        extraOf(file)->main = take(file, name);
    return rc;
}

} // namespace

void install()
{
    (void)vfsName();
}

const char* vfsName()
{
    static const char* const name = [] {
        g_base = sqlite3_vfs_find(nullptr);
        g_vfs = *g_base;
        g_vfs.zName = "diru-paced";
        g_vfs.szOsFile = g_base->szOsFile + int(sizeof(Extra));
        g_vfs.xOpen = pacedOpen;
        g_vfs.pNext = nullptr;
        sqlite3_vfs_register(&g_vfs, 1);
        return g_vfs.zName;
    }();
    return name;
}

Committing::Committing()
{
    ++t_committing;
    ++g_committing;
}

Committing::~Committing()
{
    --g_committing;
    --t_committing;
}

Counts counts()
{
    return {g_pieces.load(), g_syncs.load()};
}

} // namespace PacedSync
