#pragma once
#include "core/Controller.h"
#include "products/ProductList.h"
#include "products/ProductLoader.h"
#include "products/ProductSearch.h"
#include "products/ProductStock.h"
#include "products/ProductsModel.h"
#include "sync/EntitySync.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class SyncUploader;

// The branch's catalogue: the products table, the list every screen reads, the
// stock postings of sales, purchases and returns, and the products sync
// (per-row upload over "products", pull over REST). The list and its keys are
// a ProductList, read by a ProductLoader; the screen's search is a
// ProductSearch, the stock arithmetic ProductStock, the sync ProductSyncPlans.
//
// Writes report failure to the caller (an outcome with the reason) so that a
// booking can roll back; inside a Booking their uploads wait for its COMMIT.
class ProductsController : public Controller {
    Q_OBJECT
public:
    using PriceChange = ProductStock::PriceChange;
    using Done = EntitySync::Done;

    explicit ProductsController(QObject* parent = nullptr);
    ~ProductsController() override;

    // Start hook: starts a sync (upload, then pull). The list is read when first
    // asked for, so the first window does not wait for a large catalogue.
    void onInit() override;
    void reloadFromDatabase() override;

    // Every product with is_deleted = 0, in table order (read whole first if need be).
    const QList<ProductsModel>& products() const;
    // For a screen that shows the catalogue while it is read: starts reading it
    // in slices between event-loop turns and gives the rows read so far; the
    // rest arrive as appended rows (productsTouched).
    const QList<ProductsModel>& loadedProducts();
    std::vector<int> loadedFilteredPositions();
    bool isFullyLoaded() const { return m_loader.loaded() && m_loader.complete(); }
    QString searchText() const { return m_search.text(); }
    void setSearchText(const QString& text);
    bool isSyncing() const { return m_sync->state().isSyncing(); }
    QString syncStatus() const { return m_sync->state().syncStatus(); }
    SyncState& syncState() { return m_sync->state(); }

    // Reloads the whole list from the table.
    Outcome fetchProducts();
    // The writes of the product form, the import and the quick-add dialog.
    Outcome addProduct(const ProductsModel& product);
    Outcome updateProduct(const ProductsModel& product);
    Outcome deleteProduct(qint64 id);

    // Rows of the table written by a posting outside these methods (see
    // StockPostings): the list takes them at once and again once the booking
    // has settled; their upload starts (after COMMIT). A writer that keeps
    // what it wrote itself (the import) needs only the settled read.
    enum class Listing { AtOnceAndSettled, Settled };
    void rowsWritten(const QList<qint64>& rowids, Listing listing = Listing::AtOnceAndSettled);

    // Stock postings: one statement each (see ProductStock). An unknown id, a
    // quantity or price that is not a finite number, or a database error fails
    // with its reason; nothing changes then. A soft-deleted product counts as known.
    Outcome increaseProductQty(qint64 id, double quantity, const PriceChange& prices = {});
    Outcome decreaseProductQty(qint64 id, double quantity);

    // The products whose name, category or brand (in lower case) or the decimal
    // text of whose item code contains searchText in lower case; list order kept.
    QList<ProductsModel> filteredProducts() const;
    // The same products as positions in products(), ascending: no copies.
    std::vector<int> filteredPositions() const;
    bool matchesSearch(const ProductsModel& product) const;
    // The entry fields' suggestions, whatever the screen's search: positions in
    // products() whose name holds text in any case and, with codes, those
    // whose item code's decimal text holds it; ascending.
    std::vector<int> positionsByNameOrCode(const QString& text, bool codes) const;

    // Look-ups through the controller's indexes (no scan of the list). The
    // pointer stays valid until the list next changes. With a branch, the first
    // product of that branch; without, the first of any branch.
    const ProductsModel* findByItemCode(qint64 itemCode, std::optional<qint64> branchId = std::nullopt) const;
    // A scanned or typed code, compared as a number ("00123" finds 123).
    const ProductsModel* findByItemCode(const QString& code, std::optional<qint64> branchId = std::nullopt) const;
    const ProductsModel* findById(qint64 id) const;

    // Upload then pull, guarded by isSyncing; a call during a cycle joins it.
    void syncWithServer(Done done = {});
    void pullProductsFromServer(Done done = {});
    void uploadPendingProductsViaSocket();
    bool markProductAsSynced(qint64 id);
    SyncUploader& uploader() { return *m_sync->uploader(); }

signals:
    // What a change touched, emitted just before productsChanged: positions in
    // products() changed in place, and rows appended at the end; reset when rows
    // came or went elsewhere (the whole list is to be taken again).
    void productsTouched(const QList<int>& updated, const QList<int>& appended, bool reset);
    void productsChanged();
    void searchTextChanged();
    void syncStateChanged();
    // "Sync failed: <why>", for the screen's error toast.
    void syncFailed(const QString& message);

private:
    EntitySync::Config syncConfig();
    // Reads what is not read yet (the list is read on first use).
    void ensureLoaded() const { m_loader.finish(); }
    void announce(const ProductList::Touch& touch);
    // Inside a booking, re-read the touched rows once it has settled either way.
    void touched(qint64 id);
    void touchedRows(const QList<qint64>& rowids);
    // Runs one write that returns the rows it wrote, puts them in the list and
    // starts the upload; a write that touched no row fails as an unknown product.
    Outcome write(std::optional<qint64> id, const QString& statement, const QVariantList& params, const QString& what);
    Outcome post(qint64 id, const Result<ProductStock::Change>& change);
    void onRowMarked(const QVariant& key);

    ProductList m_list;
    mutable ProductLoader m_loader;
    ProductSearch m_search;
    QSet<qint64> m_settleIds;
    QList<qint64> m_settleRowids;
    EntitySync* m_sync = nullptr;
};
