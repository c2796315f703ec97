#include "sync/RowMerger.h"

#include "core/Booking.h"
#include "core/Fields.h"
#include "core/HandBack.h"
#include "core/Log.h"
#include "core/TimeUtil.h"
#include "core/database/WorkerDb.h"
#include "sync/PendingRows.h"
#include "sync/RowStatements.h"
#include "sync/ServerRows.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QSemaphore>

#include <algorithm>
#include <memory>

namespace RowMerger {
namespace {

// A batch's slice of work. Besides its work each batch costs its commit (with
// the log's sync) and the window's turn after it; on a slow machine or disk
// those cost more, and a fixed slice would leave the merge mostly committing.
// So the next slice is kWorkPerFixedCost times what they cost the last batch
// (a sixth of the merge's time at most), but never more than maxSliceMs(): a
// booking at the till that comes meanwhile waits for the slice's rest and its
// commit.
constexpr int kMinSliceMs = 5;
constexpr int kWorkPerFixedCost = 5;
// How long a merge waits for the window's thread to take its turn between
// batches (a window busy elsewhere does not hold the download for longer).
constexpr int kTurnWaitMs = 2000;

// Prepared statements of one merge, keyed by their text.
class Statements {
public:
    sql::Prepared& get(const QString& text)
    {
        auto it = m_cache.find(text);
        if (it == m_cache.end())
            it = m_cache.insert(text, std::make_shared<sql::Prepared>(text));
        return **it;
    }
    // Inserts and updates are keyed by their column list, so the statement text
    // is built once per shape rather than once per element.
    template <class MakeSql>
    sql::Prepared& forColumns(QHash<QStringList, std::shared_ptr<sql::Prepared>>& cache, const QStringList& cols,
                              MakeSql make)
    {
        auto it = cache.find(cols);
        if (it == cache.end())
            it = cache.insert(cols, std::make_shared<sql::Prepared>(make()));
        return **it;
    }
    QHash<QStringList, std::shared_ptr<sql::Prepared>> inserts;
    QHash<QStringList, std::shared_ptr<sql::Prepared>> updates;

private:
    QHash<QString, std::shared_ptr<sql::Prepared>> m_cache;
};

struct ElementFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Values read from the server and from the table compared as stored: numbers by
// value, everything else by text.
bool sameValue(const QVariant& a, const QVariant& b, bool anyCase)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull == bNull;
    const auto x = Fields::toDouble(a);
    const auto y = Fields::toDouble(b);
    if (x && y && a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString)
        return *x == *y;
    return Fields::toText(a, QString()).compare(Fields::toText(b, QString()),
                                                 anyCase ? Qt::CaseInsensitive : Qt::CaseSensitive)
        == 0;
}

// Merges one element; the rowid of the row it wrote or removed goes to touched.
void mergeOne(const MergePlan& plan, const QJsonObject& element, Statements& st, MergeStats& stats,
              QList<qint64>& touched)
{
    const QString table = sql::quoteIdentifier(plan.table);
    const QString sid = Fields::toText(Fields::fromJson(element.value(plan.serverIdKey)), QString());
    if (sid.isEmpty()) {
        dlog(QStringLiteral("Skipping ") + plan.name + QStringLiteral(" without server_id"));
        ++stats.skippedNoId;
        return;
    }
    const QString oversized = ServerRows::oversizedField(element);
    if (!oversized.isEmpty()) {
        dlog(QStringLiteral("⚠️ Refused ") + plan.name + QLatin1Char(' ') + sid + QStringLiteral(": \"") + oversized
             + QStringLiteral("\" is longer than ") + QString::number(ServerRows::kMaxFieldBytes / 1024)
             + QStringLiteral(" KB"));
        ++stats.refused;
        return;
    }
    const QString pending = PendingRows::condition(plan.table);
    QStringList extra = plan.compareColumns;
    if (!plan.updatedAtColumn.isEmpty())
        extra.prepend(plan.updatedAtColumn);
    const bool prefer = plan.matchOneRow && !plan.preferColumn.isEmpty();
    const QString lookup = RowStatements::lookup(plan.table, plan.serverIdColumn, extra, prefer ? plan.preferColumn : QString());
    const QList<sql::Row> found
        = st.get(lookup).query(prefer ? QVariantList{sid, plan.toRow(element).value(plan.preferColumn)} : QVariantList{sid});
    const bool exists = !found.isEmpty();
    if (exists && found.first().value(QStringLiteral("pending")).toBool()) {
        ++stats.skippedPending;
        return;
    }

    const bool deleted = Fields::toInt64(Fields::fromJson(element.value(plan.deletedKey)), 0) == 1;
    if (deleted && plan.onDeleted == MergePlan::Deleted::Skip)
        return;
    // Where a matched row is addressed: by its rowid, or every row with the id.
    const QString target = plan.matchOneRow ? QStringLiteral("rowid") : sql::quoteIdentifier(plan.serverIdColumn);
    const QVariant targetValue = plan.matchOneRow && exists ? found.first().value(QStringLiteral("__rowid")) : QVariant(sid);
    if (deleted && plan.onDeleted == MergePlan::Deleted::MarkLocal) {
        if (exists) {
            touched << found.first().value(QStringLiteral("__rowid")).toLongLong();
            stats.deleted += st.get(QStringLiteral("UPDATE ") + table
                                    + QStringLiteral(" SET is_deleted = 1, sync_status = 'synced' WHERE ") + target
                                    + QStringLiteral(" = ? AND NOT (") + pending + QLatin1Char(')'))
                                 .exec({targetValue});
        }
        return;
    }
    if (deleted && plan.onDeleted == MergePlan::Deleted::DeleteLocal) {
        if (exists) {
            touched << found.first().value(QStringLiteral("__rowid")).toLongLong();
            stats.deleted += st.get(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ")
                                    + sql::quoteIdentifier(plan.serverIdColumn)
                                    + QStringLiteral(" = ? AND NOT (") + pending + QLatin1Char(')'))
                                 .exec({sid});
        }
        return;
    }

    sql::Row row = plan.toRow(element);
    row.insert(plan.serverIdColumn, sid);
    row.insert(QStringLiteral("sync_status"), QStringLiteral("synced"));
    if (!plan.updatedAtColumn.isEmpty()) {
        const QVariant u = row.value(plan.updatedAtColumn);
        if (!u.isValid() || u.isNull() || u.toString().isEmpty())
            row.insert(plan.updatedAtColumn, TimeUtil::nowUtcIso());
    }

    if (!exists) {
        ServerRows::claimLocalId(plan.table, row, plan.name + QLatin1Char(' ') + sid);
        const QStringList cols = row.keys();
        QVariantList values;
        for (const QString& c : cols)
            values << row.value(c);
        st.forColumns(st.inserts, cols, [&] { return RowStatements::insert(plan.table, cols); }).exec(values);
        touched << sql::db().getLastInsertRowid();
        ++stats.inserted;
        return;
    }

    bool changed = false;
    if (plan.rule == MergePlan::Rule::ChangedOrNewer) {
        for (const QString& c : plan.compareColumns) {
            const bool anyCase = plan.compareIgnoringCase.contains(c);
            changed = changed || !sameValue(row.value(c), found.first().value(c), anyCase);
        }
    }
    if ((plan.rule == MergePlan::Rule::NewerWins || (plan.rule == MergePlan::Rule::ChangedOrNewer && !changed))
        && !plan.updatedAtColumn.isEmpty()) {
        const QString local = found.first().value(plan.updatedAtColumn).toString();
        const QDateTime localTime = TimeUtil::parse(local);
        // An unreadable local stamp never holds the server's copy back.
        if (localTime.isValid() && TimeUtil::compare(row.value(plan.updatedAtColumn).toString(), local) <= 0) {
            ++stats.skippedOlder;
            return;
        }
    }
    for (const QString& keep : plan.keepOnUpdate)
        row.remove(keep);
    row.remove(plan.serverIdColumn);
    const QStringList cols = row.keys();
    QVariantList values;
    for (const QString& c : cols)
        values << row.value(c);
    values << targetValue;
    stats.updated += st.forColumns(st.updates, cols, [&] {
                           return RowStatements::update(plan.table, cols,
                                                        plan.matchOneRow ? QStringLiteral("rowid") : plan.serverIdColumn);
                       }).exec(values);
    touched << found.first().value(QStringLiteral("__rowid")).toLongLong();
}

// Merges elements from `from` on in one transaction, until they end or the
// deadline passes (checked after each element); the index reached.
int mergeRange(const MergePlan& plan, const QJsonArray& elements, int from, const QDeadlineTimer& deadline,
               MergeStats& stats, QList<qint64>& touched, const std::function<bool()>& stopped = {})
{
    int i = from;
    const MergeStats before = stats;
    try {
        Booking booking;
        Statements statements;
        QList<qint64> written;
        for (; i < elements.size() && !stats.stopped; ++i) {
            if (i > from && (deadline.hasExpired() || (stopped && stopped())))
                break;
            const QJsonValue v = elements.at(i);
            try {
                if (!v.isObject())
                    throw ElementFailure("element is not an object");
                mergeOne(plan, v.toObject(), statements, stats, written);
            } catch (const std::exception& e) {
                ++stats.failed;
                const QString sid = v.toObject().value(plan.serverIdKey).toVariant().toString();
                dlog(QStringLiteral("❌ Error processing ") + plan.name + QLatin1Char(' ') + sid + QStringLiteral(": ")
                     + sql::describe(e));
                if (plan.onFailure == MergePlan::OnFailure::RollbackAll) {
                    booking.rollback();
                    stats.rolledBack = true;
                    stats.inserted = stats.updated = stats.deleted = 0;
                    return int(elements.size());
                }
                if (plan.onFailure == MergePlan::OnFailure::Stop)
                    stats.stopped = true;
            }
        }
        booking.commit();
        touched += written;
    } catch (const std::exception& e) {
        // Nothing of this batch was stored: nothing of it is counted either.
        stats = before;
        // A stop (the file closing) interrupts the statement under way: the
        // merge stops there, as it would have between two batches.
        if (stopped && stopped()) {
            stats.stopped = true;
            return i;
        }
        dlog(QStringLiteral("❌ Error processing downloaded ") + plan.name + QStringLiteral(": ") + sql::describe(e));
        stats.rolledBack = true;
        return int(elements.size());
    }
    return i;
}

// The lists re-read the rows a batch touched; one read transaction around
// those reads takes the file's lock once instead of once per row. A deferred
// one: it shares the file with a merge still writing instead of waiting for it.
void refreshTouched(const BatchDone& onBatch, const QList<qint64>& touched)
{
    if (Booking::active()) {
        onBatch(touched);
        return;
    }
    try {
        sql::exec(QStringLiteral("BEGIN"));
        try {
            onBatch(touched);
        } catch (...) {
            sql::exec(QStringLiteral("ROLLBACK"));
            throw;
        }
        sql::exec(QStringLiteral("COMMIT"));
    } catch (const std::exception& e) {
        dlog(QStringLiteral("❌ Error refreshing merged rows: ") + sql::describe(e));
    }
}

struct BatchRun {
    MergePlan plan;
    QJsonArray elements;
    MergeStats stats;
    bool completed = false; // every element was taken (or the plan stopped it)
    int maxSliceMs = 0;
    BatchDone onBatch;
    std::function<void(const MergeStats&)> done;
    // Read and cleared only on the window's thread.
    std::shared_ptr<QPointer<QObject>> context;
    std::shared_ptr<std::atomic_bool> contextGone;
};

// Runs fn on the window's thread if the merge's context still exists there;
// the semaphore is released there in any case.
void onWindowThread(const std::shared_ptr<QPointer<QObject>>& context, std::function<void()> fn,
                    const std::shared_ptr<QSemaphore>& handedBack)
{
    handBack([context, fn = std::move(fn), handedBack] {
        if (*context && fn)
            fn();
        handedBack->release();
    });
}

// On the merge's own thread: batch after batch, each committed on its own.
// After each, the window's thread takes its turn (re-reading what the batch
// touched, or booking a sale) before the next batch takes the write lock: a
// merge that went straight on would leave a booking's busy wait few chances.
void runBatches(const std::shared_ptr<BatchRun>& run, const std::atomic_bool& stop)
{
    const auto stopped = [&stop, gone = run->contextGone] { return stop.load() || gone->load(); };
    int next = 0;
    int sliceMs = kMinSliceMs;
    while (!stopped()) {
        QElapsedTimer batch;
        batch.start();
        QList<qint64> touched;
        next = mergeRange(run->plan, run->elements, next, QDeadlineTimer(sliceMs), run->stats, touched, stopped);
        auto handedBack = std::make_shared<QSemaphore>();
        std::function<void()> refresh;
        if (run->onBatch && !touched.isEmpty())
            refresh = [onBatch = run->onBatch, touched] { refreshTouched(onBatch, touched); };
        onWindowThread(run->context, std::move(refresh), handedBack);
        if (next >= run->elements.size() || run->stats.stopped || run->stats.rolledBack) {
            run->completed = true;
            return;
        }
        QDeadlineTimer turn(kTurnWaitMs);
        while (!handedBack->tryAcquire(1, 20) && !stopped() && !turn.hasExpired()) {
        }
        // The batch ran to its deadline: the rest is its fixed part.
        const qint64 fixedMs = batch.elapsed() - sliceMs;
        sliceMs = int(std::min<qint64>(std::max<qint64>(fixedMs * kWorkPerFixedCost, kMinSliceMs), run->maxSliceMs));
    }
}

// On the window's thread once the merge's thread has ended, after its last
// batch was handed over: the totals, also of a merge stopped before its end
// (the file closing), which stored only part of the list.
void finish(BatchRun& run)
{
    if (!run.completed)
        run.stats.stopped = true;
    if (*run.context && run.done)
        run.done(run.stats);
}

} // namespace

int& maxSliceMs()
{
    static int ms = 25;
    return ms;
}

MergeStats merge(const MergePlan& plan, const QJsonArray& elements)
{
    MergeStats stats;
    QList<qint64> touched;
    mergeRange(plan, elements, 0, QDeadlineTimer(QDeadlineTimer::Forever), stats, touched);
    return stats;
}

void mergeInBatches(const MergePlan& plan, const QJsonArray& elements, QObject* context, BatchDone onBatch,
                    std::function<void(const MergeStats&)> done)
{
    if (plan.onFailure == MergePlan::OnFailure::RollbackAll) {
        // All or nothing needs the one transaction.
        MergeStats stats;
        QList<qint64> touched;
        mergeRange(plan, elements, 0, QDeadlineTimer(QDeadlineTimer::Forever), stats, touched);
        if (onBatch && !touched.isEmpty())
            onBatch(touched);
        if (done)
            done(stats);
        return;
    }
    auto run = std::make_shared<BatchRun>();
    run->plan = plan;
    run->elements = elements;
    run->maxSliceMs = maxSliceMs();
    run->onBatch = std::move(onBatch);
    run->done = std::move(done);
    run->context = std::make_shared<QPointer<QObject>>(context);
    run->contextGone = std::make_shared<std::atomic_bool>(false);
    QObject::connect(context, &QObject::destroyed, [gone = run->contextGone] { *gone = true; });
    if (!WorkerDb::start([run](const std::atomic_bool& stop) { runBatches(run, stop); }, [run] { finish(*run); },
                         WorkerDb::Access::Writes)) {
        // No open file (closed for an import): nothing merged, said so.
        dlog(QStringLiteral("❌ Error processing downloaded ") + plan.name + QStringLiteral(": the database is not open"));
        run->stats.rolledBack = true;
        handBack([run] { finish(*run); });
    }
}

} // namespace RowMerger
