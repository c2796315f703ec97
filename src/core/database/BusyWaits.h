#pragma once

#include <QtGlobal>

struct sqlite3;

// How long a connection waits for a lock another connection holds. The
// window's thread never waits on another program: behind the application's
// own worker it waits for that worker's commit (one short batch, a
// kCommitWaitMs at most), behind another program's write lock (a database
// browser with an edit not yet written) for kAnotherProgramMs at most, then
// SQLite's busy error ends the statement, and anotherProgramHeldIt() says why.
namespace BusyWaits {

constexpr int kAnotherProgramMs = 50;

// The window's connection waits so from now on.
void forWindow(sqlite3* db);

// Whether the last wait on this thread that gave up did so behind another
// program (none of the application's own connections held the lock).
bool anotherProgramHeldIt();

// The waits for a lock of the connections this thread waits through (the
// window's, and one under AtMost), all told: how many began, and how long
// they took. What a refusal cost the window beside its one bounded wait.
struct Waited {
    int waits = 0;
    qint64 ms = 0;
};
Waited waited();

// While one lives, db waits ms at most whoever holds the lock (a whole
// checkpoint, a new log); then it waits as the window's connection again.
class AtMost {
public:
    AtMost(sqlite3* db, int ms);
    ~AtMost();
    AtMost(const AtMost&) = delete;
    AtMost& operator=(const AtMost&) = delete;

private:
    sqlite3* m_db;
    int m_ms;
};

} // namespace BusyWaits
