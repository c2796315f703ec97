// One stock movement written to a product ledger of 100,000 rows: addItem
// (insert, re-read of that row, the list and its filter brought up to date)
// beside the plain SQLite insert of the same row, and beside a reload of the
// whole ledger (what each write cost before writes re-read only their rows);
// and the ledger screen's date filter over the whole ledger.
#include <QDateTime> // Constants.h uses QDate without including it

#include "core/Booking.h"
#include "core/Log.h"
#include "core/OfflineDB.h"
#include "core/Sql.h"
#include "products/ProductLedgerController.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kRows = 100000;
constexpr int kWrites = 20;

void seed()
{
    Booking booking;
    sql::Prepared insert(QStringLiteral(
        "INSERT INTO product_ledger (sno, invoice_no, item_code, sync_status, is_deleted, updated_at, server_id, "
        "available_quantity, purchase_quantity, margin, purchase_return, sale_quantity, sale_return, "
        "remaining_quantity, description, date, time, branchId) "
        "VALUES (?,?,?,'synced',0,'2025-01-01T00:00:00Z',?,?,?,?,?,?,?,?,?,?,?,1)"));
    for (int i = 0; i < kRows; ++i) {
        insert.exec({qint64(1733011200123000000LL + i), qint64(i), qint64(8900000 + i % 5000),
                     QString(QStringLiteral("srv_") + QString::number(i)), 10.0, 0.0, 2.0, 0.0, 1.0, 0.0, 9.0,
                     QString(QStringLiteral("Sale of item ") + QString::number(i)), QStringLiteral("03-07-2025"),
                     QStringLiteral("10:00:00")});
    }
    booking.commit();
}

ProductLedgerModel movement(qint64 sno)
{
    ProductLedgerModel m;
    m.sno = sno;
    m.item_code = 8900001;
    m.sale_quantity = 1;
    m.description = QStringLiteral("Sale");
    m.branchId = 1;
    return m;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    OfflineDB::init();
    seed();

    ProductLedgerController ledger;
    QElapsedTimer t;
    t.start();
    ledger.fetchItems();
    const double reloadMs = double(t.nsecsElapsed()) / 1e6;

    t.restart();
    for (int i = 0; i < kWrites; ++i)
        ledger.addItem(movement(i + 1));
    const double addMs = double(t.nsecsElapsed()) / 1e6 / kWrites;

    sql::Prepared plain(QStringLiteral("INSERT INTO product_ledger (sno, item_code, sync_status, description, "
                                       "sale_quantity, updated_at, date, time, branchId) "
                                       "VALUES (?, 8900001, 'pending', 'Sale', 1, ?, '03-07-2025', '10:00:00', 1)"));
    t.restart();
    for (int i = 0; i < kWrites; ++i)
        plain.exec({qint64(kWrites + i + 1), QStringLiteral("2025-01-01T00:00:00Z")});
    const double plainMs = double(t.nsecsElapsed()) / 1e6 / kWrites;

    // The ledger screen's default filter (the last 30 days, any item), which
    // every later write re-applies.
    const QDateTime now = QDateTime::currentDateTime();
    ledger.filterByDateRange(now.addDays(-30), now);
    t.restart();
    ledger.filterItems();
    const double dateFilterMs = double(t.nsecsElapsed()) / 1e6;

    std::printf("ledger of %d rows\n", kRows);
    std::printf("addItem:             %8.2f ms per write (%.1fx the plain insert of %.2f ms)\n", addMs,
                addMs / plainMs, plainMs);
    std::printf("whole-ledger reload: %8.2f ms (%.1fx addItem)\n", reloadMs, reloadMs / addMs);
    std::printf("30-day filter:       %8.2f ms (%.1f%% of the reload)\n", dateFilterMs, 100 * dateFilterMs / reloadMs);
    return 0;
}
