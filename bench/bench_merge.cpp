// Merge throughput of 100,000 downloaded products and 100,000 ledger rows with
// the entities' own merge plans, against the plain SQLite work of inserting the
// same rows in one transaction: into empty tables, again with every row present
// and newer on the server (the update path), and in batches between event-loop
// turns as the downloads run (with the longest batch, the window's longest wait).
#include "BenchKit.h"
#include "ShopData.h"

#include "core/Sql.h"
#include "products/ProductLedgerController.h"
#include "products/ProductsController.h"
#include "sync/RowMerger.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace {

using BenchKit::ms;

// Result of one run. longestBatchMs stays 0 for a merge done in one go, which is how print() knows
// to leave the batch figure out.
struct Timed {
    double ms = 0;
    double longestBatchMs = 0;
    MergeStats stats;
};

Timed merged(const MergePlan& plan, const QJsonArray& rows)
{
    Timed out;
    QElapsedTimer t;
    t.start();
    out.stats = RowMerger::merge(plan, rows);
    out.ms = ms(t);
    return out;
}

// Runs the batched merge to its end by turning the event loop here. Both callbacks write to locals
// of this function, so it must not return before the finishing one has set done.
Timed batched(const MergePlan& plan, const QJsonArray& rows)
{
    Timed out;
    QElapsedTimer t;
    QElapsedTimer batch;
    t.start();
    batch.start();
    bool done = false;
    QObject context;
    RowMerger::mergeInBatches(
        plan, rows, &context,
        [&](const QList<qint64>&) {
            out.longestBatchMs = std::max(out.longestBatchMs, ms(batch));
        },
        [&](const MergeStats& s) {
            out.stats = s;
            done = true;
        });
    while (!done) {
        // Restarted before each turn, so the batch callback reads the time since its turn began,
        // including other events handled earlier in that turn.
        batch.restart();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    out.ms = ms(t);
    return out;
}

void print(const char* what, const Timed& r, double plain)
{
    std::printf("%-44s %9.1f ms  %5.2fx the insert  (%d new, %d updated, %d kept)", what, r.ms, r.ms / plain,
                r.stats.inserted, r.stats.updated, r.stats.skippedOlder + r.stats.skippedPending);
    if (r.longestBatchMs > 0)
        std::printf("  longest batch %.1f ms", r.longestBatchMs);
    std::printf("\n");
}

// The order of the runs matters, since each merge starts from what the step before left in the
// table. The plain insert's time is the divisor of each ratio printed.
void entity(const char* name, const MergePlan& plan, const QString& table, const QJsonArray& rows,
            const QJsonArray& newer, const std::function<void(const QJsonArray&)>& insert)
{
    sql::exec(QStringLiteral("DELETE FROM ") + table);
    QElapsedTimer t;
    t.start();
    insert(rows);
    const double plain = ms(t);
    // Without this the first merge would meet the rows the plain insert just wrote, not an empty
    // table.
    sql::exec(QStringLiteral("DELETE FROM ") + table);

    std::printf("\n%s: %lld rows; plain insert in one transaction %.1f ms\n", name, qint64(rows.size()), plain);
    print("merge into an empty table", merged(plan, rows), plain);
    print("merge, every row present and newer", merged(plan, newer), plain);
    // The table already holds newer from the merge above, so passing it again gives rows equal to
    // the stored ones; rows would be older than them.
    print("merge, every row present and the same", merged(plan, newer), plain);
    sql::exec(QStringLiteral("DELETE FROM ") + table);
    print("batched merge into an empty table", batched(plan, rows), plain);
    print("batched merge, every row present and newer", batched(plan, newer), plain);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // An optional first argument replaces the row count, for both products and ledger.
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    const BenchKit::Shop shop(BenchKit::Shop::User::None);

    entity("products", ProductsController::mergePlan(), QStringLiteral("products"), ShopData::products(n),
           ShopData::products(n, 1), ShopData::insertProducts);
    entity("product ledger", ProductLedgerController::mergePlan(), QStringLiteral("product_ledger"),
           ShopData::ledger(n, n), ShopData::ledger(n, n, 1), ShopData::insertLedger);
    return 0;
}
