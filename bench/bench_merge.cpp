// Merge throughput of a 100,000-row download against the plain SQLite work of
// inserting the same rows in one transaction. Prints both times and the ratio.
#include "core/Lenient.h"
#include "core/OfflineDB.h"
#include "core/Sql.h"
#include "sync/RowMerger.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QJsonArray makeRows(int n)
{
    QJsonArray rows;
    for (int i = 0; i < n; ++i) {
        QJsonObject o;
        o["id"] = qint64(1733011200123000000LL + i);
        o["server_id"] = QString(QStringLiteral("1733011200123_local_") + QString::number(i));
        o["item_code"] = 100000 + i;
        o["item_name"] = QString(QStringLiteral("Product ") + QString::number(i));
        o["p_price"] = 10.5;
        o["s_price"] = 12.75;
        o["quantity"] = 40;
        o["branchId"] = 1;
        o["updated_at"] = QStringLiteral("2026-01-01T10:00:00.000Z");
        rows.append(o);
    }
    return rows;
}

sql::Row toRow(const QJsonObject& o)
{
    sql::Row r;
    r["id"] = Lenient::fromJson(o["id"]);
    r["item_code"] = Lenient::fromJson(o["item_code"]);
    r["item_name"] = o["item_name"].toString();
    r["p_price"] = o["p_price"].toDouble();
    r["s_price"] = o["s_price"].toDouble();
    r["quantity"] = o["quantity"].toDouble();
    r["branchId"] = Lenient::fromJson(o["branchId"]);
    r["updated_at"] = o["updated_at"].toString();
    return r;
}

double plainInsert(const QJsonArray& rows)
{
    QElapsedTimer t;
    t.start();
    sql::exec("BEGIN");
    sql::Prepared ins("INSERT INTO products (id, server_id, item_code, item_name, p_price, s_price, quantity, branchId, "
                      "updated_at, sync_status) VALUES (?,?,?,?,?,?,?,?,?, 'synced')");
    for (const QJsonValue& v : rows) {
        const QJsonObject o = v.toObject();
        ins.exec({Lenient::fromJson(o["id"]), o["server_id"].toString(), Lenient::fromJson(o["item_code"]),
                  o["item_name"].toString(), o["p_price"].toDouble(), o["s_price"].toDouble(), o["quantity"].toDouble(),
                  Lenient::fromJson(o["branchId"]), o["updated_at"].toString()});
    }
    sql::exec("COMMIT");
    return t.nsecsElapsed() / 1e6;
}

double mergeInto(const QJsonArray& rows)
{
    MergePlan plan;
    plan.name = QStringLiteral("products");
    plan.table = QStringLiteral("products");
    plan.rule = MergePlan::Rule::NewerWins;
    plan.toRow = toRow;
    QElapsedTimer t;
    t.start();
    const MergeStats s = RowMerger::merge(plan, rows);
    const double ms = t.nsecsElapsed() / 1e6;
    if (s.inserted + s.updated + s.skippedOlder != rows.size())
        std::printf("unexpected merge stats\n");
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    OfflineDB::init();
    const QJsonArray rows = makeRows(n);

    const double plain = plainInsert(rows);
    sql::exec("DELETE FROM products");
    const double mergedNew = mergeInto(rows);
    const double mergedAgain = mergeInto(rows); // every row present: lookups and skips

    std::printf("rows: %d\n", n);
    std::printf("plain insert in one transaction: %.1f ms\n", plain);
    std::printf("merge into an empty table:       %.1f ms  (ratio %.2f)\n", mergedNew, mergedNew / plain);
    std::printf("merge of rows already present:   %.1f ms  (ratio %.2f)\n", mergedAgain, mergedAgain / plain);
    return 0;
}
