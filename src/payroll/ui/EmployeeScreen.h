#pragma once
#include "payroll/EmployeeModel.h"
#include "payroll/EmployeeSalaryController.h"

#include <QWidget>

class EmployeeController;
class EmployeeFormDialog;
class EmployeeSalaryController;
class EmptyState;
class QGridLayout;
class QLineEdit;
class QStackedWidget;
class QTableWidget;
class QToolButton;
class SalaryPaymentDialog;

// The employees page: the active employees as a table or as cards (Ctrl+G,
// Ctrl+L), narrowed by the search; add, edit and delete through dialogs, pay a
// salary, open an employee's ledger. A card shows whether the employee was
// paid this month.
class EmployeeScreen : public QWidget {
    Q_OBJECT
public:
    explicit EmployeeScreen(QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_search; }
    bool isGridView() const { return m_grid; }
    void setGridView(bool grid);
    QTableWidget* table() const { return m_table; }
    EmptyState* emptyState() const { return m_empty; }
    QStackedWidget* body() const { return m_body; }
    // The cards shown in the grid, in list order.
    QList<QWidget*> cards() const;
    const QList<EmployeeModel>& shown() const { return m_shown; }

    // The actions, by position in the shown list.
    EmployeeFormDialog* showAddEmployeeDialog(std::optional<int> editIndex = std::nullopt);
    void confirmDeleteEmployee(int index);
    SalaryPaymentDialog* viewPayments(int index);
    void viewSalaryLedger(int index);

private:
    QWidget* buildHeader();
    QWidget* buildCard(const EmployeeModel& e, int index, const EmployeeSalaryController::CardFigures& figures);
    void redraw();

    EmployeeController* m_employees;
    EmployeeSalaryController* m_salaries;
    QList<EmployeeModel> m_shown;
    bool m_grid = false;
    QLineEdit* m_search = nullptr;
    QToolButton* m_gridButton = nullptr;
    QToolButton* m_listButton = nullptr;
    QStackedWidget* m_body = nullptr;
    EmptyState* m_empty = nullptr;
    QTableWidget* m_table = nullptr;
    QWidget* m_cards = nullptr;
    QGridLayout* m_cardGrid = nullptr;
};
