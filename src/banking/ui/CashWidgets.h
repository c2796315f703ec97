#pragma once
#include "banking/CashManagement.h"

#include <QDialog>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The cash card of the home page: the cash in hand, and the button that
// opens the cash management dialog.
class CashDisplayWidget : public QWidget {
    Q_OBJECT
public:
    explicit CashDisplayWidget(QWidget* parent = nullptr);
    QLabel* balanceLabel() const { return m_balance; }
    void redraw();

private:
    QLabel* m_balance;
};

// The cash management dialog: a deposit into the till or a withdrawal, with
// an optional note; it books before it closes.
class CashManagementWidget : public QDialog {
    Q_OBJECT
public:
    explicit CashManagementWidget(QWidget* parent = nullptr);

    void setDeposit(bool deposit);
    QLineEdit* amountField() const { return m_amount; }
    QPlainTextEdit* noteField() const { return m_note; }
    QLabel* previewLabel() const { return m_preview; }
    QLabel* currentLabel() const { return m_current; }
    void save();

private:
    void calculateNewBalance();

    Money m_currentBalance;
    bool m_deposit = true;
    bool m_touched = false;
    QLabel* m_current;
    QPushButton* m_depositButton;
    QPushButton* m_withdrawButton;
    QLineEdit* m_amount;
    QPlainTextEdit* m_note;
    QLabel* m_preview;
    QPushButton* m_save;
};
