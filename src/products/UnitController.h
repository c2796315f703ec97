#pragma once
#include "products/ProductColumns.h"
#include "products/UnitModel.h"
#include "sync/SyncedController.h"

#include <QList>
#include <QString>

#include <functional>

// The branch's units of measure: the units table, the list the units screen and
// the product forms read, an all-or-nothing download and an upload in
// acknowledged batches of ten over "units". Registered lazily (first lookup).
class UnitController : public SyncedController, public PlansOf<&ProductColumns::unitsTable> {
    Q_OBJECT
public:
    explicit UnitController(QObject* parent = nullptr);
    ~UnitController() override;

    // Start hook: loads the signed-in user's units, downloads them, uploads pending ones.
    void onInit() override;
    void reloadFromDatabase() override;

    // The units of the last fetched branch with is_deleted = 0, by unit_name
    // (byte order: capitals first).
    const QList<UnitModel>& units() const { return m_units; }
    // units() when searchQuery is empty, else those whose name contains it (any case).
    QList<UnitModel> filteredUnits() const;
    QString searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString& text);
    // Tells the screens that units (and so filteredUnits) changed.
    void filterUnits();
    bool isLoading() const { return m_loading > 0; }

    Outcome fetchUnitsByBranch(qint64 branchId);
    // Stores the unit as pending (a new server_id when it has none), refetches
    // its branch and starts the upload.
    Outcome addUnit(const UnitModel& unit);
    // Renames the unit with the record's id.
    Outcome updateUnit(const UnitModel& unit);
    // Soft-deletes; an id that no row has changes nothing and uploads nothing.
    Outcome deleteUnit(qint64 id);

    // Downloads the signed-in user's branch, then refetches it; the whole
    // list is applied in one transaction, or none of it.
    void syncUnits(Done done = {});
    void uploadPendingUnitsViaSocket();

signals:
    void unitsChanged();
    void searchQueryChanged();
    void loadingChanged();

private:
    void setLoading(bool on);
    void onRowMarked(const QVariant& key);

    QList<UnitModel> m_units;
    qint64 m_branch = 0;
    QString m_searchQuery;
    int m_loading = 0;
};
