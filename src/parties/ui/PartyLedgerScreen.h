#pragma once
#include "parties/ui/LedgerSource.h"

#include <QWidget>

#include <memory>

class EmptyState;
class LedgerHistoryModel;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;

// The ledger page of one customer or supplier: the header (Back, title,
// print), a left panel with the "Account Summary" and "Filter Transactions"
// cards, and the transaction history; a row opens its details. The dates
// live in the ledger controller and carry over to the next ledger page.
class PartyLedgerScreen : public QWidget {
    Q_OBJECT
public:
    ~PartyLedgerScreen() override;

    const LedgerSource& source() const { return *m_source; }
    LedgerHistoryModel* history() const { return m_model; }
    QListView* historyView() const { return m_view; }
    // "empty", "loading" or "list".
    QString bodyShown() const;
    QStringList emptyTexts() const;
    QString countText() const;
    // The summary tiles' texts: the balance, then the totals (blank until first read).
    QStringList summaryTexts() const;
    QString fromText() const;
    QString toText() const;

    // What the date pickers, "Apply", "Clear" and the print buttons do.
    void chooseFrom(const QDate& day);
    void chooseTo(const QDate& day);
    void apply();
    void clear();
    void generateLedgerReport();
    // The details dialog of a listed row; Delete removes it without a further question.
    void showEntryDetails(int row);
    void resend(int row);

protected:
    PartyLedgerScreen(std::unique_ptr<LedgerSource> source, const QString& name, QWidget* extraHeader,
                      bool withMenu, QWidget* parent);

private:
    QWidget* buildHeader(QWidget* extra, bool withMenu);
    QWidget* buildSummary();
    QWidget* buildFilter();
    void pickDate(bool from);
    void redraw();
    // The four totals' tiles.
    void showTotals(const LedgerTotals& sums);
    // The rows or the empty state, as the last read of the rows says.
    void showRows();
    void showDates();

    std::unique_ptr<LedgerSource> m_source;
    QString m_name;
    LedgerHistoryModel* m_model = nullptr;
    QListView* m_view = nullptr;
    QStackedWidget* m_body = nullptr;
    EmptyState* m_empty = nullptr;
    QLabel* m_count = nullptr;
    QList<QLabel*> m_tiles;
    int m_totalsAsked = 0; // the totals' reads asked for; only the last one's answer is shown
    QPushButton* m_fromBox = nullptr;
    QPushButton* m_toBox = nullptr;
};

class CustomerLedgerScreen : public PartyLedgerScreen {
    Q_OBJECT
public:
    CustomerLedgerScreen(qint64 customerId, const QString& customerName, QWidget* parent = nullptr);
};

class SupplierLedgerScreen : public PartyLedgerScreen {
    Q_OBJECT
public:
    SupplierLedgerScreen(qint64 supplierId, const QString& supplierName, QWidget* parent = nullptr);
};
