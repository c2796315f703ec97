/*
 * Builds read-only tables from a caller's model and the pieces that stand around them: a white
 * card with a shadow, a titled history list and round buttons laid over a page. The tables hand
 * the painting of cells to two delegates, one that lays out wrapped text by hand and one that only
 * changes the style option before the normal painting. Nothing is kept between calls: the
 * functions create or move widgets, and Qt's parent links own what they create. The models stay
 * with their owners, and the floating buttons sit outside the layouts, so placeFloating alone
 * decides where they stand.
 */
#include "widgets/LedgerTable.h"

#include "widgets/SoftShadow.h"
#include "widgets/Theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QTextLayout>
#include <QVBoxLayout>

namespace LedgerTable {

// Paints in two passes: the style draws the cell without its text, then the text goes on top, its
// first line from a QTextLayout and its second as one elided string.
void TwoLineDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // The style must find no text here, or it would draw its own line under the two drawn below.
    opt.text.clear();
    opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, p, opt.widget);

    const QRectF box = QRectF(opt.rect).adjusted(8, 4, -8, -4);
    QTextLayout layout(text, opt.font);
    QTextOption to;
    to.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The reading direction comes from the text itself, but the side it stands at comes from the
    // cell, so Latin text in a right to left table still lines up at the right.
    to.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    to.setAlignment(QStyle::visualAlignment(opt.direction, Qt::AlignLeft));
    layout.setTextOption(to);
    const QFontMetricsF fm(opt.font);
    layout.beginLayout();
    QList<QTextLine> lines;
    qreal y = 0;
    // A third line may be created before the size check ends the loop; it is neither kept nor
    // counted in y, so y is the height of the kept lines.
    for (QTextLine line = layout.createLine(); line.isValid() && lines.size() < 2; line = layout.createLine()) {
        line.setLineWidth(box.width());
        line.setPosition(QPointF(0, y));
        y += fm.lineSpacing();
        lines << line;
    }
    layout.endLayout();
    // Centres the lines in the cell. The qMax pins text taller than the box to its top instead of
    // letting it start above the cell.
    const qreal top = box.top() + qMax<qreal>(0, (box.height() - y) / 2);
    p->save();
    p->setPen(opt.palette.color(QPalette::Text));
    if (lines.isEmpty()) {
        p->restore();
        return;
    }
    lines.first().draw(p, QPointF(box.left(), top));
    if (lines.size() > 1) {
        // Takes everything from the start of the second line, not just that line, so the ellipsis
        // shows when a third would follow. simplified() turns line breaks into spaces, which keeps
        // the rest on one line.
        const QString rest = text.mid(lines.at(1).textStart());
        const QString shown = fm.elidedText(rest.simplified(), Qt::ElideRight, box.width());
        p->setFont(opt.font);
        QTextOption o2(to);
        o2.setWrapMode(QTextOption::NoWrap);
        p->drawText(QRectF(box.left(), top + fm.lineSpacing(), box.width(), fm.lineSpacing()), shown, o2);
    }
    p->restore();
}

void NumberDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // With the direction forced to left to right, AlignLeft is no longer mirrored and means the
    // real left edge. The base call has to come first, since it fills in the alignment replaced
    // here.
    if (option->direction == Qt::RightToLeft) {
        option->direction = Qt::LeftToRight;
        option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// The count label is handed back empty. The model needs at least three columns: with two, column 1
// is also the last, and its stretch would be replaced by the fit to contents.
History history(const QString& heading, QAbstractItemModel* model, QWidget* parent)
{
    History h;
    h.page = new QWidget(parent);
    auto* layout = new QVBoxLayout(h.page);
    auto* head = new QHBoxLayout();
    auto* title = new QLabel(heading, h.page);
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    head->addWidget(title);
    head->addStretch();
    h.count = new QLabel(h.page);
    head->addWidget(h.count);
    layout->addLayout(head);
    h.table = new QTableView(h.page);
    // Row heights are set before the rows come: set after, each of a long
    // list's rows would be resized one by one.
    h.table->verticalHeader()->setDefaultSectionSize(56);
    h.table->setModel(model);
    const int columns = model->columnCount();
    h.table->horizontalHeader()->hide();
    h.table->verticalHeader()->hide();
    h.table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    h.table->setSelectionMode(QAbstractItemView::NoSelection);
    // A bar that is always there keeps the viewport's width steady, so the stretched column does
    // not jump as rows come and go.
    h.table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    h.table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The amount and its balance each keep one line.
    h.table->horizontalHeader()->setSectionResizeMode(columns - 1, QHeaderView::ResizeToContents);
    // Fitted to the rows in view only, not to a thousand rows read for it.
    h.table->horizontalHeader()->setResizeContentsPrecision(0);
    layout->addWidget(h.table);
    return h;
}

QTableView* make(QAbstractItemModel* model, const Columns& columns, QWidget* parent)
{
    auto* table = new QTableView(parent);
    // Row heights are set before the rows come: set after, each of a long
    // list's rows would be resized one by one.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Two lines and 14 px: a line spacing of 16 gives rows of 46. TwoLineDelegate takes 8 of the
    // 14 for its top and bottom insets. The font is read once, so a later font change does not
    // alter the height.
    table->verticalHeader()->setDefaultSectionSize(2 * table->fontMetrics().lineSpacing() + 14);
    table->setModel(model);
    if (columns.textColumn >= 0)
        table->setItemDelegateForColumn(columns.textColumn, new TwoLineDelegate(table));
    // One delegate serves all the number columns. A view does not own its delegates, so the table
    // is made its parent. textColumn has to lie below firstNumber, or the loop replaces its
    // two-line delegate.
    auto* numbers = new NumberDelegate(table);
    const int count = model->columnCount();
    for (int c = columns.firstNumber; c < count; ++c)
        table->setItemDelegateForColumn(c, numbers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    table->verticalHeader()->hide();
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setFrameShape(QFrame::NoFrame);
    table->setStyleSheet(QStringLiteral(
        "QTableView { background: white; gridline-color: white; border: none; } "
        "QHeaderView::section { background: %1; font-weight: 700; border: none; "
        "border-right: 1px solid white; padding: 10px 8px; } "
        "QTableView::item { padding: 0 8px; border-bottom: 1px solid #F0F0F0; }")
                             .arg(Theme::rgba(Theme::accent, 26)));
    QHeaderView* head = table->horizontalHeader();
    head->setHighlightSections(false);
    head->setStretchLastSection(false);
    head->setMinimumSectionSize(100);
    // Sets every section, so it must come before the number columns are switched to Stretch.
    head->setSectionResizeMode(QHeaderView::Fixed);
    // In a viewport of 1000 px, leading widths of 120 and 280 leave 600, so four number columns
    // get 150 each.
    for (int c = 0; c < columns.leadingWidths.size(); ++c)
        head->resizeSection(c, columns.leadingWidths.at(c));
    // The number columns share what is left of the card, and scroll below 100 px each.
    for (int c = columns.firstNumber; c < count; ++c)
        head->setSectionResizeMode(c, QHeaderView::Stretch);
    return table;
}

QFrame* card(QWidget* content)
{
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("ledgerCard"));
    // The selector names this one frame, so the background and the rounding do not spread to the
    // content inside. The shadow's radius below matches the 12 px corners; change them together.
    frame->setStyleSheet(QStringLiteral("QFrame#ledgerCard { background: white; border-radius: 12px; }"));
    addShadow(frame, 12, 12);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(8, 8, 8, 8);
    column->addWidget(content);
    return frame;
}

void addShadow(QWidget* w, int blur, qreal radius)
{
    SoftShadow::add(w, {qreal(blur), {0, 2}, 35, radius});
}

// The radius of 22 is half of the fixed 44 px side, which makes the button a circle. It joins no
// layout and stays where it was made until placeFloating moves it.
QPushButton* floatingButton(QWidget* page, const QString& name)
{
    auto* b = new QPushButton(page);
    b->setObjectName(name);
    b->setFixedSize(44, 44);
    b->setIconSize(QSize(22, 22));
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; border-radius: 22px; padding: 0; } "
                                    "QPushButton:hover { background: %2; }")
                         .arg(Theme::accent.name(), Theme::accentDark.name()));
    return b;
}

// On a page of 800 by 600 with two 44 px buttons, the first goes to (732, 532) and the second to
// (732, 476), 12 px above it; right to left, x is 24.
void placeFloating(QWidget* page, const QList<QPushButton*>& bottomUp)
{
    const int margin = 24;
    int y = page->height() - margin;
    for (QPushButton* b : bottomUp) {
        const int x = page->layoutDirection() == Qt::RightToLeft ? margin : page->width() - b->width() - margin;
        y -= b->height();
        b->move(x, y);
        // Keeps the button above sibling widgets that were created or raised after it.
        b->raise();
        y -= 12;
    }
}

} // namespace LedgerTable
