#pragma once
#include "core/Result.h"

// A log that lost its name while no second name holds it (its file system
// takes no links, or both names were removed): what it holds is in no named
// file, and a crash would lose it. The database file is still the
// application's at its name, so the window's own connection checkpoints the
// log into it (through its own descriptors) and starts a new log there.
// Until then nothing commits (DatabaseWatch). Nothing is said to the person
// at the till unless it can't be done now: the window's thread never waits
// on another program or a worker for more than a moment, and a booking meanwhile
// is refused with the reason.
namespace NewLog {

// On the window's thread, between two statements of its connection: every
// worker stopped (their connections have the old log open), the log
// checkpointed whole, and a new one started. Why not, in the language chosen.
Outcome start();

// From now on a log found lost gets its new log from the window's event
// loop, tried again while it can't be yet. Called once the window's
// connection is open.
void whenLost();

} // namespace NewLog
