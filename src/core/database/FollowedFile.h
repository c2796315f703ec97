#pragma once
#include "core/database/Descriptor.h"
#include "core/database/FileId.h"

#include <QString>

#include <memory>
#include <optional>
#include <string>

// The one record of the database file the window's connection has open, and
// of the log and index beside it: which files they were when it was followed,
// by name and by device and inode. The VFS admits at the name only what it
// names, the watch confirms against it, the second names link what it names.
// Safe from any thread (SQLite's opens and commit hooks run on every one).
namespace FollowedFile {

struct Record {
    QString path;       // as SQLite names the file
    std::string local;  // the same, as the system names it
    std::string localLog;
    std::string localIndex;
    FileId file;
    std::optional<FileId> log;   // none: no log was at its name yet
    std::optional<FileId> index;
    // The followed log, read through a descriptor of its own: the same file
    // whatever is done to its name (a log has no locks to lose).
    std::shared_ptr<const Descriptor> logReader;
};

// The file just opened (or its log just started anew); log and index read at
// their names now, and the log opened for reading.
Record of(const QString& path, FileId file);

void set(const Record& record);
// Nothing followed: everything is admitted everywhere.
void clear();
std::optional<Record> get();

// A database file SQLite opens at name: false when it is the followed
// file's name and id is not that file (or can't be told).
bool admitsFile(const char* name, const std::optional<FileId>& id);
// A log SQLite opens at name: false when it is the followed log's name and
// the file there is not the followed log (gone, so SQLite would make one
// anew, or another file), unless a new log is awaited (NewLogAwaited).
bool admitsLog(const char* name);

// Where SQLite is to open the log at name: the followed log's second name
// (SecondNames) when name is the followed log's and that name holds it, so that
// a removal of the name racing the open makes nothing anew there; empty: at
// name itself.
std::string secondNameToOpen(const char* name);

// While one lives, the window's connection starts a new log at the name: any
// log is admitted there; at its end the followed log alone again (the new one
// once it is followed).
class NewLogAwaited {
public:
    NewLogAwaited();
    ~NewLogAwaited();
    NewLogAwaited(const NewLogAwaited&) = delete;
    NewLogAwaited& operator=(const NewLogAwaited&) = delete;
};

} // namespace FollowedFile
