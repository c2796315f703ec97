#pragma once
#include "core/Controller.h"
#include "products/ProductsModel.h"
#include "sync/EntitySync.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class SyncUploader;

// The branch's catalogue: the products table, the list every screen reads, the
// stock postings of sales, purchases and returns, and the products sync
// (per-row upload over "products", pull over REST).
//
// Writes report failure to the caller (an outcome with the reason) so that a
// booking can roll back; inside a Booking their uploads wait for its COMMIT.
class ProductsController : public Controller {
    Q_OBJECT
public:
    // The optional repricing of an incoming posting (a purchase).
    struct PriceChange {
        std::optional<double> purchasePrice;
        std::optional<double> salePrice;
        std::optional<double> setmargin;
    };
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
    bool isFullyLoaded() const { return m_loaded && m_complete; }
    QString searchText() const { return m_searchText; }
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

    // Stock postings: one statement each, the arithmetic done by the database.
    // An unknown id, a quantity or price that is not a finite number, or a
    // database error fails with its reason; nothing changes then.
    // A soft-deleted product counts as known. Stock may fall below zero.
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

    static UploadPlan uploadPlan();
    static DownloadPlan downloadPlan();
    static MergePlan mergePlan();
    static QJsonObject uploadPayload(const ProductsModel& product);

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
    struct Read {
        qint64 rowid = 0;
        ProductsModel model;
    };
    QList<Read> readRows(const QString& statement, const QVariantList& params) const;
    void ensureLoaded() const;
    void startLoading();
    // The first read of a screen: rows enough to fill it; the rest a frame later.
    static constexpr int kFirstRows = 100;
    static constexpr int kFrameMs = 16;
    std::vector<int> matchingPositions() const;
    bool matchesCode(const ProductsModel& product) const;
    void buildSearchKeys() const;
    // Reads the next rows after the watermark until the deadline; true when the table ended.
    bool readSlice(const QDeadlineTimer& deadline, int maxRows = -1);
    void scheduleSlice(int delayMs = 0);
    // Puts rows just written (or re-read) into the list in table order.
    void apply(QList<Read> rows);
    void announce(const QList<int>& updated, const QList<int>& appended, bool reset);
    void refreshIds(const QSet<qint64>& ids);
    void refreshRowids(const QList<qint64>& rowids);
    // Inside a booking, re-read the touched rows once it has settled either way.
    void touched(qint64 id);
    void touchedRows(const QList<qint64>& rowids);
    void rebuildIndexes();
    void indexAppended(int pos);
    // Runs one write that returns the rows it wrote, puts them in the list and
    // starts the upload; a write that touched no row fails as an unknown product.
    Outcome write(std::optional<qint64> id, const QString& statement, const QVariantList& params, const QString& what);
    Outcome post(qint64 id, const QString& set, QVariantList params);
    void onRowMarked(const QVariant& key);

    bool m_loaded = false;   // the list is in use (maybe still being read)
    bool m_complete = false; // every row has been read
    qint64 m_watermark = 0;  // rows up to this rowid are in the list; later slices read the rest
    QList<ProductsModel> m_products;
    std::vector<qint64> m_rowids;         // rowid of each list entry, ascending
    QHash<qint64, int> m_codeHead;        // item code -> first position
    std::vector<int> m_codeNext;          // next position with the same item code, -1 at the end
    QHash<qint64, int> m_idIndex;         // id -> first position
    QSet<qint64> m_settleIds;
    QList<qint64> m_settleRowids;
    QString m_searchText;
    // Per position, in step with the list; an empty one is made at the next search.
    mutable std::vector<QString> m_searchKeys;
    bool m_searchCodeCanMatch = true;
    std::string m_searchCode; // the search text as the decimal text of a code
    EntitySync* m_sync = nullptr;
};
