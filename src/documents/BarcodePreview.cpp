/*
 * Encodes the barcode once when its settings change and keeps the result, so a repaint only has to
 * scale and draw it. setBarcode fills the members that sizeHint and paintEvent read. A failed
 * encoding is kept as well, and its error text is painted in place of the bars.
 */
#include "documents/BarcodePreview.h"

#include <QPainter>

namespace {
constexpr int kPad = 12;
}

BarcodePreview::BarcodePreview(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void BarcodePreview::setBarcode(int symbology, const QString& data, int width, int height, bool showText, int textSize)
{
    m_code = Barcode::encode(symbology, data);
    // Kept at 1 by 1 or more, because paintEvent divides by this width.
    m_size = QSize(qMax(1, width), qMax(1, height));
    m_showText = showText;
    m_textSize = textSize;
    // A height of 60 asks for 84 pixels; from 400 on the request stays at 424 and painting shrinks
    // the barcode instead.
    setMinimumHeight(qMin(m_size.height(), 400) + 2 * kPad);
    updateGeometry();
    update();
}

QSize BarcodePreview::sizeHint() const
{
    return QSize(qMin(m_size.width(), 600) + 2 * kPad, qMin(m_size.height(), 400) + 2 * kPad);
}

void BarcodePreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.fillRect(rect(), Qt::white);
    p.setPen(QPen(QColor(0xBD, 0xBD, 0xBD), 1));
    p.drawRect(frame);
    const QRectF room = QRectF(rect()).adjusted(kPad, kPad, -kPad, -kPad);
    if (!m_code.ok) {
        p.setPen(QColor(0xC9, 0x00, 0x00));
        p.drawText(room, Qt::AlignCenter | Qt::TextWordWrap, m_code.error);
        return;
    }
    QSizeF size = m_size;
    if (size.width() > room.width() || size.height() > room.height())
        size.scale(room.size(), Qt::KeepAspectRatio);
    // The text shrinks with the bars: 400 pixels fitted into 200 give 0.5, so text size 14 is
    // drawn at 7.
    const qreal factor = size.width() / m_size.width();
    const QRectF box(room.center().x() - size.width() / 2, room.center().y() - size.height() / 2, size.width(),
                     size.height());
    Barcode::draw(p, box, m_code, m_showText, m_textSize * factor);
}
