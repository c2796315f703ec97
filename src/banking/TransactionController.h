#pragma once
#include "banking/TransactionModel.h"
#include "core/Controller.h"
#include "sync/EntitySync.h"
#include "sync/UploadPlan.h"

#include <QDateTime>
#include <QList>

#include <optional>

class SyncUploader;

// The transaction journal: every row of every branch, a filtered and sorted view
// for the transactions screen and its report, synced over REST and the
// "transection" namespace.
class TransactionController : public Controller {
    Q_OBJECT
public:
    using Done = std::function<void(bool ok, const QString& error)>;

    explicit TransactionController(QObject* parent = nullptr);
    ~TransactionController() override;

    // Start hook: loads, uploads pending rows, downloads the branch's.
    void onInit() override;
    void reloadFromDatabase() override;

    const QList<TransactionModel>& transections() const { return m_rows; }

    QString searchText;
    QString selectedPeriod = QStringLiteral("All"); // "Today", "This Week", ...
    QString selectedType = QStringLiteral("All");
    std::optional<QDateTime> startDate;
    std::optional<QDateTime> endDate;

    // Stores a new pending row (an id and a server_id of its own when it has
    // none; amounts rounded to cents). A server_id already stored fails.
    Outcome addTransection(const TransactionModel& model);
    Outcome fetchTransections();
    // The rows that pass the search, type, date and period filters, newest date
    // first (then id); rows marked deleted and rows whose date doesn't read are left out.
    QList<TransactionModel> filteredTransections() const;
    // "MM-dd-yyyy" as local midnight, else ISO-8601; invalid when neither reads.
    static QDateTime parseCustomDate(const QString& text);

    void syncWithServer(Done done = {});
    void downloadTransactionsFromServer(Done done = {});
    void uploadPendingTransectionsViaSocket();

    SyncState& syncState() { return m_sync->state(); }
    SyncUploader& uploader() { return *m_sync->uploader(); }
    static UploadPlan uploadPlan();
    static DownloadPlan downloadPlan();
    static MergePlan mergePlan();

signals:
    void transectionsChanged();

private:
    EntitySync::Config syncConfig();
    void onRowMarked(const QVariant& id);

    QList<TransactionModel> m_rows;
    EntitySync* m_sync = nullptr;
};
