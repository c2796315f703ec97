// One pushed payload of 10,000 products written by the products push listener
// (a look-up, then an update or insert, a savepoint and its log lines per row,
// the whole payload in one transaction), against plain SQLite upserts of the
// same rows in one transaction with one prepared statement: into an empty
// table, and again with every row present.
#include "BenchKit.h"
#include "ShopData.h"

#include "app/Registrations.h"
#include "core/Booking.h"
#include "core/Sql.h"
#include "sync/SyncManager.h"

#include <QApplication>
#include <QJsonDocument>

#include <cstdio>

namespace {

using BenchKit::timed;

// Writes the rows in one booking, with the commit inside the time the caller measures. A row whose
// server_id is already stored is updated in place and keeps its stored id, as id is not in the SET
// list.
void plainUpserts(const QJsonArray& rows)
{
    Booking booking;
    sql::Prepared upsert(QStringLiteral(
        "INSERT INTO products (server_id, item_code, item_name, category, manufacture, brand, p_price, s_price, margin, "
        "quantity, date, branchId, updated_at, is_deleted, sync_status, id) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,'synced',?) "
        "ON CONFLICT(server_id) DO UPDATE SET item_code = excluded.item_code, item_name = excluded.item_name, "
        "category = excluded.category, manufacture = excluded.manufacture, brand = excluded.brand, "
        "p_price = excluded.p_price, s_price = excluded.s_price, margin = excluded.margin, quantity = excluded.quantity, "
        "date = excluded.date, branchId = excluded.branchId, updated_at = excluded.updated_at, "
        "is_deleted = excluded.is_deleted, sync_status = 'synced'"));
    for (const QJsonValue& v : rows) {
        const QJsonObject o = v.toObject();
        // The values follow the order of the column list, with id last because 'synced' is a
        // literal before it. A key absent from the object is bound as an empty text or 0.
        upsert.exec({o["server_id"].toString(), o["item_code"].toInteger(), o["item_name"].toString(),
                     o["category"].toString(), o["manufacture"].toString(), o["brand"].toString(),
                     o["p_price"].toDouble(), o["s_price"].toDouble(), o["margin"].toDouble(), o["quantity"].toDouble(),
                     o["date"].toString(), o["branchId"].toInteger(), o["updated_at"].toString(),
                     o["is_deleted"].toInteger(), o["id"].toInteger()});
    }
    booking.commit();
}

} // namespace

int main(int argc, char** argv)
{
    // Comes before the QApplication, since Qt chooses its platform plugin while that is being
    // constructed.
    BenchKit::headless();
    QApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 10000;
    const BenchKit::Shop shop;
    // Must come before the listener is looked up by name below.
    Registrations::registerAll();

    PushListener* listener = SyncManager::instance().listener(QStringLiteral("ProductSyncService"));
    const PushEvent& event = listener->config().events.first();
    // Both payloads, and the row arrays taken from them, are built before a clock starts, so
    // making them counts for neither side.
    const QJsonObject payload{{event.payloadKey, ShopData::products(n)}};
    const QJsonObject newer{{event.payloadKey, ShopData::products(n, 1)}};
    const QJsonArray rows = payload.value(event.payloadKey).toArray();
    const QJsonArray newerRows = newer.value(event.payloadKey).toArray();

    // The order matters: the first call fills the table, so that the second finds its rows present
    // and takes the update branch.
    const double plainNew = timed([&] { plainUpserts(rows); });
    const double plainPresent = timed([&] { plainUpserts(newerRows); });
    // Empties the table again, so the listener's first run starts as the plain one did.
    sql::exec(QStringLiteral("DELETE FROM products"));

    // Overwritten by each handle() call, so a run's count has to be printed before the next run.
    PushListener::Counts counts;
    const double pushedNew = timed([&] { counts = listener->handle(event, payload); });
    std::printf("products push, %d rows\n", n);
    std::printf("%-36s %9.1f ms  plain upserts %8.1f ms  %5.2fx  (%d written)\n", "into an empty table", pushedNew,
                plainNew, pushedNew / plainNew, counts.written);
    const double pushedPresent = timed([&] { counts = listener->handle(event, newer); });
    std::printf("%-36s %9.1f ms  plain upserts %8.1f ms  %5.2fx  (%d written)\n", "every row present", pushedPresent,
                plainPresent, pushedPresent / plainPresent, counts.written);
    // Sends the rows of the run before once more, now as one JSON string. Turning them into text
    // happens outside the clock; what handle() does with the text is inside it. The plain time for
    // present rows serves again for the ratio.
    const QJsonValue text(QString::fromUtf8(QJsonDocument(newer).toJson(QJsonDocument::Compact)));
    const double pushedText = timed([&] { counts = listener->handle(event, text); });
    std::printf("%-36s %9.1f ms  plain upserts %8.1f ms  %5.2fx  (%d written)\n", "every row present, as JSON text",
                pushedText, plainPresent, pushedText / plainPresent, counts.written);
    return 0;
}
