#pragma once
#include "core/Result.h"

#include <QString>

#include <functional>

// A scoped transaction on the one connection. Every booking (a sale, a payment,
// any posting of several rows) runs inside one: either all of its writes are
// committed or none are. Bookings nest (inner ones become savepoints); only the
// outermost commit makes the writes durable.
//
// Work that must only follow a durable write (uploads, printing, success
// messages) is queued with afterCommit and runs after the outermost COMMIT; it
// is dropped on rollback.
class Booking {
public:
    Booking();
    ~Booking();
    Booking(const Booking&) = delete;
    Booking& operator=(const Booking&) = delete;

    void commit();
    void rollback();
    bool isOpen() const { return m_open; }

    static bool active();
    // Runs fn after the outermost booking commits, or at once when none is open.
    // A non-empty key runs only once per commit (one upload per entity).
    static void afterCommit(std::function<void()> fn, const QString& key = {});
    // Runs fn once the outermost booking has ended either way (list reloads),
    // or at once when none is open.
    static void afterSettle(std::function<void()> fn, const QString& key = {});

    // Runs body inside a booking: committed when it succeeds; on its failure or
    // an exception everything is rolled back and the outcome says why.
    static Outcome run(const std::function<Outcome()>& body);

private:
    int m_depth = 0;
    bool m_open = false;
    qsizetype m_queuedBefore = 0; // afterCommit work queued before this booking began
};
