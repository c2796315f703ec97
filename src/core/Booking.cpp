/*
 * Runs writes as nested transactions and holds callbacks back until the outermost one ends. A
 * depth counter per thread decides between a real transaction and a savepoint, and a queue per
 * thread gathers the callbacks. At the end drain() runs both lists after a commit, but only the
 * settled one after a rollback. While a SettleInSlices lives, the application's thread runs them
 * one per turn of the event loop. Nested bookings must end in the reverse order of their start.
 */
#include "core/Booking.h"

#include "core/database/OfflineDB.h"
#include "core/Log.h"
#include "core/database/PacedSync.h"
#include "core/SettleInSlices.h"
#include "core/Sql.h"

#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <sqlite3.h>

#include <stdexcept>

namespace {

// Per thread: a background write keeps its own transactions on its own connection.
thread_local int g_depth = 0;

struct Queued {
    QList<QPair<QString, std::function<void()>>> committed;
    QList<QPair<QString, std::function<void()>>> settled;
};
thread_local Queued g_queue;

// The first callback under a key wins and later ones are dropped; those with an empty key are all
// kept.
void enqueue(QList<QPair<QString, std::function<void()>>>& list, const QString& key, std::function<void()> fn)
{
    if (!key.isEmpty()) {
        for (const auto& item : std::as_const(list)) {
            if (item.first == key)
                return;
        }
    }
    list.append({key, std::move(fn)});
}

// The pieces left to run a turn at a time (the event loop's thread only).
int g_sliced = 0;
QList<std::function<void()>> g_pieces;
bool g_turnScheduled = false;

// The flag stays set while a piece runs, so a drain() inside it only appends and doesn't start a
// second timer.
void nextTurn()
{
    g_turnScheduled = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        if (!g_pieces.isEmpty()) {
            const std::function<void()> piece = g_pieces.takeFirst();
            piece();
        }
        g_turnScheduled = false;
        if (!g_pieces.isEmpty())
            nextTurn();
    });
}

// Still true while pieces wait after the last SettleInSlices is gone, so later work can't overtake
// them. The thread is checked first because the two globals belong to the application's thread.
bool slicing()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread() && (g_sliced > 0 || !g_pieces.isEmpty());
}

void drain(bool committed)
{
    // The queue is emptied before any callback runs, so a booking opened by one starts with a
    // fresh queue.
    Queued q = std::move(g_queue);
    g_queue = {};
    QList<std::function<void()>> work;
    if (committed) {
        for (auto& item : q.committed)
            work << std::move(item.second);
    }
    for (auto& item : q.settled)
        work << std::move(item.second);
    // Queued behind pieces still waiting, so that every piece keeps its order.
    if (slicing()) {
        g_pieces << work;
        if (!g_turnScheduled && !g_pieces.isEmpty())
            nextTurn();
        return;
    }
    for (auto& fn : work)
        fn();
}

QString savepointName(int depth)
{
    return QStringLiteral("booking_") + QString::number(depth);
}

} // namespace

Booking::Booking()
{
    // Nothing is begun that could not be committed: the booking is refused
    // whole, at once, with the reason.
    if (g_depth == 0) {
        if (const Outcome may = OfflineDB::mayCommit(sql::db()); !may)
            throw std::runtime_error(may.error().toStdString());
    }
    m_depth = g_depth;
    m_queuedBefore = g_queue.committed.size();
    // IMMEDIATE takes the write lock now, so a busy database refuses here and not halfway through
    // the writes.
    if (m_depth == 0)
        sql::exec(QStringLiteral("BEGIN IMMEDIATE"));
    else
        sql::exec(QStringLiteral("SAVEPOINT ") + savepointName(m_depth));
    // Counted only once the SQL has worked: if it throws, no destructor runs to lower the depth
    // again.
    ++g_depth;
    m_open = true;
}

Booking::~Booking()
{
    if (m_open) {
        // An exception leaving a destructor would end the program.
        try {
            rollback();
        } catch (const std::exception& e) {
            dlog(QStringLiteral("❌ Booking rollback failed: ") + sql::describe(e));
        }
    }
}

void Booking::commit()
{
    if (!m_open)
        return;
    if (m_depth == 0) {
        // A checkpoint's sync of the file waits meanwhile.
        const PacedSync::Committing committing;
        try {
            sql::exec(QStringLiteral("COMMIT"));
        } catch (...) {
            // A refused commit (the file can't be trusted) was rolled back by
            // SQLite itself: the booking has ended, with nothing written.
            if (sqlite3_get_autocommit(sql::db().getHandle())) {
                m_open = false;
                --g_depth;
                drain(false);
            }
            throw;
        }
    } else
        sql::exec(QStringLiteral("RELEASE ") + savepointName(m_depth));
    // Closed before drain(), so callbacks find no booking open and their own afterCommit work runs
    // at once.
    m_open = false;
    --g_depth;
    if (m_depth == 0)
        drain(true);
}

void Booking::rollback()
{
    if (!m_open)
        return;
    // Marked closed before the SQL, so the destructor doesn't repeat a rollback that failed.
    m_open = false;
    --g_depth;
    if (m_depth == 0) {
        try {
            sql::exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
            drain(false);
            throw;
        }
        drain(false);
    } else {
        // What the undone part queued for after COMMIT goes with it.
        if (g_queue.committed.size() > m_queuedBefore)
            g_queue.committed.resize(m_queuedBefore);
        // ROLLBACK TO undoes the writes but leaves the savepoint standing; RELEASE removes it.
        sql::exec(QStringLiteral("ROLLBACK TO ") + savepointName(m_depth));
        sql::exec(QStringLiteral("RELEASE ") + savepointName(m_depth));
    }
}

bool Booking::active()
{
    return g_depth > 0;
}

void Booking::afterCommit(std::function<void()> fn, const QString& key)
{
    if (g_depth == 0) {
        fn();
        return;
    }
    enqueue(g_queue.committed, key, std::move(fn));
}

void Booking::afterSettle(std::function<void()> fn, const QString& key)
{
    if (g_depth == 0) {
        fn();
        return;
    }
    enqueue(g_queue.settled, key, std::move(fn));
}

SettleInSlices::SettleInSlices()
{
    ++g_sliced;
}

SettleInSlices::~SettleInSlices()
{
    --g_sliced;
}

Outcome Booking::run(const std::function<Outcome()>& body)
{
    QString why;
    try {
        // Declared inside the try, so an exception from body has rolled it back before the handler
        // runs.
        Booking booking;
        if (const Outcome done = body(); done) {
            booking.commit();
            return done;
        } else {
            booking.rollback();
            why = done.error().isEmpty() ? QStringLiteral("The booking was not completed.") : done.error();
        }
    } catch (const std::exception& e) {
        dlog(QStringLiteral("❌ Booking rolled back: ") + sql::describe(e));
        return Failure{sql::reason(e)};
    }
    dlog(QStringLiteral("❌ Booking rolled back: ") + why);
    return Failure{why};
}
