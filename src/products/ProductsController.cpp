#include "products/ProductsController.h"

#include "core/Booking.h"
#include "core/Fields.h"
#include "core/Log.h"
#include "core/OfflineDB.h"
#include "core/Sql.h"
#include "core/TimeUtil.h"
#include "products/ProductSyncPlans.h"
#include "products/ProductWrites.h"
#include "sync/SyncUploader.h"


#include <cmath>

namespace {

Failure fail(const QString& why)
{
    dlog(QStringLiteral("❌ ") + why);
    return Failure{why};
}

QString notFound(qint64 id)
{
    return QStringLiteral("Product not found with ID: ") + QString::number(id);
}

bool finiteNumbers(const ProductsModel& p)
{
    return Fields::finiteOrMissing(p.p_price) && Fields::finiteOrMissing(p.s_price) && Fields::finiteOrMissing(p.margin)
        && Fields::finiteOrMissing(p.quantity) && std::isfinite(p.low_quantity_threshold);
}

} // namespace

ProductsController::ProductsController(QObject* parent)
    : Controller(parent)
    , m_loader(m_list, [this](const ProductList::Touch& t) { announce(t); }, [this](const Outcome& o) { keepReload(o); })
    , m_sync(new EntitySync(syncConfig(), this))
{
    connect(&m_sync->state(), &SyncState::changed, this, &ProductsController::syncStateChanged);
    connect(m_sync->uploader(), &SyncUploader::rowMarked, this, &ProductsController::onRowMarked);
    connect(m_sync, &EntitySync::finished, this, [this](const Outcome& o) {
        if (!o.ok())
            emit syncFailed(QStringLiteral("Sync failed: ") + o.error());
    });
}

ProductsController::~ProductsController() = default;

void ProductsController::onInit()
{
    OfflineDB::init();
    syncWithServer(); // uploads the pending rows, then pulls
}

void ProductsController::reloadFromDatabase()
{
    if (m_loader.loaded())
        keepReload(fetchProducts());
}

void ProductsController::setSearchText(const QString& text)
{
    if (m_search.setText(text))
        emit searchTextChanged();
}

// ---- the list ------------------------------------------------------------

const QList<ProductsModel>& ProductsController::loadedProducts()
{
    m_loader.start();
    return m_list.rows();
}

std::vector<int> ProductsController::loadedFilteredPositions()
{
    m_loader.start();
    return m_search.positions(m_list);
}

const QList<ProductsModel>& ProductsController::products() const
{
    ensureLoaded();
    return m_list.rows();
}

Outcome ProductsController::fetchProducts()
{
    return m_loader.readAll();
}

void ProductsController::announce(const ProductList::Touch& touch)
{
    emit productsTouched(touch.updated, touch.appended, touch.reset);
    emit productsChanged();
}

void ProductsController::touched(qint64 id)
{
    if (!Booking::active())
        return;
    m_settleIds.insert(id);
    Booking::afterSettle(guarded(this, [this] { m_loader.refreshIds(std::exchange(m_settleIds, {})); }),
                         QStringLiteral("products:refresh"));
}

void ProductsController::touchedRows(const QList<qint64>& rowids)
{
    if (!Booking::active())
        return;
    m_settleRowids << rowids;
    Booking::afterSettle(guarded(this, [this] { m_loader.refreshRowids(std::exchange(m_settleRowids, {})); }),
                         QStringLiteral("products:refreshRows"));
}

void ProductsController::rowsWritten(const QList<qint64>& rowids, Listing listing)
{
    if (listing == Listing::AtOnceAndSettled || !Booking::active())
        m_loader.refreshRowids(rowids);
    touchedRows(rowids);
    uploadPendingProductsViaSocket();
}

// ---- writes --------------------------------------------------------------

Outcome ProductsController::write(std::optional<qint64> id, const QString& statement, const QVariantList& params,
                                  const QString& what)
{
    try {
        // Two rows under one id would both change: refused and rolled back.
        Booking booking;
        QList<ProductRow> rows
            = ProductLoader::readRows(statement + QStringLiteral(" RETURNING rowid, ") + ProductsModel::columnList(), params);
        if (rows.isEmpty())
            return fail(notFound(id.value_or(0)));
        if (rows.size() > 1)
            return fail(what + QStringLiteral("several products with ID: ") + QString::number(id.value_or(0)));
        booking.commit();
        m_loader.apply(std::move(rows));
        if (id)
            touched(*id);
    } catch (const std::exception& e) {
        return fail(what + sql::describe(e));
    }
    uploadPendingProductsViaSocket();
    return {};
}

Outcome ProductsController::addProduct(const ProductsModel& p)
{
    if (!finiteNumbers(p))
        return fail(QStringLiteral("Error adding product: a number is not finite"));
    if (Outcome fits = ProductWrites::withinBounds(p); !fits)
        return fits;
    return write(p.id, ProductWrites::insertStatement(), ProductWrites::insertValues(p, TimeUtil::nowUtcIso()),
                 QStringLiteral("Error adding product: "));
}

Outcome ProductsController::updateProduct(const ProductsModel& p)
{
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
    return write(id, QStringLiteral("UPDATE products SET is_deleted = 1, sync_status = 'pending' WHERE id = ?"), {id},
                 QStringLiteral("Error deleting product: "));
}

Outcome ProductsController::post(qint64 id, const Result<ProductStock::Change>& change)
{
    if (!change)
        return fail(change.error());
    QVariantList params = change->params;
    params << TimeUtil::nowUtcIso() << id;
    const Outcome written = write(id,
                                  QStringLiteral("UPDATE products SET ") + change->set
                                      + QStringLiteral(", sync_status = 'pending', updated_at = ? WHERE id = ?"),
                                  params, QStringLiteral("Error updating product stock: "));
    if (written)
        dlog(QStringLiteral("Update executed for product ID: ") + QString::number(id));
    return written;
}

Outcome ProductsController::increaseProductQty(qint64 id, double quantity, const PriceChange& prices)
{
    return post(id, ProductStock::increase(id, quantity, prices));
}

Outcome ProductsController::decreaseProductQty(qint64 id, double quantity)
{
    return post(id, ProductStock::decrease(id, quantity));
}

// ---- search and look-ups -------------------------------------------------

bool ProductsController::matchesSearch(const ProductsModel& p) const
{
    return m_search.matches(p);
}

std::vector<int> ProductsController::filteredPositions() const
{
    ensureLoaded();
    return m_search.positions(m_list);
}

std::vector<int> ProductsController::positionsByNameOrCode(const QString& text, bool codes) const
{
    ensureLoaded();
    return ProductSearch::byNameOrCode(m_list, text, codes);
}

QList<ProductsModel> ProductsController::filteredProducts() const
{
    QList<ProductsModel> out;
    for (int i : filteredPositions())
        out.append(m_list.rows().at(i));
    return out;
}

const ProductsModel* ProductsController::findByItemCode(qint64 itemCode, std::optional<qint64> branchId) const
{
    ensureLoaded();
    return m_list.findByItemCode(itemCode, branchId);
}

const ProductsModel* ProductsController::findByItemCode(const QString& code, std::optional<qint64> branchId) const
{
    bool ok = false;
    const qint64 n = code.trimmed().toLongLong(&ok, 10);
    return ok ? findByItemCode(n, branchId) : nullptr;
}

const ProductsModel* ProductsController::findById(qint64 id) const
{
    ensureLoaded();
    const int pos = m_list.positionOfId(id);
    return pos >= 0 ? &m_list.rows().at(pos) : nullptr;
}

// ---- sync ----------------------------------------------------------------

EntitySync::Config ProductsController::syncConfig()
{
    EntitySync::Config c = ProductSyncPlans::config();
    c.onBatch = [this](const QList<qint64>& rowids) { m_loader.refreshRowids(rowids); };
    // A list nobody has asked for yet is read when first asked, as it is then.
    c.reload = [this] { return m_loader.loaded() ? fetchProducts() : Outcome(); };
    return c;
}

void ProductsController::uploadPendingProductsViaSocket()
{
    m_sync->upload();
}

bool ProductsController::markProductAsSynced(qint64 id)
{
    if (!m_sync->uploader()->markSynced(id))
        return false;
    dlog(QStringLiteral("✅ Product ") + QString::number(id) + QStringLiteral(" marked as synced"));
    return true;
}

void ProductsController::onRowMarked(const QVariant& key)
{
    // Only sync_status and updated_at changed; the list shows the new state in place.
    const int pos = m_loader.loaded() ? m_list.positionOfId(key.toLongLong()) : -1;
    if (pos < 0)
        return;
    m_list.setSyncStatus(pos, QStringLiteral("synced"));
    announce({{pos}, {}, false});
}

void ProductsController::pullProductsFromServer(Done done)
{
    m_sync->pull(std::move(done));
}

void ProductsController::syncWithServer(Done done)
{
    m_sync->run(std::move(done));
}
