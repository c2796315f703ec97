// Searching 100,000 purchases as the purchases list does (the shown list and
// its three statistics after each change of the text) beside a plain SQLite
// LIKE over the same texts, summing the same columns.
#include "BenchKit.h"

#include "core/Booking.h"
#include "core/Registry.h"
#include "core/Sql.h"
#include "purchases/PurchaseController.h"
#include "purchases/PurchaseListView.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

using BenchKit::ms;

constexpr int kPurchases = 100000;
constexpr int kRuns = 5;
const QStringList kSuppliers{QStringLiteral("Karim Traders"), QStringLiteral("Ali & Sons"), QStringLiteral("Noor Mills"),
                             QStringLiteral("Bilal Wholesale"), QStringLiteral("Zafar Brothers")};
const QStringList kQueries{QStringLiteral("ali"), QStringLiteral("25.0"), QStringLiteral("1234"), QStringLiteral("zzz")};

void seed()
{
    Booking booking;
    sql::Prepared row(QStringLiteral("INSERT INTO purchases (id, server_id, branchId, SNO, SID, SName, SOldBalance, "
                                     "TotalAmount, Discount, NetAmount, Paid, Balance, Date, sync_status) "
                                     "VALUES (?, ?, 1, ?, 1, ?, 0, ?, 0, ?, ?, ?, '01-05-2026', 'synced')"));
    for (int i = 0; i < kPurchases; ++i) {
        const double net = (i % 997) * 12.5 + 25;
        const double balance = i % 3 ? 0.0 : net / 2;
        const QString supplier = kSuppliers[i % kSuppliers.size()] + QLatin1Char(' ') + QString::number(i % 50);
        row.exec({qint64(i + 1), QString(QStringLiteral("p") + QString::number(i)), qint64(1000 + i), supplier, net, net,
                  net - balance, balance});
    }
    booking.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const BenchKit::Shop shop;
    seed();
    auto* purchases = Registry::find<PurchaseController>();
    (void)purchases->fetchPurchases();
    PurchaseListView<PurchaseModel> view([purchases]() -> const QList<PurchaseModel>& { return purchases->purchases(); },
                                         &PurchaseHeader::Balance);

    QElapsedTimer t;
    int found = 0;
    t.start();
    for (int run = 0; run < kRuns; ++run) {
        for (const QString& q : kQueries) {
            view.setQuery(q);
            found += view.statistics().count;
        }
    }
    const double listMs = ms(t) / (kRuns * kQueries.size());

    int plainFound = 0;
    sql::Prepared like(QStringLiteral("SELECT SNO, SName, NetAmount, Balance FROM purchases WHERE CAST(SNO AS TEXT) LIKE ?1 "
                                      "OR lower(SName) LIKE ?1 OR CAST(NetAmount AS TEXT) LIKE ?1"));
    t.restart();
    for (int run = 0; run < kRuns; ++run) {
        for (const QString& q : kQueries) {
            double total = 0;
            double outstanding = 0;
            for (const sql::Row& r : like.query({QString(QLatin1Char('%') + q + QLatin1Char('%'))})) {
                ++plainFound;
                total += r.value(QStringLiteral("NetAmount")).toDouble();
                outstanding += r.value(QStringLiteral("Balance")).toDouble();
            }
            (void)total;
            (void)outstanding;
        }
    }
    const double plainMs = ms(t) / (kRuns * kQueries.size());

    std::printf("purchases list over %d purchases, search and statistics: %.1f ms per text (%d found)\n", kPurchases,
                listMs, found / kRuns);
    std::printf("plain SQLite LIKE over the same texts:                    %.1f ms per text (%d found)\n", plainMs,
                plainFound / kRuns);
    std::printf("ratio list / plain: %.2f\n", listMs / plainMs);
    return 0;
}
