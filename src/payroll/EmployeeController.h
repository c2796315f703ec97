#pragma once
#include "core/Controller.h"
#include "core/Result.h"
#include "payroll/EmployeeModel.h"
#include "sync/EntitySync.h"

#include <QList>

#include <optional>

class SyncUploader;

// The branch's employees: the active ones (status 1) in table order, their
// search, local writes and sync over REST and the "employee" namespace.
class EmployeeController : public Controller {
    Q_OBJECT
public:
    using Done = std::function<void(bool ok, const QString& error)>;

    explicit EmployeeController(QObject* parent = nullptr);
    ~EmployeeController() override;

    // Start hook: loads, downloads, uploads the pending rows.
    void onInit() override;
    void reloadFromDatabase() override { (void)fetchEmployees(); }

    const QList<EmployeeModel>& employees() const { return m_employees; }
    QString searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString& text);
    // Name in any case, contact and CNIC as typed; empty text matches all.
    QList<EmployeeModel> filteredEmployees() const;
    bool isLoading() const { return m_sync->isRunning(); }

    Outcome fetchEmployees();
    std::optional<EmployeeModel> fetchEmployeeById(qint64 id);
    // Each write reloads and starts the upload once it succeeded.
    Outcome addEmployee(const EmployeeModel& model);
    Outcome updateEmployee(const EmployeeModel& model);
    Outcome deleteEmployee(qint64 id);

    void syncEmployees(Done done = {});
    void downloadEmployeesFromServer(Done done = {});
    void uploadPendingEmployeesViaSocket();

    SyncUploader& uploader() { return *m_sync->uploader(); }
    static UploadPlan uploadPlan();
    static DownloadPlan downloadPlan();
    static MergePlan mergePlan();

signals:
    void employeesChanged();

private:
    Outcome afterWrite(Outcome written);

    QList<EmployeeModel> m_employees;
    QString m_searchQuery;
    EntitySync* m_sync = nullptr;
};
