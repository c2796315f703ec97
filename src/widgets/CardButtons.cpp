/*
 * Computes button rectangles from the labels' text widths; paint draws from the same spots, so the
 * drawing matches what spots reports.
 */
#include "widgets/CardButtons.h"

#include <QFontMetrics>

QFont CardButtons::font()
{
    return ActionDelegate::pixelFont(13, QFont::DemiBold);
}

QList<ActionSpot> CardButtons::spots(const QRect& card, Qt::LayoutDirection direction) const
{
    const QRect inner = card.adjusted(16, 16, -16, -12);
    const QFontMetrics fm(font());
    QList<ActionSpot> out;
    int x = inner.right() + 1;
    // Works backwards from the card's end and prepends, so the list keeps label order. With
    // padding 8 and a label 40 wide, w is 8 + 16 + 6 + 40 + 8 = 78.
    for (int i = int(labels.size()) - 1; i >= 0; --i) {
        const int w = padding + 16 + 6 + fm.horizontalAdvance(labels.at(i)) + padding;
        x -= w;
        out.prepend({ActionDelegate::place(QRect(x, inner.bottom() - 31, w, 32), card, direction), i, labels.at(i)});
        x -= i == labels.size() - 1 ? lastGap : 2;
    }
    return out;
}

void CardButtons::paint(QPainter* p, const QRect& card, const QList<QColor>& colors, Qt::LayoutDirection direction) const
{
    for (const ActionSpot& s : spots(card, direction))
        ActionDelegate::drawIconText(p, s.rect.adjusted(padding, 0, -padding, 0), icons.value(s.action), 16, s.tooltip,
                                     colors.value(s.action), font(), direction);
}
