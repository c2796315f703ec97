#pragma once
#include "widgets/Icons.h"
#include "widgets/ItemViews.h"

#include <QDate>
#include <QMargins>
#include <QWidget>

#include <functional>
#include <optional>

class CardGridView;
class EmptyState;
class ListWindowModel;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class ViewToggle;

// A button in the actions column of a list row.
struct ListRowButton {
    int action = 0;
    Icons::Kind icon = Icons::Kind::Edit;
    QColor color;
    QString tooltip;
};

// Draws a list row: text cells from the model's display, alignment and
// foreground roles, and the last column's icon buttons (when there are any).
class ListRowDelegate : public ActionDelegate {
    Q_OBJECT
public:
    ListRowDelegate(QList<ListRowButton> buttons, std::optional<int> rowAction, QObject* parent = nullptr);

    QList<ActionSpot> spots(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QList<ListRowButton> m_buttons;
};

// The shape the list screens share: a header band with the title, the search
// field, an optional period button and the screen's own buttons; below it
// the empty state when nothing is recorded, "no match" when the search or
// period lets nothing through, else the rows: a table drawn by one delegate,
// or a grid of cards it switches with (Ctrl+G, Ctrl+L). What the screen puts
// above the rows (totals) and a section row with the search go with the rows.
// While the model reads, what is shown stays; a read that fails shows why,
// with "Try again". Actions are reported by the row's key, never by its
// position.
class ListPage : public QWidget {
    Q_OBJECT
public:
    struct Texts {
        QString title;
        QString searchHint;
        Icons::Kind emptyIcon = Icons::Kind::Receipt;
        QString emptyLine, emptyHint;
        QString noMatch; // "" : a narrowed list shows its empty table
        // A row above the rows with this heading, the view toggle and the
        // search (which then leaves the header band); "" none.
        QString section;
        QString emptyButton; // a button under the empty state (createRequested); "" none
    };
    // Cards the rows can be shown as instead of the table.
    struct Grid {
        ActionDelegate* delegate = nullptr;
        std::function<int()> columns;
        std::function<double()> aspectRatio;
        QMargins margins{16, 8, 16, 8};
        bool first = false; // the page opens showing the cards
        // The table takes the rows only when first shown: its header makes
        // no section per row until then.
        bool tableWaits = false;
    };
    struct Shape {
        QList<int> shares;         // the columns' shares of the width
        int rowHeight = 56;
        QList<ListRowButton> buttons; // in the last column
        std::optional<int> rowAction; // a click elsewhere on a row
        bool period = false;       // a period button in the header
        ActionDelegate* rowDelegate = nullptr; // draws the rows instead of buttons and rowAction
        std::optional<Grid> grid;
        int searchWidth = 300;
        bool emptyForNoMatch = false; // a narrowed list with no row shows the empty state
    };

    ListPage(ListWindowModel* model, Texts texts, Shape shape, QWidget* parent = nullptr);

    // The header's row, for the screen's own buttons (added at its end).
    QHBoxLayout* headerRow() const { return m_header; }
    QLineEdit* searchField() const { return m_search; }
    ShareTableView* table() const { return m_table; }
    CardGridView* grid() const { return m_grid; }
    ViewToggle* viewToggle() const { return m_toggle; }
    bool isGrid() const { return m_gridShown; }
    EmptyState* emptyState() const { return m_empty; }
    QPushButton* periodButton() const { return m_periodButton; }
    ListWindowModel* model() const { return m_model; }
    // Puts a widget between the header and the rows (totals); it shows with the rows.
    void insertAboveList(QWidget* w);
    // Puts a widget at the list's start side (a form beside the list).
    void insertBesideList(QWidget* w);
    // Puts a widget just before the search field (a sync indicator).
    void insertBeforeSearch(QWidget* w);
    // The empty state, the rows, or the failure.
    QStackedWidget* body() const { return m_outer; }
    // "empty", "noMatch", "table", "grid" or "error".
    QString bodyShown() const;
    // Shows the cards (true) or the table.
    void showGrid(bool grid);

    // The period chosen with the period button (none: every date).
    std::optional<std::pair<QDate, QDate>> period() const { return m_period; }
    void setPeriod(std::optional<std::pair<QDate, QDate>> period);

signals:
    void actionTriggered(const QVariant& key, int action);
    // The period button chose a period (the screen filters by it).
    void periodChanged();
    // The empty state's button.
    void createRequested();

protected:
    // A screen that is a list page builds it once it is set up itself.
    explicit ListPage(QWidget* parent);
    void build(ListWindowModel* model, Texts texts, Shape shape);
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildEmpty();
    QWidget* buildFailure();
    QWidget* buildRows(Shape& shape);
    void placeSearch(QHBoxLayout* row, int width);
    // A view takes the rows when first shown (a table not shown yet makes no
    // header section per row); the keys of the rows it holds are remembered.
    void attach(QAbstractItemView* view);
    void showBody();

    ListWindowModel* m_model = nullptr;
    Texts m_texts;
    bool m_emptyForNoMatch = false;
    QHBoxLayout* m_header = nullptr;
    QLineEdit* m_search = nullptr;
    QPushButton* m_periodButton = nullptr;
    ViewToggle* m_toggle = nullptr;
    QStackedWidget* m_outer = nullptr;
    QStackedWidget* m_rows = nullptr;
    QVBoxLayout* m_content = nullptr;
    EmptyState* m_empty = nullptr;
    EmptyState* m_failure = nullptr;
    ShareTableView* m_table = nullptr;
    CardGridView* m_grid = nullptr;
    bool m_gridShown = false;
    std::optional<std::pair<QDate, QDate>> m_period;
    QHBoxLayout* m_row = nullptr;
};
