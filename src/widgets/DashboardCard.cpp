/*
 * Provides the card frame and the rows that go inside it. The builders each return a new widget
 * parented to the given context, which the caller still has to place in a layout. The texts come
 * from metricText() and transactionsFooterText(), so they can be had without building a widget.
 */
#include "widgets/DashboardCard.h"

#include "core/Money.h"
#include "widgets/SoftShadow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

DashboardCard::DashboardCard(QWidget* child, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("dashboardCard"));
    // The rule names the frame by its object name, so the border and background don't spread to
    // the widgets inside; renaming the object would lose the style. The alpha runs to 255, so 26
    // is about a tenth.
    setStyleSheet(QStringLiteral("#dashboardCard { background:#F4F8FF; border:1px solid rgba(0,0,0,26);"
                                 " border-radius:16px; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    // The layout makes the card the child's parent, so the child is deleted with the card.
    layout->addWidget(child);
    SoftShadow::add(this, {12, {0, 4}, 13, 16});
}

QString metricText(double value)
{
    return Money::fromDouble(value).plain();
}

QWidget* buildMetricRow(QWidget* context, const QColor& color, Icons::Kind icon, const QString& label, double value)
{
    auto* row = new QWidget(context);
    row->setObjectName(QStringLiteral("metricRow"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    auto* box = new QLabel(row);
    box->setFixedSize(40, 40);
    box->setAlignment(Qt::AlignCenter);
    box->setPixmap(Icons::pixmap(icon, color, 20));
    QColor tint = color;
    tint.setAlphaF(0.1);
    // HexArgb keeps the alpha in the colour's name; the plain name would drop it and paint the box
    // solid, hiding an icon of the same colour.
    box->setStyleSheet(QStringLiteral("background:%1; border-radius:12px;").arg(tint.name(QColor::HexArgb)));
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    auto* labelText = new QLabel(label, row);
    labelText->setStyleSheet(QStringLiteral("color:rgba(0,0,0,153); font-weight:500;"));
    auto* valueText = new QLabel(metricText(value), row);
    valueText->setObjectName(QStringLiteral("metricValue"));
    valueText->setStyleSheet(QStringLiteral("font-size:16px; font-weight:600;"));
    // A label aligns by its own text's direction: digits would go to the left
    // edge of a right-to-left card, away from their label.
    valueText->setAlignment(QStyle::visualAlignment(row->layoutDirection(), Qt::AlignLeft) | Qt::AlignVCenter);
    column->addWidget(labelText);
    column->addWidget(valueText);
    h->addWidget(box);
    h->addLayout(column, 1);
    return row;
}

QString transactionsFooterText(int count)
{
    // QString::number writes plain digits with no grouping in any locale: 1234 gives "1234
    // transactions".
    return QString::number(count) + QStringLiteral(" transactions");
}

QWidget* buildTransactionsFooter(QWidget* context, int count)
{
    auto* row = new QWidget(context);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    // Makes a new line at each call, because one widget can't stand in two places of a layout.
    // Both lines get the same stretch, which keeps the text in the middle.
    auto line = [row] {
        auto* l = new QFrame(row);
        l->setFixedHeight(1);
        l->setStyleSheet(QStringLiteral("background:rgba(0,0,0,26); border:none;"));
        return l;
    };
    auto* text = new QLabel(transactionsFooterText(count), row);
    text->setObjectName(QStringLiteral("footerText"));
    text->setProperty("fixedEnglish", true); // the same word in every language
    text->setStyleSheet(QStringLiteral("color:rgba(0,0,0,153); font-size:12px;"));
    h->addWidget(line(), 1);
    h->addWidget(text);
    h->addWidget(line(), 1);
    return row;
}
