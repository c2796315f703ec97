#pragma once
#include "banking/CashFlowModel.h"
#include "banking/MoneyQuery.h"

#include <QWidget>

class QAbstractTableModel;
class QLabel;
class QLineEdit;
class PeriodChips;
class QPushButton;
class QStackedWidget;
class QTableView;
class CashFlowController;
class ListWindowModel;

// The cash book page: the filtered cash-flow rows, their totals, the closing
// balances, quick periods and a date range, a search, details, delete and
// the report. Its texts are fixed English.
class CashFlowScreen : public QWidget {
    Q_OBJECT
public:
    explicit CashFlowScreen(QWidget* parent = nullptr);

    static const QStringList& quickLabels();
    void handleTimeFilterSelection(const QString& label);
    // Opens the range dialog; applies what it returns.
    void showDateRangePicker();
    // The row shown at that place when it was clicked.
    void showCashFlowDetails(int row);
    void deleteRow(int row);
    void generateCashFlowReport();
    void setSearching(bool searching);

    QLineEdit* searchField() const { return m_search; }
    QPushButton* rangeButton() const { return m_range; }
    QTableView* table() const { return m_table; }
    QAbstractTableModel* model() const;
    // "Total Cash In", "Total Cash Out", "Net Flow" and the four tiles, as shown.
    QStringList cardTexts() const;
    QString shown() const; // "empty", "loading" or "table"
    QString selectedChip() const;

private:
    QWidget* buildAppBar();
    void redraw();
    // The rows, the empty state or the loading line, as the last read of the rows says.
    void showRows();
    // Hands the list a changed filter; false when it is the one shown.
    bool showFilter();

    CashFlowController* m_flows;
    QLineEdit* m_search = nullptr;
    QLabel* m_title = nullptr;
    QWidget* m_close = nullptr;
    QWidget* m_normalActions = nullptr;
    QPushButton* m_range = nullptr;
    PeriodChips* m_chips = nullptr;
    QList<QLabel*> m_cards;
    QList<QLabel*> m_tiles;
    QStackedWidget* m_body = nullptr;
    QTableView* m_table = nullptr;
    ListWindowModel* m_model = nullptr;
    MoneyCondition m_shownFilter;
};
