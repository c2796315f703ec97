#pragma once
#include "banking/MoneyQuery.h"
#include "banking/TransactionModel.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class PeriodChips;
class QPushButton;
class QStackedWidget;
class QTableView;
class TransactionController;
class ListWindowModel;

// The journal page: totals, search, type, quick periods and a date range
// over the journal rows, newest first, their details and the report. Its
// texts are fixed English.
class TransactionScreen : public QWidget {
    Q_OBJECT
public:
    explicit TransactionScreen(QWidget* parent = nullptr);

    static const QStringList& periodChoices();
    static const QStringList& typeChoices();
    // A stored date as the page shows it: "MMM dd, yyyy" for an ISO-8601
    // date, anything else as stored.
    static QString formatDate(const QString& stored);
    // "+PKR1250.00", "-PKR80.50"
    static QString signedAmount(double value);
    static QColor typeColor(const QString& type);

    void handleTimeFilterSelection(const QString& period);
    void setType(const QString& type);
    void showDateRangePicker();
    void showTransactionDetails(int row);
    void generateTransactionReport();

    QLineEdit* searchField() const { return m_search; }
    QPushButton* typeButton() const { return m_type; }
    QPushButton* rangeButton() const { return m_range; }
    QTableView* table() const { return m_table; }
    QStringList cardTexts() const;
    QString shown() const; // "empty" or "table"
    int rowCount() const;

private:
    void redraw();
    // The rows or the empty state, as the last read of the rows says.
    void showRows();

    TransactionController* m_journal;
    QLineEdit* m_search;
    QPushButton* m_type;
    QPushButton* m_range;
    PeriodChips* m_chips = nullptr;
    QList<QLabel*> m_cards;
    QStackedWidget* m_body;
    QTableView* m_table;
    ListWindowModel* m_model;
    MoneyCondition m_shownFilter;
};
