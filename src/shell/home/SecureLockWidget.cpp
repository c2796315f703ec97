/*
 * Draws the lock toggle and runs the two dialogs behind it, neither of which blocks. A left click
 * asks the controller for the state and opens a confirmation or a password dialog to match. The
 * password dialog merely reports that an unlock was asked for; the widget has the controller check
 * the entry, then either leaves the dialog open with a message or closes it and clears the lock.
 * Drawing follows the controller's lockChanged signal, not the click, so the toggle shows the
 * state that was really set.
 */
#include "shell/home/SecureLockWidget.h"

#include "i18n/I18n.h"
#include "core/Registry.h"
#include "shell/home/SecureLockController.h"
#include "widgets/FieldFocus.h"
#include "widgets/Theme.h"
#include "widgets/Icons.h"
#include "widgets/Toast.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QStyle>
#include <QVariantAnimation>

namespace {

QPushButton* textButton(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setFlat(true);
    return b;
}

QLabel* heading(const QString& text, QWidget* parent, int weight)
{
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("font-size:20px; font-weight:%1;").arg(weight));
    return l;
}

} // namespace

LockConfirmDialog::LockConfirmDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("lockConfirmDialog"));
    setWindowTitle(tk("secure_dashboard"));
    setMinimumWidth(360);
    setMaximumWidth(400);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    auto* titleRow = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(Icons::pixmap(Icons::Kind::Lock, Theme::error, 24));
    titleRow->addWidget(icon);
    titleRow->addSpacing(12);
    titleRow->addWidget(heading(tk("secure_dashboard"), this, 600), 1);
    column->addLayout(titleRow);
    column->addSpacing(24);
    auto* body = new QLabel(
        tk("hide_sensitive_data"), this);
    body->setWordWrap(true);
    body->setStyleSheet(QStringLiteral("color:rgba(0,0,0,204);"));
    column->addWidget(body);
    column->addSpacing(32);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = textButton(tk("cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto* lock = new QPushButton(tk("lock_dashboard"), this);
    lock->setObjectName(QStringLiteral("lockButton"));
    lock->setStyleSheet(QStringLiteral("background:%1; color:white; border-radius:12px;").arg(Theme::error.name()));
    buttons->addWidget(cancel);
    buttons->addSpacing(12);
    buttons->addWidget(lock);
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Both buttons only set the dialog's result; the lock itself is set by SecureLockWidget when
    // the dialog is accepted.
    connect(lock, &QPushButton::clicked, this, &QDialog::accept);
}

UnlockDialog::UnlockDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("unlockDialog"));
    setWindowTitle(tk("unlock_dashboard"));
    setMinimumWidth(400);
    setMaximumWidth(450);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(0);
    auto* badge = new QLabel(this);
    badge->setFixedSize(80, 80);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(Icons::pixmap(Icons::Kind::Lock, Theme::primary, 40));
    badge->setStyleSheet(QStringLiteral("background:rgba(95,168,0,26); border-radius:40px;"));
    column->addWidget(badge, 0, Qt::AlignHCenter);
    column->addSpacing(24);
    column->addWidget(heading(tk("unlock_dashboard"), this, 700), 0, Qt::AlignHCenter);
    column->addSpacing(16);
    auto* note = new QLabel(tk("enter_password_to_view"), this);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);
    note->setStyleSheet(QStringLiteral("color:rgba(0,0,0,178);"));
    column->addWidget(note);
    column->addSpacing(24);
    auto* label = new QLabel(tk("password"), this);
    column->addWidget(label);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("passwordField"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->addAction(Icons::icon(Icons::Kind::Lock, Theme::hint, 18), QLineEdit::LeadingPosition);
    // The echo character is the style's unless set: a bullet "•".
    m_password->setStyleSheet(
        QStringLiteral("QLineEdit { background:%1; border-radius:12px; lineedit-password-character:8226; }").arg(Theme::surface.name()));
    label->setBuddy(m_password);
    FieldFocus::clickFocuses(label, m_password);
    column->addWidget(m_password);
    column->addSpacing(24);
    auto* unlock = new QPushButton(tk("unlock_dashboard"), this);
    unlock->setObjectName(QStringLiteral("unlockButton"));
    // A push button in a dialog is auto-default and can be pressed by Enter. The field already
    // asks for the unlock through returnPressed, so one key press could otherwise check the
    // password twice.
    unlock->setAutoDefault(false);
    unlock->setStyleSheet(QStringLiteral("padding:16px; border-radius:12px;"));
    column->addWidget(unlock);
    column->addSpacing(16);
    auto* cancel = textButton(tk("cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Switched off here as well, or Enter in the password field could press Cancel.
    cancel->setAutoDefault(false);
    column->addWidget(cancel, 0, Qt::AlignHCenter);
    // The button and the Return key emit the same signal and leave the dialog open; verify accepts
    // it after a match.
    connect(unlock, &QPushButton::clicked, this, &UnlockDialog::unlockRequested);
    connect(m_password, &QLineEdit::returnPressed, this, &UnlockDialog::unlockRequested);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_password->setFocus();
}

// The controller must be registered before this widget is made: the size, the drawing and the
// click all ask it for the current state.
SecureLockWidget::SecureLockWidget(QWidget* parent)
    : QWidget(parent)
    , m_lock(Registry::find<SecureLockController>())
    , m_iconScale(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("secureLockWidget"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_iconScale->setDuration(200);
    m_iconScale->setStartValue(0.0);
    m_iconScale->setEndValue(1.0);
    // The overload of update without arguments is picked, so a step of the animation just asks for
    // a repaint, and paintEvent reads the value itself.
    connect(m_iconScale, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_lock, &SecureLockController::lockChanged, this, [this] {
        // Starting a running animation does nothing, so it is stopped first; a second change
        // within the 200 ms then grows the new icon from zero again.
        m_iconScale->stop();
        m_iconScale->start();
        // The two words can differ in width, so the layout has to ask for the size hint again.
        updateGeometry();
        update();
    });
}

QSize SecureLockWidget::sizeHint() const
{
    QFont f = font();
    f.setPixelSize(12);
    const int text = QFontMetrics(f).horizontalAdvance(m_lock->isLocked() ? tk("locked")
                                                                            : tk("unlocked"));
    // Padding, icon, gap, word, padding: a word 50 pixels wide gives 12 + 16 + 6 + 50 + 12 = 96.
    // The height is 6 + 16 + 6 = 28 unless the font is higher than the icon.
    return {12 + 16 + 6 + text + 12, 6 + qMax(16, QFontMetrics(f).height()) + 6};
}

void SecureLockWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool locked = m_lock->isLocked();
    const QColor state = locked ? Theme::error : Theme::primary;
    QColor border = state;
    border.setAlphaF(0.3);
    QColor fill = Theme::surface;
    fill.setAlphaF(0.9);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Only a running animation scales the icon; at rest, and before the first change of state, it
    // is drawn at full size.
    const qreal scale = m_iconScale->state() == QAbstractAnimation::Running ? m_iconScale->currentValue().toReal() : 1.0;
    const int iconX = rtl ? width() - 12 - 16 : 12;
    // The icon grows from its centre: at scale 0.5 in a widget 28 high, the box starts 4 to the
    // right of iconX and at 14 - 4 = 10 from the top, and measures 8 by 8.
    const QRectF iconBox(iconX + 8 * (1 - scale), height() / 2.0 - 8 * scale, 16 * scale, 16 * scale);
    Icons::paint(p, iconBox, locked ? Icons::Kind::Lock : Icons::Kind::LockOpen, state);

    QFont f = font();
    f.setPixelSize(12);
    f.setWeight(QFont::Medium);
    p.setFont(f);
    p.setPen(state);
    // Icon and word swap sides by hand. At a width of 96 the word gets 50 pixels from x = 34;
    // right to left it starts at x = 12, and the icon stands at 96 - 28 = 68.
    const QRect textBox = rtl ? QRect(12, 0, width() - 12 - 16 - 6 - 12, height())
                              : QRect(12 + 16 + 6, 0, width() - 12 - 16 - 6 - 12, height());
    p.drawText(textBox, Qt::AlignVCenter | QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft),
               locked ? tk("locked") : tk("unlocked"));
}

void SecureLockWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // The release must fall inside the widget, so pressing and then dragging off it cancels the
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        toggleLock();
}

void SecureLockWidget::toggleLock()
{
    if (m_lock->isLocked()) {
        auto* dialog = new UnlockDialog(window());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // The signal comes from the dialog itself, so the captured pointer is valid whenever this
        // runs; with the widget as context, the connection ends if the widget goes first.
        connect(dialog, &UnlockDialog::unlockRequested, this, [this, dialog] { verify(dialog); });
        dialog->open();
        return;
    }
    auto* dialog = new LockConfirmDialog(window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Only the button says yes: closing the dialog any other way rejects it.
    connect(dialog, &QDialog::accepted, this, [this] {
        // The message depends on the stored change: when the write fails, the state stays unlocked
        // and no success is announced.
        if (m_lock->setLockState(true))
            NotificationWidget::show(this, Theme::success, NotificationWidget::Icon::Success,
                                     tk("dashboard_secured"));
    });
    dialog->open();
}

void SecureLockWidget::verify(UnlockDialog* dialog)
{
    // An empty or a wrong entry returns with the dialog still open, so the user can try again, and
    // the message is shown on the dialog.
    switch (m_lock->verifyPassword(dialog->passwordField()->text())) {
    case SecureLockController::Check::Empty:
        NotificationWidget::show(dialog, Theme::danger, NotificationWidget::Icon::Error,
                                 tk("please_enter_your_password"));
        return;
    case SecureLockController::Check::Wrong:
        NotificationWidget::show(dialog, Theme::danger, NotificationWidget::Icon::Error,
                                 tk("incorrect_password"));
        return;
    case SecureLockController::Check::Match:
        // The dialog is closing from here on, so the success message goes to the widget instead.
        // It appears only once the unlocked state has been stored; if that fails, the dashboard
        // stays locked.
        dialog->accept();
        if (m_lock->setLockState(false))
            NotificationWidget::show(this, Theme::success, NotificationWidget::Icon::Success,
                                     tk("dashboard_unlocked"));
        return;
    }
}
