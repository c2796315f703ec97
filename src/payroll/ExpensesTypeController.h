#pragma once
#include "payroll/PayrollColumns.h"
#include "sync/SyncedController.h"
#include "core/Result.h"
#include "payroll/ExpensesTypeModel.h"
#include "sync/EntitySync.h"

#include <QList>
#include <QStringList>

class SyncUploader;

// The expense types, newest (highest id) first; new types, synced over REST
// and the "expenses" namespace, where each type goes up as a bare record
// answered by its acknowledgement, 100 ms apart.
class ExpensesTypeController : public SyncedController, public PlansOf<&PayrollColumns::expenseTypesTable> {
    Q_OBJECT
public:
    explicit ExpensesTypeController(QObject* parent = nullptr);
    ~ExpensesTypeController() override;

    // Start hook: loads, downloads and, once the download was stored, uploads.
    void onInit() override;
    void reloadFromDatabase() override { keepReload(fetchExpensesTypes()); }

    // Each name once, in the list's order.
    QStringList distinctNames() const;
    bool isSyncing() const { return sync().isRunning(); }

    Outcome fetchExpensesTypes();
    // A new type under the trimmed name; an empty name is refused.
    Result<ExpensesTypeModel> addExpenseType(const QString& name);
    Outcome insertExpenseType(const ExpensesTypeModel& model);

    void syncExpensesTypes(Done done = {});
    void uploadPendingExpensesTypesViaSocket();


signals:
    void expensesTypesChanged();

private:
    QList<ExpensesTypeModel> m_types;
};
