/*
 * Times a start of the shop on a copy of its database whose last sale sits in the write-ahead log
 * alone. child() makes the copy, leaves the sale in the log, times SQLite's own check and then the
 * real start, in that order, because a start may change the pair the check has to see. The figures
 * go out as one list that print() reads by position.
 */
#include "busyshop_uncleanend.h"

#include "BenchKit.h"

#include "app/Startup.h"
#include "core/database/FileStates.h"
#include "core/database/OfflineDB.h"
#include "shell/Vendaro.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace BusyShopUncleanEnd {
namespace {

// A sale of 20 lines committed into the log by a connection that then ends
// without folding it in: what a till killed after its last sale leaves (its
// commits numbered as the till's are).
void leaveASaleInTheLog(const QString& path)
{
    SQLite::Database db(QFile::encodeName(path).toStdString(), SQLite::OPEN_READWRITE);
    FileStates::number(db);
    // Without automatic checkpoints the commit stays in the log. The next line is needed too, as
    // SQLite otherwise folds the log in and removes it when the last connection closes.
    db.exec("PRAGMA wal_autocheckpoint = 0");
    sqlite3_db_config(db.getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    db.exec("BEGIN");
    db.exec("INSERT INTO sales (id, server_id, branchId, SNO, CName, TotalAmount, NetAmount, Paid, date) "
            "VALUES (999999999, 'unclean-sale', 1, 999999999, 'Cash Customer', 200, 200, 200, '12-17-2026')");
    SQLite::Statement line(db, "INSERT INTO sales_details (SNO, server_id, branchId, ProductID, ProductName, UnitPrice, "
                               "Quantity, Total, InvoiceID, date) VALUES (?, ?, 1, ?, 'Item', 10, 1, 10, 999999999, '12-17-2026')");
    SQLite::Statement stock(db, "UPDATE products SET quantity = quantity - 1 WHERE rowid = ?");
    // Lines get the numbers 999999001 to 999999020. Stock is taken from rowids 997, 1994 and so on
    // to 19940, which spreads the changed rows over the table.
    for (int i = 1; i <= 20; ++i) {
        line.bind(1, 999999000 + i);
        line.bind(2, "unclean-line-" + std::to_string(i));
        line.bind(3, i);
        line.exec();
        // A stepped statement must be reset before it can be bound again.
        line.reset();
        stock.bind(1, i * 997);
        stock.exec();
        stock.reset();
    }
    db.exec("COMMIT");
}

// SQLite's own check of the same pair: a read-only connection, never checkpointed.
double plainIntegrityCheck(const QString& path)
{
    // Read-only and without a checkpoint on close, so the log is still there for the timed start.
    return BenchKit::timed([&] {
        SQLite::Database db(QFile::encodeName(path).toStdString(), SQLite::OPEN_READONLY);
        sqlite3_db_config(db.getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        (void)db.execAndGet("PRAGMA integrity_check").getString();
    });
}

} // namespace

int child()
{
    const QString shop = QDir::current().filePath(QStringLiteral("dirudirevu.db"));
    QTemporaryDir copy(QDir::current().filePath(QStringLiteral("unclean-XXXXXX"))); // on the shop's disk
    const QString path = copy.filePath(QStringLiteral("dirudirevu.db"));
    if (!copy.isValid() || !QFile::copy(shop, path))
        return 1;
    // The start runs with the copy's folder as the current one, which keeps it off the shop's own
    // file.
    QDir::setCurrent(copy.path());
    leaveASaleInTheLog(path);
    const double plain = plainIntegrityCheck(path);
    std::unique_ptr<Vendaro> window;
    const BenchKit::Hold start = BenchKit::measure([&] { window.reset(Startup::run()); }, 500);
    // A window alone is not enough, since one may come up without the database having opened.
    const bool opened = window && OfflineDB::state() == OfflineDB::State::Open;
    BusyShopFigures::put("unclean.start", {start.call, plain, start.longest, opened ? 1.0 : 0.0,
                                           double(QFile(path).size()) / (1024.0 * 1024.0)});
    // The window goes before the database it uses, and the folder is left last so the temporary
    // directory can be removed.
    window.reset();
    OfflineDB::close();
    QDir::setCurrent(QDir(copy.path()).filePath(QStringLiteral("..")));
    return 0;
}

void print(const BusyShopFigures::Figures& figures)
{
    const QList<double> l = BusyShopFigures::get(figures, "unclean.start", 5);
    BenchKit::printRow("start after an unclean end, file and log checked (vs integrity_check)", l[0], l[1], "ms",
                       "the check, then the login window");
    BenchKit::printRow("  the window meanwhile, longest hold", l[2], 0, "ms", "no hold over 100 ms");
    std::printf("    (a %.0f MB file; %s)\n", l[4], l[3] > 0 ? "it opened" : "it did NOT OPEN");
}

} // namespace BusyShopUncleanEnd
