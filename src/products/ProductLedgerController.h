#pragma once
#include "core/ListWindow.h"
#include "products/ProductColumns.h"
#include "products/ProductLedgerModel.h"
#include "products/ProductLedgerRows.h"
#include "sync/SyncedController.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

// The product ledger: one row per stock movement, written by the saves of sales
// and purchases (addItem, inside their booking) and by the product form;
// listed by the ledger page a window at a time and read by its report, both
// narrowed by the filters kept here; uploaded over "productLedger" one row at
// a time (10 s per reply) and downloaded over REST. No row is held in memory.
class ProductLedgerController : public SyncedController, public PlansOf<&ProductColumns::ledgerTable> {
    Q_OBJECT
public:
    using DateRange = std::pair<QDateTime, QDateTime>;

    // Registers the user controller first when none is registered.
    explicit ProductLedgerController(QObject* parent = nullptr);
    ~ProductLedgerController() override;

    // Start hook: downloads the branch's ledger and uploads pending rows.
    void onInit() override;
    void reloadFromDatabase() override;

    // The ledger page's list in table order, keyed by rowid ("list_rowid");
    // which rows it holds is its filter: rowsCondition.
    static ListQuery listQuery();
    // The rows (not deleted) the filter passes and the report type keeps, as
    // a condition on product_ledger with its values.
    static QString rowsCondition(const ProductLedgerFilter& filter, const QString& reportType, sql::Params& args);
    // Whether any row is there; an indexed look-up.
    bool hasRows(const ProductLedgerFilter& filter, const QString& reportType = QStringLiteral("overall")) const;
    // How many rows are not deleted, whatever the filters.
    int countItems() const;
    // The same count read off the window's thread: done gets it on the
    // window's thread while receiver lives (nothing when the read failed).
    static void countItems(QObject* receiver, std::function<void(int)> done);
    // Whether a row (not deleted) has this item code (none without a code); an
    // indexed look-up.
    bool hasRowsFor(std::optional<qint64> itemCode) const;
    QString searchText() const { return m_searchText; }
    // Taken by the next filterItems(); setting it does not refilter.
    void setSearchText(const QString& text);
    std::optional<qint64> itemCodeFilter() const { return m_filter.itemCode; }
    std::optional<DateRange> dateRange() const { return m_filter.dateRange; }
    // The three filters in force, as the page and the report read them.
    const ProductLedgerFilter& filter() const { return m_filter; }
    bool isSyncing() const { return sync().isRunning(); }

    // Writes one movement as pending. date and time default to today
    // ("MM-dd-yyyy") and now ("HH:mm:ss"). Fails with the reason on a
    // database error, so a booking can roll back; its upload waits for COMMIT.
    Outcome addItem(const ProductLedgerModel& item);

    // Tells the page to read the table again (it was replaced or changed
    // elsewhere); fails when the table cannot be read.
    Outcome reloadLists();
    // Rows of the table written by a posting outside these methods (see
    // StockPostings): the page reads them once the booking has settled;
    // their upload starts (after COMMIT).
    void rowsWritten(const QList<qint64>& rowids);
    // Takes the search text set last into the filters.
    void filterItems();
    void setItemCodeFilter(std::optional<qint64> code);
    void filterByDateRange(const QDateTime& start, const QDateTime& end);
    void resetDateFilter();

    // The download, guarded: a call while one runs is answered by that run.
    void syncProductLedgersWithServer(Done done = {});
    void uploadPendingItemsViaSocket();

signals:
    // Rows were written: the page reads its window and its count again.
    void itemsChanged();
    // The filters changed: the page narrows its rows again.
    void filteredItemsChanged();
    void syncingChanged();

private:
    // The page reads again once the booking (if one is open) has settled either way.
    void changed();

    QString m_searchText;
    ProductLedgerFilter m_filter;
};
