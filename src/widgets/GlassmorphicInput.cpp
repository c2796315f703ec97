#include "widgets/GlassmorphicInput.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace AuthIcons {

QIcon icon(Kind kind, const QColor& color)
{
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case Kind::Mail:
        p.drawRoundedRect(QRectF(6, 12, 36, 26), 4, 4);
        p.drawPolyline(QPolygonF({QPointF(7, 14), QPointF(24, 27), QPointF(41, 14)}));
        break;
    case Kind::Person:
        p.drawEllipse(QRectF(16, 6, 16, 16));
        p.drawArc(QRectF(8, 26, 32, 30), 0, 180 * 16);
        break;
    case Kind::Eye:
    case Kind::EyeOff: {
        QPainterPath eye;
        eye.moveTo(4, 24);
        eye.quadTo(24, 4, 44, 24);
        eye.quadTo(24, 44, 4, 24);
        p.drawPath(eye);
        p.drawEllipse(QRectF(18, 18, 12, 12));
        if (kind == Kind::EyeOff)
            p.drawLine(QPointF(8, 40), QPointF(40, 8));
        break;
    }
    }
    return QIcon(pm);
}

} // namespace AuthIcons

QWidget* buildCentredCard(QWidget* page, const QString& pageStyle, const QString& cardStyle)
{
    page->setAttribute(Qt::WA_StyledBackground);
    page->setStyleSheet(QLatin1Char('#') + page->objectName() + QStringLiteral(" { ") + pageStyle + QStringLiteral(" }"));

    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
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
    const QIcon hidden = AuthIcons::icon(AuthIcons::Kind::EyeOff, color);
    const QIcon shown = AuthIcons::icon(AuthIcons::Kind::Eye, color);
    QAction* action = edit->addAction(hidden, QLineEdit::TrailingPosition);
    action->setObjectName(QStringLiteral("visibilityToggle"));
    action->setToolTip(QObject::tr("Show or hide the password"));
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

    m_error->setObjectName(QStringLiteral("fieldError"));
    m_error->setStyleSheet(QStringLiteral("color: #FF8A80; font-size: 12px;"));
    m_error->setVisible(false);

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
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
    restyle();
    return message;
}

QString GlassmorphicInput::errorText() const
{
    return m_error->text();
}

bool GlassmorphicInput::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        m_focused = event->type() == QEvent::FocusIn;
        restyle();
    }
    return QWidget::eventFilter(watched, event);
}

void GlassmorphicInput::restyle()
{
    const bool invalid = !m_error->text().isEmpty();
    const QString outline = invalid ? (m_focused ? QStringLiteral("2px solid #FF5252") : QStringLiteral("1px solid #FF5252"))
                                    : (m_focused ? QStringLiteral("2px solid #047C73")
                                                 : QStringLiteral("1px solid rgba(255,255,255,51)"));
    m_frame->setStyleSheet(QStringLiteral("#glassFrame { background: rgba(255,255,255,26); border-radius: 12px; border: ")
                           + outline + QStringLiteral("; }"));
    m_label->setStyleSheet(QStringLiteral("color: rgba(255,255,255,178); font-size: 11px; background: transparent;"));
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { color: rgba(255,255,255,230); background: transparent; "
                                         "border: none; font-size: 15px; padding: 4px 0; }"));
}
