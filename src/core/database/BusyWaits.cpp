#include "core/database/BusyWaits.h"

#include "core/database/DatabaseVfs.h"
#include "core/database/WorkerDb.h"

#include <QElapsedTimer>
#include <QThread>

#include <sqlite3.h>

namespace BusyWaits {
namespace {

// One wait of the window's connection, from its first try.
struct Wait {
    QElapsedTimer since;
    qint64 lookedAt = 0;
    qint64 behindAnotherMs = 0;
};
thread_local Wait t_wait;
thread_local bool t_anotherProgram = false;

int windowWaits(void*, int tries)
{
    Wait& w = t_wait;
    if (tries == 0) {
        w.since.start();
        w.lookedAt = 0;
        w.behindAnotherMs = 0;
        t_anotherProgram = false;
    }
    const qint64 now = w.since.elapsed();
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
    QThread::msleep(tries < 4 ? 1 : 5);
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

AtMost::AtMost(sqlite3* db, int ms)
    : m_db(db)
{
    sqlite3_busy_timeout(db, ms);
}

AtMost::~AtMost()
{
    forWindow(m_db);
}

} // namespace BusyWaits
