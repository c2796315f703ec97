// What every benchmark sets up before it measures: a quiet log, a fresh
// database in a temporary working folder, a signed-in user of branch 1, the
// server address; and the timing and memory figures it prints.
#pragma once
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

class QWidget;

namespace BenchKit {

// Before the application object: the offscreen platform unless one is named.
void headless();

// No debug lines (not even formatted) and no messages at all on stderr.
void quiet();

// A quiet log; a temporary folder, made the working folder, holding a freshly
// made database; branch 1's user signed in unless told otherwise.
class Shop {
public:
    enum class User { SignedIn, None };
    explicit Shop(User user = User::SignedIn);
    // Closed before its folder goes: a file gone from under the open
    // application is kept as a copy in the user's documents.
    ~Shop();
    Shop(const Shop&) = delete;
    Shop& operator=(const Shop&) = delete;
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// The shop in `dir` (made where missing) opened as the application opens
// it: the working folder, the file, every controller built at its first
// lookup. The file's name is fixed at its first opening.
void openShop(const QString& dir);

// Branch 1's user, signed in.
void signIn(const QString& role = {});

// Sends the server transfers to a local port (one where nothing listens makes
// them fail at once).
void pointAtServer(quint16 port);

double ms(const QElapsedTimer& t);
double timed(const std::function<void()>& work);
// The mean time of one work(i), i = 0 .. n-1.
double msEach(int n, const std::function<void(int)>& work);
double median(QList<double> v);

// A booking's three lines: its time, the same rows written with plain SQLite
// statements, and the ratio against the aim.
void printBooking(const char* what, double bookedMs, double plainMs);

// The longest the window's thread is held while work() runs and the event
// loop then turns until settled() (checked every few ms; maxMs at most after
// work() returned): the
// widest gap between ticks of a 1 ms timer.
double longestHold(const std::function<void()>& work, const std::function<bool()>& settled, int maxMs);

// The window's thread while work() runs and the event loop then turns for
// settleMs after it.
struct Hold {
    double longest = 0; // the widest gap between ticks of a 1 ms timer
    double settled = 0; // from the start until the last busy gap (over 5 ms) ended
    double call = 0;    // work() itself: what the staff wait for
};
Hold measure(const std::function<void()>& work, int settleMs = 2000);

// The event loop turned for msecs.
void turnFor(int msecs);

// The event loop until the window is on screen (60 s at most), then one turn.
void waitShown(QWidget* w);
// A bare Qt window, shown: prints "<ms since main> <resident kB>" (the plain
// reference of a start-up measure, run in a process of its own), after key
// and a blank when one is given.
int printBareWindow(const QElapsedTimer& sinceMain, const char* key = nullptr);
// A statement run through SQLite's own API (SQLiteCpp on the window's
// connection), the texts bound in order and every column of every row read
// as a screen reads them: the first column of the first row (0 without one);
// rows, when given, counts the rows.
double plain(const char* statement, const QStringList& texts = {}, int* rows = nullptr);

// One line of a figures table: ours, plain, their ratio and the aim.
void printRow(const char* what, double ours, double plain, const char* unit, const char* aim);

// Resident memory now ("VmRSS") or at its peak ("VmHWM"), in kB.
long rssKb(const QByteArray& field = "VmRSS");
// Starts the peak ("VmHWM") afresh from the resident memory now.
void resetPeak();

} // namespace BenchKit
