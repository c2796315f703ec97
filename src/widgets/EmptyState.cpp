/*
 * Stacks an icon, a line and a hint in one column, held in the middle by a stretch above and one
 * below. The constructor fixes the order of these layout items, and addButton relies on it to
 * place its row by index. noMatch builds on both, with the hint hidden.
 */
#include "widgets/EmptyState.h"

#include "widgets/Theme.h"

#include "widgets/UiKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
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

void EmptyState::addButton(QPushButton* button)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(button);
    row->addStretch();
    static_cast<QVBoxLayout*>(layout())->insertLayout(4, row);
}

EmptyState* EmptyState::noMatch(const QString& line, std::function<void()> clear)
{
    // Made without a parent, so the caller has to place it or delete it.
    auto* none = new EmptyState(Icons::Kind::FilterOff, line, QString());
    none->setObjectName(QStringLiteral("noMatch"));
    none->hintLabel()->hide();
    QPushButton* button = UiKit::textButton(QStringLiteral("Clear search"), Theme::accent);
    button->setObjectName(QStringLiteral("clearSearch"));
    QObject::connect(button, &QPushButton::clicked, none, std::move(clear));
    none->addButton(button);
    return none;
}
