/*
 * Keeps one process-wide record, behind one mutex, of the followed database file, log and index,
 * and answers from it whether a name may be opened. A record built by of() counts for nothing
 * until set() stores it. The checks compare the name's bytes first, then which file is there now.
 */
#include "core/database/FollowedFile.h"

#include "core/database/SideFiles.h"

#include <QFile>

#include <mutex>

namespace FollowedFile {
namespace {

// Made once and never destroyed: a connection closed during the process's
// exit still asks.
struct Held {
    std::mutex lock;
    std::optional<Record> record;
    // A count rather than a flag: where two lifetimes overlap, the end of one leaves the log's
    // check lifted for the other.
    int newLogAwaited = 0;
};

Held& held()
{
    static Held* const one = new Held();
    return *one;
}

std::string local(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

} // namespace

Record of(const QString& path, FileId file)
{
    const QString log = SideFiles::logOf(path);
    const QString index = SideFiles::indexOf(path);
    Record r{path, local(path), local(log), local(index), file, FileId::of(log), FileId::of(index), nullptr};
    auto reader = std::make_shared<Descriptor>(log);
    // The name may have passed to another file since its id was read above: the reader is kept
    // only when its descriptor is on the file r.log names, and is null otherwise.
    if (reader->isOpen() && FileId::ofDescriptor(reader->fd()) == r.log)
        r.logReader = std::move(reader);
    return r;
}

void set(const Record& record)
{
    const std::lock_guard<std::mutex> guard(held().lock);
    held().record = record;
}

void clear()
{
    const std::lock_guard<std::mutex> guard(held().lock);
    held().record.reset();
}

std::optional<Record> get()
{
    const std::lock_guard<std::mutex> guard(held().lock);
    return held().record;
}

bool admitsFile(const char* name, const std::optional<FileId>& id)
{
    const std::lock_guard<std::mutex> guard(held().lock);
    const std::optional<Record>& r = held().record;
    return !r || r->local != name || id == r->file;
}

bool admitsLog(const char* name)
{
    const std::lock_guard<std::mutex> guard(held().lock);
    const std::optional<Record>& r = held().record;
    if (!r || !r->log || held().newLogAwaited > 0 || r->localLog != name)
        return true;
    return FileId::of(name) == r->log;
}

std::string secondNameToOpen(const char* name)
{
    const std::lock_guard<std::mutex> guard(held().lock);
    const std::optional<Record>& r = held().record;
    if (!r || !r->log || held().newLogAwaited > 0 || r->localLog != name)
        return {};
    const std::string second = local(SideFiles::secondLogOf(r->path));
    // r->log is set by here, so a missing second name, which has no id, cannot match it as one
    // absence equal to another.
    return FileId::of(second.c_str()) == r->log ? second : std::string();
}

NewLogAwaited::NewLogAwaited()
{
    const std::lock_guard<std::mutex> guard(held().lock);
    ++held().newLogAwaited;
}

NewLogAwaited::~NewLogAwaited()
{
    const std::lock_guard<std::mutex> guard(held().lock);
    --held().newLogAwaited;
}

} // namespace FollowedFile
