#pragma once
#include "widgets/CardGridView.h"
#include "widgets/Icons.h"

#include <QAbstractTableModel>
#include <QListView>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>

#include <functional>
#include <optional>

// The item views the catalogue screens share. They draw only the rows and
// cards in view, so a list of 100,000 entries costs no widgets.

namespace ItemViews {
// Where a table heading stands for a column whose cells align to `logical`
// (start or end of the line): the header takes alignments as they are, not
// mirrored, so this resolves them for the application's direction.
Qt::Alignment headingAlignment(Qt::Alignment logical);
// Sizes the columns of the view to these shares of its width (the last takes
// what rounding left).
void applyShares(QTableView* view, const QList<int>& shares);
// The same for a table of widgets, kept as the view is resized.
void keepShares(QTableView* view, QList<int> shares);
} // namespace ItemViews

// A table whose columns take fixed shares of its width, with rows of one
// fixed height, a tinted heading band and no grid or selection.
class ShareTableView : public QTableView {
    Q_OBJECT
public:
    ShareTableView(QList<int> shares, int rowHeight, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

private:
    void applyShares();
    QList<int> m_shares;
};

// One clickable spot of a row or card: an action and its tooltip. A disabled
// spot is drawn but a click on it does nothing.
struct ActionSpot {
    QRect rect;
    int action = 0;
    QString tooltip;
    bool enabled = true;
};

// A delegate whose rows or cards carry action buttons. A left click on a
// button reports its action; a click elsewhere reports rowAction (when set).
class ActionDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ActionDelegate(std::optional<int> rowAction, QObject* parent = nullptr);

    // The buttons of the item drawn in option.rect.
    virtual QList<ActionSpot> spots(const QStyleOptionViewItem& option, const QModelIndex& index) const = 0;

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Helpers for drawing: a rect given left to right, placed for the direction.
    static QRect place(const QRect& logical, const QRect& within, Qt::LayoutDirection direction);
    // Icon buttons (size px squares, gap px apart) at the end of a cell, in order.
    static QList<QRect> endIcons(const QRect& cell, int count, int size, int gap, Qt::LayoutDirection direction);
    // A font of the application's family at a pixel size.
    static QFont pixelFont(int px, int weight = QFont::Normal);
    // A raised card in the item's rect: a soft shadow under a white rounded
    // face with the outline.
    static void paintCardFace(QPainter* p, const QRect& item, const QPen& outline);
    // The text cut with an ellipsis to fit width px (whole when it fits).
    static QString elide(const QFont& font, const QString& text, int width);
    // Draws an icon and a text in one colour inside r (the icon first in reading order).
    static void drawIconText(QPainter* p, const QRect& r, Icons::Kind icon, int iconSize, const QString& text,
                             const QColor& color, const QFont& font, Qt::LayoutDirection direction);

signals:
    void triggered(int row, int action);

private:
    std::optional<int> m_rowAction;
};

// A table model whose rows are taken again from their source as a whole:
// at once (refresh) or once per turn of the event loop (scheduleRefresh),
// so that a run of changes redraws once.
class RefreshingTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;

    void refresh();
    void scheduleRefresh();

signals:
    // After every refresh: the number of rows.
    void refreshed(int count);

protected:
    RefreshingTableModel(int columns, QObject* parent);
    virtual int count() const = 0;
    // Takes the rows from the source.
    virtual void reload() = 0;

private:
    int m_columns;
    QTimer m_pending;
};

// The body of a catalogue screen over one model: an empty state, a table and
// a card grid, one of them shown. The actions of both views are reported once
// the click that asked for them has been handled.
class CatalogueBody : public QStackedWidget {
    Q_OBJECT
public:
    CatalogueBody(QWidget* empty, ShareTableView* table, CardGridView* grid, const QMargins& gridMargins,
                  QWidget* parent = nullptr);

    // The empty state when the model has no rows, else the grid or the table.
    void showFor(bool grid);
    // "empty", "table" or "grid".
    QString shown() const;

signals:
    void actionTriggered(int row, int action);

private:
    QWidget* m_empty;
    ShareTableView* m_table;
    CardGridView* m_grid;
};
