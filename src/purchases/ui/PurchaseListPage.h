#pragma once
#include "widgets/ListPage.h"

#include <QStringList>

class PurchaseRowsModelBase;
class QLabel;

// The list page both purchase lists share: three statistics of the shown
// entries, "Recent ..." with the view switch and the search, then the
// entries as a card grid (the start) or a table. An empty list shows only its
// empty state; a search that matches nothing shows "Clear search". Ctrl+G and
// Ctrl+L switch the view while the focus is on the page.
class PurchaseListPage : public ListPage {
    Q_OBJECT
public:
    struct Texts {
        QString title, recent, searchHint;
        QString emptyLine, emptyHint, emptyAction; // no action button when empty
        QString noMatch;
        QStringList statLabels; // three
        QString newButton;      // the app bar's button; none when empty
    };

    QLabel* statValue(int i) const { return m_statValues.value(i); }
    // What a row's button, a card's button or a tap asks for.
    virtual void trigger(int row, int action) = 0;

signals:
    // The statistics of the rows now let through were read and are shown.
    void statisticsShown();

protected:
    PurchaseListPage(Texts texts, QWidget* parent);
    // Builds the page around the model; subclasses call it once set up.
    void build(PurchaseRowsModelBase* model);
    // The rows and statistics again, in place (a write, a booking, a download).
    void refresh();

    // What the third statistic sums (a column or an expression over a row), and whether an amount above 0
    // there is a warning.
    virtual QString secondColumn() const = 0;
    virtual bool secondWarns() const { return false; }
    virtual void addNew() {}

private:
    QWidget* buildStatistics();
    void showStatistics();

    Texts m_texts;
    QList<QLabel*> m_statValues;
};
