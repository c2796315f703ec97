/*
 * Draws icons as vector strokes on a 24 by 24 grid and turns them into pixmaps and icons. The
 * paint function maps the grid onto the target box, flips directional kinds for right-to-left
 * layouts, sets one round-ended pen and then runs the strokes of the chosen kind. For a pixmap,
 * render supplies a transparent surface at the screen's pixel ratio and paint draws into it; icon
 * wraps the result. Coordinates in the switch and the helpers are grid units, with y growing
 * downwards.
 */
#include "widgets/Icons.h"

#include "widgets/ToolIcons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace Icons {
namespace {

// The direction is read at each paint, so a pixmap rendered earlier keeps the way it pointed when
// the layout direction changes.
bool mirrored(Kind kind)
{
    return (kind == Kind::Back || kind == Kind::Forward || kind == Kind::Logout)
        && QGuiApplication::layoutDirection() == Qt::RightToLeft;
}

void roundRect(QPainter& p, qreal x, qreal y, qreal w, qreal h, qreal r)
{
    p.drawRoundedRect(QRectF(x, y, w, h), r, r);
}

// Scales the tick about the middle of the grid, mapping y to y * s + 12 * (1 - s). At 0.75 the low
// point moves from (10.5, 16.5) to (10.875, 15.375) and the tip from (18, 8) to (16.5, 9), which
// leaves more room inside the circle of Verified. The starting height stays at 12.5 for any s.
void check(QPainter& p, qreal s = 1.0)
{
    QPainterPath path;
    path.moveTo(12 - 5.5 * s, 12.5);
    path.lineTo(12 - 1.5 * s, 16.5 * s + 12 * (1 - s));
    path.lineTo(12 + 6 * s, 8 * s + 12 * (1 - s));
    p.drawPath(path);
}

void arrow(QPainter& p)
{
    p.drawLine(QPointF(19, 12), QPointF(5, 12));
    p.drawPolyline(QPolygonF({QPointF(11, 6), QPointF(5, 12), QPointF(11, 18)}));
}

// The body is filled by a brush that save and restore confine to it, so that the shackle path
// stays a bare outline.
void lockBody(QPainter& p, const QPen& pen, bool open)
{
    p.save();
    p.setBrush(pen.color());
    roundRect(p, 5, 11, 14, 10, 2);
    p.restore();
    QPainterPath shackle;
    shackle.moveTo(8, 11);
    shackle.lineTo(8, 8);
    // Starts at the left end of the rectangle, 180 degrees, and sweeps over the top to (16, 7.5),
    // as a negative sweep runs clockwise.
    shackle.arcTo(QRectF(8, 3.5, 8, 8), 180, -180);
    if (!open)
        shackle.lineTo(16, 11);
    p.drawPath(shackle);
}

void wifiArcs(QPainter& p)
{
    // Qt counts these arc angles in sixteenths of a degree, anticlockwise from three o'clock: this
    // one runs from 45 to 135 degrees, the top quarter of the circle.
    p.drawArc(QRectF(2, 5, 20, 20), 45 * 16, 90 * 16);
    p.drawArc(QRectF(6, 9, 12, 12), 45 * 16, 90 * 16);
    p.save();
    p.setBrush(p.pen().color());
    p.drawEllipse(QPointF(12, 18.5), 1.6, 1.6);
    p.restore();
}

} // namespace

// Pen, brush, transform and hints set here are undone by the closing restore, so a case must break
// rather than return. A box that is not square stretches the drawing.
void paint(QPainter& p, const QRectF& box, Kind kind, const QColor& color)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(box.topLeft());
    // From here one grid unit is a 24th of the box, and the pen scales with it: in a box of 48 the
    // 2.0 pen is 4 wide.
    p.scale(box.width() / 24.0, box.height() / 24.0);
    // Scaling by -1 alone would put the drawing to the left of the box; moving the origin to x =
    // 24 first maps x to 24 - x.
    if (mirrored(kind)) {
        p.translate(24, 0);
        p.scale(-1, 1);
    }
    QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case Kind::Check:
        check(p);
        break;
    case Kind::Verified:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        check(p, 0.75);
        break;
    case Kind::Error:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(12, 7), QPointF(12, 13));
        p.drawPoint(QPointF(12, 16.5));
        break;
    case Kind::Info:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(12, 11), QPointF(12, 17));
        p.drawPoint(QPointF(12, 7.5));
        break;
    case Kind::Warning:
        p.drawPolygon(QPolygonF({QPointF(12, 3), QPointF(22, 20), QPointF(2, 20)}));
        p.drawLine(QPointF(12, 9), QPointF(12, 14));
        p.drawPoint(QPointF(12, 17));
        break;
    case Kind::Delete:
        p.drawLine(QPointF(4, 6), QPointF(20, 6));
        p.drawLine(QPointF(9, 6), QPointF(10, 3));
        p.drawLine(QPointF(10, 3), QPointF(14, 3));
        p.drawLine(QPointF(14, 3), QPointF(15, 6));
        p.drawPolygon(QPolygonF({QPointF(6, 6), QPointF(7, 21), QPointF(17, 21), QPointF(18, 6)}));
        p.drawLine(QPointF(10, 10), QPointF(10, 17));
        p.drawLine(QPointF(14, 10), QPointF(14, 17));
        break;
    case Kind::Dashboard:
        roundRect(p, 3, 3, 8, 10, 1.5);
        roundRect(p, 13, 3, 8, 6, 1.5);
        roundRect(p, 3, 15, 8, 6, 1.5);
        roundRect(p, 13, 11, 8, 10, 1.5);
        break;
    case Kind::Receipt:
        p.drawPolygon(QPolygonF({QPointF(5, 2), QPointF(19, 2), QPointF(19, 22), QPointF(16.5, 20), QPointF(14, 22),
                                 QPointF(12, 20), QPointF(10, 22), QPointF(7.5, 20), QPointF(5, 22)}));
        p.drawLine(QPointF(8, 7), QPointF(16, 7));
        p.drawLine(QPointF(8, 11), QPointF(16, 11));
        p.drawLine(QPointF(8, 15), QPointF(13, 15));
        break;
    case Kind::Sell:
        p.drawPolygon(QPolygonF({QPointF(3, 3), QPointF(12, 3), QPointF(21, 12), QPointF(12, 21), QPointF(3, 12)}));
        p.drawEllipse(QPointF(7.5, 7.5), 1.5, 1.5);
        break;
    case Kind::Cart:
        p.drawPolyline(QPolygonF({QPointF(2, 3), QPointF(5, 3), QPointF(8, 15), QPointF(19, 15), QPointF(21, 7),
                                  QPointF(6, 7)}));
        p.drawEllipse(QPointF(9, 19.5), 1.5, 1.5);
        p.drawEllipse(QPointF(18, 19.5), 1.5, 1.5);
        break;
    case Kind::Scale:
        p.drawLine(QPointF(12, 3), QPointF(12, 20));
        p.drawLine(QPointF(7, 20), QPointF(17, 20));
        p.drawLine(QPointF(4, 6), QPointF(20, 6));
        p.drawPolyline(QPolygonF({QPointF(2, 13), QPointF(5, 6), QPointF(8, 13)}));
        p.drawPolyline(QPolygonF({QPointF(16, 13), QPointF(19, 6), QPointF(22, 13)}));
        p.drawLine(QPointF(2, 13), QPointF(8, 13));
        p.drawLine(QPointF(16, 13), QPointF(22, 13));
        break;
    case Kind::Store:
    case Kind::StoreMall:
        p.drawPolygon(QPolygonF({QPointF(4, 4), QPointF(20, 4), QPointF(22, 10), QPointF(2, 10)}));
        p.drawPolyline(QPolygonF({QPointF(4, 10), QPointF(4, 20), QPointF(20, 20), QPointF(20, 10)}));
        if (kind == Kind::Store)
            p.drawRect(QRectF(7, 13, 5, 7));
        else
            p.drawRect(QRectF(7, 13, 10, 4));
        break;
    case Kind::People:
        p.drawEllipse(QPointF(9, 8), 3.5, 3.5);
        p.drawArc(QRectF(2, 14, 14, 12), 0, 180 * 16);
        p.drawEllipse(QPointF(17, 8.5), 2.8, 2.8);
        p.drawArc(QRectF(14, 14.5, 9, 10), 0, 150 * 16);
        break;
    case Kind::Bank:
        p.drawPolygon(QPolygonF({QPointF(2, 9), QPointF(12, 3), QPointF(22, 9)}));
        for (qreal x : {5.0, 10.0, 14.0, 19.0})
            p.drawLine(QPointF(x, 11), QPointF(x, 18));
        p.drawLine(QPointF(2, 21), QPointF(22, 21));
        break;
    case Kind::Product:
        p.drawPolygon(QPolygonF({QPointF(12, 2), QPointF(21, 7), QPointF(21, 17), QPointF(12, 22), QPointF(3, 17),
                                 QPointF(3, 7)}));
        p.drawPolyline(QPolygonF({QPointF(3, 7), QPointF(12, 12), QPointF(21, 7)}));
        p.drawLine(QPointF(12, 12), QPointF(12, 22));
        break;
    case Kind::Swap:
        p.drawLine(QPointF(4, 8), QPointF(19, 8));
        p.drawPolyline(QPolygonF({QPointF(15, 4), QPointF(19, 8), QPointF(15, 12)}));
        p.drawLine(QPointF(20, 16), QPointF(5, 16));
        p.drawPolyline(QPolygonF({QPointF(9, 12), QPointF(5, 16), QPointF(9, 20)}));
        break;
    case Kind::Settings:
    case Kind::SettingsApps: {
        p.drawEllipse(QPointF(12, 12), 3, 3);
        for (int i = 0; i < 8; ++i) {
            // Saving and restoring brings back the unrotated axes, so each of the eight spokes
            // turns i * 45 degrees from upright; without it the angles would add up.
            p.save();
            p.translate(12, 12);
            p.rotate(i * 45);
            p.drawLine(QPointF(0, -6.5), QPointF(0, -9.5));
            p.restore();
        }
        p.drawEllipse(QPointF(12, 12), 6.5, 6.5);
        if (kind == Kind::SettingsApps)
            roundRect(p, 1.5, 1.5, 21, 21, 3);
        break;
    }
    case Kind::MoneyOff:
        p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("$"));
        p.drawLine(QPointF(4, 4), QPointF(20, 20));
        break;
    case Kind::Attribution:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawEllipse(QPointF(12, 8), 1.8, 1.8);
        p.drawLine(QPointF(12, 11), QPointF(12, 18));
        p.drawLine(QPointF(9, 13), QPointF(15, 13));
        break;
    case Kind::Logout:
        p.drawPolyline(QPolygonF({QPointF(10, 3), QPointF(4, 3), QPointF(4, 21), QPointF(10, 21)}));
        p.drawLine(QPointF(9, 12), QPointF(21, 12));
        p.drawPolyline(QPolygonF({QPointF(16, 7), QPointF(21, 12), QPointF(16, 17)}));
        break;
    case Kind::Menu:
        for (qreal y : {6.0, 12.0, 18.0})
            p.drawLine(QPointF(3, y), QPointF(21, y));
        break;
    case Kind::Back:
        arrow(p);
        break;
    // Flips the left arrow to the right. In a right-to-left layout the grid has already been
    // flipped once above, so the two cancel and the arrow points left.
    case Kind::Forward:
        p.translate(24, 0);
        p.scale(-1, 1);
        arrow(p);
        break;
    case Kind::ExpandMore:
        p.drawPolyline(QPolygonF({QPointF(6, 9), QPointF(12, 15), QPointF(18, 9)}));
        break;
    case Kind::ExpandLess:
        p.drawPolyline(QPolygonF({QPointF(6, 15), QPointF(12, 9), QPointF(18, 15)}));
        break;
    case Kind::Sync:
        // The two arcs cover 30 to 180 and 210 to 360 degrees, which leaves two gaps of 30 degrees
        // beside the arrowheads.
        p.drawArc(QRectF(4, 4, 16, 16), 30 * 16, 150 * 16);
        p.drawArc(QRectF(4, 4, 16, 16), 210 * 16, 150 * 16);
        p.drawPolyline(QPolygonF({QPointF(15.5, 6), QPointF(19.5, 7.5), QPointF(20, 3.5)}));
        p.drawPolyline(QPolygonF({QPointF(8.5, 18), QPointF(4.5, 16.5), QPointF(4, 20.5)}));
        break;
    case Kind::Lock:
        lockBody(p, pen, false);
        break;
    case Kind::LockOpen:
        lockBody(p, pen, true);
        break;
    case Kind::Wifi:
        wifiArcs(p);
        break;
    case Kind::WifiOff:
        wifiArcs(p);
        p.drawLine(QPointF(3, 3), QPointF(21, 21));
        break;
    case Kind::Bolt:
        p.setBrush(color);
        p.drawPolygon(QPolygonF({QPointF(13, 2), QPointF(5, 13), QPointF(11, 13), QPointF(10, 22), QPointF(19, 10),
                                 QPointF(13, 10)}));
        break;
    case Kind::Wallet:
        roundRect(p, 2, 6, 20, 14, 2);
        p.drawLine(QPointF(4, 6), QPointF(16, 2.5));
        p.drawRect(QRectF(15, 11, 7, 4));
        break;
    case Kind::TrendingUp:
        p.drawPolyline(QPolygonF({QPointF(2, 18), QPointF(9, 11), QPointF(13, 15), QPointF(21, 7)}));
        p.drawPolyline(QPolygonF({QPointF(15, 7), QPointF(21, 7), QPointF(21, 13)}));
        break;
    case Kind::Payments:
        roundRect(p, 2, 6, 20, 12, 2);
        p.drawEllipse(QPointF(12, 12), 3, 3);
        break;
    // The remaining kinds are drawn by paintTool with the grid, pen and empty brush already in
    // place. A new kind without a case ends up there too.
    default:
        paintTool(p, kind);
        break;
    }
    p.restore();
}

// The callback works in logical units from 0 to size, whatever the pixel ratio. At size 24 and
// ratio 1.5 the pixmap holds 36 by 36 pixels, and its own ratio makes the painter scale up by 1.5.
QPixmap render(int size, const std::function<void(QPainter&, const QRectF&)>& fn)
{
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter painter(&pm);
    fn(painter, QRectF(0, 0, size, size));
    return pm;
}

QPixmap pixmap(Kind kind, const QColor& color, int size)
{
    return render(size, [&](QPainter& p, const QRectF& box) { paint(p, box, kind, color); });
}

// Holds one pixmap for the normal look; the disabled look is derived from it by the style.
QIcon icon(Kind kind, const QColor& color, int size)
{
    return QIcon(pixmap(kind, color, size));
}

} // namespace Icons
