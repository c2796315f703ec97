/*
 * Paints list entries as table rows or as cards and reports where their buttons lie, with no
 * widget per button. For rows, spots() lays out the buttons and paint() draws into those same
 * rectangles; for cards, spotsOf() plays that part for both. Positions are worked out left to
 * right first and then handed to place() with the layout direction. A row's texts and looks come
 * from the model's roles, a card's from a callback asked by row number.
 */
#include "sales/ui/SaleListViews.h"

#include "widgets/Theme.h"

#include <QPainter>

namespace {

const QColor kLine(0xEE, 0xEE, 0xEE);
const QColor kText(0x42, 0x42, 0x42);

// The width must match what paintButton() lays out, in the same font: a 60 px text gives 98 px,
// which is 8 px of padding on each side, a 6 px gap and the 16 px arrow. The + 1 is needed because
// QRect::right() is left + width - 1; with it the button ends on the line's last pixel.
QRect textButtonRect(const QRect& bottomLine, const ListButton& b)
{
    const int w = QFontMetrics(ActionDelegate::pixelFont(13, QFont::DemiBold)).horizontalAdvance(b.text) + 16 + 6 + 16;
    return QRect(bottomLine.right() - w + 1, bottomLine.top(), w, bottomLine.height());
}

void paintButton(QPainter* p, const QRect& r, const ListButton& b, const QColor& color, Qt::LayoutDirection dir)
{
    // An empty text marks an icon button. Its 32 px square loses 6 px on each side, so the icon is
    // 20 px.
    if (b.text.isEmpty()) {
        Icons::paint(*p, QRectF(r).adjusted(6, 6, -6, -6), b.icon, color);
        return;
    }
    const QFont f = ActionDelegate::pixelFont(13, QFont::DemiBold);
    const int tw = QFontMetrics(f).horizontalAdvance(b.text);
    const QRect inner = r.adjusted(8, 0, -8, 0);
    const QRect textBox(inner.left(), inner.top(), tw, inner.height());
    const QRect arrow(inner.left() + tw + 6, inner.top() + (inner.height() - 16) / 2, 16, 16);
    p->save();
    p->setFont(f);
    p->setPen(color);
    // The text and arrow boxes are placed within r, the button's own rectangle. Callers have
    // already placed r within the cell or card, so each step handles the direction for its own
    // level.
    p->drawText(ActionDelegate::place(textBox, r, dir), Qt::AlignCenter, b.text);
    Icons::paint(*p, QRectF(ActionDelegate::place(arrow, r, dir)), Icons::Kind::Forward, color);
    p->restore();
}

void paintPill(QPainter* p, const QRect& box, const QString& text, const QColor& color, std::optional<Icons::Kind> icon,
               Qt::LayoutDirection dir)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    // The pill's ground is the text colour at 30 of 255, about 12 % opaque, so one colour serves
    // for both.
    QColor back = color;
    back.setAlpha(30);
    p->setBrush(back);
    p->drawRoundedRect(box, box.height() / 2.0, box.height() / 2.0);
    const QFont f = ActionDelegate::pixelFont(12, QFont::Bold);
    // With an icon, pillWidth() gives the text width + 42; the 10 and 8 px of padding leave the
    // text width + 24, enough for the 14 px icon and 10 px to spare.
    if (icon)
        ActionDelegate::drawIconText(p, box.adjusted(10, 0, -8, 0), *icon, 14, text, color, f, dir);
    else {
        p->setFont(f);
        p->setPen(color);
        p->drawText(box, Qt::AlignCenter, text);
    }
    p->restore();
}

// Measures in the 12 px bold font that paintPill() draws with; the two must change together. A 50
// px text gives 72 px, 11 px free on each side of the centred text, or 92 px with an icon.
int pillWidth(const QString& text, bool icon)
{
    return QFontMetrics(ActionDelegate::pixelFont(12, QFont::Bold)).horizontalAdvance(text) + (icon ? 20 : 0) + 22;
}

} // namespace

// ---- SaleListModel -----------------------------------------------------------

SaleListModel::SaleListModel(const ListQuery& query, QList<ListColumn> columns, QObject* parent)
    : ListWindowModel(query, std::move(columns), parent)
{
}

QVariant SaleListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        // A mark after "Invoice #" keeps the sign at its end right to left.
        const QString heading = ListWindowModel::headerData(section, orientation, role).toString();
        // "#" has no strong direction of its own, so at the end of a right-to-left line it would
        // move to the other side of the word. U+200E, an invisible left-to-right mark, encloses it
        // between left-to-right characters.
        return heading.endsWith(QLatin1Char('#')) ? heading + QChar(0x200E) : heading;
    }
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole) {
        // The heading aligns as its column's cells do (asked without a row).
        const QVariant cells = data(index(0, section), role);
        // Cells without an alignment give an invalid value here too, which leaves the header view
        // to its default alignment.
        return cells.isValid() ? QVariant(int(ItemViews::headingAlignment(Qt::Alignment(cells.toInt())))) : QVariant();
    }
    return ListWindowModel::headerData(section, orientation, role);
}

// ---- SaleRowDelegate ---------------------------------------------------------

SaleRowDelegate::SaleRowDelegate(int rowAction, int actionsColumn, QList<ListButton> buttons, QObject* parent)
    : ActionDelegate(rowAction, parent)
    , m_actionsColumn(actionsColumn)
    , m_buttons(std::move(buttons))
{
}

// Gives one spot per button in the order of m_buttons, disabled ones included. paint() pairs spot
// i with button i, so leaving a button out here would give the later ones the wrong icon and
// colour.
QList<ActionSpot> SaleRowDelegate::spots(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() != m_actionsColumn)
        return {};
    const QVariantList disabled = index.data(DisabledActionsRole).toList();
    QList<ActionSpot> out;
    int x = option.rect.left() + 8;
    for (const ListButton& b : m_buttons) {
        // Only the width of textButtonRect() is used: its place at the end of the line does not
        // apply, as these buttons run on from the start. In a cell starting at 0, three icon
        // buttons stand at 8, 44 and 80.
        const int w = b.text.isEmpty() ? 32 : textButtonRect(option.rect, b).width();
        const QRect r(x, option.rect.top() + (option.rect.height() - 32) / 2, w, 32);
        out << ActionSpot{place(r, option.rect, option.direction), b.action, b.tooltip, !disabled.contains(b.action)};
        x += w + 4;
    }
    return out;
}

// Draws the whole cell itself: ground and divider first, then either the buttons, a pill or a
// text. Each way out has to restore the painter, which the view goes on using for other cells.
void SaleRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect r = option.rect;
    p->save();
    p->fillRect(r, Qt::white);
    // bottom() is the last pixel row inside the cell, so the divider is not covered by the white
    // ground of the row below.
    p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), kLine);
    if (index.column() == m_actionsColumn) {
        const QList<ActionSpot> s = spots(option, index);
        for (int i = 0; i < s.size(); ++i)
            paintButton(p, s.at(i).rect, m_buttons.at(i), s.at(i).enabled ? m_buttons.at(i).color : Theme::hint,
                        option.direction);
        p->restore();
        return;
    }
    const QVariant fg = index.data(Qt::ForegroundRole);
    const QColor color = fg.isValid() ? fg.value<QColor>() : kText;
    const QString text = index.data().toString();
    const QRect box = r.adjusted(12, 0, -12, 0);
    if (index.data(BadgeRole).toBool()) {
        // The pill is as wide as its text but stays within the padded cell: in a 200 px column it
        // can take at most 176 px.
        const int w = qMin(box.width(), pillWidth(text, false));
        paintPill(p, place(QRect(box.left(), r.top() + (r.height() - 26) / 2, w, 26), r, option.direction), text, color,
                  std::nullopt, option.direction);
        p->restore();
        return;
    }
    const QFont f = pixelFont(14, index.data(BoldRole).toBool() ? QFont::Bold : QFont::Normal);
    p->setFont(f);
    p->setPen(color);
    // visualAlignment() swaps left and right for right-to-left layouts and marks the result
    // absolute, so the painter does not swap it again. A cell that answers no alignment reads as 0
    // and counts as left.
    const Qt::Alignment align =
        QStyle::visualAlignment(option.direction, Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()));
    p->drawText(box, int(align | Qt::AlignVCenter | Qt::TextSingleLine), elide(f, text, box.width()));
    p->restore();
}

// ---- SaleCardDelegate --------------------------------------------------------

SaleCardDelegate::SaleCardDelegate(int tapAction, std::function<SaleCard(int row)> card, QObject* parent)
    : ActionDelegate(tapAction, parent)
    , m_card(std::move(card))
{
}

// Inside a CardGridView the grid sets the card size; the fixed size serves any other view.
QSize SaleCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    if (const auto* grid = qobject_cast<const CardGridView*>(option.widget))
        return grid->cardSize();
    return {360, 240};
}

// Takes a card already built, so paint() can reuse its own instead of asking m_card again. The
// icon buttons come first, in order, because paint() indexes them; the details spot must stay
// last. Disabled details get no spot at all.
QList<ActionSpot> SaleCardDelegate::spotsOf(const SaleCard& card, const QStyleOptionViewItem& option) const
{
    const QRect inner = option.rect.adjusted(16, 16, -16, -12);
    // The line ends on the last pixel of inner: in a 240 px card at 0, inner runs from 16 to 227
    // and the line from 196 to 227. paint() computes the same rectangle as bottomLine, so change
    // both together.
    const QRect bottom(inner.left(), inner.bottom() - 31, inner.width(), 32);
    QList<ActionSpot> out;
    // Starts 6 px early to make up for the margin paintButton() leaves round an icon, so the first
    // icon lines up with the title. Each step of 36 is a 32 px button and a 4 px gap.
    int x = bottom.left() - 6;
    for (const ListButton& b : card.buttons) {
        out << ActionSpot{place(QRect(x, bottom.top(), 32, 32), option.rect, option.direction), b.action, b.tooltip};
        x += 36;
    }
    if (card.detailsEnabled)
        out << ActionSpot{place(textButtonRect(bottom, card.details), option.rect, option.direction),
                          card.details.action, card.details.tooltip};
    return out;
}

QList<ActionSpot> SaleCardDelegate::spots(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return spotsOf(m_card(index.row()), option);
}

// Builds the card once and paints it from top to bottom. The badge comes first because its width
// decides how much room the title and subtitle have.
void SaleCardDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const SaleCard card = m_card(index.row());
    const Qt::LayoutDirection dir = option.direction;
    paintCardFace(p, option.rect, QPen(QColor(0xE8, 0xE8, 0xE8), 1));
    p->save();
    // Drawn over the face but inset, so the card's edge stays visible. Greying only changes
    // colours: spotsOf() does not look at it.
    if (card.greyed)
        p->fillRect(option.rect.adjusted(4, 4, -4, -5), QColor(0xF2, 0xF2, 0xF2));
    const QRect inner = option.rect.adjusted(16, 16, -16, -12);
    const auto at = [&](const QRect& logical) { return place(logical, option.rect, dir); };
    const Qt::Alignment start = QStyle::visualAlignment(dir, Qt::AlignLeft) | Qt::AlignVCenter;
    const Qt::Alignment end = QStyle::visualAlignment(dir, Qt::AlignRight) | Qt::AlignVCenter;
    const QColor strong = card.greyed ? Theme::hint : QColor(0x21, 0x21, 0x21);
    const QColor soft = card.greyed ? Theme::hint : Theme::muted;

    // A long badge takes half the width at most: a 360 px card has 328 px inside, so the badge
    // stops at 164 and the title keeps 156 after the 8 px gap.
    const int bw = qMin(inner.width() / 2, pillWidth(card.badge, card.badgeIcon.has_value()));
    paintPill(p, at(QRect(inner.right() - bw + 1, inner.top(), bw, 26)), card.badge,
              card.greyed ? Theme::muted : card.badgeColor, card.badgeIcon, dir);

    const QFont titleFont = pixelFont(16, QFont::Bold);
    const QRect titleBox(inner.left(), inner.top(), inner.width() - bw - 8, 26);
    p->setFont(titleFont);
    p->setPen(strong);
    p->drawText(at(titleBox), int(start), elide(titleFont, card.title, titleBox.width()));
    const QFont nameFont = pixelFont(13);
    const QRect nameBox(inner.left(), inner.top() + 28, inner.width() - bw - 8, 22);
    p->setFont(nameFont);
    p->setPen(soft);
    p->drawText(at(nameBox), int(start), elide(nameFont, card.subtitle, nameBox.width()));

    // Date and amount in the middle of the room above the buttons.
    const int top = inner.top() + 56;
    const int bottom = inner.bottom() - 36;
    // 44 is the height of the block: an 18 px label, a 2 px gap and a 24 px value. In a 240 px
    // card the room runs from 72 to 191, so y is 72 + 37 = 109. In a low card qMax keeps the block
    // from climbing into the subtitle.
    const int y = top + qMax(0, (bottom - top - 44) / 2);
    // With an odd width the spare pixel goes to the amount. The two values each give up 4 px at
    // the middle, so they stay 8 px apart.
    const int half = inner.width() / 2;
    const QFont labelFont = pixelFont(12);
    const QFont valueFont = pixelFont(14, QFont::DemiBold);
    p->setFont(labelFont);
    p->setPen(Theme::hint);
    p->drawText(at(QRect(inner.left(), y, half, 18)), int(start), QStringLiteral("Date"));
    p->drawText(at(QRect(inner.left() + half, y, inner.width() - half, 18)), int(end), QStringLiteral("Amount"));
    p->setFont(valueFont);
    p->setPen(strong);
    p->drawText(at(QRect(inner.left(), y + 20, half - 4, 24)), int(start), elide(valueFont, card.dateText, half - 4));
    const QFont amountFont = pixelFont(16, QFont::Bold);
    p->setFont(amountFont);
    p->setPen(card.greyed ? Theme::hint : Theme::accent);
    p->drawText(at(QRect(inner.left() + half + 4, y + 20, inner.width() - half - 4, 24)), int(end),
                elide(amountFont, card.amountText, inner.width() - half - 4));

    p->fillRect(at(QRect(inner.left(), inner.bottom() - 38, inner.width(), 1)), kLine);
    const QList<ActionSpot> s = spotsOf(card, option);
    // s can hold one spot more than there are buttons, the details one, so the loop counts the
    // buttons.
    for (int i = 0; i < card.buttons.size(); ++i)
        paintButton(p, s.at(i).rect, card.buttons.at(i), card.greyed ? Theme::muted : card.buttons.at(i).color, dir);
    const QRect bottomLine(inner.left(), inner.bottom() - 31, inner.width(), 32);
    // Drawn apart from the spots because disabled details have none, yet still show in the hint
    // colour.
    paintButton(p, at(textButtonRect(bottomLine, card.details)), card.details,
                card.detailsEnabled ? card.details.color : Theme::hint, dir);
    p->restore();
}
