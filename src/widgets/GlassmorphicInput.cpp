/*
 * Builds the pieces of a sign-in form: a centred card on a gradient page, a show/hide action for
 * password fields, and a framed input with an error line. The input's look depends on two things,
 * the text of its error label and m_focused. validate changes the first and the event filter the
 * second, and both then call restyle, which rebuilds the style sheets from them.
 */
#include "widgets/GlassmorphicInput.h"
#include "i18n/I18n.h"

#include "widgets/DialogFrame.h"
#include "widgets/FieldFocus.h"
#include "widgets/GradientBackdrop.h"
#include "widgets/Icons.h"
#include "widgets/Theme.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

QWidget* buildCentredCard(QWidget* page, const QGradientStops& backdrop, const QString& cardStyle)
{
    GradientBackdrop::install(page, backdrop);

    auto* scroll = new QScrollArea(page);
    // The canvas grows to the size of the viewport, which gives the stretches around the card room
    // to centre it. When the card needs more than the viewport, the area scrolls instead.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The backdrop is painted on the page itself, so the scroll area, its viewport and the canvas
    // have to let it through.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    auto* canvas = new QWidget;
    auto* column = new QVBoxLayout(canvas);
    column->addStretch();
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("card"));
    card->setAttribute(Qt::WA_StyledBackground);
    // cardStyle holds bare declarations without a selector. The #card selector keeps a border or
    // background given there off the widgets inside the card.
    card->setStyleSheet(QStringLiteral("#card { ") + cardStyle + QStringLiteral(" }"));
    row->addWidget(card);
    row->addStretch();
    column->addLayout(row);
    column->addStretch();
    scroll->setWidget(canvas);
    return card;
}

QAction* addVisibilityToggle(QLineEdit* edit, const QColor& color)
{
    const QIcon hidden = Icons::icon(Icons::Kind::EyeOff, color, 48);
    const QIcon shown = Icons::icon(Icons::Kind::Eye, color, 48);
    QAction* action = edit->addAction(hidden, QLineEdit::TrailingPosition);
    action->setObjectName(QStringLiteral("visibilityToggle"));
    action->setToolTip(tk("show_hide_password"));
    // The mode is read from the field at each click, so no separate flag can drift from it. The
    // icon shows the present state, not the one a click leads to. It starts as the crossed eye, so
    // the field should already be in Password mode when the action is added.
    QObject::connect(action, &QAction::triggered, edit, [edit, action, hidden, shown] {
        const bool show = edit->echoMode() == QLineEdit::Password;
        edit->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
        action->setIcon(show ? shown : hidden);
    });
    return action;
}

GlassmorphicInput::GlassmorphicInput(const QString& label, const QIcon& icon, bool obscureText, QWidget* parent)
    : QWidget(parent)
    , m_frame(new QWidget(this))
    , m_label(new QLabel(label, m_frame))
    , m_edit(new QLineEdit(m_frame))
    , m_error(new QLabel(this))
{
    m_frame->setObjectName(QStringLiteral("glassFrame"));
    m_frame->setAttribute(Qt::WA_StyledBackground);
    auto* inner = new QVBoxLayout(m_frame);
    inner->setContentsMargins(14, 6, 10, 6);
    inner->setSpacing(0);
    inner->addWidget(m_label);
    inner->addWidget(m_edit);

    m_edit->setFrame(false);
    m_edit->addAction(icon, QLineEdit::LeadingPosition);
    if (obscureText) {
        m_edit->setEchoMode(QLineEdit::Password);
        addVisibilityToggle(m_edit, QColor(255, 255, 255, 178));
    }
    m_edit->installEventFilter(this);
    // Its caption and frame are part of the field: a click on them types into it.
    FieldFocus::clickFocuses(m_frame, m_edit);
    // This also makes the edit the focus proxy of the whole widget, so setFocus on a
    // GlassmorphicInput reaches the edit.
    FieldFocus::clickFocuses(this, m_edit);

    m_error->setObjectName(QStringLiteral("fieldError"));
    m_error->setStyleSheet(QStringLiteral("color: #FF8A80; font-size: 12px;"));
    m_error->setVisible(false);
    // It comes with a check and goes with the next: the fields below stay put.
    DialogFrame::keepRoom(m_error);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_frame);
    layout->addWidget(m_error);
    restyle();
}

QString GlassmorphicInput::text() const
{
    return m_edit->text();
}

QString GlassmorphicInput::validate()
{
    const QString message = m_validator ? m_validator(m_edit->text()) : QString();
    // The text has to be set before restyle, which reads it to choose the outline. Without a
    // validator the message is empty and the field counts as valid.
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
    restyle();
    return message;
}

// The result of the last validate: typing doesn't change it.
QString GlassmorphicInput::errorText() const
{
    return m_error->text();
}

bool GlassmorphicInput::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // Taken from the event's type, since the filter runs before the edit handles the event.
        // The event is only observed and still goes on to the edit.
        m_focused = event->type() == QEvent::FocusIn;
        restyle();
    }
    return QWidget::eventFilter(watched, event);
}

void GlassmorphicInput::restyle()
{
    // An error is known by its text, not by the label's visibility, which is also false while the
    // page isn't shown. With the message "Required" the outline is 2px red while focused and 1px
    // red once the focus leaves.
    const bool invalid = !m_error->text().isEmpty();
    const QString outline = invalid ? (m_focused ? QStringLiteral("2px solid #FF5252") : QStringLiteral("1px solid #FF5252"))
                                    : (m_focused ? QStringLiteral("2px solid ") + Theme::accent.name()
                                                 : QStringLiteral("1px solid rgba(255,255,255,51)"));
    m_frame->setStyleSheet(QStringLiteral("#glassFrame { background: rgba(255,255,255,26); border-radius: 12px; border: ")
                           + outline + QStringLiteral("; }"));
    m_label->setStyleSheet(QStringLiteral("color: rgba(255,255,255,178); font-size: 11px; background: transparent;"));
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { color: rgba(255,255,255,230); background: transparent; "
                                         "border: none; font-size: 15px; padding: 4px 0; }"));
}
