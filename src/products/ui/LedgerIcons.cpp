/*
 * Draws line icons as vector shapes and hands them out as QIcon objects. icon() gives
 * Icons::render a callback that runs paint(), which sets the scale and pen first, because the
 * shapes are written in 24-unit coordinates.
 */
#include "products/ui/LedgerIcons.h"

#include "widgets/Icons.h"

#include <QGuiApplication>
#include <QPainter>

namespace LedgerIcons {
namespace {

void funnel(QPainter& p)
{
    p.drawPolygon(QPolygonF({QPointF(4, 5), QPointF(20, 5), QPointF(14, 12.5), QPointF(14, 19), QPointF(10, 21),
                             QPointF(10, 12.5)}));
}

void paint(QPainter& p, qreal size, Kind kind, const QColor& color)
{
    p.setRenderHint(QPainter::Antialiasing);
    // At size 48 the factor is 2, so the point (21, 21) lands on (42, 42) and the 2-unit pen grows
    // to 4.
    p.scale(size / 24.0, size / 24.0);
    p.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // A new Kind needs a case here; without one its icon would stay empty.
    switch (kind) {
    case Kind::Print:
        p.drawRect(QRectF(7, 3, 10, 5));
        p.drawRoundedRect(QRectF(3, 8, 18, 9), 2, 2);
        p.drawRect(QRectF(7, 14, 10, 7));
        break;
    case Kind::Filter:
        funnel(p);
        break;
    case Kind::FilterOff:
        funnel(p);
        p.drawLine(QPointF(3, 3), QPointF(21, 21));
        break;
    case Kind::Calendar:
        p.drawRoundedRect(QRectF(3, 5, 18, 16), 2, 2);
        p.drawLine(QPointF(3, 10), QPointF(21, 10));
        p.drawLine(QPointF(8, 3), QPointF(8, 7));
        p.drawLine(QPointF(16, 3), QPointF(16, 7));
        break;
    }
}

} // namespace

QIcon icon(Kind kind, const QColor& color, int size)
{
    return QIcon(Icons::render(size, [&](QPainter& p, const QRectF&) { paint(p, size, kind, color); }));
}

} // namespace LedgerIcons
