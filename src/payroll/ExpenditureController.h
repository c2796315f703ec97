#pragma once
#include "core/Controller.h"
#include "core/Result.h"
#include "payroll/ExpenditureModel.h"
#include "sync/EntitySync.h"

#include <QList>

class SyncUploader;

// The expenses: every row, deleted ones included, newest first; new and deleted
// expenses, synced over REST and the "expenditure" namespace. The money an
// expense moves is booked by its caller, not here.
class ExpenditureController : public Controller {
    Q_OBJECT
public:
    using Done = std::function<void(bool ok, const QString& error)>;

    explicit ExpenditureController(QObject* parent = nullptr);
    ~ExpenditureController() override;

    // Start hook: loads, downloads, uploads the pending rows.
    void onInit() override;
    void reloadFromDatabase() override { (void)fetchExpenditures(); }

    const QList<ExpenditureModel>& expenditures() const { return m_expenditures; }
    bool isSyncing() const { return m_sync->isRunning(); }

    // By date, newest first, then by the 24-hour time of day, latest first.
    Outcome fetchExpenditures();
    // Each write reloads and starts the upload once it succeeded.
    Outcome insertExpenditure(const ExpenditureModel& model);
    Outcome deleteExpenditure(qint64 id);

    void syncExpenditures(Done done = {});
    void downloadExpendituresFromServer(Done done = {});
    void uploadPendingExpendituresViaSocket();

    SyncUploader& uploader() { return *m_sync->uploader(); }
    static UploadPlan uploadPlan();
    static DownloadPlan downloadPlan();
    static MergePlan mergePlan();

signals:
    void expendituresChanged();

private:
    void afterWrite();

    QList<ExpenditureModel> m_expenditures;
    EntitySync* m_sync = nullptr;
};
