// The till at 100,000 products, each figure beside the plain SQLite work in the
// same run: the Enter on a whole scanned code to its cart line (look-up,
// selection, Add) against an indexed point query, and one keystroke's
// suggestions for a two-letter text against a LIKE query.
#include <QDateTime> // Constants.h uses QDate without including it

#include "core/Constants.h"
#include "core/OfflineDB.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "core/Sql.h"
#include "products/ProductsController.h"
#include "sales/SalesInvoiceScreenState.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const char* const kWords[] = {"Basmati Rice", "Green Tea", "Sugar", "Cooking Oil", "Lentils", "Soap", "Shampoo",
                              "Biscuits", "Milk Powder", "Chili Sauce", "Matches", "Detergent", "Flour", "Salt",
                              "Toothpaste", "Candles", "Noodles", "Jam", "Honey", "Coffee"};

qint64 codeOf(int i)
{
    return 8900000000000LL + qint64(i) * 7;
}

void fill(int n)
{
    sql::exec("BEGIN");
    sql::Prepared insert(QStringLiteral("INSERT INTO products (id, item_code, item_name, category, brand, p_price, "
                                        "s_price, quantity, unit, branchId, server_id, sync_status) "
                                        "VALUES (?, ?, ?, 'Grocery', 'Shan', ?, ?, 100, ?, 1, ?, 'synced')"));
    for (int i = 0; i < n; ++i)
        insert.exec(sql::Params{qint64(i + 1), codeOf(i),
                                QString(QString::fromLatin1(kWords[i % 20]) + QLatin1Char(' ') + QString::number(i)),
                                100.0 + i % 500, 120.0 + i % 500,
                                i % 4 == 0 ? QStringLiteral("kg") : QStringLiteral("pcs"), QStringLiteral("p-%1").arg(i)});
    sql::exec("COMMIT");
}

double msSince(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {}); // no debug lines
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    // Nothing answers there: the controllers' start-up syncs fail at once.
    qputenv("DIRUDIREVU_SERVER_SCHEME", "http");
    qputenv("DIRUDIREVU_SERVER_HOST", "127.0.0.1");
    qputenv("DIRUDIREVU_SERVER_PORT", "9");
    Constants::reload();
    OfflineDB::init();
    SessionUser user;
    user.id = 1;
    user.branchId = 1;
    Session::instance().setCurrent(user);
    fill(n);
    auto* products = Registry::findOrPut<ProductsController>();
    (void)products->fetchProducts();
    SalesInvoiceScreenState till;

    // Enter on a whole scanned code: the look-up, the selection and the line.
    const int scans = 2000;
    QList<QString> codes;
    for (int i = 0; i < scans; ++i)
        codes << QString::number(codeOf(QRandomGenerator::global()->bounded(n)));
    QElapsedTimer t;
    int lines = 0;
    t.start();
    for (const QString& code : codes) {
        till.editProductText(code);
        till.acceptProductSuggestion();
        lines += till.addItem();
        if (till.cartItems.size() > 50)
            till.cartItems.clear();
    }
    const double scanUs = msSince(t) * 1000.0 / scans;
    sql::Prepared byCode(QStringLiteral("SELECT * FROM products WHERE item_code = ? AND is_deleted = 0"));
    int found = 0;
    t.start();
    for (const QString& code : codes)
        found += !byCode.query({code.toLongLong()}).isEmpty();
    const double pointUs = msSince(t) * 1000.0 / scans;

    // One keystroke's suggestions for a two-letter text.
    const QStringList texts{"te", "ri", "so", "ja", "co", "sa"};
    const int rounds = 12;
    int suggested = 0;
    t.start();
    for (int i = 0; i < rounds; ++i) {
        till.editProductText(texts[i % texts.size()]);
        suggested += till.productSuggestions().count();
    }
    const double keystroke = msSince(t) / rounds;
    int liked = 0;
    t.start();
    for (int i = 0; i < rounds; ++i) {
        const QString like = QLatin1Char('%') + texts[i % texts.size()] + QLatin1Char('%');
        liked += int(sql::query(QStringLiteral("SELECT id FROM products WHERE is_deleted = 0 AND (item_name LIKE ? "
                                               "OR CAST(item_code AS TEXT) LIKE ?)"),
                                {like, like})
                         .size());
    }
    const double plainLike = msSince(t) / rounds;

    std::printf("products: %d\n\n%-52s %10s %10s %8s\n", n, "", "till", "plain", "ratio");
    std::printf("%-52s %8.1f us %8.1f us %8.2f   (%d lines, %d found)\n",
                "scanned code + Enter to its cart line (vs point query)", scanUs, pointUs, scanUs / pointUs, lines,
                found);
    std::printf("%-52s %8.2f ms %8.2f ms %8.2f   (%d vs %d rows)\n", "one keystroke's suggestions, two letters (vs LIKE)",
                keystroke, plainLike, keystroke / plainLike, suggested / rounds, liked / rounds);
    return 0;
}
