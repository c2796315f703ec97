#pragma once
#include <QtGlobal>

class QFont;
class QPaintDevice;

// Documents are laid out in points (1/72 inch): PDF writers and printers are
// set to 72 dpi, and text is measured on a 72-dpi device, so what is measured
// is what is drawn.
namespace Units {

constexpr qreal mm(qreal v)
{
    return v * 72.0 / 25.4;
}

// A 72-dpi device for measuring text.
QPaintDevice* pointDevice();
// The font resized so that its size is `units` of the device's coordinates
// (points on a 72-dpi device, pixels on a screen).
QFont sized(const QFont& font, qreal units, const QPaintDevice* device);

} // namespace Units
