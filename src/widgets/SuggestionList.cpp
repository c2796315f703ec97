/*
 * Floats suggestions under a search field, drawing them straight from the owner's callbacks. A
 * refresh takes the row count and the highlight into the model, then places and shows the list or
 * hides it; the delegate asks for a row's content while painting. An event filter on the field
 * moves or hides the list with it. A click emits the row number, which the lazy wrapper passes on
 * through its own signal. The owner must refresh when its rows change, because the model keeps the
 * last count.
 */
#include "widgets/SuggestionList.h"

#include "widgets/SoftShadow.h"
#include "widgets/Theme.h"

#include <QEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

const QColor kHighlight(0xE3, 0xF2, 0xFD);

class SuggestionDelegate : public QStyledItemDelegate {
public:
    SuggestionDelegate(Icons::Kind icon, SuggestionModel* model, QObject* parent)
        : QStyledItemDelegate(parent), m_icon(icon), m_model(model)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {option.rect.width(), SuggestionList::kRowHeight};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const SuggestionRow row = m_model->rowAt(index.row());
        p->save();
        if (index.row() == m_model->highlighted())
            p->fillRect(option.rect, kHighlight);
        const bool rtl = option.direction == Qt::RightToLeft;
        const QRect r = option.rect.adjusted(16, 8, -16, -8);
        const QRect iconBox(rtl ? r.right() - 24 : r.left(), r.center().y() - 12, 24, 24);
        const QColor iconColor = row.addNew ? Theme::success : Theme::muted;
        p->drawPixmap(iconBox, Icons::pixmap(row.addNew ? Icons::Kind::Add : m_icon, iconColor, 24));
        const QRect text = rtl ? r.adjusted(0, 0, -40, 0) : r.adjusted(40, 0, 0, 0);
        const Qt::Alignment side = rtl ? Qt::AlignRight : Qt::AlignLeft;
        QFont title = option.font;
        title.setPixelSize(15);
        p->setFont(title);
        p->setPen(row.addNew ? Theme::success : QColor(Qt::black));
        // Without a subtitle the title is centred over the full text height. With one it gets 20
        // px, and the subtitle takes the remaining 36 of the 56 px left inside the row's padding.
        const int titleHeight = row.subtitle.isEmpty() ? text.height() : 20;
        p->drawText(QRect(text.left(), text.top(), text.width(), titleHeight), side | Qt::AlignVCenter,
                    QFontMetrics(title).elidedText(row.title, Qt::ElideRight, text.width()));
        if (!row.subtitle.isEmpty()) {
            QFont small = option.font;
            small.setPixelSize(12);
            p->setFont(small);
            p->setPen(Theme::muted);
            p->drawText(text.adjusted(0, titleHeight, 0, 0), side | Qt::AlignTop, row.subtitle);
        }
        p->restore();
    }

private:
    Icons::Kind m_icon;
    SuggestionModel* m_model;
};

} // namespace

SuggestionModel::SuggestionModel(std::function<int()> count, RowFn row, QObject* parent)
    : QAbstractListModel(parent), m_count(std::move(count)), m_row(std::move(row))
{
}

int SuggestionModel::rowCount(const QModelIndex& parent) const
{
    // Answers with the count from the last refresh, so the number the view sees changes only
    // inside a model reset.
    return parent.isValid() ? 0 : m_rows;
}

QVariant SuggestionModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows)
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_row(index.row()).title;
    return {};
}

void SuggestionModel::refresh(int highlighted)
{
    beginResetModel();
    m_rows = m_count();
    m_highlighted = highlighted;
    endResetModel();
}

SuggestionList::SuggestionList(Icons::Kind icon, double widthShare, std::function<int()> count,
                               SuggestionModel::RowFn row, QWidget* field)
    : QListView(field->window())
    , m_field(field)
    , m_widthShare(widthShare)
    , m_model(new SuggestionModel(std::move(count), std::move(row), this))
    , m_scroll(new QPropertyAnimation(verticalScrollBar(), "value", this))
{
    setObjectName(QStringLiteral("suggestionList"));
    setModel(m_model);
    setItemDelegate(new SuggestionDelegate(icon, m_model, this));
    setUniformItemSizes(true);
    // A click must not take the focus from the field: its FocusOut would hide the list before the
    // click is reported.
    setFocusPolicy(Qt::NoFocus);
    // Makes the scroll bar's value a pixel offset, the unit offsetFor() calculates in.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setStyleSheet(QStringLiteral("QListView#suggestionList { background: white; border: 1px solid #DDD;"
                                 " border-radius: 6px; }"));
    // The last value, 6, matches the border radius above, so the shadow follows the rounded
    // corners.
    SoftShadow::add(this, {16, {0, 4}, 60, 6});
    m_scroll->setDuration(200);
    m_scroll->setEasingCurve(QEasingCurve::OutCubic);
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) { emit chosen(index.row()); });
    field->installEventFilter(this);
    // The list lives in the window, the field in a page that may close while
    // the list shows: the rows come from the page, so the list goes with it.
    connect(field, &QObject::destroyed, this, [this] {
        hide();
        deleteLater();
    });
    hide();
}

void SuggestionList::refresh(int highlighted)
{
    m_model->refresh(highlighted);
    if (m_model->rowCount() == 0 || !m_field || !m_field->isVisible()) {
        hide();
        return;
    }
    // The field may have been built before its section was put into its
    // window; floating in anything smaller would clip the list.
    if (QWidget* window = m_field->window(); parentWidget() != window)
        setParent(window);
    // Changing the parent hides a widget, so show() has to come after it; raise() then lifts the
    // list above its siblings in the window.
    place();
    show();
    raise();
}

void SuggestionList::place()
{
    QWidget* window = parentWidget();
    const QPoint below = m_field->mapTo(window, QPoint(0, m_field->height() + 2));
    // At least 320 px even under a narrow field, but the window's share has the last word: a 200
    // px field in a 1000 px window with a share of 0.5 gives 320, in a 500 px window 250.
    const int width = std::min(std::max(m_field->width(), 320), int(window->width() * m_widthShare));
    // The extra 2 px are the top and bottom borders: one row gives 74, three rows would need 218
    // and are cut to 200.
    const int height = std::min(kMaxHeight, m_model->rowCount() * kRowHeight + 2);
    int x = below.x();
    // Right-to-left, the list lines up with the field's right edge and any extra width grows to
    // the left.
    if (layoutDirection() == Qt::RightToLeft)
        x = below.x() + m_field->width() - width;
    x = std::clamp(x, 0, std::max(0, window->width() - width));
    setGeometry(x, below.y(), width, height);
}

// Moves as little as needed. With 198 px visible at offset 0, row 2 spans 144 to 216, so the
// offset becomes 18; going back to row 0, whose top is above 18, gives 0.
int SuggestionList::offsetFor(int row, int offset, int visible)
{
    const int top = row * kRowHeight;
    if (top + kRowHeight > offset + visible)
        return top + kRowHeight - visible;
    if (top < offset)
        return top;
    return offset;
}

void SuggestionList::scrollToHighlighted()
{
    const int row = m_model->highlighted();
    if (!isVisible() || row < 0)
        return;
    QScrollBar* bar = verticalScrollBar();
    const int target = offsetFor(row, bar->value(), viewport()->height());
    if (target == bar->value())
        return;
    // A new highlight may arrive during the previous animation; stopping it first lets the next
    // one start from where the bar stands now.
    m_scroll->stop();
    m_scroll->setStartValue(bar->value());
    m_scroll->setEndValue(target);
    m_scroll->start();
}

bool SuggestionList::eventFilter(QObject* watched, QEvent* event)
{
    // Moves are ignored while the list is hidden, since refresh() places it again before showing
    // it.
    if (watched == m_field && isVisible()) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            place();
            break;
        case QEvent::Hide:
        case QEvent::FocusOut:
            hide();
            break;
        default:
            break;
        }
    }
    return QListView::eventFilter(watched, event);
}

LazySuggestionList::LazySuggestionList(Icons::Kind icon, double widthShare, std::function<int()> count,
                                       SuggestionModel::RowFn row, QWidget* field)
    : QObject(field), m_icon(icon), m_widthShare(widthShare), m_count(std::move(count)), m_row(std::move(row)),
      m_field(field)
{
}

SuggestionList* LazySuggestionList::list()
{
    // The list pointer clears itself when the list is destroyed, so a later call builds a new one
    // from the callbacks kept here. Once the field is gone the result is null.
    if (!m_list && m_field) {
        m_list = new SuggestionList(m_icon, m_widthShare, m_count, m_row, m_field);
        connect(m_list, &SuggestionList::chosen, this, &LazySuggestionList::chosen);
    }
    return m_list;
}

void LazySuggestionList::refresh(int highlighted)
{
    // An existing list is refreshed even with no rows, because that is what hides it.
    if (m_list || m_count() > 0)
        if (SuggestionList* l = list())
            l->refresh(highlighted);
}

void LazySuggestionList::scrollToHighlighted()
{
    if (m_list)
        m_list->scrollToHighlighted();
}
