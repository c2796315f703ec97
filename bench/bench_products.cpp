// The catalogue at 100,000 products: the pull of the whole catalogue (served by a
// local HTTP stand-in), the till's look-up of a scanned item code (beside the
// indexed SQL look-up), filteredProducts for a short search text and the empty
// search the screen opens with, each beside the plain SQLite work it needs, and
// the resident memory of the catalogue as the application holds it (controller
// and the screen's model, the allocator left as it is).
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

// Reading every product row with its values, as the list needs them.
double plainRead()
{
    QElapsedTimer t;
    t.start();
    SQLite::Statement all(sql::db(), "SELECT * FROM products WHERE is_deleted = 0");
    qint64 sum = 0;
    while (all.executeStep()) {
        for (int c = 0; c < all.getColumnCount(); ++c)
            sum += sql::columnValue(all.getColumn(c)).isValid();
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
    plainRead();
    return ms(t);
}

double timedPull(ProductsController& pc)
{
    QEventLoop loop;
    bool ok = false;
    QElapsedTimer t;
    t.start();
    pc.pullProductsFromServer([&](const Outcome& pulled) {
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

    // Resident memory of the controller and the screen's model with the whole catalogue.
    const double plainNew = plainPull(body, false);
    malloc_trim(0); // the plain pull's garbage is not the catalogue's
    const long before = BenchKit::rssKb();
    auto* pc = new ProductsController();
    QElapsedTimer t;
    t.start();
    (void)pc->fetchProducts();
    const double load = ms(t);
    auto* model = new ProductTableModel(pc);
    const long after = BenchKit::rssKb();
    const double plainLoad = plainRead();

    // The pull: GET, parse, merge, reload of the list.
    sql::exec("DELETE FROM products");
    (void)pc->fetchProducts();
    const double pullNew = timedPull(*pc);
    const double pullAgain = timedPull(*pc); // every row present and synced: replaced
    const double plainAgain = plainPull(body, true);

    // The till: a scanned code (text) found among the catalogue.
    QList<QString> scans;
    for (int i = 0; i < 20000; ++i)
        scans << QString::number(ShopData::itemCode(QRandomGenerator::global()->bounded(n)));
    int found = 0;
    t.start();
    for (const QString& code : scans)
        found += pc->findByItemCode(code, 1) != nullptr;
    const double lookupUs = ms(t) * 1000.0 / scans.size();
    sql::Prepared byCode(QStringLiteral("SELECT * FROM products WHERE item_code = ? AND branchId = ? AND is_deleted = 0"));
    const int plainScans = 200;
    t.start();
    for (int i = 0; i < plainScans; ++i)
        found += !byCode.query({scans.at(i).toLongLong(), 1}).isEmpty();
    const double plainLookupUs = ms(t) * 1000.0 / plainScans;

    // A short search text at the sales screen.
    const QString search = QStringLiteral("tea");
    pc->setSearchText(search);
    const int rounds = 10;
    int matches = 0;
    t.start();
    for (int i = 0; i < rounds; ++i)
        matches = int(pc->filteredProducts().size());
    const double filter = ms(t) / rounds;
    int plainMatches = 0;
    t.start();
    for (int i = 0; i < rounds; ++i) {
        SQLite::Statement st(sql::db(),
                             "SELECT * FROM products WHERE is_deleted = 0 AND (instr(lower(item_name), ?1) > 0 OR "
                             "instr(lower(category), ?1) > 0 OR instr(lower(brand), ?1) > 0 OR "
                             "instr(CAST(item_code AS TEXT), ?1) > 0)");
        st.bind(1, search.toStdString());
        plainMatches = 0;
        while (st.executeStep()) {
            for (int c = 0; c < st.getColumnCount(); ++c)
                sql::columnValue(st.getColumn(c));
            ++plainMatches;
        }
    }
    const double plainFilter = ms(t) / rounds;

    // The empty search the screen opens with, through its model.
    t.start();
    for (int i = 0; i < rounds; ++i) {
        pc->setSearchText(i % 2 ? search : QString());
        model->refresh();
    }
    pc->setSearchText(QString());
    t.start();
    for (int i = 0; i < rounds; ++i)
        model->refresh();
    const double emptySearch = ms(t) / rounds;

    std::printf("%-46s %10s %10s %8s\n", "", "ours", "plain", "ratio");
    std::printf("%-46s %8.1f ms %8.1f ms %8.2f\n", "pull, empty table (GET+parse+merge+list)", pullNew, plainNew,
                pullNew / plainNew);
    std::printf("%-46s %8.1f ms %8.1f ms %8.2f\n", "pull, every row present (replaced)", pullAgain, plainAgain,
                pullAgain / plainAgain);
    std::printf("%-46s %8.3f us %8.1f us %8.5f\n", "look-up of a scanned item code (vs indexed SQL)", lookupUs, plainLookupUs,
                lookupUs / plainLookupUs);
    std::printf("%-46s %8.1f ms %8.1f ms %8.2f   (%d matches; plain %d)\n", "filteredProducts(\"tea\")", filter,
                plainFilter, filter / plainFilter, matches, plainMatches);
    std::printf("%-46s %8.1f ms %8.1f ms %8.2f\n", "fetchProducts (the whole list from the table)", load,
                plainLoad, load / plainLoad);
    std::printf("%-46s %8.1f ms %8.1f ms %8.2f   (%d rows)\n", "empty search through the screen's model", emptySearch,
                1000.0 / 60, emptySearch * 60 / 1000.0, model->rowCount());
    std::printf("\nresident memory of the catalogue as held (controller and model): %.1f MB (VmRSS %ld -> %ld kB, %.0f bytes a product)\n",
                (after - before) / 1024.0, before, after, (after - before) * 1024.0 / n);
    std::printf("(found %d)\n", found);
    return 0;
}
