// A burst of one-row product pushes, as a server replaying its backlog sends
// them: every payload already received when the listener starts writing. The
// listener's time from the first payload to the last row written, and the
// longest wait the window had meanwhile (a 1 ms timer's longest gap), against
// a plain batched write of the same rows with SQLite's own API (one prepared
// statement, one transaction): into an empty table, then with every row present.
// Last, for comparison, each push written on its own as it arrives.
#include "BenchKit.h"
#include "ShopData.h"

#include "app/Registrations.h"
#include "core/Sql.h"
#include "sync/SyncManager.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <sqlite3.h>

#include <cstdio>

namespace {

using BenchKit::timed;

struct Burst {
    double ms = 0;
    double longestStallMs = 0;
};

// Every payload queued at once, then the event loop runs until the queue is empty.
Burst push(PushListener* listener, const PushEvent& event, const QJsonArray& rows)
{
    QEventLoop loop;
    QObject::connect(listener, &PushListener::drained, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    double last = 0;
    Burst b;
    QTimer turns;
    turns.setInterval(1);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        const double now = BenchKit::ms(clock);
        b.longestStallMs = std::max(b.longestStallMs, now - last);
        last = now;
    });
    clock.start();
    turns.start();
    for (const QJsonValue& row : rows)
        listener->receive(event, QJsonObject{{event.payloadKey, QJsonArray{row}}});
    loop.exec();
    b.ms = BenchKit::ms(clock);
    b.longestStallMs = std::max(b.longestStallMs, b.ms - last);
    return b;
}

void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

void bindText(sqlite3_stmt* st, int i, const QJsonValue& v)
{
    const QByteArray text = v.toString().toUtf8();
    sqlite3_bind_text(st, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// The same rows with one prepared statement in one transaction: inserted, or
// updated by server_id when present.
void plain(const QJsonArray& rows, bool present)
{
    sqlite3* db = sql::db().getHandle();
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* st = nullptr;
    const char* text = present
        ? "UPDATE products SET item_code = ?2, item_name = ?3, category = ?4, manufacture = ?5, brand = ?6, "
          "p_price = ?7, s_price = ?8, margin = ?9, quantity = ?10, date = ?11, branchId = ?12, updated_at = ?13, "
          "is_deleted = ?14, sync_status = 'synced' WHERE server_id = ?1"
        : "INSERT INTO products (server_id, item_code, item_name, category, manufacture, brand, p_price, s_price, "
          "margin, quantity, date, branchId, updated_at, is_deleted, sync_status, id) "
          "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,'synced',?15)";
    check(sqlite3_prepare_v2(db, text, -1, &st, nullptr), db);
    for (const QJsonValue& v : rows) {
        const QJsonObject o = v.toObject();
        bindText(st, 1, o["server_id"]);
        sqlite3_bind_int64(st, 2, o["item_code"].toInteger());
        bindText(st, 3, o["item_name"]);
        bindText(st, 4, o["category"]);
        bindText(st, 5, o["manufacture"]);
        bindText(st, 6, o["brand"]);
        sqlite3_bind_double(st, 7, o["p_price"].toDouble());
        sqlite3_bind_double(st, 8, o["s_price"].toDouble());
        sqlite3_bind_double(st, 9, o["margin"].toDouble());
        sqlite3_bind_double(st, 10, o["quantity"].toDouble());
        bindText(st, 11, o["date"]);
        sqlite3_bind_int64(st, 12, o["branchId"].toInteger());
        bindText(st, 13, o["updated_at"]);
        sqlite3_bind_int64(st, 14, o["is_deleted"].toInteger());
        if (!present)
            sqlite3_bind_int64(st, 15, o["id"].toInteger());
        check(sqlite3_step(st), db);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
}

void print(const char* what, const Burst& ours, double plainMs, int n)
{
    std::printf("%-22s ours %8.1f ms (%6.3f ms a row)  plain batched %7.1f ms (%6.3f ms a row)  %5.2fx  "
                "longest stall %6.1f ms\n",
                what, ours.ms, ours.ms / n, plainMs, plainMs / n, ours.ms / plainMs, ours.longestStallMs);
}

} // namespace

int main(int argc, char** argv)
{
    BenchKit::headless();
    QApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 2000;
    const BenchKit::Shop shop;
    Registrations::registerAll();

    PushListener* listener = SyncManager::instance().listener(QStringLiteral("ProductSyncService"));
    const PushEvent& event = listener->config().events.first();
    const QJsonArray rows = ShopData::products(n);
    const QJsonArray newer = ShopData::products(n, 1);

    const double plainNew = timed([&] { plain(rows, false); });
    const double plainPresent = timed([&] { plain(newer, true); });
    sql::exec(QStringLiteral("DELETE FROM products"));

    std::printf("products push burst, %d one-row pushes\n", n);
    const Burst intoEmpty = push(listener, event, rows);
    print("into an empty table", intoEmpty, plainNew, n);
    const Burst present = push(listener, event, newer);
    print("every row present", present, plainPresent, n);

    // For comparison: each push written as it comes, in a transaction of its own.
    const QJsonArray again = ShopData::products(n, 2);
    const double each = timed([&] {
        for (const QJsonValue& row : again)
            listener->handle(event, QJsonObject{{event.payloadKey, QJsonArray{row}}});
    });
    std::printf("%-22s %8.1f ms (%6.3f ms a row), all of it one hold of the window\n", "a transaction per push",
                each, each / n);
    return 0;
}
