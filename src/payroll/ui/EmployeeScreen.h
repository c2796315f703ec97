#pragma once
#include "payroll/EmployeeModel.h"
#include "payroll/EmployeeSalaryController.h"

#include <QWidget>

class EmployeeController;
class EmployeeFormDialog;
class EmployeeSalaryController;
class EmptyState;
class ListWindowModel;
class QGridLayout;
class QLineEdit;
class QStackedWidget;
class QTableView;
class QToolButton;
class SalaryPaymentDialog;

// The employees page: the active employees as a table (read a page at a time
// as it comes into view) or as cards (Ctrl+G, Ctrl+L), narrowed by the
// search; add, edit and delete through dialogs, pay a salary, open an
// employee's ledger, each by the employee's id. A card shows whether the
// employee was paid this month.
class EmployeeScreen : public QWidget {
    Q_OBJECT
public:
    explicit EmployeeScreen(QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_search; }
    bool isGridView() const { return m_grid; }
    void setGridView(bool grid);
    QTableView* table() const { return m_table; }
    ListWindowModel* listModel() const { return m_model; }
    EmptyState* emptyState() const { return m_empty; }
    QStackedWidget* body() const { return m_body; }
    // The cards shown in the grid, in list order.
    QList<QWidget*> cards() const;

    // The actions, by the employee's id.
    enum Action { Pay = 1, Edit, Delete, Ledger };
    EmployeeFormDialog* showAddEmployeeDialog(std::optional<qint64> editId = std::nullopt);
    void confirmDeleteEmployee(qint64 id);
    SalaryPaymentDialog* viewPayments(qint64 id);
    void viewSalaryLedger(qint64 id);

private:
    QWidget* buildHeader();
    QTableView* buildTable();
    QWidget* buildCard(const EmployeeModel& e, const EmployeeSalaryController::CardFigures& figures);
    void redraw();

    EmployeeController* m_employees;
    EmployeeSalaryController* m_salaries;
    ListWindowModel* m_model = nullptr;
    bool m_grid = false;
    QLineEdit* m_search = nullptr;
    QToolButton* m_gridButton = nullptr;
    QToolButton* m_listButton = nullptr;
    QStackedWidget* m_body = nullptr;
    EmptyState* m_empty = nullptr;
    QTableView* m_table = nullptr;
    QWidget* m_cards = nullptr;
    QGridLayout* m_cardGrid = nullptr;
};
