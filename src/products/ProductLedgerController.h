#pragma once
#include "core/Controller.h"
#include "products/ProductLedgerModel.h"
#include "products/ProductLedgerRows.h"
#include "sync/EntitySync.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class SyncUploader;

// The product ledger: one row per stock movement, written by the saves of sales
// and purchases (addItem, inside their booking) and by the product form; read
// and filtered by the ledger screen and report; uploaded over "productLedger"
// one row at a time (10 s per reply) and downloaded over REST.
class ProductLedgerController : public Controller {
    Q_OBJECT
public:
    using Done = EntitySync::Done;
    using DateRange = std::pair<QDateTime, QDateTime>;

    // Registers the user controller first when none is registered.
    explicit ProductLedgerController(QObject* parent = nullptr);
    ~ProductLedgerController() override;

    // Start hook: downloads the branch's ledger and uploads pending rows. The rows
    // are read when first asked for, so a large ledger costs nothing at start.
    void onInit() override;
    void reloadFromDatabase() override;

    // Every row with is_deleted = 0, in table order.
    const QList<ProductLedgerModel>& items() const;
    // The result of the last filterItems().
    const QList<ProductLedgerModel>& filteredItems() const;
    // Whether a row (not deleted) has this item code (none without a code); an
    // indexed look-up.
    bool hasRowsFor(std::optional<qint64> itemCode) const;
    QString searchText() const { return m_filter.searchText; }
    // Read by the next filterItems(); setting it does not refilter.
    void setSearchText(const QString& text);
    std::optional<qint64> itemCodeFilter() const { return m_filter.itemCode; }
    std::optional<DateRange> dateRange() const { return m_filter.dateRange; }
    // The three filters together, as a report reads them.
    const ProductLedgerFilter& filter() const { return m_filter; }
    bool isSyncing() const { return m_sync->isRunning(); }

    // Writes one movement as pending. date and time default to today
    // ("MM-dd-yyyy") and now ("HH:mm:ss"). Fails with the reason on a
    // database error, so a booking can roll back; its upload waits for COMMIT.
    Outcome addItem(const ProductLedgerModel& item);
    // Changes the quantities, description, date and time of the row with the
    // record's sno; fails when the record has no sno or no row has it.
    Outcome updateItem(const ProductLedgerModel& item);

    Outcome fetchItems();
    // Rows of the table written by a posting outside these methods (see
    // StockPostings): read again once the booking has settled; their upload
    // starts (after COMMIT).
    void rowsWritten(const QList<qint64>& rowids);
    void filterItems();
    void setItemCodeFilter(std::optional<qint64> code);
    void filterByDateRange(const QDateTime& start, const QDateTime& end);
    void resetDateFilter();

    // The download, guarded: a call while one runs is answered by that run.
    void syncProductLedgersWithServer(Done done = {});
    void downloadProductsLedgerFromServer(Done done = {});
    // One row from the server (a download or a push), merged by the download's
    // rules: a pending local row is never overwritten.
    bool upsertProductLedger(const ProductLedgerModel& item);
    // Removes the synced rows with this server identifier; an empty one removes nothing.
    bool deleteProductLedgerByServerId(const QString& serverId);
    void uploadPendingItemsViaSocket();
    bool markItemAsSynced(qint64 sno);
    SyncUploader& uploader() { return *m_sync->uploader(); }

    static UploadPlan uploadPlan();
    static DownloadPlan downloadPlan();
    static MergePlan mergePlan();

signals:
    void itemsChanged();
    void filteredItemsChanged();
    void syncingChanged();

private:
    EntitySync::Config syncConfig();
    // The rows just written (by rowid) are read again once the booking has
    // settled either way; the rest of the list is left as it is.
    void reloadAfterWrite(const QList<qint64>& rowids);
    void refreshRows(const QSet<qint64>& rowids);
    void reindex();
    void ensureLoaded() const;
    void onRowMarked(const QVariant& key);

    bool m_loaded = false;
    QList<ProductLedgerModel> m_items;
    std::vector<qint64> m_rowids; // rowid of each entry of m_items, ascending
    QSet<qint64> m_settleRowids;
    QHash<qint64, int> m_snoIndex;
    QList<ProductLedgerModel> m_filtered;
    ProductLedgerFilter m_filter;
    EntitySync* m_sync = nullptr;
};
