#pragma once
#include "banking/BankLedgerModel.h"
#include "banking/MoneyQuery.h"
#include "core/Money.h"

#include <QWidget>

class EmptyState;
class QLabel;
class QLineEdit;
class QStackedWidget;
class ListWindowModel;
class QTableView;
class BankLedgerController;

// The ledger of one account: its summary, a date filter and the movements
// oldest first, each opening its details. The current balance is the one the
// account had when the page opened.
class BankLedgerScreen : public QWidget {
    Q_OBJECT
public:
    BankLedgerScreen(qint64 bankId, const QString& bankName, Money balance, QWidget* parent = nullptr);

    QLineEdit* fromField() const { return m_from; }
    QLineEdit* toField() const { return m_to; }
    QLabel* creditsLabel() const { return m_credits; }
    QLabel* debitsLabel() const { return m_debits; }
    QLabel* balanceLabel() const { return m_balance; }
    QLabel* countLabel() const { return m_count; }
    QTableView* history() const { return m_history; }
    // The empty state's two lines, "" while rows show.
    QStringList emptyTexts() const;

    void apply();
    void clear();
    void refresh();
    // The details of the row shown at that place (oldest first).
    void showEntryDetails(int row);
    void generateLedgerReport();

private:
    QWidget* buildTopBar();
    QWidget* buildSummary();
    QWidget* buildFilter();
    QWidget* buildHistory();
    void pickDate(QLineEdit* field, bool from);
    void redraw();
    // The rows or the empty state, as the last read of the rows says.
    void showRows();
    // Credits and debits of the rows let through, once read.
    void showTotals();

    BankLedgerController* m_ledger;
    qint64 m_bankId;
    QString m_bankName;
    Money m_openingBalance;
    QLabel* m_balance = nullptr;
    QLabel* m_credits = nullptr;
    QLabel* m_debits = nullptr;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
    QStackedWidget* m_body = nullptr;
    EmptyState* m_empty = nullptr;
    QLabel* m_count = nullptr;
    QTableView* m_history = nullptr;
    ListWindowModel* m_model = nullptr;
    MoneyCondition m_shownFilter;
};
