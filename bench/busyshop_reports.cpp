#include "busyshop_reports.h"

#include "BenchKit.h"
#include "BusyShop.h"

#include "app/Startup.h"
#include "banking/BankLedgerController.h"
#include "banking/CashFlowController.h"
#include "banking/TransactionController.h"
#include "banking/ui/BankLedgerReport.h"
#include "banking/ui/CashFlowReport.h"
#include "banking/ui/TransactionReport.h"
#include "core/OfflineDB.h"
#include "core/Registry.h"
#include "core/Sql.h"
#include "documents/Printing.h"
#include "parties/ui/LedgerSource.h"
#include "parties/ui/PartyLedgerReport.h"
#include "products/ui/ProductLedgerScreen.h"
#include "shell/Vendaro.h"
#include "widgets/Navigation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <sqlite3.h>

#include <cstdio>

namespace BusyShopReports {
namespace {

using BenchKit::ms;

constexpr double kFrameMs = 1000.0 / 60.0;

struct Report {
    const char* name;
    const char* plainQuery; // the same rows through SQLite's own API
};

const Report kReports[] = {
    {"cash book report", "SELECT * FROM cash_flow WHERE is_deleted = 0"},
    {"journal report", "SELECT * FROM transections WHERE is_deleted = 0"},
    {"customer ledger report", "SELECT * FROM customer_ledger WHERE customer_id = ?1 AND is_deleted = 0"},
    {"bank ledger report", "SELECT * FROM bank_ledger WHERE bank_account_id = ?1 AND is_deleted = 0"},
    {"product ledger report, every product", "SELECT * FROM product_ledger WHERE is_deleted = 0 ORDER BY rowid"},
};

// Every row of the query stepped and each column read as text.
double plainRead(const char* query, qint64 id)
{
    QElapsedTimer t;
    t.start();
    sqlite3* db = nullptr;
    sqlite3_open_v2(OfflineDB::handle().getFilename().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, query, -1, &st, nullptr);
    if (sqlite3_bind_parameter_count(st) > 0)
        sqlite3_bind_int64(st, 1, id);
    qint64 bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            bytes += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) ? 1 : 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return bytes > 0 ? ms(t) : -1;
}

// The longest hold from the button's call until the file is in place (ten
// minutes at most), and the time to that.
void writeReport(const std::function<void()>& start, const QString& path, double* hold, double* done)
{
    QElapsedTimer total;
    total.start();
    *hold = BenchKit::longestHold(start, [&path] { return QFile::exists(path); }, 600000);
    *done = QFile::exists(path) ? ms(total) : -1;
    // The progress window closes and the page says so.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

int pageCount(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return int(f.readAll().count("/Type /Page\n") + 0);
}

} // namespace

int child()
{
    Vendaro* window = Startup::run();
    BenchKit::waitShown(window);
    BenchKit::signIn(QStringLiteral("admin"));
    Navigation::setRoot(Navigation::Route::Dashboard);
    QElapsedTimer warm;
    warm.start();
    while (warm.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

    Printing::useNoPrinterForTests();
    QString path;
    Printing::setSaveAsker([&path](QWidget*, const QString&, const QString&) { return path; });
    const qint64 customer = BusyShop::bigCustomerId();
    const qint64 bank = sql::scalar(QStringLiteral("SELECT id FROM bank_accounts ORDER BY id LIMIT 1")).toLongLong();
    const auto partySource = LedgerSource::customer(customer);
    partySource->load();
    auto* bankLedger = Registry::find<BankLedgerController>();
    (void)bankLedger->fetchLedgerByBankId(bank);
    ProductLedgerScreen* productLedger = nullptr;
    const std::function<void()> starts[] = {
        [&] { CashFlowReport::generate(*Registry::find<CashFlowController>(), window); },
        [&] { TransactionReport::generate(*Registry::find<TransactionController>(), window); },
        [&] { PartyLedgerReport::generate(QStringLiteral("Customer 0"), *partySource, window); },
        [&] { BankLedgerReport::generate(QStringLiteral("Bank 0"), *bankLedger, window); },
        [&] { productLedger->printLedger(); },
    };
    for (int i = 0; i < int(std::size(kReports)); ++i) {
        path = QDir::current().filePath(QStringLiteral("report_%1.pdf").arg(i));
        if (i == 4) {
            // The product ledger page of every product (opened only now, its
            // rows loaded), its report set to the whole ledger.
            productLedger = new ProductLedgerScreen(std::nullopt, window);
            productLedger->setPrintOption(QStringLiteral("full"));
        }
        BenchKit::resetPeak();
        double hold = -1;
        double done = -1;
        writeReport(starts[i], path, &hold, &done);
        const double plain = plainRead(kReports[i].plainQuery, i == 2 ? customer : bank);
        std::printf("%.2f %.2f %.2f %ld %d\n", hold, done, plain, BenchKit::rssKb("VmHWM"), pageCount(path));
        std::fflush(stdout);
    }
    return 0;
}

void printRows(const QString& dir)
{
    QProcess p;
    p.setProgram(QCoreApplication::applicationFilePath());
    p.setArguments({QStringLiteral("--reports"), dir});
    p.start();
    p.waitForFinished(1800000);
    const QList<QByteArray> lines = p.readAllStandardOutput().trimmed().split('\n');
    for (int i = 0; i < int(std::size(kReports)); ++i) {
        QList<double> v;
        for (const QByteArray& part : lines.value(i).trimmed().split(' '))
            v << part.toDouble();
        while (v.size() < 5)
            v << -1;
        const QByteArray name(kReports[i].name);
        BenchKit::printRow(QByteArray(name + ": longest hold (vs a frame)").constData(), v[0], kFrameMs, "ms", "no hold over 100 ms");
        BenchKit::printRow(QByteArray(name + ": to done (vs reading its rows)").constData(), v[1], v[2], "ms", "progress, Cancel");
        std::printf("  (%d pages; peak resident while it was written: %.0f MB)\n", int(v[4]), v[3] / 1024.0);
    }
}

} // namespace BusyShopReports
