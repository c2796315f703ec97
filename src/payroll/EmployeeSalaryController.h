#pragma once
#include "payroll/PayrollColumns.h"
#include "sync/SyncedController.h"
#include "core/ListWindow.h"
#include "core/Result.h"
#include "payroll/EmployeeSalaryModel.h"
#include "payroll/SalaryListModel.h"
#include "sync/EntitySync.h"

#include <QDate>
#include <QHash>
#include <QList>

#include <optional>

class SyncUploader;

// The salary payments: the shared list `salaries` (a load of all live rows or
// of one employee's, only when one is asked for: nothing is loaded at
// start-up), the payment questions the employee cards ask, local writes and
// their sync over REST and the "employeeSalaries" namespace (every pending
// row in one message, one reply within 10 s). A write or a sync mark changes
// its one row of the list in place; loads and downloads replace it.
// The money a payment moves is booked by SalaryPayment, not here.
class EmployeeSalaryController : public SyncedController, public PlansOf<&PayrollColumns::salariesTable> {
    Q_OBJECT
public:

    // A range of whole calendar days, both ends included.
    struct Range {
        std::optional<QDate> from;
        std::optional<QDate> to;
        bool isSet() const { return from || to; }
    };

    explicit EmployeeSalaryController(QObject* parent = nullptr);
    ~EmployeeSalaryController() override;

    // Start hook: downloads, uploads the pending rows; loads no list (one is
    // loaded when asked for).
    void onInit() override;
    void reloadFromDatabase() override;

    const QList<EmployeeSalaryModel>& salaries() const { return m_list->rows(); }
    // The same list for views.
    SalaryListModel* salaryModel() const { return m_list; }
    bool isLoading() const { return sync().isRunning(); }

    // Every live row, in table order.
    Outcome fetchAllSalaries();
    // One employee's live rows in the range (a from needs a to), newest paid_on first.
    Outcome fetchSalariesByEmployee(qint64 employeeId, const Range& range = {});
    // The same rows, read without touching the shared list.
    static Result<QList<EmployeeSalaryModel>> readSalaries(qint64 employeeId, const Range& range = {});
    // Those rows as a list window, in the same order (the range is its filter).
    static ListQuery salaryList(qint64 employeeId);
    // The condition a range puts on those rows ("" none); its values go to args.
    static QString rangeCondition(const Range& range, sql::Params& args);

    std::optional<QString> getLastPaymentDate(qint64 employeeId) const;
    std::optional<double> getLastPaymentAmount(qint64 employeeId) const;
    bool isEmployeePaidThisMonth(qint64 employeeId) const;

    // What an employee card shows: whether this month holds a payment, and the
    // latest payment's paid_on.
    struct CardFigures {
        bool paidThisMonth = false;
        std::optional<QString> lastPaidOn;
    };
    // Every employee's card figures in one grouped query; an employee without
    // a live payment is absent.
    QHash<qint64, CardFigures> cardFigures() const;

    // Inside a caller's Booking the list's change and the upload wait for its end.
    Outcome addSalary(const EmployeeSalaryModel& model);
    // The salary row alone (its id), for a booking that need not read the
    // payments list; salaryWritten then shows it and starts its upload.
    static Result<qint64> insertSalary(const EmployeeSalaryModel& model);
    void salaryWritten(qint64 id) { afterWrite(id); }
    // Soft delete; the payment's money postings stay.
    Outcome deleteSalary(qint64 id);

    void syncSalaries(Done done = {});
    void downloadSalariesFromServer(Done done = {});
    void uploadPendingSalariesViaSocket();


signals:
    void salariesChanged();

private:
    // The list as it was loaded, if one was; else the readers look again.
    Outcome reload();
    void afterWrite(qint64 id);
    // Brings the list's row of that payment in line with the table.
    void refreshRow(qint64 id);
    void markRow(const QVariant& id);
    // Whether the loaded list holds that payment, and where its order puts it.
    bool belongs(const EmployeeSalaryModel& salary) const;
    int placeOf(const EmployeeSalaryModel& salary) const;
    void loaded(QList<EmployeeSalaryModel> rows, std::optional<qint64> employeeId, const Range& range);
    std::optional<EmployeeSalaryModel> latest(qint64 employeeId, const char* what) const;

    SalaryListModel* m_list = nullptr;
    // What the list was loaded with: every live row, or one employee's in a range.
    bool m_loaded = false;
    std::optional<qint64> m_employee;
    Range m_range;
};
