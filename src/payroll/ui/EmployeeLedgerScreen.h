#pragma once
#include "payroll/EmployeeSalaryController.h"

#include <QWidget>

class EmptyState;
class QLabel;
class QLineEdit;
class ListWindowModel;
class QStackedWidget;
class QTableView;

// One employee's salary history: the current salary and the total paid, a
// date filter and the payments newest first, each opening its details (and
// its delete). The screen keeps its own applied range: whatever reloads the
// shared salary list, it shows this employee's rows in that range, read as
// they come into view.
class EmployeeLedgerScreen : public QWidget {
    Q_OBJECT
public:
    EmployeeLedgerScreen(qint64 employeeId, const QString& employeeName, QWidget* parent = nullptr);

    QLineEdit* fromField() const { return m_from; }
    QLineEdit* toField() const { return m_to; }
    QLabel* salaryLabel() const { return m_salary; }
    QLabel* totalLabel() const { return m_total; }
    QLabel* countLabel() const { return m_count; }
    QTableView* history() const { return m_history; }
    ListWindowModel* model() const { return m_model; }
    // The payment shown at that row.
    EmployeeSalaryModel salaryAt(int row) const;
    // The empty state's two lines, "" while rows show.
    QStringList emptyTexts() const;

    void applyDateFilters();
    void clearDateFilters();
    // The details of the shown row; its Delete removes the payment at once.
    void showSalaryDetails(int row);
    void deleteSalary(int row);
    void generateLedgerReport();

private:
    QWidget* buildSummary();
    QWidget* buildFilter();
    void redraw();
    // The rows and their total, or the empty state, as the last read of the rows says.
    void showRows();
    std::optional<QDate> picked(const QLineEdit* field) const;

    EmployeeSalaryController* m_salaries;
    qint64 m_employeeId;
    QString m_name;
    EmployeeSalaryController::Range m_applied;
    ListWindowModel* m_model = nullptr;
    // The range's condition the list is filtered by now.
    QString m_condition;
    sql::Params m_conditionArgs;
    QLabel* m_salary = nullptr;
    QLabel* m_total = nullptr;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
    QStackedWidget* m_body = nullptr;
    EmptyState* m_empty = nullptr;
    QLabel* m_count = nullptr;
    QTableView* m_history = nullptr;
};
