// The till at 100,000 products, each figure beside the plain SQLite work in the
// same run: the Enter on a whole scanned code to its cart line (look-up,
// selection, Add) against an indexed point query, and one keystroke's
// suggestions for a two-letter text against a LIKE query.
#include "BenchKit.h"
#include "ShopData.h"

#include <QDateTime> // Constants.h uses QDate without including it

#include "core/Registry.h"
#include "core/Sql.h"
#include "products/ProductsController.h"
#include "sales/SalesInvoiceScreenState.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <cstdio>

namespace {

using BenchKit::ms;
using ShopData::itemCode;

void fill(int n)
{
    sql::exec("BEGIN");
    sql::Prepared insert(QStringLiteral("INSERT INTO products (id, item_code, item_name, category, brand, p_price, "
                                        "s_price, quantity, unit, branchId, server_id, sync_status) "
                                        "VALUES (?, ?, ?, 'Grocery', 'Shan', ?, ?, 100, ?, 1, ?, 'synced')"));
    for (int i = 0; i < n; ++i)
        insert.exec(sql::Params{qint64(i + 1), itemCode(i), ShopData::productName(i),
                                100.0 + i % 500, 120.0 + i % 500,
                                i % 4 == 0 ? QStringLiteral("kg") : QStringLiteral("pcs"), QStringLiteral("p-%1").arg(i)});
    sql::exec("COMMIT");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    BenchKit::pointAtServer(9); // nothing listens: the controllers' start-up syncs fail at once
    const BenchKit::Shop shop;
    fill(n);
    auto* products = Registry::find<ProductsController>();
    (void)products->reloadLists();
    SalesInvoiceScreenState till;

    // Enter on a whole scanned code: the look-up, the selection and the line.
    const int scans = 2000;
    QList<QString> codes;
    for (int i = 0; i < scans; ++i)
        codes << QString::number(itemCode(QRandomGenerator::global()->bounded(n)));
    QElapsedTimer t;
    int lines = 0;
    t.start();
    for (const QString& code : codes) {
        till.editProductText(code);
        till.acceptProductSuggestion();
        lines += till.addItem();
        if (till.cartItems().size() > 50)
            till.resetInvoice();
    }
    const double scanUs = ms(t) * 1000.0 / scans;
    sql::Prepared byCode(QStringLiteral("SELECT * FROM products WHERE item_code = ? AND +is_deleted = 0"));
    int found = 0;
    t.start();
    for (const QString& code : codes)
        found += !byCode.query({code.toLongLong()}).isEmpty();
    const double pointUs = ms(t) * 1000.0 / scans;

    // One keystroke's suggestions for a two-letter text.
    const QStringList texts{"te", "ri", "so", "ja", "co", "sa"};
    const int rounds = 12;
    int suggested = 0;
    t.start();
    for (int i = 0; i < rounds; ++i) {
        till.editProductText(texts[i % texts.size()]);
        suggested += till.productSuggestions().count();
    }
    const double keystroke = ms(t) / rounds;
    int liked = 0;
    t.start();
    for (int i = 0; i < rounds; ++i) {
        const QString like = QLatin1Char('%') + texts[i % texts.size()] + QLatin1Char('%');
        liked += int(sql::query(QStringLiteral("SELECT id FROM products WHERE is_deleted = 0 AND (item_name LIKE ? "
                                               "OR CAST(item_code AS TEXT) LIKE ?)"),
                                {like, like})
                         .size());
    }
    const double plainLike = ms(t) / rounds;

    std::printf("products: %d\n\n%-52s %10s %10s %8s\n", n, "", "till", "plain", "ratio");
    std::printf("%-52s %8.1f us %8.1f us %8.2f   (%d lines, %d found)\n",
                "scanned code + Enter to its cart line (vs point query)", scanUs, pointUs, scanUs / pointUs, lines,
                found);
    std::printf("%-52s %8.2f ms %8.2f ms %8.2f   (%d vs %d rows)\n", "one keystroke's suggestions, two letters (vs LIKE)",
                keystroke, plainLike, keystroke / plainLike, suggested / rounds, liked / rounds);
    return 0;
}
