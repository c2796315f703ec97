#include "busyshop_rhythm.h"

#include "BenchKit.h"
#include "busyshop_plain.h"
#include "busyshop_reports.h"
#include "busyshop_till.h"

#include <QDateTime> // Constants.h uses QDate without including it

#include "core/database/OfflineDB.h"
#include "core/database/PacedSync.h"
#include "core/Sql.h"
#include "documents/ReportProgress.h"
#include "sales/SalesInvoiceScreenState.h"
#include "sales/ui/SalesInvoiceScreen.h"
#include "sales/ui/TillSaver.h"
#include "widgets/ScreenTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QWidget>

#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace BusyShopRhythm {
namespace {

using BusyShopFigures::Hold;
using BusyShopFigures::measure;
using BusyShopFigures::put;
using BusyShopFigures::turn;

constexpr int kSales = 6;

ReportProgress* progressShown(QWidget* window)
{
    for (ReportProgress* p : window->findChildren<ReportProgress*>())
        if (p->isVisible())
            return p;
    return nullptr;
}

// Turns the event loop until ms have passed since the clock started.
void turnUntil(const QElapsedTimer& since, qint64 ms)
{
    while (since.elapsed() < ms)
        turn();
}

// One to two seconds, as a cashier rings up the next customer.
qint64 nextGapMs()
{
    return 1000 + QRandomGenerator::global()->bounded(1000);
}

struct Rhythm {
    QList<double> sales; // each sale's longest hold
    int saved = 0;
    bool reportRan = true; // the report still ran at every booking
};

// kSales sales, each saved 1-2 s after the last booking, then a return of the
// last sale 1-2 s after it (under returnKey); during() says whether the other
// work still runs, and runs right before each booking.
Rhythm ringUp(QWidget* window, SalesInvoiceScreen* till, const QByteArray& returnKey,
              const std::function<bool()>& during)
{
    SalesInvoiceScreenState* state = till->state();
    Rhythm r;
    QElapsedTimer sinceLast;
    sinceLast.start();
    for (int i = 0; i < kSales; ++i) {
        const qint64 gap = nextGapMs();
        BusyShopTill::addByCode(state, BusyShopTill::kLines);
        turnUntil(sinceLast, gap);
        r.reportRan = r.reportRan && during();
        const Hold sale = measure([&] { till->saver()->save(false); }, 300);
        sinceLast.restart();
        r.sales << sale.longest;
        if (state->cartItems().isEmpty())
            ++r.saved;
        else
            state->resetInvoice();
    }
    turnUntil(sinceLast, nextGapMs());
    r.reportRan = r.reportRan && during();
    BusyShopTill::bookReturn(returnKey, sql::queryOne(QStringLiteral("SELECT * FROM sales ORDER BY rowid DESC LIMIT 1")),
                             window);
    return r;
}

void putRhythm(const QByteArray& key, const Rhythm& r)
{
    QList<double> sorted = r.sales;
    std::sort(sorted.begin(), sorted.end());
    put(key, {sorted.last(), BusyShopPlain::median(BusyShopPlain::sale, BusyShopTill::kLines), double(r.saved),
              sorted.at(sorted.size() / 2), r.reportRan ? 1.0 : 0.0});
}

} // namespace

AnotherProgram::AnotherProgram(const char* mode)
{
    m_program.start(QCoreApplication::applicationFilePath(), {QLatin1String(mode), OfflineDB::_getDatabasePath()});
    m_program.waitForReadyRead(10000);
}

AnotherProgram::~AnotherProgram()
{
    m_program.kill();
    m_program.waitForFinished();
}

bool AnotherProgram::holding()
{
    return m_program.state() == QProcess::Running;
}

int hold(const QString& mode, const QString& database)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, 10000);
    const char* held = mode == QLatin1String("--hold-write") ? "BEGIN IMMEDIATE" : "BEGIN; SELECT count(*) FROM sales";
    if (sqlite3_exec(db, held, nullptr, nullptr, nullptr) != SQLITE_OK)
        return 1;
    std::printf("holding\n");
    std::fflush(stdout);
    QThread::sleep(600); // killed here
    return 0;
}

int child(QWidget* window, const std::function<bool(int)>& open)
{
    window->resize(1920, 1080);
    turn();
    auto* till = BusyShopFigures::opened<SalesInvoiceScreen>(window, open, ScreenTable::SaleInvoice);
    if (!till)
        return 1;
    // The first sale after start reads what is cold; the rhythm starts after it.
    BusyShopTill::addByCode(till->state(), BusyShopTill::kLines);
    till->saver()->save(false);
    BenchKit::turnFor(2000);

    const PacedSync::Counts before = PacedSync::counts();
    putRhythm("rhythm.till", ringUp(window, till, "rhythm.tillreturn", [] { return true; }));
    // The checkpoints meanwhile wrote out only what they had written: the
    // whole file's pieces are what a sweep of every piece would cost. A long
    // read may hold them back until after the sales: waited for, 10 s at most.
    QElapsedTimer waited;
    waited.start();
    while (PacedSync::counts().syncs == before.syncs && waited.elapsed() < 10000)
        turn();
    const PacedSync::Counts after = PacedSync::counts();
    const double syncs = double(std::max(1LL, after.syncs - before.syncs));
    put("rhythm.sweep", {double(after.pieces - before.pieces) / syncs,
                         double(QFileInfo(OfflineDB::_getDatabasePath()).size()) / (256.0 * 1024.0),
                         double(after.syncs - before.syncs)});

    BusyShopReports::Writer reports(window);
    reports.start("report.productledger");
    BenchKit::turnFor(300);
    const Rhythm during = ringUp(window, till, "rhythm.reportreturn", [window] { return progressShown(window) != nullptr; });
    putRhythm("rhythm.report", during);
    if (ReportProgress* p = progressShown(window))
        p->cancelButton()->click();
    BenchKit::turnFor(1000);

    // Another program reads the file, and the log's name is removed right
    // before each booking (a clean-up tool, say): the name is put back at the
    // booking's own check.
    {
        AnotherProgram reader("--hold-read");
        const QString log = OfflineDB::_getDatabasePath() + QStringLiteral("-wal");
        const Rhythm removed = ringUp(window, till, "rhythm.readerreturn", [&reader, &log] {
            QFile::remove(log);
            return reader.holding();
        });
        putRhythm("rhythm.reader", removed);
    }
    return 0;
}

void print(const BusyShopFigures::Figures& figures)
{
    const auto rows = [&](const char* key, const char* returnKey, const char* what, const char* returned) {
        const QList<double> l = BusyShopFigures::get(figures, key, 5);
        BenchKit::printRow(what, l[0], l[1], "ms", "no hold over 100 ms");
        std::printf("    (%.0f of %d saved; median hold %.0f ms%s)\n", l[2], kSales, l[3],
                    l[4] > 0 ? "" : "; the report HAD ENDED before the last booking");
        const QList<double> r = BusyShopFigures::get(figures, returnKey, 3);
        BenchKit::printRow(returned, r[0], r[1], "ms", "no hold over 100 ms");
        if (r[2] <= 0)
            std::printf("    (the return was NOT BOOKED)\n");
    };
    rows("rhythm.till", "rhythm.tillreturn", "sales 1-2 s apart, longest hold (vs rows)",
         "a return 1-2 s after them, hold (vs rows)");
    rows("rhythm.report", "rhythm.reportreturn", "sales 1-2 s apart during a report, longest (vs rows)",
         "a return 1-2 s after them during it, hold (vs rows)");
    rows("rhythm.reader", "rhythm.readerreturn", "sales 1-2 s apart, another program reading, the log removed (vs rows)",
         "a return 1-2 s after them, the log removed, hold (vs rows)");
    const QList<double> sweep = BusyShopFigures::get(figures, "rhythm.sweep", 3);
    BenchKit::printRow("a checkpoint's sync after a sale, pieces (vs the whole file's)", sweep[0], sweep[1], "",
                       "what it wrote only");
    std::printf("    (%.0f checkpoint syncs during the sales; a piece is one system call of 256 KB)\n", sweep[2]);
}

} // namespace BusyShopRhythm
