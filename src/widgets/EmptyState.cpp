#include "widgets/EmptyState.h"

#include "widgets/Theme.h"

#include <QLabel>
#include <QVBoxLayout>

EmptyState::EmptyState(Icons::Kind icon, const QString& line, const QString& hint, QWidget* parent)
    : QWidget(parent)
    , m_line(new QLabel(line, this))
    , m_hint(new QLabel(hint, this))
{
    setObjectName(QStringLiteral("emptyState"));
    auto* v = new QVBoxLayout(this);
    v->addStretch(1);
    auto* picture = new QLabel(this);
    picture->setPixmap(Icons::pixmap(icon, QColor(0xBD, 0xBD, 0xBD), 72));
    picture->setAlignment(Qt::AlignCenter);
    v->addWidget(picture);
    m_line->setObjectName(QStringLiteral("emptyLine"));
    m_line->setAlignment(Qt::AlignCenter);
    m_line->setWordWrap(true);
    m_line->setStyleSheet(QStringLiteral("font-size: 20px; color: %1;").arg(Theme::muted.name()));
    v->addWidget(m_line);
    m_hint->setObjectName(QStringLiteral("emptyHint"));
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);
    m_hint->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::hint.name()));
    v->addWidget(m_hint);
    v->addStretch(1);
}

void EmptyState::setTexts(const QString& line, const QString& hint)
{
    m_line->setText(line);
    m_hint->setText(hint);
}
