#include "core/database/BusyWaits.h"

#include "core/database/DatabaseVfs.h"
#include "core/database/WorkerDb.h"

#include <QElapsedTimer>
#include <QThread>

#include <sqlite3.h>

namespace BusyWaits {
namespace {

// One wait of a connection, from its first try.
struct Wait {
    QElapsedTimer since;
    qint64 lookedAt = 0;
    qint64 behindAnotherMs = 0;
};
thread_local Wait t_wait;
thread_local bool t_anotherProgram = false;
thread_local Waited t_waited;

// The time since the wait's first try, counted into the thread's total.
qint64 look(Wait& w, int tries)
{
    if (tries == 0) {
        w.since.start();
        w.lookedAt = 0;
        w.behindAnotherMs = 0;
        ++t_waited.waits;
    }
    const qint64 now = w.since.elapsed();
    t_waited.ms += now - w.lookedAt;
    return now;
}

void sleepAfter(int tries)
{
    QThread::msleep(tries < 4 ? 1 : 5);
}

int windowWaits(void*, int tries)
{
    Wait& w = t_wait;
    if (tries == 0)
        t_anotherProgram = false;
    const qint64 now = look(w, tries);
    // The time since the last look counts against another program unless
    // one of the application's own connections held the write lock.
    if (!DatabaseVfs::ownWriterHoldsTheLock())
        w.behindAnotherMs += now - w.lookedAt;
    w.lookedAt = now;
    if (w.behindAnotherMs >= kAnotherProgramMs) {
        t_anotherProgram = true;
        return 0;
    }
    if (now >= WorkerDb::kCommitWaitMs)
        return 0;
    sleepAfter(tries);
    return 1;
}

// Whoever holds the lock, as long as an AtMost allows.
int waitsAtMost(void* ms, int tries)
{
    Wait& w = t_wait;
    const qint64 now = look(w, tries);
    w.lookedAt = now;
    if (now >= *static_cast<const int*>(ms))
        return 0;
    sleepAfter(tries);
    return 1;
}

} // namespace

void forWindow(sqlite3* db)
{
    sqlite3_busy_handler(db, windowWaits, nullptr);
}

bool anotherProgramHeldIt()
{
    return t_anotherProgram;
}

Waited waited()
{
    return t_waited;
}

AtMost::AtMost(sqlite3* db, int ms)
    : m_db(db)
    , m_ms(ms)
{
    sqlite3_busy_handler(db, waitsAtMost, &m_ms);
}

AtMost::~AtMost()
{
    forWindow(m_db);
}

} // namespace BusyWaits
