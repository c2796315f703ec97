#include "core/database/OwnLocks.h"

#include <charconv>
#include <map>
#include <mutex>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace OwnLocks {
namespace {

// The kernel's list at path, read from its start each time through a
// descriptor kept open (one read where it fits): the whole of it into a
// buffer kept from call to call; false when it can't be read.
bool readWhole(const char* path, std::string& into)
{
    static std::mutex lock;
    static std::map<std::string, int> opened; // never closed: a list is asked for again
    int fd = -1;
    {
        const std::lock_guard<std::mutex> held(lock);
        auto it = opened.find(path);
        if (it == opened.end()) {
            const int made = ::open(path, O_RDONLY | O_CLOEXEC);
            if (made < 0)
                return false;
            it = opened.emplace(path, made).first;
        }
        fd = it->second;
    }
    into.clear();
    constexpr size_t kChunk = 64 * 1024;
    for (;;) {
        const size_t had = into.size();
        into.resize(had + kChunk);
        const ssize_t got = ::pread(fd, into.data() + had, kChunk, off_t(had));
        if (got <= 0) {
            into.resize(had);
            return got == 0;
        }
        into.resize(had + size_t(got));
        if (size_t(got) < kChunk)
            return true; // the kernel fills what it is given up to the list's end
    }
}

// The next word of line from at (moved past it); empty at the end.
std::string_view nextWord(std::string_view line, size_t& at)
{
    while (at < line.size() && line[at] == ' ')
        ++at;
    const size_t start = at;
    while (at < line.size() && line[at] != ' ')
        ++at;
    return line.substr(start, at - start);
}

// The inode of a lock line of pid's that holds a POSIX or OFD lock
// ("1: POSIX  ADVISORY  READ 4711 fe:00:10952721 128 128"); 0 for any other.
ino_t heldInode(std::string_view line, std::string_view pid)
{
    size_t at = 0;
    (void)nextWord(line, at); // its number
    const std::string_view kind = nextWord(line, at);
    if (kind != "POSIX" && kind != "OFDLCK") // a flock, or "->": a lock waited for
        return 0;
    (void)nextWord(line, at); // ADVISORY or MANDATORY
    (void)nextWord(line, at); // READ or WRITE
    if (nextWord(line, at) != pid)
        return 0;
    const std::string_view where = nextWord(line, at); // major:minor:inode
    const size_t colon = where.rfind(':');
    if (colon == std::string_view::npos)
        return 0;
    unsigned long long inode = 0;
    const char* first = where.data() + colon + 1;
    const char* last = where.data() + where.size();
    if (std::from_chars(first, last, inode).ptr != last)
        return 0;
    return ino_t(inode);
}

} // namespace

Standing of(const FileId& file, const FileId& index, const char* listPath)
{
    thread_local std::string list;
    if (!readWhole(listPath, list))
        return Standing::Unknown;
    static const std::string pidText = std::to_string(::getpid());
    const std::string_view pid(pidText);
    bool onFile = false;
    bool onIndex = false;
    const std::string_view text(list);
    for (size_t start = 0; start < text.size() && !(onFile && onIndex);) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const ino_t inode = heldInode(text.substr(start, end - start), pid);
        onFile = onFile || (inode != 0 && inode == file.inode);
        onIndex = onIndex || (inode != 0 && inode == index.inode);
        start = end + 1;
    }
    return onFile && onIndex ? Standing::Held : Standing::Lost;
}

} // namespace OwnLocks
