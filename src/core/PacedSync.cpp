#include "core/PacedSync.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace PacedSync {
namespace {

// A piece small enough that a commit behind it waits a moment at most.
constexpr off_t kPieceBytes = 256 * 1024;
// A commit is short; a paced sync never waits for one longer than this.
constexpr auto kLongestWait = std::chrono::seconds(2);

std::atomic_int g_committing{0};

// What this VFS keeps beside SQLite's own file structure.
struct Extra {
    const char* path = nullptr; // a database file's (not a log's), valid until it closes
};

sqlite3_vfs* g_base = nullptr;
sqlite3_vfs g_vfs;
// SQLite's methods for a file (the first opened through this VFS), and the
// same with the paced sync: only files with exactly those methods take it.
const sqlite3_io_methods* g_own = nullptr;
sqlite3_io_methods g_methods;

Extra* extraOf(sqlite3_file* file)
{
    return reinterpret_cast<Extra*>(reinterpret_cast<char*>(file) + g_base->szOsFile);
}

void waitForCommits()
{
    const auto until = std::chrono::steady_clock::now() + kLongestWait;
    while (g_committing.load() > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A descriptor of the file's own, opened once and never closed while the
// file is in use: closing any descriptor of a file lets go of every POSIX
// lock this process holds on it, SQLite's included. One whose file was
// replaced (an import renames another over it) is closed for the new one.
int descriptorOf(const char* path)
{
    static std::mutex lock;
    static int fd = -1;
    static dev_t device = 0;
    static ino_t inode = 0;
    const std::lock_guard<std::mutex> held(lock);
    struct stat now {};
    if (::stat(path, &now) != 0)
        return -1;
    if (fd >= 0 && (now.st_dev != device || now.st_ino != inode)) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0) {
        fd = ::open(path, O_RDONLY | O_CLOEXEC);
        device = now.st_dev;
        inode = now.st_ino;
    }
    return fd;
}

// The file's dirty pages written out a piece at a time, each piece written
// before the next starts, none while a commit is under way.
void writeOutInPieces(const char* path)
{
    const int fd = descriptorOf(path);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return; // SQLite's own sync still does it all
    for (off_t at = 0; at < st.st_size; at += kPieceBytes) {
        waitForCommits();
        ::sync_file_range(fd, at, kPieceBytes,
                          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
    }
    waitForCommits();
}

int pacedSync(sqlite3_file* file, int flags)
{
    Extra* extra = extraOf(file);
    if (extra->path)
        writeOutInPieces(extra->path);
    else
        waitForCommits(); // the log: a commit's own pages are its own to write
    return g_own->xSync(file, flags);
}

int pacedOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    const int rc = g_base->xOpen(g_base, name, file, flags, outFlags);
    if (rc != SQLITE_OK || !file->pMethods)
        return rc;
    *extraOf(file) = {(flags & SQLITE_OPEN_MAIN_DB) && name ? name : nullptr};
    // Every method stays SQLite's own but the sync.
    static std::once_flag copied;
    std::call_once(copied, [&] {
        g_own = file->pMethods;
        g_methods = *g_own;
        g_methods.xSync = pacedSync;
    });
    if (file->pMethods == g_own)
        file->pMethods = &g_methods;
    return rc;
}

} // namespace

const char* vfsName()
{
    static const char* const name = [] {
        g_base = sqlite3_vfs_find(nullptr);
        g_vfs = *g_base;
        g_vfs.zName = "diru-paced";
        g_vfs.szOsFile = g_base->szOsFile + int(sizeof(Extra));
        g_vfs.xOpen = pacedOpen;
        g_vfs.pNext = nullptr;
        sqlite3_vfs_register(&g_vfs, 0);
        return g_vfs.zName;
    }();
    return name;
}

Committing::Committing()
{
    ++g_committing;
}

Committing::~Committing()
{
    --g_committing;
}

} // namespace PacedSync
