#pragma once
#include "payroll/ExpenseEntry.h"

#include <QWidget>

class EmptyState;
class ExpenditureController;
class ListPage;
class ListWindowModel;
class ExpensesTypeController;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableView;

// The expenses page: the live expenses newest first, narrowed by the search,
// read a page at a time as they come into view; a form that records an
// expense with its money postings and adds expense types; details, delete and
// Edit (which refills the form for a new expense), each by the expense's id.
class ExpensesScreen : public QWidget {
    Q_OBJECT
public:
    explicit ExpensesScreen(QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_search; }
    QPushButton* formToggle() const { return m_toggle; }
    QWidget* form() const { return m_form; }
    bool isFormOpen() const;
    void setFormOpen(bool open);
    QWidget* typeRow() const { return m_typeRow; }
    QLineEdit* newTypeField() const { return m_newType; }
    QComboBox* typeBox() const { return m_typeBox; }
    QLineEdit* amountField() const { return m_amount; }
    QLineEdit* givenByField() const { return m_givenBy; }
    QPlainTextEdit* detailsField() const { return m_details; }
    QPushButton* methodButton(const QString& method) const;
    QComboBox* bankBox() const { return m_bankBox; }
    QLabel* noBanksLabel() const { return m_noBanks; }
    QLineEdit* chequeField() const { return m_cheque; }
    QTableView* table() const;
    EmptyState* emptyState() const;
    QStackedWidget* body() const;
    ListWindowModel* listModel() const { return m_model; }
    // The form as it stands.
    const ExpenseEntry& entry() const { return m_entry; }

    void selectMethod(const QString& method);
    // "Save Expense": true once recorded.
    bool addExpense();
    // The add-type row's check button: true once the type is stored.
    bool addNewExpenseType();
    // The row actions, by the expense's id.
    enum Action { Edit = 1, Delete, Details };
    void editExpense(qint64 id);
    void confirmDelete(qint64 id);
    void showExpenseDetails(qint64 id);

private:
    ListPage* buildList();
    QWidget* buildForm();
    void redrawTypes();
    void redrawBanks();
    void clearForm();
    void showFormEntry();

    ExpenditureController* m_expenses;
    ExpensesTypeController* m_types;
    ExpenseEntry m_entry;
    bool m_saving = false;
    QLineEdit* m_search = nullptr;
    QPushButton* m_toggle = nullptr;
    QWidget* m_form = nullptr;
    QPushButton* m_openTypeRow = nullptr;
    QWidget* m_typeRow = nullptr;
    QLineEdit* m_newType = nullptr;
    QComboBox* m_typeBox = nullptr;
    QLineEdit* m_amount = nullptr;
    QLineEdit* m_givenBy = nullptr;
    QPlainTextEdit* m_details = nullptr;
    QList<QPushButton*> m_methods;
    QWidget* m_bankRow = nullptr;
    QComboBox* m_bankBox = nullptr;
    QLabel* m_noBanks = nullptr;
    QWidget* m_chequeRow = nullptr;
    QLineEdit* m_cheque = nullptr;
    ListWindowModel* m_model = nullptr;
    ListPage* m_page = nullptr;
};
