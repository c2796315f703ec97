#pragma once
#include "core/Sql.h"

#include <QStringList>
#include <QWidget>

#include <optional>

class CardGridView;
class CatalogueBody;
class PurchaseRowsModelBase;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class ShareTableView;
class ViewToggle;

// The page both purchase lists share: three statistics of the shown entries,
// "Recent ..." with the view switch and the search, then the entries as a
// card grid (the start) or a table. An empty list shows only its empty state;
// a search that matches nothing shows "Clear search". Ctrl+G and Ctrl+L switch
// the view while the focus is on the page.
class PurchaseListPage : public QWidget {
    Q_OBJECT
public:
    struct Texts {
        QString title, recent, searchHint;
        QString emptyLine, emptyHint, emptyAction; // no action button when empty
        QString noMatch;
        QStringList statLabels; // three
        QString newButton;      // the app bar's button; none when empty
    };

    QLineEdit* searchField() const { return m_search; }
    ViewToggle* viewToggle() const { return m_toggle; }
    ShareTableView* table() const { return m_table; }
    CardGridView* grid() const { return m_grid; }
    QLabel* statValue(int i) const { return m_statValues.value(i); }
    bool isGrid() const { return m_gridView; }
    // "empty", "noMatch", "table" or "grid".
    QString bodyShown() const;
    // What a row's button, a card's button or a tap asks for.
    virtual void trigger(int row, int action) = 0;

signals:
    // The statistics of the rows now let through were read and are shown.
    void statisticsShown();

protected:
    PurchaseListPage(Texts texts, QWidget* parent);
    // Builds the page around the model; subclasses call it once set up.
    void build(PurchaseRowsModelBase* model);
    // The rows, statistics and body again, in place (a write, a booking, a download).
    void refresh();

    virtual bool sourceEmpty() const = 0;
    // What the third statistic sums (a column or an expression over a row),
    // and whether an amount above 0 there is a warning.
    virtual QString secondColumn() const = 0;
    virtual bool secondWarns() const { return false; }
    virtual void addNew() {}

    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildEmpty();
    QWidget* buildStatistics();
    QWidget* buildHeader();
    QWidget* buildNoMatch();
    void showBody();
    // The statistics are summed off the window's thread; the last asked wins.
    void askStatistics();
    void showStatistics(const std::optional<sql::Row>& sums);

    Texts m_texts;
    PurchaseRowsModelBase* m_model = nullptr;
    QStackedWidget* m_page = nullptr;
    QList<QLabel*> m_statValues;
    QLineEdit* m_search = nullptr;
    ViewToggle* m_toggle = nullptr;
    ShareTableView* m_table = nullptr;
    CardGridView* m_grid = nullptr;
    CatalogueBody* m_body = nullptr;
    bool m_gridView = true;
    int m_asked = 0;
};
