/*
 * Connects the products table with its screens and with the sync. Writes from the form pass their
 * checks and then go through write(), which commits, announces the change and starts an upload of
 * pending rows. Rows written elsewhere join the same path at rowsWritten(), and pulled batches
 * arrive through the sync's onBatch. No product list is held here: productsChanged tells the lists
 * to read again, using listQuery(), and the look-ups ask the database each time.
 */
#include "products/ProductsController.h"

#include "core/Booking.h"
#include "core/Fields.h"
#include "core/Log.h"
#include "core/database/OfflineDB.h"
#include "core/Sql.h"
#include "core/TimeUtil.h"
#include "products/ProductLookup.h"
#include "products/ProductSearch.h"
#include "products/ProductWrites.h"
#include "core/SearchText.h"
#include "sync/SyncUploader.h"


#include <cmath>

namespace {

// Logs the reason and returns it as the failure, so that a refusal can be a single return
// statement.
Failure fail(const QString& why)
{
    dlog(QStringLiteral("❌ ") + why);
    return Failure{why};
}

QString notFound(qint64 id)
{
    return QStringLiteral("Product not found with ID: ") + QString::number(id);
}

// Missing prices, margin and quantity pass; the threshold is not optional, so it is tested
// directly.
bool finiteNumbers(const ProductsModel& p)
{
    return Fields::finiteOrMissing(p.p_price) && Fields::finiteOrMissing(p.s_price) && Fields::finiteOrMissing(p.margin)
        && Fields::finiteOrMissing(p.quantity) && std::isfinite(p.low_quantity_threshold);
}

} // namespace

ProductsController::ProductsController(QObject* parent)
    : SyncedController(parent)
{
    EntitySync::Config c = ProductColumns::productsTable().syncConfig(QStringLiteral("products"), EntitySync::Cycle::UploadThenPull);
    c.refused = [](const DownloadResult& r) -> QString {
        return r.sent && r.status != 200 && r.status != 0 ? QStringLiteral("Failed to pull products: ") + r.why
                                                         : QStringLiteral("Error pulling products: ") + r.why;
    };
    c.notStored = QStringLiteral("Error pulling products: a product could not be stored");
    // A batch that touched no rows announces nothing, which spares the lists a needless read.
    c.onBatch = [this](const QList<qint64>& rowids) {
        if (!rowids.isEmpty())
            changed();
    };
    c.reload = [this] { return reloadLists(); };
    // The configuration is moved away here, so each of its callbacks and texts must be set above
    // this line.
    startSync(std::move(c));
    connect(&syncState(), &SyncState::changed, this, &ProductsController::syncStateChanged);
    connect(&sync(), &EntitySync::finished, this, [this](const Outcome& o) {
        if (!o.ok())
            emit syncFailed(QStringLiteral("Sync failed: ") + o.error());
    });
}

ProductsController::~ProductsController() = default;

void ProductsController::onInit()
{
    // The database has to be ready before the sync looks for pending rows in it.
    OfflineDB::init();
    syncWithServer(); // uploads the pending rows, then pulls
}

void ProductsController::reloadFromDatabase()
{
    keepReload(reloadLists());
}

void ProductsController::setSearchText(const QString& text)
{
    // Setting the same text again emits nothing, so a field bound to this property cannot set off
    // a loop of signals.
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit searchTextChanged();
}

// ---- the list ------------------------------------------------------------

ListQuery ProductsController::listQuery()
{
    ListQuery q;
    // The rowid serves as both key and sort order under the alias list_rowid. It is unique in the
    // table, whereas a product's id may be missing or occur twice.
    q.columns = QStringLiteral("rowid AS list_rowid, ") + ProductsModel::columnList();
    q.from = QStringLiteral("products");
    // The condition comes from ProductSearch::listed() rather than being written out, because the
    // partial index applies only while the two match.
    q.where = QStringLiteral("is_deleted = 0 AND ") + ProductSearch::listed();
    q.order = {{QStringLiteral("rowid"), QStringLiteral("list_rowid"), false}};
    q.key = QStringLiteral("rowid");
    q.keyColumn = QStringLiteral("list_rowid");
    return q;
}

Outcome ProductsController::reloadLists()
{
    // The value read is of no interest: this query only shows whether the table can be read, so
    // that a failure is returned before the lists are told to read again. An empty table counts as
    // success.
    try {
        (void)sql::scalar(QStringLiteral("SELECT rowid FROM products WHERE is_deleted = 0 LIMIT 1"));
    } catch (const std::exception& e) {
        // The lists keep what they show.
        return Failure{sql::reasonLogged(QStringLiteral("Error fetching products: "), e)};
    }
    emit productsChanged();
    return {};
}

void ProductsController::changed()
{
    // The signal goes through Booking::afterSettle instead of being emitted here, since write()
    // calls this while its booking is still in scope.
    Booking::afterSettle(guarded(this, [this] { emit productsChanged(); }), QStringLiteral("products:changed"));
}

void ProductsController::rowsWritten(const QList<qint64>& rowids)
{
    if (rowids.isEmpty())
        return;
    changed();
    uploadPendingProductsViaSocket();
}

// ---- writes --------------------------------------------------------------

Outcome ProductsController::write(std::optional<qint64> id, const QString& statement, const QVariantList& params,
                                  const QString& what)
{
    // RETURNING yields one rowid for each row touched, and their number decides the outcome: 0 is
    // reported as not found, 1 is committed, 2 or more are refused. The early returns leave before
    // commit(). The statement must therefore end where a RETURNING clause can follow, without a
    // semicolon, and what must end in ": " because the reason is appended to it.
    try {
        // Two rows under one id would both change: refused and rolled back.
        Booking booking;
        const int rows = int(sql::query(statement + QStringLiteral(" RETURNING rowid"), params).size());
        if (rows == 0)
            return fail(notFound(id.value_or(0)));
        if (rows > 1)
            return fail(what + QStringLiteral("several products with ID: ") + QString::number(id.value_or(0)));
        booking.commit();
        changed();
    } catch (const std::exception& e) {
        return Failure{sql::reasonLogged(what, e)};
    }
    // This stands after the booking's scope and outside the try block, so the upload starts from
    // committed rows and an error in it is not reported as a failed write.
    uploadPendingProductsViaSocket();
    return {};
}

Outcome ProductsController::addProduct(const ProductsModel& p)
{
    // The checks run before the database is touched, so a refused product leaves no trace in the
    // table.
    if (!finiteNumbers(p))
        return fail(QStringLiteral("Error adding product: a number is not finite"));
    if (Outcome fits = ProductWrites::withinBounds(p); !fits)
        return fits;
    return write(p.id, ProductWrites::insertStatement(), ProductWrites::insertValues(p, TimeUtil::nowUtcIso()),
                 QStringLiteral("Error adding product: "));
}

Outcome ProductsController::updateProduct(const ProductsModel& p)
{
    // The id is the key of the update's WHERE clause; without one there is no row to aim at.
    if (!p.id)
        return fail(QStringLiteral("Error updating product: the product has no id"));
    if (!finiteNumbers(p))
        return fail(QStringLiteral("Error updating product: a number is not finite"));
    if (Outcome fits = ProductWrites::withinBounds(p); !fits)
        return fits;
    return write(p.id, ProductWrites::updateStatement(), ProductWrites::updateValues(p, TimeUtil::nowUtcIso()),
                 QStringLiteral("Error updating product: "));
}

Outcome ProductsController::deleteProduct(qint64 id)
{
    // The row stays in the table, marked as deleted and pending, so that the upload can still find
    // it. Deleting the same product twice succeeds both times, as the WHERE clause does not look
    // at is_deleted.
    return write(id, QStringLiteral("UPDATE products SET is_deleted = 1, sync_status = 'pending' WHERE id = ?"), {id},
                 QStringLiteral("Error deleting product: "));
}

// ---- look-ups -----------------------------------------------------------

std::optional<ProductsModel> ProductsController::findByItemCode(qint64 itemCode, std::optional<qint64> branchId) const
{
    // The look-up also returns the rowid, which callers here do not get.
    const auto found = ProductLookup::byItemCode(itemCode, branchId);
    return found ? std::optional<ProductsModel>(found->product) : std::nullopt;
}

std::optional<ProductsModel> ProductsController::findByItemCode(const QString& code, std::optional<qint64> branchId) const
{
    const auto found = ProductLookup::byItemCode(code, branchId);
    return found ? std::optional<ProductsModel>(found->product) : std::nullopt;
}

std::optional<ProductsModel> ProductsController::findById(qint64 id) const
{
    return ProductLookup::byId(id);
}

std::optional<ProductsModel> ProductsController::findByKey(qint64 rowid) const
{
    // The key is the rowid that listQuery() delivers as list_rowid, not the product's id; findById
    // takes the latter.
    return ProductLookup::byRowid(rowid);
}

// ---- sync ----------------------------------------------------------------
