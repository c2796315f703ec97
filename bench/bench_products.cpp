// The catalogue at 100,000 products: the pull of the whole catalogue (served by a
// local HTTP stand-in), the till's look-up of a scanned item code (beside the
// plain indexed look-up), a short search text on the products page and the
// page's opening read, each beside the plain SQLite work it needs, and the
// resident memory of the controller and the page's model (the allocator left
// as it is): the catalogue is read a window at a time, never held.
#include "BenchKit.h"
#include "ShopData.h"

#include <QDateTime> // Constants.h uses QDate without including it

#include "core/Sql.h"
#include "products/ProductsController.h"
#include "products/ui/ProductTableModel.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <malloc.h>

#include <cstdio>

namespace {

using BenchKit::ms;

// What the page's first frame needs: the count and the first page of rows.
double plainFirstPage()
{
    QElapsedTimer t;
    t.start();
    (void)sql::scalar(QStringLiteral("SELECT COUNT(*) FROM products WHERE is_deleted = 0"));
    SQLite::Statement page(sql::db(), "SELECT * FROM products WHERE is_deleted = 0 ORDER BY rowid LIMIT 200");
    qint64 sum = 0;
    while (page.executeStep()) {
        for (int c = 0; c < page.getColumnCount(); ++c)
            sum += sql::columnValue(page.getColumn(c)).isValid();
    }
    Q_UNUSED(sum);
    return ms(t);
}

// The SQLite work a pull needs: parse, write every row in one transaction, read
// the whole list back.
double plainPull(const QByteArray& body, bool update)
{
    QElapsedTimer t;
    t.start();
    const QJsonArray data = QJsonDocument::fromJson(body).object().value("data").toArray();
    sql::exec("BEGIN");
    sql::Prepared write(update ? QStringLiteral("UPDATE products SET item_code=?, item_name=?, category=?, manufacture=?, "
                                                "brand=?, p_price=?, s_price=?, margin=?, quantity=?, "
                                                "low_quantity_threshold=?, unit=?, date=?, branchId=?, "
                                                "sync_status='synced' WHERE server_id=?")
                               : QStringLiteral("INSERT INTO products (item_code, item_name, category, manufacture, "
                                                "brand, p_price, s_price, margin, quantity, low_quantity_threshold, "
                                                "unit, date, branchId, server_id, id, sync_status) "
                                                "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?, 'synced')"));
    for (const QJsonValue& v : data) {
        const QJsonObject o = v.toObject();
        QVariantList p{o["item_code"].toInteger(), o["item_name"].toString(), o["category"].toString(),
                       o["manufacture"].toString(), o["brand"].toString(), o["p_price"].toDouble(),
                       o["s_price"].toDouble(), o["margin"].toDouble(), o["quantity"].toDouble(),
                       o["low_quantity_threshold"].toDouble(), o["unit"].toString(), o["date"].toString(),
                       o["branchId"].toInteger(), o["server_id"].toString()};
        if (!update)
            p << o["id"].toInteger();
        write.exec(p);
    }
    sql::exec("COMMIT");
    plainFirstPage();
    return ms(t);
}

double timedPull(ProductsController& pc)
{
    QEventLoop loop;
    bool ok = false;
    QElapsedTimer t;
    t.start();
    pc.sync().pull([&](const Outcome& pulled) {
        ok = bool(pulled);
        if (!ok)
            std::printf("pull failed: %s\n", qPrintable(pulled.error()));
        loop.quit();
    });
    loop.exec();
    return ok ? ms(t) : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    const BenchKit::Shop shop;

    const QByteArray body = ShopData::envelope(ShopData::products(n));
    const ShopData::ReplyServer server({{"/products/", body}});
    BenchKit::pointAtServer(server.port());
    std::printf("products: %d (reply body %.1f MB)\n\n", n, body.size() / 1e6);

    // Resident memory of the controller and the screen's model, its first page read.
    const double plainNew = plainPull(body, false);
    malloc_trim(0); // the plain pull's garbage is not the catalogue's
    const long before = BenchKit::rssKb();
    auto* pc = new ProductsController();
    QElapsedTimer t;
    t.start();
    auto* model = new ProductTableModel(pc);
    (void)model->index(0, 0).data();
    const double open = ms(t);
    const long after = BenchKit::rssKb();
    const double plainOpen = plainFirstPage();

    // The pull: GET, parse, merge, the screen's window read again.
    sql::exec("DELETE FROM products");
    (void)pc->reloadLists();
    const double pullNew = timedPull(*pc);
    const double pullAgain = timedPull(*pc); // every row present and synced: replaced
    const double plainAgain = plainPull(body, true);

    // The till: a scanned code (text) found among the catalogue.
    QList<QString> scans;
    for (int i = 0; i < 2000; ++i)
        scans << QString::number(ShopData::itemCode(QRandomGenerator::global()->bounded(n)));
    int found = 0;
    t.start();
    for (const QString& code : scans)
        found += pc->findByItemCode(code, 1).has_value();
    const double lookupUs = ms(t) * 1000.0 / scans.size();
    sql::Prepared byCode(QStringLiteral("SELECT * FROM products WHERE item_code = ? AND branchId = ? AND is_deleted = 0"));
    t.start();
    for (const QString& code : scans)
        found += !byCode.query({code.toLongLong(), 1}).isEmpty();
    const double plainLookupUs = ms(t) * 1000.0 / scans.size();

    // A short search text on the products page: its count and first page.
    const QString search = QStringLiteral("tea");
    const int rounds = 10;
    int matches = 0;
    t.start();
    for (int i = 0; i < rounds; ++i) {
        pc->setSearchText(i % 2 ? QString() : search);
        (void)model->index(0, 0).data();
        if (i % 2 == 0)
            matches = model->rowCount();
    }
    const double filter = ms(t) / rounds;
    int plainMatches = 0;
    t.start();
    for (int i = 0; i < rounds; ++i) {
        plainMatches = sql::scalar(QStringLiteral("SELECT COUNT(*) FROM products WHERE is_deleted = 0 AND (item_name "
                                                  "LIKE ?1 OR category LIKE ?1 OR brand LIKE ?1)"),
                                   {QStringLiteral("%tea%")})
                           .toInt();
        sql::query(QStringLiteral("SELECT * FROM products WHERE is_deleted = 0 AND (item_name LIKE ?1 OR category "
                                  "LIKE ?1 OR brand LIKE ?1) LIMIT 200"),
                   {QStringLiteral("%tea%")});
    }
    const double plainFilter = ms(t) / rounds;
    pc->setSearchText(QString());

    // A write while the page is open: its window read again in place.
    t.start();
    for (int i = 0; i < rounds; ++i)
        model->refresh();
    const double refresh = ms(t) / rounds;

    std::printf("%-46s %10s %10s %8s\n", "", "ours", "plain", "ratio");
    std::printf("%-46s %8.1f ms %8.1f ms %8.2f\n", "pull, empty table (GET+parse+merge+list)", pullNew, plainNew,
                pullNew / plainNew);
    std::printf("%-46s %8.1f ms %8.1f ms %8.2f\n", "pull, every row present (replaced)", pullAgain, plainAgain,
                pullAgain / plainAgain);
    std::printf("%-46s %8.1f us %8.1f us %8.2f\n", "look-up of a scanned item code (vs indexed SQL)", lookupUs,
                plainLookupUs, lookupUs / plainLookupUs);
    std::printf("%-46s %8.1f ms %8.1f ms %8.2f   (%d matches; plain %d)\n", "search \"tea\": count and first page",
                filter, plainFilter, filter / plainFilter, matches, plainMatches);
    std::printf("%-46s %8.1f ms %8.1f ms %8.2f   (%d rows)\n", "the page's model: count and first page", open,
                plainOpen, open / plainOpen, model->rowCount());
    std::printf("%-46s %8.1f ms %8.1f ms %8.2f\n", "the window read again after a write", refresh, 1000.0 / 60,
                refresh * 60 / 1000.0);
    std::printf("\nresident memory of the controller and the page's model: %.1f MB (VmRSS %ld -> %ld kB)\n",
                (after - before) / 1024.0, before, after);
    std::printf("(found %d)\n", found);
    return 0;
}
