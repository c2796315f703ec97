#pragma once
#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class SalesInvoiceScreenState;
class SuggestionList;

// The till's first card: Credit or Cash, the customer (searched by name,
// phone or id for a credit sale, with "Add New: " for a name not found), the
// customer's balance and the day the sale is rung up on.
class TillCustomerSection : public QWidget {
    Q_OBJECT
public:
    TillCustomerSection(SalesInvoiceScreenState* state, QWidget* parent);

    void sync();
    QLineEdit* customerField() const { return m_customer; }
    SuggestionList* suggestions() const { return m_suggestions; }

private:
    void openAddCustomer(const QString& name);
    void showDate();

    SalesInvoiceScreenState* m_state;
    QPushButton* m_credit;
    QPushButton* m_cash;
    QLineEdit* m_customer;
    QLabel* m_customerLabel;
    QAction* m_clear;
    QLineEdit* m_balance;
    QLabel* m_date;
    SuggestionList* m_suggestions;
};
