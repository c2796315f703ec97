#pragma once

// While one lives on the thread of the application's event loop, the work
// queued for after COMMIT or settling of the bookings ended meanwhile (list
// refreshes, cards, uploads) runs one piece a turn of the loop, in order,
// instead of at once: a booking made at the window holds it only for its own
// transaction and what the staff see.
class SettleInSlices {
public:
    SettleInSlices();
    ~SettleInSlices();
    SettleInSlices(const SettleInSlices&) = delete;
    SettleInSlices& operator=(const SettleInSlices&) = delete;
};
