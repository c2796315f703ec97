/*
 * Draws a three-quarter ring that a timer turns by 30 degrees every 50 ms, a full turn in 600 ms.
 * The timer runs from the show event to the hide event, so a hidden spinner causes no wake-ups.
 */
#include "widgets/Spinner.h"

#include <QPainter>
#include <QVBoxLayout>

Spinner::Spinner(const QColor& color, int size, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
{
    setFixedSize(size, size);
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

QWidget* Spinner::centredPage(const QColor& color, int size, QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    column->addWidget(new Spinner(color, size, page), 0, Qt::AlignCenter);
    return page;
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = qMax(2.0, width() / 8.0);
    p.setPen(QPen(m_color, w, Qt::SolidLine, Qt::RoundCap));
    const QRectF box = QRectF(rect()).adjusted(w, w, -w, -w);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise; the negated start makes
    // the ring turn clockwise.
    p.drawArc(box, -m_angle * 16, 270 * 16);
}

void Spinner::showEvent(QShowEvent*)
{
    m_timer.start();
}

void Spinner::hideEvent(QHideEvent*)
{
    m_timer.stop();
}
