#pragma once
#include "payroll/PayrollColumns.h"
#include "sync/SyncedController.h"
#include "core/ListWindow.h"
#include "core/Result.h"
#include "payroll/EmployeeModel.h"
#include "sync/EntitySync.h"

#include <QList>

#include <optional>

class SyncUploader;

// The branch's employees: the list of active ones (status 1) in table order,
// searched (read by the screen a page at a time, never held here), one
// employee by id, local writes and sync over REST and the "employee" namespace.
class EmployeeController : public SyncedController, public PlansOf<&PayrollColumns::employeesTable> {
    Q_OBJECT
public:
    explicit EmployeeController(QObject* parent = nullptr);
    ~EmployeeController() override;

    // Start hook: downloads, uploads the pending rows (reads no list).
    void onInit() override;
    void reloadFromDatabase() override { emit employeesChanged(); }

    bool isLoading() const { return sync().isRunning(); }

    // The active employees in table order, searched in name, contact and CNIC.
    static ListQuery listQuery();
    std::optional<EmployeeModel> fetchEmployeeById(qint64 id);
    // Refuses a name, CNIC, contact or designation longer than the documents
    // have room for (the form's labels name them).
    static Outcome withinBounds(const EmployeeModel& model);
    // Each write tells the lists and starts the upload once it succeeded.
    Outcome addEmployee(const EmployeeModel& model);
    Outcome updateEmployee(const EmployeeModel& model);
    Outcome deleteEmployee(qint64 id);

    void syncEmployees(Done done = {});
    void uploadPendingEmployeesViaSocket();


signals:
    // The table changed: lists read again.
    void employeesChanged();

private:
    Outcome afterWrite(Outcome written);

};
