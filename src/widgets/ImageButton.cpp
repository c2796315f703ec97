/*
 * Draws a tool button whose picture is fitted into the button at paint time, leaving the stored
 * image at full size.
 */
#include "widgets/ImageButton.h"

#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace {
constexpr int kInset = 4;
}

ImageButton::ImageButton(QWidget* parent)
    : QToolButton(parent)
{
}

void ImageButton::setImage(const QPixmap& image)
{
    m_image = image;
    update();
}

QRect ImageButton::imageRect() const
{
    if (m_image.isNull())
        return {};
    const QRect area = rect().adjusted(kInset, kInset, -kInset, -kInset);
    // In a 48 by 48 button the area is 40 by 40, so a picture of 400 by 200 becomes 40 by 20 at
    // (4, 14); smaller pictures are enlarged.
    const QSize size = m_image.deviceIndependentSize().toSize().scaled(area.size(), Qt::KeepAspectRatio);
    return QRect(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2,
                 size.width(), size.height());
}

void ImageButton::paintEvent(QPaintEvent* event)
{
    if (m_image.isNull()) {
        QToolButton::paintEvent(event);
        return;
    }
    // The button's frame without its icon and text, then the picture.
    QStylePainter p(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Cleared so that the style draws the frame and its hover or pressed state alone.
    option.icon = QIcon();
    option.text.clear();
    p.drawComplexControl(QStyle::CC_ToolButton, option);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(imageRect(), m_image);
}
