/*
 * Builds a row of figures from a list of items, each with an icon, a label and an empty value
 * label. The value labels are kept in item order for the owner to fill through value(i), which
 * gives null for an index out of range.
 */
#include "purchases/ui/StatisticsPanel.h"

#include "widgets/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

StatisticsPanel::StatisticsPanel(const QList<Item>& items, const QString& valueName, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("statisticsPanel"));
    // The id selector keeps the border and background on the panel; a bare rule would reach the
    // child labels too.
    setStyleSheet(QStringLiteral("#statisticsPanel { background: white; border: 1px solid #EEEEEE; border-radius: 12px; }"));
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(20, 14, 20, 14);
    for (int i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        auto* icon = new QLabel;
        icon->setFixedSize(44, 44);
        icon->setAlignment(Qt::AlignCenter);
        icon->setPixmap(Icons::pixmap(item.icon, item.color, 22));
        // The radius is half of the 44 pixel side, which makes the square a circle.
        icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 22px;").arg(Theme::rgba(item.color, 30)));
        h->addWidget(icon);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* label = new QLabel(item.label);
        label->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(Theme::muted.name()));
        auto* value = new QLabel;
        // With valueName "stat" the labels are named stat0, stat1 and so on.
        value->setObjectName(valueName + QString::number(i));
        value->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
        texts->addWidget(label);
        texts->addWidget(value);
        // Each figure keeps to its icon; the room left goes after it.
        h->addLayout(texts);
        h->addStretch(1);
        m_values << value;
    }
}
