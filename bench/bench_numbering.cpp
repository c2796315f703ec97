// What numbering the file's commits costs: the same work on two copies of a
// new shop's file, one connection numbered as every writing connection is
// (WorkerDb::configure) and one not (the copy without the states, which the
// same configure leaves unnumbered), in one run, the two sides taking turns,
// each figure the median of several: a 20,000-row download merged in one
// transaction by the sync's own merge (a first sync on a new device), 200
// small bookings (a 3-line cash sale's rows, each its own commit), the first
// such booking on a new connection (its statements prepared then) and the
// making of a new writing connection.
#include "BenchKit.h"
#include "ShopData.h"

#include "core/Booking.h"
#include "core/Sql.h"
#include "core/SqlThread.h"
#include "core/database/WorkerDb.h"
#include "products/ProductsController.h"
#include "sync/RowMerger.h"

#include <QCoreApplication>
#include <QFile>

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace {

using BenchKit::median;
using BenchKit::ms;

constexpr int kMergeRows = 20000;
constexpr int kBookings = 200;
constexpr int kProducts = 1000;
constexpr int kRuns = 7;

// A shop's file as its template: the application's schema with a catalogue
// and a cash drawer, closed clean.
void templateOf(const QString& to, bool numbered)
{
    SQLite::Database copy(to.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    sqlite3_backup* backup = sqlite3_backup_init(copy.getHandle(), "main", sql::db().getHandle(), "main");
    sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (!numbered) {
        copy.exec("DROP TABLE IF EXISTS file_states");
        copy.exec("DROP TABLE IF EXISTS last_file_state");
    }
}

// One side's connection to a fresh copy of its template.
class Side {
public:
    Side(const QString& name, bool numbered) : m_template(name + QStringLiteral(".template")), m_file(name + QStringLiteral(".db"))
    {
        templateOf(m_template, numbered);
    }
    ~Side() { close(); }

    // A fresh copy, opened and configured as a writing connection; how long
    // the configuring took.
    double open()
    {
        close();
        for (const char* side : {"", "-wal", "-shm"})
            QFile::remove(m_file + QLatin1String(side));
        QFile::copy(m_template, m_file);
        m_db = std::make_unique<SQLite::Database>(m_file.toStdString(), SQLite::OPEN_READWRITE, WorkerDb::kCommitWaitMs);
        QElapsedTimer t;
        t.start();
        WorkerDb::configure(*m_db);
        const double made = ms(t);
        sql::useOnThisThread(m_db.get());
        return made;
    }

    // Work on this side's connection, timed.
    double timed(const std::function<void()>& work)
    {
        QElapsedTimer t;
        t.start();
        work();
        return ms(t);
    }

    void close()
    {
        sql::forgetStatements();
        sql::useOnThisThread(nullptr);
        m_db.reset();
    }

private:
    QString m_template;
    QString m_file;
    std::unique_ptr<SQLite::Database> m_db;
};

// A 3-line cash sale's rows, as its booking writes them: the sale, per line
// the stock, its ledger row and the sale's line; the cash and its flow row.
void bookSale(int n)
{
    (void)Booking::run([n] {
        const QString key = QStringLiteral("sale-%1").arg(n);
        sql::exec(QStringLiteral("INSERT INTO sales (id, server_id, branchId, SNO, CID, CName, TotalAmount, NetAmount, "
                                 "Paid, Balance, date) VALUES (?, ?, 1, ?, 0, 'Walk-in', 300, 300, 300, 0, '12-15-2026')"),
                  {n, key, n});
        for (int l = 0; l < 3; ++l) {
            const int product = (n * 3 + l) % kProducts;
            const QString line = key + QStringLiteral("-%1").arg(l);
            const double left = sql::scalar(QStringLiteral("UPDATE products SET quantity = quantity - 1, sync_status = "
                                                           "'pending' WHERE id = ? RETURNING quantity"),
                                            {QVariant(ShopData::productId(product))})
                                    .toDouble();
            sql::exec(QStringLiteral("INSERT INTO product_ledger (sno, invoice_no, item_code, sync_status, server_id, "
                                     "available_quantity, sale_quantity, remaining_quantity, description, date, "
                                     "branchId) VALUES (?, ?, ?, 'pending', ?, ?, 1, ?, 'Sale', '12-15-2026', 1)"),
                      {QVariant(n * 3 + l), n, QVariant(ShopData::itemCode(product)), QVariant(line), left + 1, left});
            sql::exec(QStringLiteral("INSERT INTO sales_details (SNO, server_id, branchId, ProductID, ProductName, "
                                     "UnitPrice, Quantity, Total, InvoiceID, date) VALUES (?, ?, 1, ?, 'Item', 100, "
                                     "1, 100, ?, '12-15-2026')"),
                      {QVariant(n * 3 + l), QVariant(line + QStringLiteral("-d")), QVariant(ShopData::productId(product)), n});
        }
        const double inHand = sql::scalar(QStringLiteral("UPDATE cash_in_hand SET cash_in_hand = cash_in_hand + 300 "
                                                         "RETURNING cash_in_hand"))
                                  .toDouble();
        sql::exec(QStringLiteral("INSERT INTO cash_flow (id, server_id, branchId, cash_in_hand, description, cash_in, "
                                 "date) VALUES (?, ?, 1, ?, 'Sale', 300, '12-15-2026')"),
                  {n, QString(key + QStringLiteral("-c")), inHand});
        return Outcome{};
    });
}

struct Figures {
    QList<double> merge, bookings, firstBooking, making;
    int merged = 0; // rows the last merge wrote
};

void runOnce(Side& side, Figures& f, const QJsonArray& download)
{
    f.making << side.open();
    f.firstBooking << side.timed([] { bookSale(0); });
    f.bookings << side.timed([] {
        for (int n = 1; n <= kBookings; ++n)
            bookSale(n);
    });
    side.open();
    const MergePlan plan = ProductsController::mergePlan();
    f.merge << side.timed([&] { f.merged = RowMerger::merge(plan, download).inserted; });
    side.close();
}

void print(const char* what, const QList<double>& numbered, const QList<double>& plain)
{
    const double n = median(numbered);
    const double p = median(plain);
    std::printf("%-46s %9.2f ms %9.2f ms  %5.2fx\n", what, n, p, p > 0 ? n / p : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kRuns;
    const BenchKit::Shop shop;
    ShopData::insertProducts(ShopData::products(kProducts));
    sql::exec(QStringLiteral("INSERT INTO cash_in_hand (server_id, branchId, cash_in_hand) VALUES ('cash', 1, 0)"));
    (void)sql::scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));

    Side numbered(shop.filePath(QStringLiteral("numbered")), true);
    Side plain(shop.filePath(QStringLiteral("plain")), false);
    // The download's products are new to the file (the catalogue's are not in it).
    QJsonArray download;
    for (int i = kProducts; i < kProducts + kMergeRows; ++i)
        download.append(ShopData::product(i));

    Figures withNumbers;
    Figures without;
    for (int r = 0; r < runs; ++r) {
        // Turns alternate: neither side always runs on a warmer disk cache.
        if (r % 2 == 0) {
            runOnce(numbered, withNumbers, download);
            runOnce(plain, without, download);
        } else {
            runOnce(plain, without, download);
            runOnce(numbered, withNumbers, download);
        }
    }
    std::printf("%d runs, medians                               numbered     plain    ratio\n", runs);
    std::printf("rows merged: %d numbered, %d plain\n", withNumbers.merged, without.merged);
    print("merge of 20,000 downloaded rows, one commit", withNumbers.merge, without.merge);
    print("200 small bookings (3-line sales), a commit each", withNumbers.bookings, without.bookings);
    print("first booking on a new connection", withNumbers.firstBooking, without.firstBooking);
    print("making a new writing connection", withNumbers.making, without.making);
    return 0;
}
