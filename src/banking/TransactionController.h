#pragma once
#include "banking/MoneyQuery.h"
#include "banking/TransactionModel.h"
#include "core/Money.h"
#include "banking/BankingColumns.h"
#include "sync/SyncedController.h"
#include "sync/UploadPlan.h"

#include <QDateTime>

#include <optional>

// The transaction journal: the filter of the transactions screen and its report
// as SQL over the rows of every branch, newest day first. It holds no rows and
// no totals: the screen reads a page at a time through the index on the day
// and sums its totals aside (totalsFigures). Synced over REST and the
// "transection" namespace.
class TransactionController : public SyncedController, public PlansOf<&BankingColumns::transactionsTable> {
    Q_OBJECT
public:
    explicit TransactionController(QObject* parent = nullptr);
    ~TransactionController() override;

    // Start hook: uploads pending rows, downloads the branch's; reads no rows.
    void onInit() override;
    void reloadFromDatabase() override;

    QString searchText;
    QString selectedPeriod = QStringLiteral("All"); // "Today", "This Week", ...
    QString selectedType = QStringLiteral("All");
    std::optional<QDateTime> startDate;
    std::optional<QDateTime> endDate;

    // Stores a new pending row (an id and a server_id of its own when it has
    // none; amounts rounded to cents). A server_id already stored fails. After
    // COMMIT transectionAdded says so; the screens re-read once it settles.
    Outcome addTransection(const TransactionModel& model);
    // The rows changed under the controller (a download): tells the screens to read theirs again.
    Outcome reloadLists();
    // What the search, type, date and period filters let through: rows marked
    // deleted and rows whose date is neither "MM-dd-yyyy" nor ISO-8601 are left out.
    MoneyCondition filterCondition() const;
    // The screen's list: every column, newest date first, then id, keyed by rowid.
    static ListQuery listQuery();
    static QString orderBy();

    struct Totals {
        Money income;   // the cash_in above 0
        Money expenses; // the cash_out above 0
        int count = 0;
    };
    // The totals' sums over the screen's list (ListWindowModel::setFigures,
    // read aside), and the totals a row of them reads as.
    static QString totalsFigures();
    static Totals totalsOf(const sql::Row& figures);

    void uploadPendingTransectionsViaSocket() { upload(); }

signals:
    void transectionsChanged();
    // A row stored by a booking, after COMMIT (the chart adds it to its buckets).
    void transectionAdded(const TransactionModel& row);
    // Rows changed other than by a booking here (a download, a new database).
    void transectionsReloaded();
};
