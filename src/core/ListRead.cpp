#include "core/ListRead.h"

#include "core/HandBack.h"
#include "core/Result.h"
#include "core/database/WorkerDb.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

namespace {

// SQLite asks this every so many steps of a statement; a non-zero answer
// interrupts it.
constexpr int kStepsACheck = 1000;

struct Watch {
    const std::atomic_bool* stop;
    const std::atomic_bool* closing;
    int checksLeft; // < 0: no bound
};

int onProgress(void* context)
{
    auto* w = static_cast<Watch*>(context);
    if ((w->stop && *w->stop) || (w->closing && *w->closing))
        return 1;
    return w->checksLeft >= 0 && w->checksLeft-- == 0 ? 1 : 0;
}

// Watches the statements of this thread's connection for its life.
class Watching {
public:
    explicit Watching(Watch& watch)
        : m_handle(sql::db().getHandle())
    {
        sqlite3_progress_handler(m_handle, kStepsACheck, onProgress, &watch);
    }
    ~Watching() { sqlite3_progress_handler(m_handle, 0, nullptr, nullptr); }
    Watching(const Watching&) = delete;
    Watching& operator=(const Watching&) = delete;

private:
    sqlite3* m_handle;
};

std::atomic_int g_stopped{0};

} // namespace

ListRead::ListRead(const ListWindow& state)
    : window(state)
{
    window.invalidate();
}

bool ListRead::run(const std::atomic_bool* stop, const std::atomic_bool* closing, int steps)
{
    window.invalidate();
    sums.clear();
    rows.clear();
    failure.clear();
    try {
        Watch watch{stop, closing, steps > 0 ? steps / kStepsACheck : -1};
        Watching watching(watch);
        if (pages.contains(0))
            window.readFirstPage();
        sums = window.countWith(figures);
        anyRow = window.narrowed() ? window.anyRow() : window.count() > 0;
        for (int i = 0; i < keys.size(); ++i)
            rows << window.rowOfKey(keys.at(i), near.value(i));
        // The pages in view last, so that they are the ones kept.
        for (int p : pages) {
            if (qint64(p) * window.pageSize() < window.count())
                window.row(p * window.pageSize());
        }
    } catch (const SQLite::Exception& e) {
        if (e.getErrorCode() == SQLITE_INTERRUPT)
            return false;
        failure = sql::reasonLogged({}, e);
    } catch (const std::exception& e) {
        failure = sql::reasonLogged({}, e);
    }
    return true;
}

namespace ListReads {

std::shared_ptr<std::atomic_bool> aside(std::shared_ptr<ListRead> read, QObject* receiver, Done done)
{
    auto stop = std::make_shared<std::atomic_bool>(false);
    auto deliver = guarded(receiver, std::move(done));
    const bool started = WorkerDb::start([read, stop, deliver](const std::atomic_bool& closing) mutable {
        if (!read->run(stop.get(), &closing)) {
            ++g_stopped;
            if (*stop)
                return;
            read->failure = QStringLiteral("the read was stopped as the file closed");
        }
        // What the read holds is handed over whole: nothing of it stays here,
        // nor goes here should the window's thread take it first.
        handBack([deliver = std::move(deliver), read = std::move(read), stop = std::move(stop)]() mutable {
            if (!*stop)
                deliver(std::move(read));
        });
    });
    if (!started) {
        read->run(stop.get());
        deliver(std::move(read));
    }
    return stop;
}

int stopped()
{
    return g_stopped;
}

} // namespace ListReads
