#pragma once
#include <QString>
#include <QUrl>

#include <functional>

class QObject;

// Whether the server of a URL takes connections: a plain TCP connect within a
// time limit. The HTTP client gives no signal when its own connection is made
// (a GET sends nothing until then), so this is how the connection time-out
// covers establishing the connection and nothing after it. A host reached a
// moment ago counts as reachable without a new connect.
namespace ConnectionProbe {

struct Outcome {
    bool connected = false;
    bool timedOut = false;
    QString error; // why no connection was made
};

// done runs once, later (never inside the call), unless context is gone.
void check(const QUrl& url, int timeoutMs, QObject* context, std::function<void(const Outcome&)> done);
// The host answered: the next requests skip the connect for a while.
void markReached(const QUrl& url);

} // namespace ConnectionProbe
