#pragma once

// The log the window's connection writes lost its name while the application
// runs (it, or its index, removed by hand or by a clean-up or file-sync
// tool): what it holds is in no named file, and a crash would lose it. The
// database file itself is still this application's at its name, so the held
// log is folded into it through the window's own connection (its own
// descriptors), and the connection then starts a new log at the name. Until
// then every commit is refused (DatabaseWatch). Nothing is said to the person
// at the till: nothing is asked of them. Where another file was put at the
// log's or the index's name, nothing is made there: once the held log is in
// the file the watch halts (LogReplaced).
namespace LostLog {

enum class Renewed {
    Yes,    // a new log is at the name (or the log was never away)
    NotNow, // the window's connection is in the middle of something: tried again soon
    Halted, // the watch halted (the file itself moved, or another file at the log's name)
};

// On the window's thread, between two statements of its connection. Stops
// every worker first: each has the old log open.
Renewed renew();

// From now on a log found away is renewed from the window's event loop, and
// tried again while it can't be yet. Called once the window's connection is open.
void renewWhenAway();

} // namespace LostLog
