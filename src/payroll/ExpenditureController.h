#pragma once
#include "payroll/PayrollColumns.h"
#include "sync/SyncedController.h"
#include "core/ListWindow.h"
#include "core/Result.h"
#include "payroll/ExpenditureModel.h"
#include "sync/EntitySync.h"

#include <QList>

#include <optional>

class SyncUploader;

// The expenses: the list of live ones newest first (read by the screen a page
// at a time, never held here), one expense by id, new and deleted expenses,
// synced over REST and the "expenditure" namespace. The money an expense
// moves is booked by its caller, not here.
class ExpenditureController : public SyncedController, public PlansOf<&PayrollColumns::expensesTable> {
    Q_OBJECT
public:
    explicit ExpenditureController(QObject* parent = nullptr);
    ~ExpenditureController() override;

    // Start hook: downloads, uploads the pending rows (reads no list).
    void onInit() override;
    void reloadFromDatabase() override { emit expendituresChanged(); }

    bool isSyncing() const { return sync().isRunning(); }

    // The live expenses by date, newest first, then by the 24-hour time of
    // day, latest first; searched in expense, given by, details and the payment shown.
    static ListQuery listQuery();
    // The payment an expense shows: its stored payment text, or "Cash" when it
    // names none (a blank or missing one). The list searches the same text.
    static QString shownPayment(const std::optional<QString>& bank);
    // One expense (deleted ones too); empty when there is none.
    static std::optional<ExpenditureModel> expenditureById(qint64 id);
    // Each write tells the lists once it settled and starts the upload.
    Outcome insertExpenditure(const ExpenditureModel& model);
    Outcome deleteExpenditure(qint64 id);

    void syncExpenditures(Done done = {});
    void uploadPendingExpendituresViaSocket();


signals:
    // The table changed: lists read again.
    void expendituresChanged();

private:
    void afterWrite();

};
