#include "widgets/SoftShadow.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// One exponential smoothing run forward and back over each row (or, with
// columns, each column) of an alpha plane, as Qt's own blur smooths.
void smooth(std::vector<float>& plane, int width, int height, float keep, bool columns)
{
    const int lines = columns ? width : height;
    const int length = columns ? height : width;
    const size_t step = columns ? size_t(width) : 1;
    const size_t next = columns ? 1 : size_t(width);
    const float take = 1.0f - keep;
    for (int l = 0; l < lines; ++l) {
        float* start = plane.data() + size_t(l) * next;
        float z = 0;
        for (int i = 0; i < length; ++i) {
            z += (start[size_t(i) * step] - z) * take;
            start[size_t(i) * step] = z;
        }
        z = 0;
        for (int i = length - 1; i >= 0; --i) {
            z += (start[size_t(i) * step] - z) * take;
            start[size_t(i) * step] = z;
        }
    }
}

// The blurred outline of a (rounded) rectangle of this size, with the room
// the blur needs around it (pad, in device pixels).
QImage blurredOutline(QSize size, qreal radius, int pad, int alpha, qreal scale)
{
    const int w = size.width() + 2 * pad;
    const int h = size.height() + 2 * pad;
    QImage mask(w, h, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 255));
        p.drawRoundedRect(QRectF(pad, pad, size.width(), size.height()), radius * scale, radius * scale);
    }
    std::vector<float> plane(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const uchar* row = mask.constScanLine(y);
        for (int x = 0; x < w; ++x)
            plane[size_t(y) * size_t(w) + size_t(x)] = row[x];
    }
    // Each step keeps this much of the one before: fitted to the fall-off
    // Qt's own drop shadow shows for the same blur radius.
    const qreal reach = 0.4 * (pad / scale) - 0.3;
    const qreal keep = std::pow(std::exp(-2.3 / (std::max<qreal>(reach, 0.1) + 1)), 1 / scale);
    smooth(plane, w, h, float(keep), false);
    smooth(plane, w, h, float(keep), true);
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int a = std::clamp(int(plane[size_t(y) * size_t(w) + size_t(x)] * float(alpha) / 255.0f + 0.5f), 0, 255);
            row[x] = qRgba(0, 0, 0, a); // black: premultiplied is the same
        }
    }
    return out;
}

// Draws the shadow of a larger outline from a smaller one's: its middle row
// and column repeated until it has the large size (both with the blur's room
// around them, in device pixels). Far enough from the corners, a blurred
// straight edge is the same all along it, so this is the large outline's blur.
void drawStretched(QPainter* painter, QPointF at, const QPixmap& small, QSize large, qreal scale)
{
    // The spans of one axis: the first half as it is, the middle pixel
    // stretched, the last half as it is (source start and length, target start and length).
    struct Span {
        int from, length, to, stretchedTo;
    };
    const auto spans = [](int smallLength, int largeLength) {
        const int middle = smallLength / 2;
        const int tail = smallLength - middle - 1;
        return std::array<Span, 3>{Span{0, middle, 0, middle}, Span{middle, 1, middle, largeLength - smallLength + 1},
                                   Span{middle + 1, tail, largeLength - tail, tail}};
    };
    const auto columns = spans(small.width(), large.width());
    const auto rows = spans(small.height(), large.height());
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (const Span& r : rows) {
        for (const Span& c : columns) {
            if (c.length <= 0 || r.length <= 0 || c.stretchedTo <= 0 || r.stretchedTo <= 0)
                continue;
            const QRectF target(at.x() + c.to / scale, at.y() + r.to / scale, c.stretchedTo / scale, r.stretchedTo / scale);
            painter->drawPixmap(target, small, QRectF(c.from, r.from, c.length, r.length));
        }
    }
    painter->restore();
}

} // namespace

SoftShadow::SoftShadow(Look look, QObject* parent)
    : QGraphicsEffect(parent)
    , m_look(look)
{
}

void SoftShadow::add(QWidget* widget, Look look)
{
    widget->setGraphicsEffect(new SoftShadow(look, widget));
}

QRectF SoftShadow::boundingRectFor(const QRectF& rect) const
{
    const qreal reach = std::ceil(m_look.blur);
    return rect.united(rect.translated(m_look.offset).adjusted(-reach, -reach, reach, reach));
}

void SoftShadow::draw(QPainter* painter)
{
    const QRectF source = sourceBoundingRect(Qt::LogicalCoordinates);
    const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QSize size = (source.size() * scale).toSize();
    if (!size.isEmpty() && m_look.alpha > 0) {
        const int pad = int(std::ceil(m_look.blur * scale));
        // Blurred at a size that keeps the corners and, beyond them, more
        // than the blur's reach of straight edge, whatever the widget's size:
        // a large card's first paint costs what a small one's does.
        const int kept = 2 * (int(std::ceil(m_look.radius * scale)) + 3 * pad) + 1;
        const QSize blurred(std::min(size.width(), kept), std::min(size.height(), kept));
        const QString key = QStringLiteral("softShadow:%1x%2:%3:%4:%5:%6")
                                .arg(blurred.width()).arg(blurred.height()).arg(pad).arg(m_look.radius).arg(m_look.alpha).arg(scale);
        QPixmap shadow;
        if (!QPixmapCache::find(key, &shadow)) {
            shadow = QPixmap::fromImage(blurredOutline(blurred, m_look.radius, pad, m_look.alpha, scale));
            QPixmapCache::insert(key, shadow);
        }
        const qreal reach = pad / scale;
        const QSize room(2 * pad, 2 * pad);
        drawStretched(painter, source.topLeft() + m_look.offset - QPointF(reach, reach), shadow, size + room, scale);
    }
    drawSource(painter);
}
