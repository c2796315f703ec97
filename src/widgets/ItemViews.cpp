/*
 * Supports tables and card grids with column widths by share, delegates with clickable spots, a
 * model that reloads in one reset, and a stack that switches between views. Column widths are
 * recomputed from the viewport's width, by ShareTableView in its own overrides or by a ShareKeeper
 * on a plain table. Clicks pass through ActionDelegate, which turns them into triggered signals
 * that CatalogueBody passes on. RefreshingTableModel gathers change requests into one reload, and
 * CatalogueBody picks its page from the model's row count.
 */
#include "widgets/ItemViews.h"
#include "widgets/Theme.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QVBoxLayout>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QScroller>
#include <QStyle>
#include <QToolTip>

#include <numeric>

Qt::Alignment ItemViews::headingAlignment(Qt::Alignment logical)
{
    return QStyle::visualAlignment(QGuiApplication::layoutDirection(), logical) | Qt::AlignVCenter;
}

// ---- ShareTableView --------------------------------------------------------

ShareTableView::ShareTableView(QList<int> shares, int rowHeight, QWidget* parent)
    : QTableView(parent)
    , m_shares(std::move(shares))
{
    setShowGrid(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setWordWrap(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setSingleStep(20);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    verticalHeader()->setMinimumSectionSize(rowHeight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setFixedHeight(44);
    horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView { background: %1; border: none; border-top-left-radius: 8px; "
                       "border-top-right-radius: 8px; } QHeaderView::section { background: transparent; color: %2; "
                       "font-size: 12px; font-weight: 700; border: none; padding: 0 12px; }")
            .arg(Theme::rgba(Theme::accent, 26), Theme::accent.name()));
    setStyleSheet(QStringLiteral("QTableView { background: white; border: none; }"));
    QScroller::grabGesture(viewport(), QScroller::TouchGesture);
}

void ShareTableView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    applyShares();
}

// Runs when the view lays out its headers and scroll bars, which can happen without a resize
// event, for instance once a model brings its columns.
void ShareTableView::updateGeometries()
{
    QTableView::updateGeometries();
    applyShares();
}

void ShareTableView::applyShares()
{
    ItemViews::applyShares(this, m_shares);
}

namespace ItemViews {

// Shares are weights relative to their sum, one for each column in logical order; they need not
// add up to 100.
void applyShares(QTableView* view, const QList<int>& shares)
{
    const int total = view->viewport()->width();
    const int sum = std::accumulate(shares.cbegin(), shares.cend(), 0);
    if (total <= 0 || sum <= 0)
        return;
    int used = 0;
    for (int i = 0; i < shares.size(); ++i) {
        // Integer division rounds down, so the last column takes what is left: 1000 pixels for
        // shares 1, 1, 1 give 333, 333 and 334, with no gap at the edge.
        const int w = i + 1 == shares.size() ? total - used : total * shares.at(i) / sum;
        used += w;
        if (view->horizontalHeader()->sectionSize(i) != w)
            view->horizontalHeader()->resizeSection(i, w);
    }
}

namespace {
class ShareKeeper : public QObject {
public:
    ShareKeeper(QTableView* view, QList<int> shares)
        : QObject(view)
        , m_view(view)
        , m_shares(std::move(shares))
    {
        // The viewport is watched, not the table, because its width also changes when a scroll bar
        // appears.
        view->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            applyShares(m_view, m_shares);
        return QObject::eventFilter(watched, event);
    }

private:
    QTableView* m_view;
    QList<int> m_shares;
};
} // namespace

// Each call adds a keeper that lives as long as the view, so call it once for a view. The shares
// are applied before they are moved into the keeper.
void keepShares(QTableView* view, QList<int> shares)
{
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    applyShares(view, shares);
    new ShareKeeper(view, std::move(shares));
}

} // namespace ItemViews

// ---- ActionDelegate --------------------------------------------------------

ActionDelegate::ActionDelegate(std::optional<int> rowAction, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_rowAction(rowAction)
{
}

// Only a release of the left button counts. The first spot under it wins, and a disabled spot
// swallows the click without a signal, so that it does not fall through to the row action. With no
// spot hit and no row action, false marks the event as unhandled.
bool ActionDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                 const QModelIndex& index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    for (const ActionSpot& s : spots(option, index)) {
        if (s.rect.contains(mouse->position().toPoint())) {
            if (s.enabled)
                emit triggered(index.row(), s.action);
            return true;
        }
    }
    if (m_rowAction) {
        emit triggered(index.row(), *m_rowAction);
        return true;
    }
    return false;
}

bool ActionDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                               const QModelIndex& index)
{
    if (event->type() == QEvent::ToolTip) {
        for (const ActionSpot& s : spots(option, index)) {
            if (s.rect.contains(event->pos()) && !s.tooltip.isEmpty()) {
                QToolTip::showText(event->globalPos(), s.tooltip, view);
                return true;
            }
        }
        // Off the spots, an old tip is removed, and returning true keeps the base class from
        // showing the item's own tooltip text.
        QToolTip::hideText();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

// With within spanning 0 to 99, a box over 10 to 29 goes to 0 + 99 - 29 = 70 and covers 70 to 89,
// so its gap of 10 to the edge changes sides.
QRect ActionDelegate::place(const QRect& logical, const QRect& within, Qt::LayoutDirection direction)
{
    if (direction != Qt::RightToLeft)
        return logical;
    // Mirrored across the middle of `within`.
    return QRect(within.left() + within.right() - logical.right(), logical.top(), logical.width(), logical.height());
}

QList<QRect> ActionDelegate::endIcons(const QRect& cell, int count, int size, int gap, Qt::LayoutDirection direction)
{
    QList<QRect> out;
    const int total = count * size + (count - 1) * gap;
    // QRect's right is the last pixel inside, hence the + 1. For a cell over 0 to 199 with two
    // icons of 20 and a gap of 8, total is 48 and the icons start at 140 and 168, leaving 12
    // pixels at the end.
    int x = cell.right() - 12 - total + 1;
    const int y = cell.top() + (cell.height() - size) / 2;
    for (int i = 0; i < count; ++i) {
        out << place(QRect(x, y, size, size), cell, direction);
        x += size + gap;
    }
    return out;
}

QFont ActionDelegate::pixelFont(int px, int weight)
{
    QFont f;
    f.setPixelSize(px);
    f.setWeight(QFont::Weight(weight));
    return f;
}

void ActionDelegate::paintCardFace(QPainter* p, const QRect& item, const QPen& outline)
{
    const QRectF card = QRectF(item.adjusted(2, 2, -2, -3));
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    p->setBrush(QColor(0, 0, 0, 10));
    // Three faint layers, each 0.7 lower and 0.5 wider per side than the one before, add up to a
    // shadow that is darkest near the card. The white face goes on last and covers their middle.
    for (int i = 1; i <= 3; ++i)
        p->drawRoundedRect(card.translated(0, i * 0.7).adjusted(-0.5 * i, 0, 0.5 * i, 0.5 * i), 12, 12);
    p->setBrush(Qt::white);
    p->setPen(outline);
    p->drawRoundedRect(card.adjusted(1, 1, -1, -1), 12, 12);
    p->restore();
}

QString ActionDelegate::elide(const QFont& font, const QString& text, int width)
{
    // A text measured to fit exactly is drawn whole (elidedText would cut it).
    const QFontMetrics fm(font);
    return fm.horizontalAdvance(text) <= width ? text : fm.elidedText(text, Qt::ElideRight, width);
}

void ActionDelegate::drawIconText(QPainter* p, const QRect& r, Icons::Kind icon, int iconSize,
                                  const QString& text, const QColor& color, const QFont& font,
                                  Qt::LayoutDirection direction)
{
    const QRect iconBox(r.left(), r.top() + (r.height() - iconSize) / 2, iconSize, iconSize);
    Icons::paint(*p, place(iconBox, r, direction), icon, color);
    const QRect textBox(r.left() + iconSize + 6, r.top(), qMax(0, r.width() - iconSize - 6), r.height());
    p->save();
    p->setFont(font);
    p->setPen(color);
    const QString shown = elide(font, text, textBox.width());
    // Absolute, so the painter's own direction does not turn it again.
    const Qt::Alignment align = QStyle::visualAlignment(direction, Qt::AlignLeft);
    p->drawText(place(textBox, r, direction), int(align | Qt::AlignVCenter | Qt::TextSingleLine), shown);
    p->restore();
}

// ---- RefreshingTableModel --------------------------------------------------

RefreshingTableModel::RefreshingTableModel(int columns, QObject* parent)
    : QAbstractTableModel(parent)
    , m_columns(columns)
{
    m_pending.setSingleShot(true);
    // A zero interval fires once control returns to the event loop, so several scheduleRefresh
    // calls in a row lead to one reload.
    m_pending.setInterval(0);
    connect(&m_pending, &QTimer::timeout, this, &RefreshingTableModel::refresh);
}

int RefreshingTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

int RefreshingTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

// Stopping the timer first drops a scheduled refresh that this one makes needless. The rows must
// change in reload, between the two reset calls, and refreshed follows them so that listeners find
// the new rows in place.
void RefreshingTableModel::refresh()
{
    m_pending.stop();
    beginResetModel();
    reload();
    endResetModel();
    emit refreshed(count());
}

void RefreshingTableModel::scheduleRefresh()
{
    m_pending.start();
}

// ---- CatalogueBody -----------------------------------------------------------

CatalogueBody::CatalogueBody(QWidget* empty, ShareTableView* table, CardGridView* grid, const QMargins& gridMargins,
                             QWidget* parent)
    : QStackedWidget(parent)
    , m_empty(empty)
    , m_table(table)
    , m_grid(grid)
{
    // Page order matters: 0 is the empty page, 1 the table, 2 the grid, and showFor and shown go
    // by these numbers.
    addWidget(empty);
    const auto host = [this](QWidget* view, const QMargins& margins) {
        auto* w = new QWidget;
        auto* v = new QVBoxLayout(w);
        v->setContentsMargins(margins);
        v->addWidget(view);
        addWidget(w);
    };
    host(table, QMargins(24, 16, 24, 16));
    host(grid, gridMargins);
    // A delegate must be set on its view before this point to be connected. The queued connection
    // delivers the signal after the mouse event has been handled, so a receiver can reset the
    // model without pulling the index from under editorEvent.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(table), static_cast<QAbstractItemView*>(grid)}) {
        if (auto* d = qobject_cast<ActionDelegate*>(view->itemDelegate()))
            connect(d, &ActionDelegate::triggered, this, &CatalogueBody::actionTriggered, Qt::QueuedConnection);
    }
}

// The row count is read at the time of the call, so showFor has to run again when the model
// becomes empty or gets its first rows.
void CatalogueBody::showFor(bool grid)
{
    // The views share one model; a view not shown yet may not hold it.
    const QAbstractItemModel* model = m_grid->model() ? m_grid->model() : m_table->model();
    if (!model || model->rowCount() == 0)
        setCurrentWidget(m_empty);
    else
        setCurrentIndex(grid ? 2 : 1);
    if (currentIndex() == 2)
        m_grid->relayout();
}

QString CatalogueBody::shown() const
{
    static const char* names[] = {"empty", "table", "grid"};
    return QString::fromLatin1(names[qBound(0, currentIndex(), 2)]);
}
