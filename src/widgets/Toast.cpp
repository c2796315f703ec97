/*
 * Shows short messages as overlay widgets that are children of a window and remove themselves
 * after a time. A public call picks the window with hostFor() and creates a piece there; without a
 * window nothing shows. The shared base class watches the window's resizes and calls place(),
 * which sets the piece's size before its position. Each piece calls place() from its own
 * constructor too, once whatever place() measures exists, and then shows and raises itself and
 * starts its timing.
 */
#include "widgets/Toast.h"

#include "widgets/Icons.h"
#include "widgets/SoftShadow.h"
#include "widgets/Theme.h"
#include "widgets/WholePaths.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QStyle>
#include <QVariantAnimation>

#include <algorithm>

namespace {

constexpr int kToastMs = 4000;
constexpr int kMessageBarMs = 4000;
// The least room a piece keeps from the sides of a narrow window (a dialog).
constexpr int kEdge = 8;

// The width a piece takes in its window: as asked, but never wider than the
// window leaves between its edges, so that its whole text shows.
int widthWithin(const QWidget* host, int wanted)
{
    // A window 1200 wide gives a wanted 360 in full, one 300 wide gives 284. The 1 keeps the width
    // positive in a window narrower than its two edges.
    return std::max(1, std::min(wanted, host->width() - 2 * kEdge));
}

// Where a piece `inset` from the window's right edge (its left, right to
// left) starts, kept inside the window.
int sideX(const QWidget* piece, int inset)
{
    const int hostWidth = piece->parentWidget()->width();
    // Reads the piece's width, so the size must be set first. Window 1000, inset 30 and width 360
    // give 610, mirrored to 30 right to left. Window 300 with width 284 would give -14, raised to
    // 8.
    const int x = std::max(kEdge, hostWidth - inset - piece->width());
    return piece->layoutDirection() == Qt::RightToLeft ? hostWidth - x - piece->width() : x;
}

// Tries the context's window, then the active window, then the first visible main window; null
// means there is nowhere to draw. A hidden dialog without a parent stays the host, since the walk
// up has nowhere to go.
QWidget* hostFor(QWidget* context)
{
    QWidget* host = context ? context->window() : nullptr;
    // A dialog that is closing would take the piece with it.
    while (host && qobject_cast<QDialog*>(host) && !host->isVisible() && host->parentWidget())
        host = host->parentWidget()->window();
    if (!host)
        host = QApplication::activeWindow();
    if (!host) {
        const auto tops = QApplication::topLevelWidgets();
        for (QWidget* w : tops) {
            if (w->isVisible() && qobject_cast<QMainWindow*>(w))
                return w;
        }
    }
    return host;
}

// Keeps an overlay piece placed as its window is resized.
class Overlay : public QWidget {
public:
    // place() cannot be called here: it is pure virtual until the subclass is being constructed,
    // and it needs the subclass's members.
    explicit Overlay(QWidget* host, const QString& name, const QString& message)
        : QWidget(host)
    {
        setObjectName(name);
        setProperty("message", message);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        host->installEventFilter(this);
    }

protected:
    // Hidden first, while a shadow effect is still attached, so the window
    // redraws the shadow's area too; deleting alone repaints only the piece's
    // own rectangle and leaves the shadow drawn.
    void leave()
    {
        hide();
        deleteLater();
    }
    virtual void place() = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            place();
        return QWidget::eventFilter(watched, event);
    }
};

class ToastPill : public Overlay {
public:
    ToastPill(QWidget* host, const QString& message, const QColor& color, Icons::Kind icon)
        : Overlay(host, QStringLiteral("toast"), message)
        , m_message(message)
        , m_color(color)
        , m_icon(icon)
    {
        // Set before place(), because fit() measures the message with this font.
        QFont f = font();
        f.setPointSizeF(f.pointSizeF() * 1.05);
        setFont(f);
        m_anim.setDuration(1000);
        m_anim.setStartValue(0.0);
        m_anim.setEndValue(1.0);
        m_anim.setEasingCurve(QEasingCurve::InOutCubic);
        // Both calls are needed: slide() moves the pill, update() repaints it at the new opacity.
        QObject::connect(&m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_t = v.toReal();
            slide();
            update();
        });
        place();
        show();
        raise();
        m_anim.start();
        // The four seconds include the one-second entry. With the pill as context object, the call
        // is dropped if the window destroys the pill first.
        QTimer::singleShot(kToastMs, this, [this] { leave(); });
    }

protected:
    void place() override
    {
        // Size first, since slide() works from the new width and height.
        fit();
        slide();
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(m_t);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawRoundedRect(rect(), qMin(20, height() / 2), qMin(20, height() / 2));
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // The icon is as large as a line is high. fit() subtracts this size, the gap of 8 and the
        // side insets of 16 when it wraps, so a change to one needs the same change in the other.
        const int iconSize = fontMetrics().height();
        const QRect inner = rect().adjusted(16, 8, -16, -8);
        // QRect::right() is the last pixel inside, hence the + 1: with inner running from 16 to
        // 223 and an icon of 16, the box covers 208 to 223.
        const QRect iconBox = rtl ? QRect(inner.right() - iconSize + 1, inner.top(), iconSize, iconSize)
                                  : QRect(inner.left(), inner.top(), iconSize, iconSize);
        Icons::paint(p, iconBox, m_icon, Qt::white);
        const QRect textBox = rtl ? inner.adjusted(0, 0, -(iconSize + 8), 0) : inner.adjusted(iconSize + 8, 0, 0, 0);
        p.setPen(Qt::white);
        p.drawText(textBox, Qt::AlignVCenter | QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft) | m_wrap,
                   m_message);
    }

private:
    // 30 % of the window wide, a narrow window's pill wide enough for a few
    // words, and within the window. The whole message shows: it wraps at
    // words (anywhere when a word is wider than the pill) and the pill grows
    // down for it.
    void fit()
    {
        const int hostWidth = parentWidget()->width();
        // A window 1200 wide gives 360; one of 500 gives 150, raised to 240; one of 200 also asks
        // for 240 but is held to 184.
        const int width = widthWithin(parentWidget(), std::max(int(hostWidth * 0.3), kNarrowest));
        const QFontMetrics fm = fontMetrics();
        const QRect room(0, 0, std::max(1, width - 32 - fm.height() - 8), 1 << 20);
        // Word wrapping cannot break a long word, which shows as a rectangle wider than the room;
        // wrapping anywhere then takes over. paintEvent() draws with the same m_wrap, or the lines
        // would not match the height measured here.
        m_wrap = fm.boundingRect(room, Qt::TextWordWrap, m_message).width() > room.width() ? Qt::TextWrapAnywhere
                                                                                          : Qt::TextWordWrap;
        // At least one line high even for an empty message; the 16 is the inset of 8 above and
        // below.
        setFixedSize(width, qMax(fm.height(), fm.boundingRect(room, m_wrap, m_message).height()) + 16);
    }

    // Centred, coming down to its place as it fades in.
    void slide()
    {
        const int finalY = 50;
        // With a height of 40 the top runs from 10 at m_t 0 through 30 at 0.5 to 50 at 1. A resize
        // during the entry keeps the current m_t.
        move((parentWidget()->width() - width()) / 2, finalY - int(height() * (1.0 - m_t)));
    }

    static constexpr int kNarrowest = 240;
    QString m_message;
    QColor m_color;
    Icons::Kind m_icon;
    int m_wrap = Qt::TextWordWrap;
    qreal m_t = 0.0;
    QVariantAnimation m_anim;
};

class NotificationCard : public Overlay {
public:
    static constexpr int kWidth = 360;

    // A duration of zero or less becomes 1 ms, since step() divides by it.
    NotificationCard(QWidget* host, const QColor& color, Icons::Kind icon, const QString& message, int durationMs)
        : Overlay(host, QStringLiteral("notification"), message)
        , m_color(color)
        , m_duration(qMax(1, durationMs))
    {
        setProperty("progress", 1.0);
        auto* row = new QHBoxLayout(this);
        // The extra 4 on top leaves room for the bar that paintEvent() draws.
        row->setContentsMargins(16, 16 + 4, 16, 16);
        row->setSpacing(12);
        auto* badge = new QLabel(this);
        badge->setFixedSize(kBadge, kBadge);
        badge->setAlignment(Qt::AlignCenter);
        badge->setPixmap(Icons::pixmap(icon, Qt::white, 20));
        badge->setStyleSheet(QStringLiteral("background:%1; border-radius:6px;").arg(color.name()));
        m_text = new QLabel(message, this);
        // Wrapping also makes the layout's height depend on its width, which place() relies on
        // when it calls heightForWidth().
        m_text->setWordWrap(true);
        m_text->setObjectName(QStringLiteral("notificationText"));
        m_text->setStyleSheet(QStringLiteral("color:black; font-size:16px; font-weight:500; background:transparent;"));
        row->addWidget(badge, 0, Qt::AlignTop);
        row->addWidget(m_text, 1);

        SoftShadow::add(this, {10, {0, 4}, 38, 12});

        place();
        show();
        raise();
        // Started after show(), so the time spent building the card does not count.
        m_clock.start();
        m_timer.setInterval(16);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { step(); });
        m_timer.start();
    }

protected:
    // At the top right (top left, right to left), as wide as the window
    // leaves and as tall as its wrapped message.
    void place() override
    {
        const int width = widthWithin(parentWidget(), kWidth);
        const QMargins margins = layout()->contentsMargins();
        // Starts from the property each time, because the label holds the text fitted to the
        // previous width. At full width the text gets 360 - 16 - 16 - 32 - 12 = 284 pixels.
        m_text->setText(WholePaths::within(property("message").toString(), m_text,
                                           width - margins.left() - margins.right() - kBadge - layout()->spacing()));
        // The 36 is the top margin of 20 plus the bottom one of 16, so a one-line message still
        // leaves room for the whole badge.
        setFixedSize(width, qMax(kBadge + 36, layout()->heightForWidth(width)));
        move(sideX(this, 30), 20);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()), 12, 12);
        p.fillPath(card, Qt::white);
        // Without the clip the bar would stick out at the rounded corners. It shrinks towards the
        // left in both layout directions.
        p.setClipPath(card);
        p.fillRect(QRectF(0, 0, width() * m_progress, 4), m_color);
    }

private:
    // The bar follows the time elapsed, so a busy moment shortens it in one
    // step instead of stretching the display.
    void step()
    {
        // With a duration of 3000, 750 ms elapsed leave 0.75, a bar of 270 on a card 360 wide.
        const qreal progress = 1.0 - qreal(m_clock.elapsed()) / m_duration;
        if (progress <= 0) {
            // The deletion in leave() is deferred, so the timer stops first to keep step() from
            // running again meanwhile.
            m_timer.stop();
            leave();
            return;
        }
        m_progress = progress;
        setProperty("progress", progress);
        update();
    }

    static constexpr int kBadge = 32;
    QLabel* m_text = nullptr;
    QColor m_color;
    int m_duration;
    qreal m_progress = 1.0;
    QElapsedTimer m_clock;
    QTimer m_timer;
};

class Bar : public Overlay {
public:
    // The text comes before the title here, the reverse of MessageBar::show(); both are strings,
    // so a swap would still compile.
    Bar(QWidget* host, const QString& text, const QString& title = {},
        const QColor& background = QColor(0x32, 0x32, 0x32))
        : Overlay(host, QStringLiteral("messageBar"), text)
        , m_background(background)
    {
        setProperty("title", title);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 12, 16, 12);
        column->setSpacing(4);
        // A plain bar gets no heading label at all, so no empty line or spacing adds to its
        // height.
        if (!title.isEmpty()) {
            auto* heading = new QLabel(title, this);
            heading->setStyleSheet(QStringLiteral("color:white; background:transparent; font-weight:bold;"));
            column->addWidget(heading);
        }
        m_label = new QLabel(text, this);
        m_label->setStyleSheet(QStringLiteral("color:white; background:transparent;"));
        m_label->setWordWrap(true);
        column->addWidget(m_label);
        place();
        show();
        raise();
        QTimer::singleShot(kMessageBarMs, this, [this] { leave(); });
    }

protected:
    // As wide as the window, as tall as its text there.
    void place() override
    {
        const int width = parentWidget()->width();
        const QMargins margins = layout()->contentsMargins();
        // Fitted before heightForWidth() is asked, since the height depends on the label's text.
        m_label->setText(WholePaths::within(property("message").toString(), m_label,
                                            width - margins.left() - margins.right()));
        setFixedSize(width, layout()->heightForWidth(width));
        // Needs the height fixed just above: a bar of 40 in a window 700 high starts at 660.
        move(0, parentWidget()->height() - height());
    }
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_background); }

private:
    QLabel* m_label = nullptr;
    QColor m_background;
};

void showToast(const QString& message, QWidget* context, const QColor& color, Icons::Kind icon)
{
    // The pointer is not kept: the window owns the pill, and the pill deletes itself.
    if (QWidget* host = hostFor(context))
        new ToastPill(host, message, color, icon);
}

Icons::Kind kindOf(NotificationWidget::Icon icon)
{
    switch (icon) {
    case NotificationWidget::Icon::Success:
        return Icons::Kind::Check;
    case NotificationWidget::Icon::Error:
        return Icons::Kind::Error;
    case NotificationWidget::Icon::Info:
        return Icons::Kind::Info;
    case NotificationWidget::Icon::Warning:
        return Icons::Kind::Warning;
    case NotificationWidget::Icon::Delete:
        return Icons::Kind::Delete;
    }
    // Reached only by a value outside the enumerators. Leaving out a default case lets compilers
    // warn when a new enumerator is not handled.
    return Icons::Kind::Info;
}

} // namespace

namespace ToastHelper {
void showErrorToast(const QString& message, QWidget* context)
{
    showToast(message, context, Theme::danger, Icons::Kind::Error);
}
void showSuccessToast(const QString& message, QWidget* context)
{
    showToast(message, context, QColor(0x63, 0x62, 0x62), Icons::Kind::Verified);
}
void showInfoToast(const QString& message, QWidget* context)
{
    showToast(message, context, Theme::accent, Icons::Kind::Info);
}
} // namespace ToastHelper

namespace NotificationWidget {
void show(QWidget* context, const QColor& color, Icon icon, const QString& message, int durationMs)
{
    if (QWidget* host = hostFor(context))
        new NotificationCard(host, color, kindOf(icon), message, durationMs);
}
} // namespace NotificationWidget

namespace MessageBar {
namespace {
QWidget* replaceShown(QWidget* context)
{
    QWidget* host = hostFor(context);
    if (!host)
        return nullptr;
    // Direct children only, so a bar inside a dialog that belongs to this window is left alone.
    const auto shown = host->findChildren<QWidget*>(QStringLiteral("messageBar"), Qt::FindDirectChildrenOnly);
    for (QWidget* old : shown) {
        // Deletion waits for the event loop. With the name cleared, a search before then no longer
        // finds the old bar, only the one that replaces it.
        old->setObjectName({});
        old->deleteLater();
    }
    return host;
}
} // namespace

void show(QWidget* context, const QString& text)
{
    if (QWidget* host = replaceShown(context))
        new Bar(host, text);
}

void show(QWidget* context, const QString& title, const QString& text, const QColor& background)
{
    if (QWidget* host = replaceShown(context))
        new Bar(host, text, title, background);
}
} // namespace MessageBar
