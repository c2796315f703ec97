#pragma once
#include "payroll/PayrollColumns.h"
#include "sync/SyncedController.h"
#include "core/ListWindow.h"
#include "core/Result.h"
#include "payroll/EmployeeSalaryModel.h"
#include "sync/EntitySync.h"

#include <QDate>
#include <QHash>
#include <QList>

#include <optional>

class SyncUploader;

// The salary payments: one employee's payments as the ledger page's list
// query and as the report's rows, the figures the employee cards show, local
// writes and their sync over REST and the "employeeSalaries" namespace (every
// pending row in one message, one reply within 10 s). No payment is held: a
// write, a download or a sync mark tells the screens, which read again.
// The money a payment moves is booked by SalaryPayment, not here.
class EmployeeSalaryController : public SyncedController, public PlansOf<&PayrollColumns::salariesTable> {
    Q_OBJECT
public:

    // A range of whole calendar days, both ends included.
    struct Range {
        std::optional<QDate> from;
        std::optional<QDate> to;
    };

    explicit EmployeeSalaryController(QObject* parent = nullptr);
    ~EmployeeSalaryController() override;

    // Start hook: downloads, uploads the pending rows; reads no payment.
    void onInit() override;
    void reloadFromDatabase() override;

    bool isLoading() const { return sync().isRunning(); }

    // One employee's live rows in the range (a from needs a to), newest paid_on first.
    static Result<QList<EmployeeSalaryModel>> readSalaries(qint64 employeeId, const Range& range = {});
    // Those rows as a list window, in the same order (the range is its filter).
    static ListQuery salaryList(qint64 employeeId);
    // The condition a range puts on those rows ("" none); its values go to args.
    static QString rangeCondition(const Range& range, sql::Params& args);

    // What an employee card shows: whether this month holds a payment, and the
    // latest payment's paid_on.
    struct CardFigures {
        bool paidThisMonth = false;
        std::optional<QString> lastPaidOn;
    };
    // Every employee's card figures in one grouped query; an employee without
    // a live payment is absent.
    QHash<qint64, CardFigures> cardFigures() const;

    // The salary row alone (its id), for a booking (SalaryPayment's);
    // salaryWritten then tells the screens and starts its upload.
    static Result<qint64> insertSalary(const EmployeeSalaryModel& model);
    void salaryWritten(qint64 id) { afterWrite(id); }
    // Soft delete; the payment's money postings stay.
    Outcome deleteSalary(qint64 id);

    void syncSalaries(Done done = {});
    void uploadPendingSalariesViaSocket();


signals:
    // Stored payments changed: the screens that show them read again.
    void salariesChanged();

private:
    Outcome reload();
    void afterWrite(qint64 id);
};
