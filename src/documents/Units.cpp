/*
 * Provides the shared device for measuring text, created on first use and never deleted, and
 * converts font sizes: 12 units at 96 dpi become 9 points.
 */
#include "documents/Units.h"

#include <QFont>
#include <QImage>

namespace Units {

QPaintDevice* pointDevice()
{
    static QImage* device = [] {
        auto* img = new QImage(1, 1, QImage::Format_ARGB32);
        img->setDotsPerMeterX(2835); // 72 dpi
        img->setDotsPerMeterY(2835);
        return img;
    }();
    return device;
}

QFont sized(const QFont& font, qreal units, const QPaintDevice* device)
{
    QFont f = font;
    const int dpi = device ? device->logicalDpiY() : 72;
    f.setPointSizeF(units * 72.0 / (dpi > 0 ? dpi : 72));
    return f;
}

} // namespace Units
