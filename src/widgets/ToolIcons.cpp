/*
 * Draws one tool icon per call as plain strokes, choosing the shape by kind in a single switch.
 * The painter must arrive already set to the 24-unit box with its pen in the wanted colour, since
 * the shapes read the colour from that pen and never choose one. Small helpers hold the parts that
 * are drawn more than once, such as the two arrows, the tray and the funnel. The mail, person and
 * eye icons put in a thinner pen and leave it there, so the painter's pen may differ after the
 * call. A kind without a branch draws nothing.
 */
#include "widgets/ToolIcons.h"

#include <QPainterPath>

// The shapes of the tool icons, in the 24-unit box that Icons::paint sets up
// (pen of two units, no brush).
namespace Icons {
namespace {

// The head's arms run 4.5 units back and out from the tip, so they stand at 45 degrees. The
// download arrow (12, 3, 15) gets its head from (7.5, 10.5) over (12, 15) to (16.5, 10.5).
void arrowDown(QPainter& p, qreal x, qreal top, qreal bottom)
{
    p.drawLine(QPointF(x, top), QPointF(x, bottom));
    p.drawPolyline(QPolygonF({QPointF(x - 4.5, bottom - 4.5), QPointF(x, bottom), QPointF(x + 4.5, bottom - 4.5)}));
}

void arrowUp(QPainter& p, qreal x, qreal top, qreal bottom)
{
    p.drawLine(QPointF(x, bottom), QPointF(x, top));
    p.drawPolyline(QPolygonF({QPointF(x - 4.5, top + 4.5), QPointF(x, top), QPointF(x + 4.5, top + 4.5)}));
}

// Open at the top. Its floor at y 20 leaves five units below the download arrow's tip at y 15, so
// the strokes stay apart.
void tray(QPainter& p)
{
    p.drawPolyline(QPolygonF({QPointF(4, 15), QPointF(4, 20), QPointF(20, 20), QPointF(20, 15)}));
}

// The filled dot sits in the middle of the outer square: 2.2 + 1.6 + 2.2 = 6.
void qrCorner(QPainter& p, qreal x, qreal y)
{
    p.drawRect(QRectF(x, y, 6, 6));
    // The brush is for the dot alone. Without the restore it would stay on the painter and the
    // next corner's outer square would come out solid.
    p.save();
    p.setBrush(p.pen().color());
    p.drawRect(QRectF(x + 2.2, y + 2.2, 1.6, 1.6));
    p.restore();
}

void funnel(QPainter& p)
{
    // The polygon closes itself from the last point to the first. The spout ends at y 19 on the
    // right and 21 on the left, which gives its slanted cut.
    p.drawPolygon(QPolygonF({QPointF(4, 5), QPointF(20, 5), QPointF(14, 12.5), QPointF(14, 19), QPointF(10, 21),
                             QPointF(10, 12.5)}));
}

} // namespace

void paintTool(QPainter& p, Kind kind)
{
    switch (kind) {
    case Kind::Grid:
        // Squares of 7 from 3.5 and 13.5 end at 10.5 and 20.5: a gap of 3 between them and a
        // margin of 3.5 on both sides.
        for (qreal x : {3.5, 13.5})
            for (qreal y : {3.5, 13.5})
                p.drawRoundedRect(QRectF(x, y, 7, 7), 1, 1);
        break;
    case Kind::List:
        for (qreal y : {6.0, 12.0, 18.0}) {
            // A point is as wide as the pen, so it shows as the bullet of the row.
            p.drawPoint(QPointF(4, y));
            p.drawLine(QPointF(8, y), QPointF(21, y));
        }
        break;
    case Kind::Download:
        arrowDown(p, 12, 3, 15);
        tray(p);
        break;
    case Kind::Upload:
        arrowUp(p, 12, 3, 15);
        tray(p);
        break;
    case Kind::Search:
        p.drawEllipse(QPointF(10, 10), 6, 6);
        // The lens's rim crosses the diagonal at about 14.24 (10 + 6 × 0.707), so a handle from
        // 14.5 touches it under the pen's width.
        p.drawLine(QPointF(14.5, 14.5), QPointF(20.5, 20.5));
        break;
    case Kind::Add:
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case Kind::Close:
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    case Kind::QrCode:
        qrCorner(p, 3, 3);
        qrCorner(p, 15, 3);
        qrCorner(p, 3, 15);
        p.drawPoint(QPointF(15.5, 15.5));
        p.drawPoint(QPointF(20, 15.5));
        p.drawPoint(QPointF(15.5, 20));
        p.drawPoint(QPointF(20, 20));
        p.drawPoint(QPointF(17.8, 17.8));
        break;
    case Kind::Edit: {
        QPainterPath pencil;
        pencil.moveTo(4, 20);
        pencil.lineTo(5, 15.5);
        pencil.lineTo(15.5, 5);
        pencil.lineTo(19, 8.5);
        pencil.lineTo(8.5, 19);
        pencil.closeSubpath();
        p.drawPath(pencil);
        // Parallel to the pencil's blunt end, with both ends on its long edges: x + y is 20.5
        // along one and 27.5 along the other.
        p.drawLine(QPointF(13, 7.5), QPointF(16.5, 11));
        break;
    }
    case Kind::Category:
        p.drawPolygon(QPolygonF({QPointF(12, 3), QPointF(17, 11), QPointF(7, 11)}));
        p.drawEllipse(QPointF(17, 17), 3.5, 3.5);
        p.drawRect(QRectF(3.5, 13.5, 7, 7));
        break;
    case Kind::Brand:
        p.drawRoundedRect(QRectF(2.5, 5, 19, 14), 2, 2);
        p.drawRect(QRectF(12, 12, 6, 4));
        break;
    case Kind::ShoppingBag:
        p.drawRoundedRect(QRectF(4, 8, 16, 13), 1.5, 1.5);
        // drawArc counts in sixteenths of a degree, so this is the upper half turn. The ellipse's
        // middle is at y 7.5, where the two straight lines take over and run down into the bag.
        p.drawArc(QRectF(8, 3, 8, 9), 0, 180 * 16);
        p.drawLine(QPointF(8, 7.5), QPointF(8, 10));
        p.drawLine(QPointF(16, 7.5), QPointF(16, 10));
        break;
    case Kind::BarcodeReader: {
        const qreal xs[] = {4, 6.5, 8, 11, 12.5, 15.5, 17, 20};
        for (qreal x : xs)
            p.drawLine(QPointF(x, 5), QPointF(x, 19));
        break;
    }
    case Kind::ImportExport:
        arrowUp(p, 8, 3, 17);
        arrowDown(p, 16, 7, 21);
        break;
    case Kind::Code:
        p.drawPolyline(QPolygonF({QPointF(8, 6), QPointF(2.5, 12), QPointF(8, 18)}));
        p.drawPolyline(QPolygonF({QPointF(16, 6), QPointF(21.5, 12), QPointF(16, 18)}));
        break;
    case Kind::Ticket: {
        QPainterPath t;
        t.moveTo(3, 6);
        t.lineTo(21, 6);
        t.lineTo(21, 10);
        // A path's arcTo takes whole degrees, unlike drawArc. The circle's centre (21, 12) lies on
        // the right edge, so the half turn from (21, 10) through (19, 12) to (21, 14) bites a
        // notch inwards; the arc on the left edge mirrors it from (3, 14) up to (3, 10).
        t.arcTo(QRectF(19, 10, 4, 4), 90, 180);
        t.lineTo(21, 18);
        t.lineTo(3, 18);
        t.lineTo(3, 14);
        t.arcTo(QRectF(1, 10, 4, 4), 270, 180);
        t.closeSubpath();
        p.drawPath(t);
        break;
    }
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
    case Kind::Mail:
        p.setPen(QPen(p.pen().color(), 1.75, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawRoundedRect(QRectF(3, 6, 18, 13), 2, 2);
        p.drawPolyline(QPolygonF({QPointF(3.5, 7), QPointF(12, 13.5), QPointF(20.5, 7)}));
        break;
    case Kind::Person:
        p.setPen(QPen(p.pen().color(), 1.75, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawEllipse(QRectF(8, 3, 8, 8));
        // The upper half of an ellipse with its middle at y 20.5: the shoulders rise to y 13 and
        // end near the bottom of the box.
        p.drawArc(QRectF(4, 13, 16, 15), 0, 180 * 16);
        break;
    case Kind::Eye:
    case Kind::EyeOff: {
        p.setPen(QPen(p.pen().color(), 1.75, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath eye;
        eye.moveTo(2, 12);
        // A quadratic curve goes halfway to its control point: with y 2 against ends at 12 the lid
        // peaks at 7, and the lower one at 17, which leaves room for the iris from 9 to 15.
        eye.quadTo(12, 2, 22, 12);
        eye.quadTo(12, 22, 2, 12);
        p.drawPath(eye);
        p.drawEllipse(QRectF(9, 9, 6, 6));
        if (kind == Kind::EyeOff)
            p.drawLine(QPointF(4, 20), QPointF(20, 4));
        break;
    }
    default:
        break;
    }
}

} // namespace Icons
