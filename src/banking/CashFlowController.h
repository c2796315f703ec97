#pragma once
#include "banking/BankingColumns.h"
#include "banking/CashFlowModel.h"
#include "banking/MoneyQuery.h"
#include "core/Money.h"
#include "sync/SyncedController.h"
#include "sync/UploadPlan.h"

#include <QDateTime>
#include <QMap>

#include <optional>

// The cash book: the filter of the cash-flow screen as SQL over the live rows,
// newest first (day, time of day, id), and the closing balances of today,
// yesterday, this month and this year. It holds no rows and no totals: a busy
// shop's book is read a page at a time by the screen, through indexes on the
// day and time, and the screen sums its totals aside (totalsFigures). Synced
// over REST and the "cashflow" namespace.
class CashFlowController : public SyncedController, public PlansOf<&BankingColumns::cashFlowTable> {
    Q_OBJECT
public:
    explicit CashFlowController(QObject* parent = nullptr);
    ~CashFlowController() override;
    static CashFlowController* to();

    // Start hook: downloads the branch's rows; nothing is read before a screen asks.
    void onInit() override;
    void reloadFromDatabase() override;

    // What the filter lets through, in the book's order (the screen's list and
    // the report's rows).
    MoneyCondition filterCondition() const;
    // The screen's list: every column, newest first, keyed by rowid.
    static ListQuery listQuery();
    static QString orderBy();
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
    // rounded to cents). The balances and the screen follow once the booking
    // settles.
    Outcome addCashFlow(const CashFlowModel& model);
    // Re-reads the balances and tells the screen to re-read its rows.
    Outcome reloadLists();
    // Marks the rows with that id deleted and pending, so the deletion is uploaded.
    Outcome softDeleteCashFlow(qint64 id);
    // The filter changed: the screen re-reads its rows and their totals.
    void filterCashFlows();

    void uploadPendingCashFlowsViaSocket() { upload(); }

    struct Totals {
        Money in;
        Money out;
        int count = 0;
    };
    // The totals' sums over the screen's list (ListWindowModel::setFigures,
    // read aside), and the totals a row of them reads as.
    static QString totalsFigures();
    static Totals totalsOf(const sql::Row& figures);

signals:
    void cashFlowsChanged();
    void filtersChanged();
    void loadingChanged();
    // A load failed; the page keeps what it shows. Whoever shows the rows says so.
    void loadFailed();

private:
    // The closing balances, read now (throws).
    void calculateBalances();
    // The days the date bounds let through, with their one-day allowance.
    std::pair<QString, QString> dayBounds() const;

    QMap<QString, double> m_balances;
    bool m_loading = false;
    QString m_searchText;
    QString m_timeFilter = QStringLiteral("All");
    std::optional<QDateTime> m_start;
    std::optional<QDateTime> m_end;
};
