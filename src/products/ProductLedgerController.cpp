/*
 * Writes product ledger rows, answers small questions about them and tells the page when to read
 * again. It hands out a query and conditions instead of keeping a list of rows, so itemsChanged()
 * and filteredItemsChanged() are the cue to read. A local write takes two steps after the insert:
 * changed() announces it, then the pending rows are uploaded. Downloaded batches are announced the
 * same way but start no upload here. Filter setters gather their state in m_filter and meet in
 * filterItems().
 */
#include "products/ProductLedgerController.h"

#include "core/Booking.h"
#include "core/Log.h"
#include "core/OffThreadRead.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "core/Sql.h"
#include "core/TimeUtil.h"
#include "core/Fields.h"
#include "products/ProductsModel.h"
#include "core/SearchText.h"
#include "sync/SyncUploader.h"


namespace {

const QString kDateFormat = QStringLiteral("MM-dd-yyyy");

Failure fail(const QString& why)
{
    dlog(QStringLiteral("❌ ") + why);
    return Failure{why};
}

// The format also picks the clock: kDateFormat gives today's date, such as "03-07-2025" for the
// seventh of March, and any other format is applied to the current time. Empty text counts as
// missing.
QString orNow(const std::optional<QString>& v, const QString& format)
{
    if (v && !v->isEmpty())
        return *v;
    return format == kDateFormat ? QDate::currentDate().toString(format) : QTime::currentTime().toString(format);
}

QString describe(const ProductLedgerModel& m)
{
    using Fields::intText;
    const auto num = [](const std::optional<double>& v) { return v ? QString::number(*v) : QStringLiteral("null"); };
    return QStringLiteral("📝 Adding Product Ledger Item: sno ") + intText(m.sno) + QStringLiteral(", invoice ")
        + intText(m.invoice_no) + QStringLiteral(", item code ") + intText(m.item_code) + QStringLiteral(", available ")
        + num(m.available_quantity) + QStringLiteral(", purchase ") + num(m.purchase_quantity)
        + QStringLiteral(", sale ") + num(m.sale_quantity) + QStringLiteral(", remaining ")
        + num(m.remaining_quantity) + QStringLiteral(", margin ") + num(m.margin) + QStringLiteral(", \"")
        + m.description.value_or(QString()) + QStringLiteral("\", ") + m.date.value_or(QString()) + QLatin1Char(' ')
        + m.time.value_or(QString()) + QStringLiteral(", server id ") + m.server_id.value_or(QString())
        + QStringLiteral(", ➡️ Sync Status: pending, branch ") + QString::number(m.branchId);
}

} // namespace

// Sets up a sync cycle that only pulls; sending is left to uploadPendingItemsViaSocket(). The
// callbacks capture this and reach the page through changed() or reloadLists().
ProductLedgerController::ProductLedgerController(QObject* parent)
    : SyncedController(parent)
{
    Session::instance().ensureUserKeeper();
    // The start hook uploads on its own.
    EntitySync::Config c =
        ProductColumns::ledgerTable().syncConfig(QStringLiteral("product ledgers"), EntitySync::Cycle::PullOnly);
    c.showsState = false;
    c.notStored = QStringLiteral("Error downloading product ledgers: the rows could not be stored");
    // An empty batch has altered no row, so the page is not made to read again.
    c.onBatch = [this](const QList<qint64>& rowids) {
        if (!rowids.isEmpty())
            changed();
    };
    c.reload = [this] { return reloadLists(); };
    // The configuration is moved away here, so every setting has to be made before this call.
    startSync(std::move(c));
    // A row marked synced changes nothing the page shows.
    connect(&sync(), &EntitySync::runningChanged, this, &ProductLedgerController::syncingChanged);
}

ProductLedgerController::~ProductLedgerController() = default;

void ProductLedgerController::onInit()
{
    syncProductLedgersWithServer();
    uploadPendingItemsViaSocket();
}

void ProductLedgerController::reloadFromDatabase()
{
    keepReload(reloadLists());
}

// Only remembers the text. No signal goes out and the filter is untouched until filterItems()
// runs.
void ProductLedgerController::setSearchText(const QString& text)
{
    m_searchText = text;
}

// ---- writes --------------------------------------------------------------

Outcome ProductLedgerController::addItem(const ProductLedgerModel& m)
{
    using Fields::bind;
    // Logged before the insert, so a row that fails to store still leaves its values in the log.
    dlog(describe(m));
    try {
        // Sync status and deletion mark are literals, so the caller's values for them are ignored
        // and a new row starts pending and live. The 16 placeholders take the other columns in
        // list order; a new column needs its name, its mark and its value at the same position.
        // The update stamp is UTC, while a date or time filled in by orNow() is local.
        sql::exec(QStringLiteral("INSERT INTO product_ledger (sno, invoice_no, item_code, sync_status, is_deleted, "
                                 "updated_at, server_id, available_quantity, purchase_quantity, margin, "
                                 "purchase_return, sale_quantity, sale_return, remaining_quantity, description, "
                                 "date, time, branchId) VALUES (?,?,?, 'pending', 0, ?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                  {bind(m.sno), bind(m.invoice_no), bind(m.item_code), TimeUtil::nowUtcIso(), bind(m.server_id),
                   bind(m.available_quantity), bind(m.purchase_quantity), bind(m.margin), bind(m.purchase_return),
                   bind(m.sale_quantity), bind(m.sale_return), bind(m.remaining_quantity), bind(m.description),
                   orNow(m.date, kDateFormat), orNow(m.time, QStringLiteral("HH:mm:ss")), m.branchId});
    } catch (const std::exception& e) {
        // Returning here skips both the announcement and the upload, as nothing was stored.
        return Failure{sql::reasonLogged(QStringLiteral("Error adding product ledger item: "), e)};
    }
    dlog(QStringLiteral("✅ Product ledger item inserted successfully"));
    changed();
    uploadPendingItemsViaSocket();
    return {};
}

// For rows already inserted elsewhere: it repeats the two steps that follow the insert in
// addItem(). The ids serve only to tell whether anything was written.
void ProductLedgerController::rowsWritten(const QList<qint64>& rowids)
{
    if (rowids.isEmpty())
        return;
    changed();
    uploadPendingItemsViaSocket();
}

void ProductLedgerController::changed()
{
    // Inside a booking the page reads once it has committed or rolled back.
    Booking::afterSettle(guarded(this, [this] { emit itemsChanged(); }), QStringLiteral("productLedger:changed"));
}

// ---- reading and filters -------------------------------------------------

ListQuery ProductLedgerController::listQuery()
{
    ListQuery q;
    // In SQLite the star leaves out rowid unless the table declares it as its integer primary key,
    // so it is selected under a name of its own that ordering and key can refer to.
    q.columns = QStringLiteral("rowid AS list_rowid, *");
    q.from = QStringLiteral("product_ledger");
    q.order = {{QStringLiteral("rowid"), QStringLiteral("list_rowid"), false}};
    q.key = QStringLiteral("rowid");
    q.keyColumn = QStringLiteral("list_rowid");
    return q;
}

// Builds the text and fills args together, so both must go to the same statement. The report type
// adds text but no bound value. The filter's condition must never be empty, since " AND " may
// follow it and hasRows() places it straight after WHERE.
QString ProductLedgerController::rowsCondition(const ProductLedgerFilter& filter, const QString& reportType,
                                               sql::Params& args)
{
    const QString kept = ProductLedgerRows::typeCondition(reportType);
    return filter.condition(args) + (kept.isEmpty() ? QString() : QStringLiteral(" AND ") + kept);
}

bool ProductLedgerController::hasRows(const ProductLedgerFilter& filter, const QString& reportType) const
{
    sql::Params args;
    const QString where = rowsCondition(filter, reportType, args);
    try {
        // EXISTS stops at the first match, so this stays cheaper than counting. A failed read is
        // logged and answered as no rows.
        return sql::scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM product_ledger WHERE ") + where
                               + QLatin1Char(')'),
                           args)
            .toBool();
    } catch (const std::exception& e) {
        dlog(QStringLiteral("❌ Error reading product ledger rows: ") + sql::describe(e));
        return false;
    }
}

namespace {
const QString kCountLive = QStringLiteral("SELECT COUNT(*) AS n FROM product_ledger WHERE is_deleted = 0");
} // namespace

void ProductLedgerController::countItems(QObject* receiver, std::function<void(int)> done)
{
    // The callback runs only when a row comes back; a caller must not rely on it to end a waiting
    // state.
    OffThreadRead::queryOne(receiver, kCountLive, {}, [done = std::move(done)](const std::optional<sql::Row>& row) {
        if (row)
            done(row->value(QStringLiteral("n")).toInt());
    });
}

int ProductLedgerController::countItems() const
{
    try {
        return sql::scalar(kCountLive).toInt();
    } catch (const std::exception& e) {
        dlog(QStringLiteral("❌ Error counting product ledger rows: ") + sql::describe(e));
        // Zero therefore means either no live rows or a failed read; only the log tells them
        // apart.
        return 0;
    }
}

bool ProductLedgerController::hasRowsFor(std::optional<qint64> itemCode) const
{
    if (!itemCode)
        return false;
    try {
        // The unary plus keeps SQLite from using an index on is_deleted for this term, which
        // leaves the choice to item_code, the far narrower condition.
        return sql::scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM product_ledger WHERE item_code = ? "
                                          "AND +is_deleted = 0)"),
                           {*itemCode})
            .toBool();
    } catch (const std::exception& e) {
        dlog(QStringLiteral("❌ Error reading product ledger rows: ") + sql::describe(e));
        return false;
    }
}

// Loads no list: it probes the table with a one-row read, whose value is dropped, and then has the
// page read for itself. An empty table passes the probe; only a read that throws gives a Failure,
// and then no signal is sent.
Outcome ProductLedgerController::reloadLists()
{
    try {
        (void)sql::scalar(QStringLiteral("SELECT rowid FROM product_ledger WHERE is_deleted = 0 LIMIT 1"));
    } catch (const std::exception& e) {
        // The page keeps what it shows.
        return Failure{sql::reasonLogged(QStringLiteral("Error fetching products: "), e)};
    }
    emit itemsChanged();
    return {};
}

// The one place where the remembered search text enters the filter. The item code and date setters
// end here too, so they also apply any text typed since the last call.
void ProductLedgerController::filterItems()
{
    m_filter.searchText = m_searchText;
    emit filteredItemsChanged();
}

void ProductLedgerController::setItemCodeFilter(std::optional<qint64> code)
{
    m_filter.itemCode = code;
    filterItems();
}

void ProductLedgerController::filterByDateRange(const QDateTime& start, const QDateTime& end)
{
    m_filter.dateRange = DateRange(start, end);
    filterItems();
}

void ProductLedgerController::resetDateFilter()
{
    m_filter.dateRange.reset();
    filterItems();
}

// ---- sync ----------------------------------------------------------------

void ProductLedgerController::syncProductLedgersWithServer(Done done)
{
    syncWithServer(std::move(done));
}

void ProductLedgerController::uploadPendingItemsViaSocket()
{
    upload();
}
