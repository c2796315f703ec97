// What the application's care for each commit costs: the same work on two
// copies of a new shop's file, one the application's (the file it has open:
// followed by the watch, its log mirrored, the commits of a writing worker's
// connection numbered and asked of the watch, its bookings through Booking
// and its download through the sync's own merge) and one through SQLite's
// own files and API with the same settings and nothing else (the same
// statements, a booking's in BEGIN IMMEDIATE and COMMIT, the download
// through the same merge), in one run, each side on a
// thread of its own and the two taking turns at every piece of work, each
// figure the median of several (on the clock, and on the thread's
// processor): a 20,000-row download merged in one transaction (a first sync
// on a new device), 200 small bookings (a 3-line cash sale's rows, each its
// own commit), the first such booking on a new connection (its statements
// prepared then) and the making of a new writing connection; then, on the
// window's file, how long a work that writes waits for its connection on a
// worker, the first and the next ones. Neither side checkpoints while it is
// timed (the application's checkpoints run aside, on the window's thread).
#include "BenchKit.h"
#include "ShopData.h"

#include "core/Booking.h"
#include "core/Session.h"
#include "core/Sql.h"
#include "core/SqlThread.h"
#include "core/database/OfflineDB.h"
#include "core/database/WorkerDb.h"
#include "products/ProductsController.h"
#include "sync/RowMerger.h"

#include <QCoreApplication>
#include <QFile>

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include <time.h>

namespace {

using BenchKit::median;
using BenchKit::ms;

constexpr int kMergeRows = 20000;
constexpr int kBookings = 200;
constexpr int kProducts = 1000;
constexpr int kRuns = 7;

// A shop's file as its template: the application's schema with a catalogue
// and a cash drawer, closed clean.
void templateOf(const QString& to)
{
    SQLite::Database copy(to.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    sqlite3_backup* backup = sqlite3_backup_init(copy.getHandle(), "main", sql::db().getHandle(), "main");
    sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
}

void removeWithSides(const QString& file)
{
    for (const char* side : {"", "-wal", "-shm"})
        QFile::remove(file + QLatin1String(side));
}

// The settings of a writing connection, through SQLite's API alone.
void plainSettings(SQLite::Database& db)
{
    db.exec("PRAGMA journal_mode = WAL");
    db.exec("PRAGMA synchronous = FULL");
    db.exec("PRAGMA journal_size_limit = 67108864");
    db.exec("PRAGMA foreign_keys = OFF");
    db.exec("PRAGMA wal_autocheckpoint = 0");
}

// What one piece of work took: on the clock, and on its thread's processor
// (what the disk's waits and a busy machine leave out).
struct Took {
    double wall = 0;
    double cpu = 0;
};

double cpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// One side: a thread of its own (its statements prepared there and kept
// between turns) with a connection to a fresh copy of the template: the
// application's (its open file, a writing worker's connection) or plain.
class Side {
public:
    enum class Kind { Application, Plain };
    Side(Kind kind, const QString& templateFile, const QString& file)
        : m_kind(kind), m_template(templateFile), m_file(file)
    {
        m_thread = std::thread([this] { serve(); });
    }
    bool application() const { return m_kind == Kind::Application; }
    ~Side()
    {
        run([this] { close(); });
        {
            const std::lock_guard<std::mutex> held(m_lock);
            m_quit = true;
        }
        m_turn.notify_all();
        m_thread.join();
    }

    // A fresh copy, opened and set up as a writing connection: what the
    // setting up took. The application's copy is its open file again.
    Took open()
    {
        run([this] { close(); });
        if (application())
            OfflineDB::close();
        removeWithSides(m_file);
        QFile::copy(m_template, m_file);
        if (application()) {
            OfflineDB::resetForTests();
            OfflineDB::init();
        }
        run([this] {
            m_db = std::make_unique<SQLite::Database>(m_file.toStdString(), SQLite::OPEN_READWRITE,
                                                      WorkerDb::kCommitWaitMs, application() ? "" : "unix");
        });
        const Took made = run([this] { application() ? WorkerDb::configure(*m_db) : plainSettings(*m_db); });
        run([this] { sql::useOnThisThread(m_db.get()); });
        return made;
    }

    // Work on this side's thread and connection, the caller waiting.
    Took run(const std::function<void()>& work)
    {
        std::unique_lock<std::mutex> held(m_lock);
        m_work = work;
        m_done = false;
        m_turn.notify_all();
        m_turn.wait(held, [this] { return m_done; });
        return m_took;
    }

private:
    void serve()
    {
        Session::takeBranchOnThisThread(1);
        std::unique_lock<std::mutex> held(m_lock);
        for (;;) {
            m_turn.wait(held, [this] { return m_quit || m_work; });
            if (m_quit)
                return;
            QElapsedTimer t;
            t.start();
            const double cpu = cpuMs();
            m_work();
            m_took = {ms(t), cpuMs() - cpu};
            m_work = nullptr;
            m_done = true;
            m_turn.notify_all();
        }
    }

    void close()
    {
        sql::forgetStatements();
        sql::useOnThisThread(nullptr);
        m_db.reset();
    }

    Kind m_kind;
    QString m_template;
    QString m_file;
    std::unique_ptr<SQLite::Database> m_db;
    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_turn;
    std::function<void()> m_work;
    Took m_took;
    bool m_done = false;
    bool m_quit = false;
};

// A 3-line cash sale's rows, as its booking writes them: the sale, per line
// the stock, its ledger row and the sale's line; the cash and its flow row.
void saleRows(int n)
{
    {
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
    }
}

// The sale booked: through Booking by the application, in a plain transaction otherwise.
void bookSale(const Side& side, int n)
{
    if (side.application()) {
        (void)Booking::run([n] {
            saleRows(n);
            return Outcome{};
        });
        return;
    }
    sql::exec(QStringLiteral("BEGIN IMMEDIATE"));
    saleRows(n);
    sql::exec(QStringLiteral("COMMIT"));
}

// Every figure of a side, one per run.
struct Figures {
    QList<double> merge, mergeCpu, bookings, bookingsCpu, firstBooking, making;
};

void add(Took& sum, const Took& one)
{
    sum.wall += one.wall;
    sum.cpu += one.cpu;
}

// One run of both sides, the two taking turns at each piece of work, the
// first to go changing with every piece: neither side always meets a warmer
// disk cache or a quieter machine.
void runBoth(Side& numbered, Figures& n, Side& plain, Figures& p, const QJsonArray& download)
{
    const auto turns = [&](int i, const std::function<Took(Side&)>& work, Took& forNumbered, Took& forPlain) {
        if (i % 2 == 0) {
            add(forNumbered, work(numbered));
            add(forPlain, work(plain));
        } else {
            add(forPlain, work(plain));
            add(forNumbered, work(numbered));
        }
    };
    Took making[2], first[2], bookings[2], merge[2];
    turns(0, [](Side& side) { return side.open(); }, making[0], making[1]);
    turns(1, [](Side& side) { return side.run([&side] { bookSale(side, 0); }); }, first[0], first[1]);
    for (int i = 1; i <= kBookings; ++i)
        turns(i, [i](Side& side) { return side.run([&side, i] { bookSale(side, i); }); }, bookings[0], bookings[1]);
    turns(0, [](Side& side) { return side.open(); }, making[0], making[1]);
    int merged[2] = {0, 0};
    turns(1, [&](Side& side) {
        int& rows = &side == &numbered ? merged[0] : merged[1];
        return side.run([&] { rows = RowMerger::merge(ProductsController::mergePlan(), download).inserted; });
    }, merge[0], merge[1]);
    if (merged[0] != download.size() || merged[1] != download.size())
        std::printf("a merge wrote %d and %d rows of %lld\n", merged[0], merged[1], qint64(download.size()));
    Figures* sides[2] = {&n, &p};
    for (int s = 0; s < 2; ++s) {
        sides[s]->making << making[s].wall / 2;
        sides[s]->firstBooking << first[s].wall;
        sides[s]->bookings << bookings[s].wall;
        sides[s]->bookingsCpu << bookings[s].cpu;
        sides[s]->merge << merge[s].wall;
        sides[s]->mergeCpu << merge[s].cpu;
    }
}

// From WorkerDb::start() of a work that writes to the work running on its
// thread, with its connection: the first work's is made and numbered, the
// later ones' is kept from the work before. The window's file.
QList<double> writeWorkStarts(int works)
{
    QList<double> starts;
    for (int i = 0; i < works; ++i) {
        QElapsedTimer t;
        std::atomic<double> running{0};
        bool ended = false;
        t.start();
        WorkerDb::start([&](const std::atomic_bool&) { running = ms(t); }, [&ended] { ended = true; },
                        WorkerDb::Access::Writes);
        while (!ended)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        starts << running;
    }
    return starts;
}

void print(const char* what, const QList<double>& numbered, const QList<double>& plain)
{
    const double n = median(numbered);
    const double p = median(plain);
    std::printf("%-50s %9.2f ms %9.2f ms  %5.2fx\n", what, n, p, p > 0 ? n / p : 0.0);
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

    const QString templateFile = shop.filePath(QStringLiteral("shop.template"));
    templateOf(templateFile);
    Side numbered(Side::Kind::Application, templateFile, OfflineDB::_getDatabasePath());
    Side plain(Side::Kind::Plain, templateFile, shop.filePath(QStringLiteral("plain.db")));
    // The download's products are new to the file (the catalogue's are not in it).
    QJsonArray download;
    for (int i = kProducts; i < kProducts + kMergeRows; ++i)
        download.append(ShopData::product(i));

    Figures withNumbers;
    Figures without;
    for (int r = 0; r < runs; ++r)
        runBoth(numbered, withNumbers, plain, without, download);
    std::printf("%d runs, medians                            the application's      plain  ratio\n", runs);
    print("merge of 20,000 downloaded rows, one commit", withNumbers.merge, without.merge);
    print("  its processor time", withNumbers.mergeCpu, without.mergeCpu);
    print("200 small bookings (3-line sales), a commit each", withNumbers.bookings, without.bookings);
    print("  their processor time", withNumbers.bookingsCpu, without.bookingsCpu);
    print("first booking on a new connection", withNumbers.firstBooking, without.firstBooking);
    print("making a new writing connection", withNumbers.making, without.making);
    QList<double> starts = writeWorkStarts(7);
    const double first = starts.takeFirst();
    std::printf("a writing work on a worker, from its start to its work running: the first %.2f ms, "
                "the next ones %.2f ms (median)\n", first, median(starts));
    return 0;
}
