/*
 * Lays out model rows as a grid of equally sized cards by arithmetic, with no stored position per
 * card. relayout fixes the column count and card size from the two callbacks and the width;
 * cardRect, rowsIn and contentHeight derive their results from those and the row numbers.
 * Positions are worked out left to right from the top of the content; toView turns them into
 * viewport positions by scrolling and mirroring, and indexAt does the reverse.
 */
#include "widgets/CardGridView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QScroller>
#include <QStyle>

// Half the gap goes on each side of a card: a gap of 20 gives m_spacing 10, and an odd 15 gives 7,
// so cards sit 14 apart.
CardGridView::CardGridView(std::function<int()> columns, std::function<double()> aspectRatio, int gap, QWidget* parent)
    : QAbstractItemView(parent)
    , m_columnsFn(std::move(columns))
    , m_ratioFn(std::move(aspectRatio))
    , m_spacing(gap / 2)
{
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setSingleStep(24);
    setStyleSheet(QStringLiteral("QAbstractItemView { background: transparent; border: none; }"));
    viewport()->setAutoFillBackground(false);
    QScroller::grabGesture(viewport(), QScroller::TouchGesture);
}

// The column doesn't affect the layout, so a repaint is enough. Negative values become 0.
void CardGridView::setModelColumn(int column)
{
    m_column = qMax(0, column);
    viewport()->update();
}

void CardGridView::setModel(QAbstractItemModel* model)
{
    // Connections to the previous model are cut by handle, so its changes no longer reach this
    // view.
    for (const QMetaObject::Connection& c : m_followed)
        disconnect(c);
    m_followed.clear();
    QAbstractItemView::setModel(model);
    if (!model)
        return;
    // A changed count only moves the scroll range: nothing is laid out per card.
    const auto follow = [this] { rowsChangedInModel(); };
    m_followed << connect(model, &QAbstractItemModel::rowsInserted, this, follow)
               << connect(model, &QAbstractItemModel::rowsRemoved, this, follow)
               << connect(model, &QAbstractItemModel::modelReset, this, follow)
               << connect(model, &QAbstractItemModel::layoutChanged, this, follow);
    rowsChangedInModel();
}

// Card size doesn't depend on the row count, so the scroll range and a repaint are enough here,
// without relayout.
void CardGridView::rowsChangedInModel()
{
    updateGeometries();
    viewport()->update();
}

int CardGridView::count() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

// Asks both callbacks anew on each call. With bounds of 1000, 3 columns and m_spacing 10, avail is
// 1000 - 70 - 2 = 928 and w is 309; a ratio of 1.5 gives h = 206 unless kMinCardHeight is larger.
// At least one column is assumed, which prevents a division by zero, and a ratio of zero or less
// falls back to half the width.
void CardGridView::relayout()
{
    m_columns = qMax(1, m_columnsFn());
    // The width the cards share: the viewport less the room of a scroll bar,
    // whether one shows or not (so the layout does not swing). A row of n
    // cards takes n widths, a padding on each side of each, and one more.
    const int bounds = maximumViewportSize().width()
        - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    const int avail = bounds - (2 * m_columns + 1) * m_spacing - 2;
    const int w = qMax(120, avail / m_columns);
    const double ratio = m_ratioFn();
    const int h = qMax(kMinCardHeight, int(ratio > 0 ? w / ratio : w / 2.0));
    const QSize size(w, h);
    if (size != m_card) {
        m_card = size;
        updateGeometries();
        viewport()->update();
    }
}

QRect CardGridView::cardRect(int row) const
{
    const int stepX = m_card.width() + 2 * m_spacing;
    const int stepY = m_card.height() + 2 * m_spacing;
    const int line = row / m_columns;
    const int column = row % m_columns;
    return QRect(m_spacing + column * stepX, m_spacing + line * stepY, m_card.width(), m_card.height());
}

int CardGridView::contentHeight() const
{
    // Rounds up so that a part-filled line counts: 7 cards in 3 columns make (7 + 2) / 3 = 3
    // lines.
    const int lines = (count() + m_columns - 1) / m_columns;
    return lines == 0 ? 0 : lines * (m_card.height() + 2 * m_spacing);
}

std::pair<int, int> CardGridView::rowsIn(int top, int bottom) const
{
    const int stepY = m_card.height() + 2 * m_spacing;
    const int n = count();
    if (n == 0 || bottom < top)
        return {0, -1};
    const int firstLine = qMax(0, top / stepY);
    const int lastLine = qMax(0, bottom / stepY);
    return {qMin(n, firstLine * m_columns), qMin(n - 1, (lastLine + 1) * m_columns - 1)};
}

QRect CardGridView::toView(const QRect& content) const
{
    QRect r = content.translated(0, -verticalOffset());
    // right() is the last pixel inside, hence the - 1: in a viewport 1000 wide, a card from 10 to
    // 318 moves to 681 to 989 and keeps its margin of 10.
    if (isRightToLeft())
        r.moveLeft(viewport()->width() - r.right() - 1);
    return r;
}

// The index's column is ignored, since a card stands for the whole row. A row past the end gives
// an empty rectangle.
QRect CardGridView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    return toView(cardRect(index.row()));
}

QModelIndex CardGridView::indexAt(const QPoint& point) const
{
    if (!model())
        return {};
    const int x = isRightToLeft() ? viewport()->width() - point.x() - 1 : point.x();
    const int y = point.y() + verticalOffset();
    const int stepX = m_card.width() + 2 * m_spacing;
    const int stepY = m_card.height() + 2 * m_spacing;
    if (x < 0 || y < 0)
        return {};
    const int column = x / stepX;
    const int row = (y / stepY) * m_columns + column;
    // Without the column test, a point right of the last column would be counted into the next
    // line. The contains test rejects the padding between cards.
    if (column >= m_columns || row >= count() || !cardRect(row).contains(x, y))
        return {};
    return model()->index(row, m_column, rootIndex());
}

// Works in content coordinates. EnsureVisible leaves the position unchanged when the card is
// already in full view, and setValue clamps to the scroll range, so overshooting at either end has
// no effect.
void CardGridView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    const QRect r = cardRect(index.row());
    const int top = verticalOffset();
    const int height = viewport()->height();
    int to = top;
    if (hint == PositionAtTop || (hint == EnsureVisible && r.top() < top))
        to = r.top() - m_spacing;
    else if (hint == PositionAtBottom || (hint == EnsureVisible && r.bottom() > top + height))
        to = r.bottom() + m_spacing - height + 1;
    else if (hint == PositionAtCenter)
        to = r.center().y() - height / 2;
    verticalScrollBar()->setValue(to);
}

QModelIndex CardGridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int n = count();
    if (n == 0)
        return {};
    const int at = currentIndex().isValid() ? currentIndex().row() : 0;
    // A page is at least one line, even if the viewport is shorter than a card. 700 pixels at a
    // step of 226 give 3 lines, or 9 cards in 3 columns.
    const int perPage = qMax(1, viewport()->height() / (m_card.height() + 2 * m_spacing)) * m_columns;
    int to = at;
    switch (cursorAction) {
    case MoveLeft:
        to = isRightToLeft() ? at + 1 : at - 1;
        break;
    case MoveRight:
        to = isRightToLeft() ? at - 1 : at + 1;
        break;
    case MovePrevious:
        to = at - 1;
        break;
    case MoveNext:
        to = at + 1;
        break;
    case MoveUp:
        to = at - m_columns;
        break;
    case MoveDown:
        to = at + m_columns;
        break;
    case MovePageUp:
        to = at - perPage;
        break;
    case MovePageDown:
        to = at + perPage;
        break;
    case MoveHome:
        to = 0;
        break;
    case MoveEnd:
        to = n - 1;
        break;
    }
    // Clamping stops moves at the ends: up from row 1 in 3 columns asks for -2 and gets row 0.
    return model()->index(qBound(0, to, n - 1), m_column, rootIndex());
}

int CardGridView::horizontalOffset() const
{
    return 0;
}

int CardGridView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

bool CardGridView::isIndexHidden(const QModelIndex&) const
{
    return false;
}

// rowsIn narrows the search in content coordinates, then the viewport rectangle decides card by
// card. Rows are added singly because a band over one column picks rows such as 0 and 3, not a
// continuous run.
void CardGridView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    if (!selectionModel() || !model())
        return;
    QItemSelection chosen;
    const QRect band = rect.normalized().translated(0, verticalOffset());
    const auto [first, last] = rowsIn(band.top(), band.bottom());
    for (int row = first; row <= last; ++row) {
        if (rect.intersects(visualRect(model()->index(row, m_column, rootIndex()))))
            chosen.select(model()->index(row, m_column, rootIndex()), model()->index(row, m_column, rootIndex()));
    }
    selectionModel()->select(chosen, command);
}

QRegion CardGridView::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    // Limited to the lines in view, so a large selection costs no more than a screenful.
    const auto [first, last] = rowsIn(verticalOffset(), verticalOffset() + viewport()->height());
    for (const QItemSelectionRange& range : selection) {
        for (int row = qMax(first, range.top()); row <= qMin(last, range.bottom()); ++row)
            region += visualRect(model()->index(row, m_column, rootIndex()));
    }
    return region;
}

// Must run when the row count, card size or viewport height changes. Content shorter than the
// viewport gives the range 0 to 0.
void CardGridView::updateGeometries()
{
    const int height = viewport()->height();
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(height);
    bar->setRange(0, qMax(0, contentHeight() - height));
    QAbstractItemView::updateGeometries();
}

void CardGridView::paintEvent(QPaintEvent* event)
{
    if (!model() || !itemDelegate())
        return;
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QRect dirty = event->rect();
    // Only the lines under the dirty area are visited, however many rows the model has; the
    // intersects test then skips cards beside it.
    const auto [first, last] = rowsIn(dirty.top() + verticalOffset(), dirty.bottom() + verticalOffset());
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, m_column, rootIndex());
        QStyleOptionViewItem o = option;
        o.rect = visualRect(index);
        if (!o.rect.intersects(dirty))
            continue;
        itemDelegate()->paint(&painter, o, index);
    }
}

void CardGridView::resizeEvent(QResizeEvent* event)
{
    QAbstractItemView::resizeEvent(event);
    relayout();
    // relayout refreshes the scroll range just when the card size changed. A new height alone also
    // changes the range and page step, so it is done here regardless.
    updateGeometries();
}
