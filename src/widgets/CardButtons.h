#pragma once
#include "widgets/ItemViews.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QStringList>

// The row of text buttons (an icon and a label each) along the bottom edge
// of a grid card, flush with the card's end; button i reports action i.
struct CardButtons {
    QStringList labels;
    QList<Icons::Kind> icons;
    int padding = 8; // on each side of a button's icon and label
    int lastGap = 2; // between the last button and the others

    // The buttons of the card drawn in `card`, placed for the direction.
    QList<ActionSpot> spots(const QRect& card, Qt::LayoutDirection direction) const;
    // Draws them, each in its colour.
    void paint(QPainter* p, const QRect& card, const QList<QColor>& colors, Qt::LayoutDirection direction) const;

    static QFont font();
};
