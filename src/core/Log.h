#pragma once
#include <QString>

// One debug line per event. Every line goes through a scrubber, so a password,
// a bcrypt hash, a token, a Cookie header or a long body can't reach the output
// whatever the caller passed in.

void dlog(const QString& line);

// The text the scrubber makes of a line (tests read it).
QString scrubbed(const QString& line);

// Wraps a value that must never be printed.
struct Secret {
    QString value;
};
QString operator+(const QString& a, const Secret&);

