/*
 * Assembles a list screen from two nested stacks and keeps the right page of them in front. The
 * outer stack holds the empty state, the content and the failure; the inner one, inside the
 * content, holds the no-match notice, the table and, if asked for, the cards. The search field
 * writes to the model, and the model's refreshed and failed signals lead back to showBody, which
 * alone picks the page from the model's state and m_gridShown. Clicks travel from a delegate
 * through the row's key to actionTriggered. build() has to run once before the stacks, the search
 * field or the model are used.
 */
#include "widgets/ListPage.h"

#include "widgets/CardGridView.h"
#include "widgets/DateRangePicker.h"
#include "widgets/EmptyState.h"
#include "widgets/ListWindowModel.h"
#include "widgets/Theme.h"
#include "widgets/UiKit.h"
#include "widgets/ViewToggle.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QItemSelectionModel>
#include <QVBoxLayout>

// ---- ListRowDelegate -----------------------------------------------------------

ListRowDelegate::ListRowDelegate(QList<ListRowButton> buttons, std::optional<int> rowAction, QObject* parent)
    : ActionDelegate(rowAction, parent)
    , m_buttons(std::move(buttons))
{
}

// An empty list marks a text cell, and paint relies on that. Without buttons the last column is a
// text cell like the others.
QList<ActionSpot> ListRowDelegate::spots(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (m_buttons.isEmpty() || index.column() != index.model()->columnCount() - 1)
        return {};
    const QList<QRect> boxes = endIcons(option.rect, int(m_buttons.size()), 32, 8, option.direction);
    QList<ActionSpot> out;
    for (int i = 0; i < m_buttons.size(); ++i)
        out << ActionSpot{boxes.at(i), m_buttons.at(i).action, m_buttons.at(i).tooltip};
    return out;
}

// Draws the icons in the very rects that spots() reports, so what is seen and what can be clicked
// stay together. A cell holds either icons or text, not both.
void ListRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect r = option.rect;
    p->save();
    p->fillRect(r, Qt::white);
    // QRect::bottom() is the last pixel row inside the rect (55 for a row 56 high at 0), so this
    // divider stays within the cell.
    p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), QColor(0xEE, 0xEE, 0xEE));
    const QList<ActionSpot> buttons = spots(option, index);
    // spots() keeps the order of m_buttons, so one index serves both lists. The inset of 6 leaves
    // a 20 px icon in a 32 px button.
    for (int i = 0; i < buttons.size(); ++i)
        Icons::paint(*p, QRectF(buttons.at(i).rect).adjusted(6, 6, -6, -6), m_buttons.at(i).icon, m_buttons.at(i).color);
    if (buttons.isEmpty()) {
        const QVariant font = index.data(Qt::FontRole);
        const QFont f = font.isValid() ? font.value<QFont>() : pixelFont(14);
        const QVariant fg = index.data(Qt::ForegroundRole);
        const QVariant align = index.data(Qt::TextAlignmentRole);
        // The model's alignment is logical. It is turned into a real side for plain text, while
        // the chip uses the logical one because alignedRect does the mirroring itself.
        const Qt::Alignment logical = align.isValid() ? Qt::Alignment(align.toInt()) : (Qt::AlignLeading | Qt::AlignVCenter);
        const Qt::Alignment shown = QStyle::visualAlignment(option.direction, logical);
        QRect box = r.adjusted(12, 0, -12, 0);
        // Lines of their own (a date over its time), each cut to the width.
        QStringList lines = index.data().toString().split(QLatin1Char('\n'));
        for (QString& line : lines)
            line = elide(f, line, box.width());
        const QString text = lines.join(QLatin1Char('\n'));
        p->setFont(f);
        const QVariant chip = index.data(Qt::BackgroundRole);
        if (chip.isValid()) {
            // A rounded chip around the text, at the text's side of the cell.
            const QFontMetrics fm(f);
            // Leaves 8 px on each side of the text but never outgrows the cell: in a box of 100, a
            // text of 60 gives a chip of 76, and one of 95 gives 100, not 111.
            const int w = std::min(box.width(), fm.horizontalAdvance(text) + 16);
            const int h = fm.height() + 4;
            const QRect pill = QStyle::alignedRect(option.direction, logical & Qt::AlignHorizontal_Mask, QSize(w, h), box);
            // alignedRect was given only a horizontal alignment, so the chip is centred in the
            // row's height here: 21 high in a row of 56, it starts 17 px down.
            const QRect placed(pill.left(), r.top() + (r.height() - h) / 2, w, h);
            p->setRenderHint(QPainter::Antialiasing);
            // The chip has no outline. The pen is set again before drawText, which would otherwise
            // draw nothing.
            p->setPen(Qt::NoPen);
            p->setBrush(chip.value<QColor>());
            p->drawRoundedRect(placed, 10, 10);
            box = placed;
        }
        p->setPen(fg.isValid() ? fg.value<QColor>() : Theme::darkText);
        p->drawText(box, int(chip.isValid() ? Qt::AlignCenter : shown), text);
    }
    p->restore();
}

// ---- ListPage ------------------------------------------------------------------

namespace {

// These are indexes into m_outer and must follow the order in which build() adds its pages. Used
// as a value, Rows means this enumerator, not the enum below.
enum Outer { Empty, Rows, Failure };
// Indexes into m_rows, in the order buildRows() adds them. The Cards page exists only when the
// shape has a grid.
enum Rows { NoMatch, Table, Cards };

} // namespace

ListPage::ListPage(ListWindowModel* model, Texts texts, Shape shape, QWidget* parent)
    : QWidget(parent)
{
    build(model, std::move(texts), std::move(shape));
}

// Leaves the pointers null until the subclass calls build(). showEvent and resizeEvent test theirs
// and can run before that; showBody cannot.
ListPage::ListPage(QWidget* parent)
    : QWidget(parent)
{
}

// The order matters: the toggle must exist before placeSearch, which adds it to the row, and
// showBody comes last because it needs both stacks and the failure page. buildRows moves the
// buttons out of shape, so they are not to be read after it.
void ListPage::build(ListWindowModel* model, Texts texts, Shape shape)
{
    m_model = model;
    // A model without a parent is adopted and dies with the page. One that has a parent stays with
    // it and must outlive the page's use of it.
    if (!m_model->parent())
        m_model->setParent(this);
    m_texts = std::move(texts);
    m_emptyForNoMatch = shape.emptyForNoMatch;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    QWidget* band = UiKit::headerBand(m_header);
    auto* title = new QLabel(m_texts.title);
    title->setObjectName(QStringLiteral("screenTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 600; color: black;"));
    m_header->addWidget(title);
    m_header->addStretch(1);
    if (shape.period) {
        m_periodButton = UiKit::outlinedButton(QStringLiteral("Select Date Range"), Icons::Kind::Calendar);
        m_periodButton->setObjectName(QStringLiteral("periodButton"));
        connect(m_periodButton, &QPushButton::clicked, this, [this] {
            const QDate today = QDate::currentDate();
            const auto chosen = DateRangePicker::ask(this, m_period ? m_period->first : today, m_period ? m_period->second : today);
            // A dialog left without a choice keeps the period as it is. minmax puts the dates in
            // order, so March 20 and March 5 become March 5 to March 20.
            if (chosen)
                setPeriod(std::minmax(chosen->first, chosen->second));
        });
        m_header->addWidget(m_periodButton);
    }
    if (shape.grid) {
        // The keys work wherever the focus is on the page.
        setFocusPolicy(Qt::StrongFocus);
        m_toggle = new ViewToggle(this);
        // The toggle only asks for a view; showGrid makes the switch and then sets the toggle to
        // match.
        connect(m_toggle, &ViewToggle::requested, this, &ListPage::showGrid);
        m_gridShown = shape.grid->first;
        m_toggle->showGrid(m_gridShown);
    }
    // The search field is placed exactly once: here, or in the section row further down when there
    // is a section heading.
    if (m_texts.section.isEmpty())
        placeSearch(m_header, shape.searchWidth);
    column->addWidget(band);

    m_outer = new QStackedWidget(this);
    m_outer->addWidget(buildEmpty());
    auto* content = new QWidget;
    m_content = new QVBoxLayout(content);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(0);
    if (!m_texts.section.isEmpty()) {
        auto* section = new QWidget;
        auto* h = new QHBoxLayout(section);
        h->setContentsMargins(24, 8, 24, 8);
        auto* heading = new QLabel(m_texts.section);
        heading->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600; color: #212121;"));
        h->addWidget(heading);
        h->addStretch(1);
        placeSearch(h, shape.searchWidth);
        m_content->addWidget(section);
    }
    m_content->addWidget(buildRows(shape), 1);
    m_outer->addWidget(content);
    m_outer->addWidget(buildFailure());
    // The outer stack has to stay the last item of this row, since insertBesideList counts back
    // from the end.
    m_row = new QHBoxLayout;
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->addWidget(m_outer, 1);
    column->addLayout(m_row, 1);

    connect(m_model, &ListWindowModel::refreshed, this, &ListPage::showBody);
    connect(m_model, &ListWindowModel::failed, this, &ListPage::showBody);
    // The cards take their rows once they stand in their place: each restyle
    // on the way there would lay every card out again.
    if (m_grid)
        attach(m_grid);
    // Picks the page for a model that already has its rows. If it is still reading, the stack
    // stays on its first page until refreshed or failed arrives.
    showBody();
}

// m_toggle is null for a page without cards; otherwise it stands just before the search field in
// the same row.
void ListPage::placeSearch(QHBoxLayout* row, int width)
{
    if (m_toggle)
        row->addWidget(m_toggle);
    m_search = UiKit::searchField(m_texts.searchHint, width);
    m_search->setObjectName(QStringLiteral("searchField"));
    connect(m_search, &QLineEdit::textChanged, m_model, &ListWindowModel::setSearch);
    row->addWidget(m_search);
}

QWidget* ListPage::buildEmpty()
{
    m_empty = new EmptyState(m_texts.emptyIcon, m_texts.emptyLine, m_texts.emptyHint);
    if (!m_texts.emptyButton.isEmpty()) {
        QPushButton* create = UiKit::accentButton(m_texts.emptyButton, Icons::Kind::Add);
        create->setObjectName(QStringLiteral("emptyActionButton"));
        connect(create, &QPushButton::clicked, this, &ListPage::createRequested);
        m_empty->addButton(create);
    }
    return m_empty;
}

// The hint is left empty here because showBody fills in the model's reason. Trying again changes
// no page by itself: the failure stays until the model signals and showBody finds no failure text.
QWidget* ListPage::buildFailure()
{
    m_failure = new EmptyState(Icons::Kind::Error, QStringLiteral("This list could not be read"), QString());
    m_failure->setObjectName(QStringLiteral("listFailure"));
    QPushButton* again = UiKit::accentButton(QStringLiteral("Try again"), Icons::Kind::Sync);
    again->setObjectName(QStringLiteral("tryAgain"));
    connect(again, &QPushButton::clicked, m_model, &ListWindowModel::refresh);
    m_failure->addButton(again);
    return m_failure;
}

QWidget* ListPage::buildRows(Shape& shape)
{
    m_rows = new QStackedWidget;
    // The lambda runs on a click, when m_search is set. The period is cleared only if there is
    // one, so periodChanged is not emitted for nothing.
    m_rows->addWidget(EmptyState::noMatch(m_texts.noMatch, [this] {
        m_search->clear();
        if (m_period)
            setPeriod(std::nullopt);
    }));
    // Wraps a view in a plain widget that gives it margins and adds it as the next page, so the
    // order of the calls sets the page indexes.
    const auto host = [this](QWidget* view, const QMargins& margins) {
        auto* w = new QWidget;
        auto* v = new QVBoxLayout(w);
        v->setContentsMargins(margins);
        v->addWidget(view);
        m_rows->addWidget(w);
    };
    m_table = new ShareTableView(shape.shares, shape.rowHeight);
    m_table->setObjectName(QStringLiteral("listTable"));
    ActionDelegate* rows = shape.rowDelegate ? shape.rowDelegate
                                             : new ListRowDelegate(std::move(shape.buttons), shape.rowAction);
    // The two delegates must be different objects: one listed twice would be connected twice and
    // report each click two times.
    QList<ActionDelegate*> delegates{rows};
    m_table->setItemDelegate(rows);
    host(m_table, QMargins(24, 16, 24, 16));
    if (shape.grid) {
        m_grid = new CardGridView(shape.grid->columns, shape.grid->aspectRatio, 16);
        m_grid->setObjectName(QStringLiteral("listGrid"));
        m_grid->setItemDelegate(shape.grid->delegate);
        delegates << shape.grid->delegate;
        host(m_grid, shape.grid->margins);
    }
    // The row's key is taken at the click; the action is reported once the
    // click has been handled, since it may change the list under the view.
    for (ActionDelegate* d : delegates) {
        // Views do not own their delegates, so the page takes them over, including those the
        // caller passed in the shape.
        d->setParent(this);
        connect(d, &ActionDelegate::triggered, this, [this](int row, int action) {
            // A row without a valid key reports nothing. The queued call is bound to the page and
            // is dropped if the page is destroyed first.
            const QVariant key = m_model->keyAt(row);
            if (key.isValid())
                QMetaObject::invokeMethod(this, [this, key, action] { emit actionTriggered(key, action); }, Qt::QueuedConnection);
        });
    }
    // A table told to wait gets its model from showBody, the first time it is the view to show.
    if (!shape.grid || !shape.grid->tableWaits)
        attach(m_table);
    return m_rows;
}

// Can be called again at no cost: a view that has a model is left alone, so its signals are
// connected only once.
void ListPage::attach(QAbstractItemView* view)
{
    if (view->model())
        return;
    view->setModel(m_model);
    if (view == m_grid)
        m_grid->setModelColumn(0);
    // setModel gives the view a new selection model, so these connections have to come after it.
    const auto remember = [this] { m_model->rememberHeld(); };
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, m_model, remember);
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, m_model, remember);
}

// Goes in at the very top, above the section row, so of several widgets the last one inserted
// stands highest.
void ListPage::insertAboveList(QWidget* w)
{
    m_content->insertWidget(0, w);
}

// Inserts just before the list, so widgets keep the order of the calls: A, then B, gives A, B,
// list.
void ListPage::insertBesideList(QWidget* w)
{
    m_row->insertWidget(m_row->count() - 1, w);
}

// The cast is unchecked. It holds as long as the search field sits directly in a QHBoxLayout that
// is its parent widget's own layout. The new widget lands between the toggle and the search field.
void ListPage::insertBeforeSearch(QWidget* w)
{
    auto* row = static_cast<QHBoxLayout*>(m_search->parentWidget()->layout());
    row->insertWidget(row->indexOf(m_search), w);
}

// Stores the dates as given, without sorting them, so a caller passes the earlier one first. The
// model is not touched: filtering is left to whoever listens to periodChanged.
void ListPage::setPeriod(std::optional<std::pair<QDate, QDate>> period)
{
    m_period = period;
    if (m_periodButton) {
        const QString format = QStringLiteral("MM-dd-yyyy");
        m_periodButton->setText(m_period ? m_period->first.toString(format) + QStringLiteral(" - ")
                                               + m_period->second.toString(format)
                                         : QStringLiteral("Select Date Range"));
    }
    // Emitted on every call, also when the period is the same as before or was set from code.
    emit periodChanged();
}

// m_grid and m_toggle are both made only for a shape with a grid, so one test covers both. While
// no rows are on show, the choice is only remembered and takes effect when they come.
void ListPage::showGrid(bool grid)
{
    if (!m_grid)
        return;
    m_gridShown = grid;
    m_toggle->showGrid(grid);
    showBody();
}

// The tests run by rank: a failure wins over everything, then a read in progress leaves the page
// alone, and only then do the rows count.
void ListPage::showBody()
{
    if (!m_model->failure().isEmpty()) {
        // Keeps the headline and replaces only the hint under it with the model's reason.
        m_failure->setTexts(m_failure->lineLabel()->text(), m_model->failure());
        m_outer->setCurrentIndex(Failure);
        return;
    }
    // Until a read comes in, what it will replace stays.
    if (m_model->reading())
        return;
    const bool rows = m_model->rowCount() > 0;
    // If a search leaves 0 of 40 rows, anyRow() should still tell that there are rows, and the
    // notice below is used; with m_emptyForNoMatch set, the empty state shows instead.
    if (!rows && (!m_model->anyRow() || m_emptyForNoMatch)) {
        m_outer->setCurrentIndex(Empty);
        return;
    }
    m_outer->setCurrentIndex(Rows);
    // Without a "no match" text a narrowed list shows its empty table.
    if (!rows && !m_texts.noMatch.isEmpty()) {
        m_rows->setCurrentIndex(NoMatch);
        return;
    }
    // m_gridShown can be true only when the shape has a grid, so m_grid is not null when it is
    // chosen here.
    QAbstractItemView* view = m_gridShown ? static_cast<QAbstractItemView*>(m_grid) : m_table;
    attach(view);
    m_rows->setCurrentIndex(m_gridShown ? Cards : Table);
    // Cards that were hidden missed the relayout in resizeEvent, so they are laid out for the
    // present width now.
    if (m_gridShown)
        m_grid->relayout();
}

QString ListPage::bodyShown() const
{
    if (m_outer->currentIndex() != Rows)
        return m_outer->currentIndex() == Empty ? QStringLiteral("empty") : QStringLiteral("error");
    // The names follow the order of the enum Rows. The bound keeps the index inside the array,
    // even for the -1 of a stack without pages.
    static const char* names[] = {"noMatch", "table", "grid"};
    return QString::fromLatin1(names[qBound(0, m_rows->currentIndex(), 2)]);
}

// Focus that is already inside the page, in the search field for example, is left where it is.
void ListPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A page with two views takes the keys as it opens, so Ctrl+G and Ctrl+L
    // work at once.
    if (m_toggle && !isAncestorOf(QApplication::focusWidget()))
        setFocus();
}

// Cards out of sight are skipped here; showBody lays them out when they come to the front.
void ListPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The number of card columns follows the window's width.
    if (m_grid && m_grid->isVisible())
        m_grid->relayout();
}
