#pragma once
#include "core/database/FileId.h"

#include <QObject>
#include <QString>

#include <optional>

namespace SQLite { class Database; }

// Watches the open database file while the application runs. Once a read or
// a write meets damage (SQLite's "corrupt" or "not a database", on any
// connection and thread), or the file at the database's name is no longer the
// file that is open (moved, removed, replaced, its folder renamed or
// removed), nothing more is written into it: every commit of every checked
// connection is refused from then on (a booking is rolled back whole, a sync
// or a push writes nothing), nothing opens the name again (a worker, a
// checkpoint: the VFS refuses any file there but the one open), and the
// window is told once. A file opened afterwards (an import's) is watched
// afresh.
namespace DatabaseWatch {

enum class Halt { None, Damaged, Moved };

// Damage is told to the watch by SQLite's error log, which must be set up
// before SQLite starts: called once, before any connection is opened.
void listenToSqlite();

// The file connection has just opened (the window's connection): its name as
// SQLite gives it, which file it is, and the log and index beside it. The
// watch starts afresh, unless it halted on that very file before.
void follow(SQLite::Database& connection);
// No file is open (closed for an import); what was found stays known until
// the next file is followed.
void forget();
// Makes connection (one to the followed file) refuse its commits while the
// watch is halted, and check before each commit that the file at the name is
// still the one open: a commit into a moved or removed file would be lost.
void checkCommits(SQLite::Database& connection);
// Whether the file at the name is still the one followed; when it is not,
// the watch halts (Moved). For what is about to open the name or write
// beside it. True when no file is followed.
bool confirm();

// The file followed, and the files SQLite keeps beside it, as they were
// when it was followed.
struct Followed {
    QString path; // as SQLite names it
    FileId file;
    std::optional<FileId> log;
    std::optional<FileId> index;
};
std::optional<Followed> followed();

Halt halted();
// The first finding's words for the person at the till, in the language
// chosen (the log has the details).
QString reason();
// The same in English, for the log.
QString loggedReason();

// While one lives on a thread, damage that SQLite meets there belongs to
// another file (one chosen for import, a copy being checked), not the open one.
class ReadingElsewhere {
public:
    ReadingElsewhere();
    ~ReadingElsewhere();
    ReadingElsewhere(const ReadingElsewhere&) = delete;
    ReadingElsewhere& operator=(const ReadingElsewhere&) = delete;
};

// Tests only: no file followed, nothing found (a test's next file may reuse
// an inode of the last one's).
void forgetForTests();

// Emits halted() on the window's thread, once per followed file.
class Notifier : public QObject {
    Q_OBJECT
signals:
    void halted();
};
Notifier& notifier();

} // namespace DatabaseWatch
