#pragma once
#include <QAbstractItemView>

#include <functional>

// A wrapping grid of cards drawn by a delegate: the column count and the
// width-to-height ratio of a card are asked of the screen at each layout.
// Every card has one size, so where a card stands is arithmetic: a layout
// costs the same for ten cards or 100,000, and only the cards in view are
// painted. Right to left the columns run from the right.
class CardGridView : public QAbstractItemView {
    Q_OBJECT
public:
    // Cards stand gap px apart.
    CardGridView(std::function<int()> columns, std::function<double()> aspectRatio, int gap,
                 QWidget* parent = nullptr);

    QSize cardSize() const { return m_card; }
    int columns() const { return m_columns; }
    // The model column the cards are drawn from.
    void setModelColumn(int column);
    // Sizes the cards again (after the window changed size).
    void relayout();
    // Cards never get lower than this, so their lines stay readable.
    static constexpr int kMinCardHeight = 200;

    void setModel(QAbstractItemModel* model) override;
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int count() const;
    // A card's place in the content, before scrolling and mirroring.
    QRect cardRect(int row) const;
    // The rows whose cards reach into the content's band top..bottom.
    std::pair<int, int> rowsIn(int top, int bottom) const;
    int contentHeight() const;
    // The content's own rect of a view rect, and back (mirrored right to left).
    QRect toView(const QRect& content) const;
    void rowsChangedInModel();

    std::function<int()> m_columnsFn;
    std::function<double()> m_ratioFn;
    int m_spacing; // the padding around each card
    int m_columns = 1;
    int m_column = 0;
    QSize m_card {300, 150};
    QList<QMetaObject::Connection> m_followed;
};
