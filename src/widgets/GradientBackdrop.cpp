#include "widgets/GradientBackdrop.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

#include <cmath>

namespace {

QRgb colourAt(const QGradientStops& stops, qreal t)
{
    if (stops.isEmpty())
        return qRgb(0, 0, 0);
    if (t <= stops.first().first)
        return stops.first().second.rgb();
    for (int i = 1; i < stops.size(); ++i) {
        const auto& [to, b] = stops.at(i);
        if (t > to)
            continue;
        const auto& [from, a] = stops.at(i - 1);
        const qreal f = to > from ? (t - from) / (to - from) : 1;
        const auto lerp = [f](int x, int y) { return int(x + (y - x) * f + 0.5); };
        return qRgb(lerp(a.red(), b.red()), lerp(a.green(), b.green()), lerp(a.blue(), b.blue()));
    }
    return stops.last().second.rgb();
}

} // namespace

void GradientBackdrop::paint(QPainter& p, const QSize& size, const QGradientStops& stops)
{
    const int w = size.width();
    const int h = size.height();
    if (w <= 0 || h <= 0)
        return;
    // At a pixel's centre the position along the diagonal is the mean of its
    // two fractions, so row y is row 0 moved by y * w / h pixels of a strip.
    const double shift = double(w) / h;
    const int length = w + int(std::ceil(shift * (h - 1))) + 1;
    QImage strip(length, 1, QImage::Format_RGB32);
    auto* line = reinterpret_cast<QRgb*>(strip.scanLine(0));
    for (int i = 0; i < length; ++i)
        line[i] = colourAt(stops, (i + 0.5) / (2.0 * w) + 0.5 / (2.0 * h));
    for (int y = 0; y < h; ++y)
        p.drawImage(QPoint(0, y), strip, QRect(int(y * shift + 0.5), 0, w, 1));
}

void GradientBackdrop::install(QWidget* page, const QGradientStops& stops)
{
    page->setAttribute(Qt::WA_OpaquePaintEvent); // nothing behind it needs painting
    page->installEventFilter(new GradientBackdrop(page, stops));
}

GradientBackdrop::GradientBackdrop(QWidget* page, const QGradientStops& stops)
    : QObject(page)
    , m_stops(stops)
{
}

bool GradientBackdrop::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        auto* page = static_cast<QWidget*>(watched);
        QPainter p(page); // clipped to the region being painted
        paint(p, page->size(), m_stops);
    }
    return QObject::eventFilter(watched, event);
}
