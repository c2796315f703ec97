#pragma once
#include "documents/Printing.h"
#include "products/ProductLedgerController.h"

#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class LedgerTableModel;

// The product ledger page, for one product (by item code) or for all products:
// the stock movements narrowed by a search text, a period (the last 30 days on
// opening) and a report type, read from the table a page at a time as they
// come into view; a download of the branch's ledger, and the A4 report
// printed or saved.
class ProductLedgerScreen : public QWidget {
    Q_OBJECT
public:
    explicit ProductLedgerScreen(std::optional<qint64> itemCode = std::nullopt, QWidget* parent = nullptr);
    ~ProductLedgerScreen() override;

    std::optional<qint64> itemCode() const { return m_itemCode; }
    bool isLoading() const { return m_loading; }

    // "overall", "sales" or "purchases".
    QString reportType() const { return m_reportType; }
    void setReportType(const QString& type);
    // "filtered" or "full".
    QString printOption() const { return m_printOption; }
    void setPrintOption(const QString& option);

    // As typed into the search field: narrows the rows at once.
    void setSearchText(const QString& text);

    using DateRange = ProductLedgerController::DateRange;
    std::optional<DateRange> dateRange() const { return m_dateRange; }
    // A range chosen in the picker: applied when it differs from the current one.
    void chooseDateRange(const QDateTime& start, const QDateTime& end);
    void clearDateFilter();

    bool filtersShown() const { return m_filtersShown; }
    void toggleFilters();

    // Downloads the branch's ledger; the table follows the controller.
    void syncData();

    // What the report reads: the page's filters ("filtered") or none
    // ("full"); its report type narrows the rows further.
    ProductLedgerFilter reportFilter() const;
    // Prints the report (a printer installed) or saves it, written on a
    // worker with its progress; done (if given) hears how it ended, while the
    // page lives. Without a row to print it says so and starts nothing.
    using ReportDone = std::function<void(const Printing::Outcome&)>;
    void printLedger(ReportDone done = {});
    // The "Print Options" dialog; "Print" closes it and prints.
    void openPrintOptions();
    void openDatePicker();

signals:
    void closed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildFilters();
    QWidget* buildBody();
    // The table narrowed again to the filters and the report type.
    void refreshRows();
    // The table, or the empty state when no row passes the filters.
    void showBody();
    void refreshTotal();
    void refreshDateButton();
    void refreshFilterButton();
    void placeFloatingButtons();
    void goBack();

    ProductLedgerController* m_ledger;
    std::optional<qint64> m_itemCode;
    std::optional<DateRange> m_dateRange;
    QString m_reportType = QStringLiteral("overall");
    QString m_printOption = QStringLiteral("filtered");
    bool m_filtersShown = false;
    bool m_loading = true;

    QLineEdit* m_search = nullptr;
    QLabel* m_total = nullptr;
    QWidget* m_filters = nullptr;
    QPushButton* m_dateButton = nullptr;
    QPushButton* m_clearDate = nullptr;
    QComboBox* m_typeBox = nullptr;
    QStackedWidget* m_body = nullptr;
    QTableView* m_table = nullptr;
    LedgerTableModel* m_model = nullptr;
    QPushButton* m_printButton = nullptr;
    QPushButton* m_filterButton = nullptr;
};
