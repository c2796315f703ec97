#include "products/ProductLedgerController.h"

#include "core/Booking.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "core/Sql.h"
#include "core/TimeUtil.h"
#include "core/Fields.h"
#include "products/ProductsModel.h"
#include "sync/PendingRows.h"
#include "sync/SyncUploader.h"

#include <SQLiteCpp/Statement.h>


#include <algorithm>

namespace {

const QString kDateFormat = QStringLiteral("MM-dd-yyyy");

Failure fail(const QString& why)
{
    dlog(QStringLiteral("❌ ") + why);
    return Failure{why};
}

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

ProductLedgerController::ProductLedgerController(QObject* parent)
    : Controller(parent)
    , m_sync(new EntitySync(syncConfig(), this))
{
    Session::instance().ensureUserKeeper();
    connect(m_sync->uploader(), &SyncUploader::rowMarked, this, &ProductLedgerController::onRowMarked);
    connect(m_sync, &EntitySync::runningChanged, this, &ProductLedgerController::syncingChanged);
}

ProductLedgerController::~ProductLedgerController() = default;

void ProductLedgerController::onInit()
{
    syncProductLedgersWithServer();
    uploadPendingItemsViaSocket();
}

void ProductLedgerController::reloadFromDatabase()
{
    keepReload(fetchItems());
}

void ProductLedgerController::setSearchText(const QString& text)
{
    m_filter.searchText = text;
}

// ---- writes --------------------------------------------------------------

Outcome ProductLedgerController::addItem(const ProductLedgerModel& m)
{
    using Fields::bind;
    dlog(describe(m));
    qint64 rowid = 0;
    try {
        rowid = sql::scalar(
                    QStringLiteral("INSERT INTO product_ledger (sno, invoice_no, item_code, sync_status, is_deleted, "
                                   "updated_at, server_id, available_quantity, purchase_quantity, margin, "
                                   "purchase_return, sale_quantity, sale_return, remaining_quantity, description, "
                                   "date, time, branchId) VALUES (?,?,?, 'pending', 0, ?,?,?,?,?,?,?,?,?,?,?,?,?) "
                                   "RETURNING rowid"),
                  {bind(m.sno), bind(m.invoice_no), bind(m.item_code), TimeUtil::nowUtcIso(), bind(m.server_id),
                   bind(m.available_quantity), bind(m.purchase_quantity), bind(m.margin), bind(m.purchase_return),
                   bind(m.sale_quantity), bind(m.sale_return), bind(m.remaining_quantity), bind(m.description),
                   orNow(m.date, kDateFormat), orNow(m.time, QStringLiteral("HH:mm:ss")), m.branchId})
                    .toLongLong();
    } catch (const std::exception& e) {
        return fail(QStringLiteral("Error adding product ledger item: ") + sql::describe(e));
    }
    dlog(QStringLiteral("✅ Product ledger item inserted successfully"));
    reloadAfterWrite({rowid});
    uploadPendingItemsViaSocket();
    return {};
}

Outcome ProductLedgerController::updateItem(const ProductLedgerModel& m)
{
    using Fields::bind;
    if (!m.sno)
        return fail(QStringLiteral("Error updating product: the ledger row has no sno"));
    QList<qint64> rowids;
    try {
        const QList<sql::Row> changed = sql::query(
            QStringLiteral("UPDATE product_ledger SET item_code = ?, available_quantity = ?, purchase_quantity = ?, "
                           "margin = ?, purchase_return = ?, sale_quantity = ?, sale_return = ?, "
                           "remaining_quantity = ?, description = ?, date = ?, time = ?, sync_status = 'pending', "
                           "updated_at = ? WHERE sno = ? RETURNING rowid"),
            {bind(m.item_code), bind(m.available_quantity), bind(m.purchase_quantity), bind(m.margin),
             bind(m.purchase_return), bind(m.sale_quantity), bind(m.sale_return), bind(m.remaining_quantity),
             bind(m.description), orNow(m.date, kDateFormat), orNow(m.time, QStringLiteral("HH:mm:ss")),
             TimeUtil::nowUtcIso(), *m.sno});
        if (changed.isEmpty())
            return fail(QStringLiteral("Error updating product: no ledger row has sno ") + QString::number(*m.sno));
        for (const sql::Row& r : changed)
            rowids << r.value(QStringLiteral("rowid")).toLongLong();
    } catch (const std::exception& e) {
        return fail(QStringLiteral("Error updating product: ") + sql::describe(e));
    }
    reloadAfterWrite(rowids);
    uploadPendingItemsViaSocket();
    return {};
}

void ProductLedgerController::rowsWritten(const QList<qint64>& rowids)
{
    reloadAfterWrite(rowids);
    uploadPendingItemsViaSocket();
}

void ProductLedgerController::reloadAfterWrite(const QList<qint64>& rowids)
{
    // Inside a booking the rows are read again once it has committed or rolled
    // back; the ledger grows with every sale, so only they are read.
    for (qint64 rowid : rowids)
        m_settleRowids.insert(rowid);
    Booking::afterSettle(guarded(this, [this] { refreshRows(std::exchange(m_settleRowids, {})); }), QStringLiteral("productLedger:reload"));
}

void ProductLedgerController::refreshRows(const QSet<qint64>& rowids)
{
    if (!m_loaded)
        return; // read whole when first asked for
    m_filtered = {}; // rebuilt below; sharing it would copy the whole list on the first change
    bool appendedOnly = true; // new rows at the end only need their own index entries
    // In rowid order, so that new rows are appended rather than inserted.
    QList<qint64> ordered(rowids.cbegin(), rowids.cend());
    std::sort(ordered.begin(), ordered.end());
    try {
        sql::Prepared read(QStringLiteral("SELECT * FROM product_ledger WHERE rowid = ? AND is_deleted = 0"));
        for (qint64 rowid : ordered) {
            const QList<sql::Row> found = read.query({rowid});
            const sql::Row r = found.isEmpty() ? sql::Row() : found.first();
            const auto at = std::lower_bound(m_rowids.begin(), m_rowids.end(), rowid);
            const int pos = int(at - m_rowids.begin());
            const bool present = at != m_rowids.end() && *at == rowid;
            if (r.isEmpty()) {
                if (present) {
                    m_items.removeAt(pos);
                    m_rowids.erase(at);
                    appendedOnly = false;
                }
            } else if (present) {
                m_items[pos] = ProductLedgerModel::fromMap(r);
                appendedOnly = false;
            } else {
                m_items.insert(pos, ProductLedgerModel::fromMap(r));
                m_rowids.insert(at, rowid);
                appendedOnly = appendedOnly && pos == m_items.size() - 1;
                if (appendedOnly && m_items.at(pos).sno && !m_snoIndex.contains(*m_items.at(pos).sno))
                    m_snoIndex.insert(*m_items.at(pos).sno, pos);
            }
        }
    } catch (const std::exception& e) {
        dlog(QStringLiteral("❌ Error refreshing product ledger rows: ") + sql::describe(e));
        keepReload(fetchItems());
        return;
    }
    if (!appendedOnly)
        reindex();
    filterItems();
    emit itemsChanged();
}

void ProductLedgerController::reindex()
{
    m_snoIndex.clear();
    m_snoIndex.reserve(m_items.size());
    for (int i = int(m_items.size()) - 1; i >= 0; --i) {
        if (m_items.at(i).sno)
            m_snoIndex.insert(*m_items.at(i).sno, i);
    }
}

// ---- reading and filters -------------------------------------------------

void ProductLedgerController::ensureLoaded() const
{
    if (!m_loaded) {
        auto* self = const_cast<ProductLedgerController*>(this);
        self->keepReload(self->fetchItems());
    }
}

const QList<ProductLedgerModel>& ProductLedgerController::items() const
{
    ensureLoaded();
    return m_items;
}

const QList<ProductLedgerModel>& ProductLedgerController::filteredItems() const
{
    ensureLoaded();
    return m_filtered;
}

bool ProductLedgerController::hasRowsFor(std::optional<qint64> itemCode) const
{
    if (!itemCode)
        return false;
    try {
        return sql::scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM product_ledger WHERE item_code = ? "
                                          "AND is_deleted = 0)"),
                           {*itemCode})
            .toBool();
    } catch (const std::exception& e) {
        dlog(QStringLiteral("❌ Error reading product ledger rows: ") + sql::describe(e));
        return false;
    }
}

Outcome ProductLedgerController::fetchItems()
{
    try {
        const qsizetype count
            = sql::scalar(QStringLiteral("SELECT COUNT(*) FROM product_ledger WHERE is_deleted = 0")).toLongLong();
        QList<ProductLedgerModel> items;
        std::vector<qint64> rowids;
        items.reserve(count);
        rowids.reserve(size_t(count));
        SQLite::Statement st(sql::db(), "SELECT rowid AS __rowid, * FROM product_ledger WHERE is_deleted = 0 "
                                        "ORDER BY rowid");
        const QHash<QString, int> columns = ProductLedgerModel::columnsOf(st);
        TextPool pool;
        while (st.executeStep()) {
            rowids.push_back(st.getColumn(0).getInt64());
            items.append(ProductLedgerModel::fromStatement(st, columns, &pool));
        }
        m_items = std::move(items);
        m_rowids = std::move(rowids);
    } catch (const std::exception& e) {
        return fail(QStringLiteral("Error fetching products: ") + sql::describe(e));
    }
    m_loaded = true;
    reindex();
    emit itemsChanged();
    filterItems();
    return {};
}

void ProductLedgerController::filterItems()
{
    ensureLoaded();
    // Without a filter the list is shared, not copied row by row.
    if (!m_filter.narrows()) {
        m_filtered = m_items;
        emit filteredItemsChanged();
        return;
    }
    QList<ProductLedgerModel> out;
    QHash<QString, bool> dayIn;
    for (const ProductLedgerModel& row : std::as_const(m_items)) {
        if (m_filter.passes(row, dayIn))
            out.append(row);
    }
    m_filtered = std::move(out);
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

UploadPlan ProductLedgerController::uploadPlan()
{
    UploadPlan s;
    s.name = QStringLiteral("product ledger");
    s.namespaceWord = QStringLiteral("productLedger");
    s.event = QStringLiteral("syncProductLedger");
    s.wrapperKey = QStringLiteral("products");
    s.shape = UploadPlan::Shape::OneRowPerEmit;
    s.replyEvent = QStringLiteral("syncResponse");
    s.acceptStatusOk = true;
    s.replyTimeoutMs = 10000; // a late reply is ignored; the rest wait for the next upload
    s.table = QStringLiteral("product_ledger");
    // The column has no default: a row written without a state is still unsent.
    s.keyColumn = QStringLiteral("sno");
    s.updatedAtColumn = QStringLiteral("updated_at");
    // A row without sno never leaves the device.
    s.pendingFilter = UploadPlan::where(QStringLiteral("sno IS NOT NULL"));
    s.toPayload = [](const sql::Row& row) { return ProductLedgerModel::fromMap(row).toMap(); };
    return s;
}

DownloadPlan ProductLedgerController::downloadPlan()
{
    DownloadPlan d;
    d.name = QStringLiteral("product ledger");
    d.path = QStringLiteral("/product-ledger/by-branch/");
    return d;
}

MergePlan ProductLedgerController::mergePlan()
{
    MergePlan m;
    m.name = QStringLiteral("product ledger");
    m.table = QStringLiteral("product_ledger");
    m.rule = MergePlan::Rule::NewerWins;
    m.onDeleted = MergePlan::Deleted::DeleteLocal;
    m.onFailure = MergePlan::OnFailure::SkipElement;
    m.keepOnUpdate = {QStringLiteral("sno")};
    m.toRow = [](const QJsonObject& element) {
        using Fields::bind;
        const ProductLedgerModel p = ProductLedgerModel::fromJson(element);
        sql::Row r;
        r.insert(QStringLiteral("sno"), bind(p.sno));
        r.insert(QStringLiteral("invoice_no"), bind(p.invoice_no));
        r.insert(QStringLiteral("item_code"), bind(p.item_code));
        r.insert(QStringLiteral("available_quantity"), bind(p.available_quantity));
        r.insert(QStringLiteral("purchase_quantity"), bind(p.purchase_quantity));
        r.insert(QStringLiteral("margin"), bind(p.margin));
        r.insert(QStringLiteral("purchase_return"), bind(p.purchase_return));
        r.insert(QStringLiteral("sale_quantity"), bind(p.sale_quantity));
        r.insert(QStringLiteral("sale_return"), bind(p.sale_return));
        r.insert(QStringLiteral("remaining_quantity"), bind(p.remaining_quantity));
        r.insert(QStringLiteral("description"), bind(p.description));
        r.insert(QStringLiteral("date"), bind(p.date));
        r.insert(QStringLiteral("time"), bind(p.time));
        r.insert(QStringLiteral("branchId"), p.branchId);
        r.insert(QStringLiteral("is_deleted"), p.is_deleted);
        r.insert(QStringLiteral("updated_at"), bind(p.updated_at));
        return r;
    };
    return m;
}

EntitySync::Config ProductLedgerController::syncConfig()
{
    EntitySync::Config c;
    c.name = QStringLiteral("product ledgers");
    c.cycle = EntitySync::Cycle::PullOnly; // the start hook uploads on its own
    c.showsState = false;
    c.upload = uploadPlan();
    c.download = downloadPlan();
    c.merge = mergePlan();
    c.notStored = QStringLiteral("Error downloading product ledgers: the rows could not be stored");
    c.onBatch = [this](const QList<qint64>& rowids) { refreshRows(QSet<qint64>(rowids.cbegin(), rowids.cend())); };
    c.reload = [this] { return fetchItems(); };
    return c;
}

void ProductLedgerController::syncProductLedgersWithServer(Done done)
{
    m_sync->run(std::move(done));
}

void ProductLedgerController::downloadProductsLedgerFromServer(Done done)
{
    m_sync->pull(std::move(done));
}

bool ProductLedgerController::upsertProductLedger(const ProductLedgerModel& item)
{
    if (!item.server_id || item.server_id->isEmpty())
        return false;
    QJsonObject element = item.toMap();
    element.insert(QStringLiteral("is_deleted"), 0);
    const MergeStats s = RowMerger::merge(mergePlan(), {element});
    try {
        QList<qint64> rowids;
        for (const sql::Row& r : sql::query(QStringLiteral("SELECT rowid FROM product_ledger WHERE server_id = ?"),
                                            {*item.server_id}))
            rowids << r.value(QStringLiteral("rowid")).toLongLong();
        reloadAfterWrite(rowids);
    } catch (const std::exception& e) {
        dlog(QStringLiteral("❌ Error refreshing product ledger rows: ") + sql::describe(e));
        keepReload(fetchItems());
    }
    return s.failed == 0 && !s.rolledBack;
}

bool ProductLedgerController::deleteProductLedgerByServerId(const QString& serverId)
{
    if (serverId.isEmpty())
        return false;
    QList<qint64> rowids;
    try {
        for (const sql::Row& r :
             sql::query(QStringLiteral("DELETE FROM product_ledger WHERE server_id = ? AND NOT (")
                            + PendingRows::condition(QStringLiteral("product_ledger")) + QStringLiteral(") RETURNING rowid"),
                        {serverId}))
            rowids << r.value(QStringLiteral("rowid")).toLongLong();
    } catch (const std::exception& e) {
        (void)fail(QStringLiteral("Error deleting product ledger rows: ") + sql::describe(e));
        return false;
    }
    reloadAfterWrite(rowids);
    return true;
}

void ProductLedgerController::uploadPendingItemsViaSocket()
{
    m_sync->upload();
}

bool ProductLedgerController::markItemAsSynced(qint64 sno)
{
    if (!m_sync->uploader()->markSynced(sno))
        return false;
    dlog(QStringLiteral("✅ Product ") + QString::number(sno) + QStringLiteral(" marked as synced"));
    return true;
}

void ProductLedgerController::onRowMarked(const QVariant& key)
{
    const int pos = m_loaded ? m_snoIndex.value(key.toLongLong(), -1) : -1;
    if (pos < 0)
        return;
    m_filtered = {}; // refiltered below
    m_items[pos].sync_status = QStringLiteral("synced");
    filterItems();
    emit itemsChanged();
}
