#pragma once
#include <QObject>
#include <QString>

namespace SQLite { class Database; }

// Watches the open database file while the application runs. Once a read or
// a write meets damage (SQLite's "corrupt" or "not a database", on any
// connection and thread), or the file at the database's path is no longer the
// file that is open (moved, removed, replaced), nothing more is written into
// it: every commit of every guarded connection is refused from then on (a
// booking is rolled back whole, a sync or a push writes nothing), and the
// window is told once. A file opened afterwards (an import's) is watched
// afresh.
namespace DatabaseWatch {

enum class Halt { None, Damaged, Moved };

// Damage is told to the watch by SQLite's error log, which must be set up
// before SQLite starts: called once, before any connection is opened.
void listenToSqlite();

// The file now open at path: its identity is taken, and the watch starts
// afresh. An empty path: no file is open (closed for an import); what was
// found stays known until the next file is followed.
void follow(const QString& path);
// Makes connection (one to the followed file) refuse its commits while the
// watch is halted, and check before each commit that the file at the path is
// still the one open: a commit into a moved or removed file would be lost.
void guard(SQLite::Database& connection);

Halt halted();
// The first finding's words for the person at the till (the log has the details).
QString reason();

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
