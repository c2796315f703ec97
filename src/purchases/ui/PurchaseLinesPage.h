#pragma once
#include "purchases/PurchaseLine.h"

#include <QWidget>

#include <functional>

class QLabel;
class QStackedWidget;
class QStandardItemModel;
class ShareTableView;

// The page both details screens share: a bar with the back arrow, the title
// and the print icon; then the lines' summary (items, total, average per
// line) above the lines table, or the empty state. The lines are read again
// each time the page shows.
class PurchaseLinesPage : public QWidget {
    Q_OBJECT
public:
    QLabel* summaryValue(int i) const { return m_summary.value(i); }
    ShareTableView* table() const { return m_table; }
    QStandardItemModel* rows() const { return m_rows; }
    // "empty" or "lines".
    QString bodyShown() const;
    // Reads the lines again and shows them.
    void reload();

protected:
    struct Texts {
        QString title, panelTitle, emptyLine;
    };
    using MoneyText = std::function<QString(double)>;
    PurchaseLinesPage(Texts texts, MoneyText money, QWidget* parent);

    virtual QList<PurchaseLine> lines() const = 0;
    virtual void printCurrentInvoice() = 0;
    // The reprint's failures and refusals ("Error" bar at the bottom).
    void showError(const QString& text);

    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildBar();
    QWidget* buildLines();

    Texts m_texts;
    MoneyText m_money;
    QStackedWidget* m_body = nullptr;
    QList<QLabel*> m_summary;
    ShareTableView* m_table = nullptr;
    QStandardItemModel* m_rows = nullptr;
};
