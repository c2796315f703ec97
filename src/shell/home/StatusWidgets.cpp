/*
 * Paints the home page's online pill and its rolling clock. Both take what they show from
 * controllers found in the Registry and follow those controllers' signals, so neither polls. The
 * clock hands its hour and minute strings to two RollingText parts, and a part slides only when
 * its own string differs. Painting reads the current state each time, so a change needs a repaint,
 * plus updateGeometry() where the width may differ.
 */
#include "shell/home/StatusWidgets.h"

#include "net/ConnectivityController.h"
#include "i18n/I18n.h"
#include "core/Registry.h"
#include "shell/home/TimeController.h"
#include "widgets/Icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QVariantAnimation>

namespace {
QFont pixelFont(const QFont& base, int px, QFont::Weight weight)
{
    QFont f = base;
    f.setPixelSize(px);
    f.setWeight(weight);
    return f;
}
} // namespace

OnlineStatusWidget::OnlineStatusWidget(QWidget* parent)
    : QWidget(parent)
    , m_connectivity(Registry::find<ConnectivityController>())
{
    setObjectName(QStringLiteral("onlineStatusWidget"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The size policy is fixed, so the layout goes by sizeHint(); the two words differ in width,
    // and updateGeometry() makes the layout ask again.
    connect(m_connectivity, &ConnectivityController::onlineChanged, this, [this] {
        updateGeometry();
        update();
    });
}

QString OnlineStatusWidget::text() const
{
    return I18n::text(m_connectivity->isOnline() ? QStringLiteral("online") : QStringLiteral("offline"));
}

QSize OnlineStatusWidget::sizeHint() const
{
    const QFontMetrics fm(pixelFont(font(), 12, QFont::Medium));
    // Padding 12, icon 16, gap 6, text, padding 12: a text of 40 px gives 86. paintEvent() uses
    // the same numbers, so change both together.
    return {12 + 16 + 6 + fm.horizontalAdvance(text()) + 12, 6 + qMax(16, fm.height()) + 6};
}

void OnlineStatusWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 204));
    p.drawRoundedRect(rect(), 12, 12);
    const bool online = m_connectivity->isOnline();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int iconX = rtl ? width() - 12 - 16 : 12;
    Icons::paint(p, QRectF(iconX, height() / 2.0 - 8, 16, 16), online ? Icons::Kind::Wifi : Icons::Kind::WifiOff,
                 online ? QColor(0x4C, 0xAF, 0x50) : QColor(0xF4, 0x43, 0x36));
    p.setFont(pixelFont(font(), 12, QFont::Medium));
    p.setPen(QColor(255, 255, 255, 178));
    // The 46 is everything but the text: 12 + 16 + 6 + 12. Left to right the text starts at 34,
    // after the icon; right to left it starts at 12, with the icon beyond it.
    const QRect textBox = rtl ? QRect(12, 0, width() - 46, height()) : QRect(34, 0, width() - 46, height());
    p.drawText(textBox, Qt::AlignVCenter | QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft), text());
}

RollingText::RollingText(QWidget* parent)
    : QWidget(parent)
    , m_anim(new QVariantAnimation(this))
{
    setFont(pixelFont(font(), 30, QFont::Bold));
    m_anim->setDuration(500);
    m_anim->setStartValue(0.0);
    m_anim->setEndValue(1.0);
    connect(m_anim, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void RollingText::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_old = m_text;
    m_text = text;
    updateGeometry();
    if (m_old.isEmpty()) {
        update();
        return;
    }
    // start() does nothing on a running animation, so it is stopped first; a change in mid-slide
    // begins again from 0.
    m_anim->stop();
    m_anim->start();
}

QSize RollingText::sizeHint() const
{
    // Tabular width: every digit takes the width of the widest.
    const QFontMetrics fm(font());
    int digit = 0;
    for (QChar c = u'0'; c <= u'9'; c = QChar(c.unicode() + 1))
        digit = qMax(digit, fm.horizontalAdvance(c));
    // Room for at least two digits, so an empty part keeps its place: with a widest digit of 17
    // px, an empty text and "07" both give 34.
    return {digit * int(qMax<qsizetype>(2, m_text.size())), fm.height()};
}

void RollingText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setClipRect(rect());
    const bool running = m_anim->state() == QAbstractAnimation::Running;
    // At rest the new text has offset 0 and the old one is left out. With a height of 40 and t at
    // 0.25, the old text is 10 px down and the new one 30 px down.
    const qreal t = running ? m_anim->currentValue().toReal() : 1.0;
    const int h = height();
    if (running)
        p.drawText(rect().translated(0, int(h * t)), Qt::AlignCenter, m_old);
    p.drawText(rect().translated(0, int(h * (1.0 - t))), Qt::AlignCenter, m_text);
}

RollingTimeWidget::RollingTimeWidget(QWidget* parent)
    : QWidget(parent)
    , m_time(Registry::find<TimeController>())
    , m_hour(new RollingText(this))
    , m_minute(new RollingText(this))
    , m_period(new QLabel(this))
{
    setObjectName(QStringLiteral("rollingTimeWidget"));
    // A clock reads left to right in every language.
    setLayoutDirection(Qt::LeftToRight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* colon = new QLabel(QStringLiteral(":"), this);
    colon->setFont(pixelFont(font(), 30, QFont::Bold));
    colon->setContentsMargins(2, 0, 2, 0);
    m_period->setFont(pixelFont(font(), 16, QFont::Medium));
    row->addWidget(m_hour);
    row->addWidget(colon);
    row->addWidget(m_minute);
    row->addSpacing(4);
    row->addWidget(m_period, 0, Qt::AlignBottom);
    connect(m_time, &TimeController::currentTimeChanged, this, &RollingTimeWidget::refresh);
    // Fills the parts before the first signal. They are still empty here, so setText() shows the
    // text without a slide.
    refresh();
}

QString RollingTimeWidget::text() const
{
    return m_hour->text() + QLatin1Char(':') + m_minute->text() + QLatin1Char(' ') + m_period->text();
}

void RollingTimeWidget::refresh()
{
    m_hour->setText(m_time->hour());
    m_minute->setText(m_time->minute());
    m_period->setText(m_time->period());
}
