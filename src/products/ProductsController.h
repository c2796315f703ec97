#pragma once
#include "core/ListWindow.h"
#include "products/ProductColumns.h"
#include "products/ProductsModel.h"
#include "sync/SyncedController.h"

#include <QList>
#include <QString>

#include <optional>

// The branch's catalogue: the products table and the products sync (per-row
// upload over "products", pull over REST). No product is held in memory: the
// screens list the table a window at a time (listQuery, searched by
// ProductSearch) and every look-up is one indexed read; the stock moves
// through StockPostings, the sync is described by ProductColumns::productsTable.
//
// Writes report failure to the caller (an outcome with the reason) so that a
// booking can roll back; inside a Booking their uploads wait for its COMMIT.
class ProductsController : public SyncedController, public PlansOf<&ProductColumns::productsTable> {
    Q_OBJECT
public:
    explicit ProductsController(QObject* parent = nullptr);
    ~ProductsController() override;

    // Start hook: starts a sync (upload, then pull).
    void onInit() override;
    void reloadFromDatabase() override;

    // The products screen's list: the live products that have something to
    // show, in table order, keyed by rowid ("list_rowid"); the search is a
    // filter on it (ProductSearch::condition of searchText).
    static ListQuery listQuery();
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    bool isSyncing() const { return sync().state().isSyncing(); }
    QString syncStatus() const { return sync().state().syncStatus(); }

    // Tells the lists to read the table again (it was replaced or changed
    // elsewhere); fails when the table cannot be read, which the screens then show.
    Outcome reloadLists();
    // The writes of the product form, the import and the quick-add dialog.
    Outcome addProduct(const ProductsModel& product);
    Outcome updateProduct(const ProductsModel& product);
    Outcome deleteProduct(qint64 id);

    // Rows of the table written by a posting outside these methods (see
    // StockPostings): the lists read them once the booking has settled
    // either way; their upload starts (after COMMIT).
    void rowsWritten(const QList<qint64>& rowids);

    // Look-ups of the live products as stored now, each one indexed read:
    // the first in table order; with a branch, the first of that branch.
    std::optional<ProductsModel> findByItemCode(qint64 itemCode, std::optional<qint64> branchId = std::nullopt) const;
    // A scanned or typed code, compared as a number ("00123" finds 123).
    std::optional<ProductsModel> findByItemCode(const QString& code, std::optional<qint64> branchId = std::nullopt) const;
    std::optional<ProductsModel> findById(qint64 id) const;
    // The live product a list row stands for (its key, the rowid).
    std::optional<ProductsModel> findByKey(qint64 rowid) const;

    // syncWithServer: upload then pull, guarded by isSyncing; a call during a cycle joins it.
    void uploadPendingProductsViaSocket() { upload(); }

signals:
    // Rows were written (or the table replaced): the lists read their window again.
    void productsChanged();
    void searchTextChanged();
    void syncStateChanged();
    // "Sync failed: <why>", for the screen's error toast.
    void syncFailed(const QString& message);

private:
    // The lists read again once the booking (if one is open) has settled.
    void changed();
    // Runs one write that returns the rows it wrote and starts the upload; a
    // write that touched no row fails as an unknown product.
    Outcome write(std::optional<qint64> id, const QString& statement, const QVariantList& params, const QString& what);

    QString m_searchText;
};
