#pragma once
#include "banking/CashFlowModel.h"
#include "core/Controller.h"
#include "sync/EntitySync.h"
#include "sync/UploadPlan.h"

#include <QDateTime>
#include <QList>
#include <QMap>

#include <optional>

class SyncUploader;

// The cash book: every live row newest first (day, time of day, id), a filtered
// copy for the cash-flow screen, the closing balances of today, yesterday, this
// month and this year, and the totals of the filtered rows. Synced over REST
// and the "cashflow" namespace.
class CashFlowController : public Controller {
    Q_OBJECT
public:
    using Done = std::function<void(bool ok, const QString& error)>;

    explicit CashFlowController(QObject* parent = nullptr);
    ~CashFlowController() override;
    static CashFlowController* to();

    // Start hook: loads the rows and downloads the branch's.
    void onInit() override;
    void reloadFromDatabase() override;

    const QList<CashFlowModel>& cashFlows() const { return m_cashFlows; }
    const QList<CashFlowModel>& filteredCashFlows() const { return m_filtered; }
    // "today", "yesterday", "monthly", "yearly": the cash in hand after the
    // newest movement of each period, 0 without one.
    const QMap<QString, double>& periodBalances() const { return m_balances; }
    bool isLoading() const { return m_loading; }

    QString searchText() const { return m_searchText; }
    QString selectedTimeFilter() const { return m_timeFilter; }
    std::optional<QDateTime> startDate() const { return m_start; }
    std::optional<QDateTime> endDate() const { return m_end; }
    // Each setter re-runs the filter.
    void setSearchText(const QString& text);
    void setSelectedTimeFilter(const QString& period);
    void setStartDate(const std::optional<QDateTime>& at);
    void setEndDate(const std::optional<QDateTime>& at);
    void resetFilters();

    // Stores a new pending row (its own server_id and id when it has none; amounts
    // rounded to cents). Inside a booking the lists follow after COMMIT.
    Outcome addCashFlow(const CashFlowModel& model);
    Outcome fetchCashFlows();
    // Marks the rows with that id deleted and pending, so the deletion is uploaded.
    Outcome softDeleteCashFlow(qint64 id);
    void filterCashFlows();
    void calculateBalances();
    double totalCashIn() const;
    double totalCashOut() const;
    double netCashFlow() const;

    // The filter's test of one row: search, a readable day, the bounds with a
    // one-day allowance.
    bool passesFilter(const CashFlowModel& row) const;

    void syncWithServer(Done done = {});
    void downloadCashFlowsFromServer(Done done = {});
    void uploadPendingCashFlowsViaSocket();

    SyncState& syncState() { return m_sync->state(); }
    SyncUploader& uploader() { return *m_sync->uploader(); }
    static UploadPlan uploadPlan();
    static DownloadPlan downloadPlan();
    static MergePlan mergePlan();

signals:
    void cashFlowsChanged();
    void filtersChanged();
    void loadingChanged();
    // A load failed; the lists keep what they held. Whoever shows the rows says so.
    void loadFailed();

private:
    EntitySync::Config syncConfig();
    void insertLoaded(const CashFlowModel& row);
    void onRowMarked(const QVariant& id);

    QList<CashFlowModel> m_cashFlows;
    QList<CashFlowModel> m_filtered;
    QMap<QString, double> m_balances;
    bool m_loading = false;
    QString m_searchText;
    QString m_timeFilter = QStringLiteral("All");
    std::optional<QDateTime> m_start;
    std::optional<QDateTime> m_end;
    EntitySync* m_sync = nullptr;
};
