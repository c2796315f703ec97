#pragma once
#include <QString>
#include <QtGlobal>

// Local row numbers: milliseconds since the epoch × 10^6 + the microsecond
// within that millisecond. Strictly increasing within the process, so two rows
// made in one microsecond never share a number.
class UniqueIdGenerator {
public:
    static qint64 generate();
    // The clock-derived value for a given time in microseconds since the epoch.
    static qint64 fromMicroseconds(qint64 usSinceEpoch);
};

// Server identifiers for rows made on this device: "<utc ms>_local_<n>", n < 99999.
// No identifier is handed out twice in a process.
class ServerIdGenerator {
public:
    static QString generate();
    static QString fromParts(qint64 utcMs, quint32 n);
};
