/*
 * Shows the sales figures as a card: a head that is built once, and below it an area that is
 * replaced as a whole on each redraw. The cards' controller owns the numbers; its salesChanged
 * signal leads to redraw, which puts in either a spinner or the metric rows with their footer. The
 * text getters read the labels now on show, not the controller.
 */
#include "sales/ui/SalesWidget.h"

#include "core/Registry.h"
#include "i18n/I18n.h"
#include "sales/SalesCardsController.h"
#include "widgets/DashboardCard.h"
#include "widgets/Spinner.h"
#include "widgets/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
const QColor kGreen(0x4C, 0xAF, 0x50);
const QColor kBlue(0x21, 0x96, 0xF3);
const QColor kOrange(0xFF, 0x98, 0x00);
} // namespace

SalesWidget::SalesWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("salesSummary"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);
    auto* head = new QHBoxLayout();
    head->setSpacing(8);
    auto* icon = new QLabel(this);
    icon->setFixedSize(32, 32);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(Icons::pixmap(Icons::Kind::Receipt, kGreen, 18));
    icon->setStyleSheet(QStringLiteral("background:%1; border-radius:8px;").arg(Theme::rgba(kGreen, 26)));
    head->addWidget(icon);
    auto* title = new QLabel(tk("sale_summary"), this);
    title->setStyleSheet(QStringLiteral("font-size:16px; font-weight:600;"));
    head->addWidget(title, 1);
    m_column->addLayout(head);
    // Later changes arrive through this signal; the direct call below fills the card the first
    // time. It also sets m_figures, which metricTexts and footerText use without a null test.
    connect(Registry::find<SalesCardsController>(), &SalesCardsController::salesChanged, this,
            &SalesWidget::redraw);
    redraw();
}

void SalesWidget::redraw()
{
    // The rows show fixed values: they are made anew with the figures.
    if (m_figures) {
        // The old area leaves the layout at once, so the new one takes its place, but it is
        // deleted only when control is back in the event loop. On the first call there is none
        // yet.
        m_column->removeWidget(m_figures);
        m_figures->deleteLater();
    }
    auto* cards = Registry::find<SalesCardsController>();
    const SalesCardFigures::Summary& s = cards->summary();
    // While the lines load, the spinner itself becomes m_figures, so the next redraw removes it in
    // the same way as the rows.
    if (cards->linesLoading()) {
        m_figures = Spinner::centredPage(Theme::primary, 40, this);
        m_column->addWidget(m_figures, 1);
        return;
    }
    m_figures = new QWidget(this);
    auto* rows = new QVBoxLayout(m_figures);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(12);
    rows->addWidget(buildMetricRow(m_figures, kGreen, Icons::Kind::TrendingUp, tk("total_sales"), s.total.toDouble()));
    rows->addWidget(buildMetricRow(m_figures, kBlue, Icons::Kind::Payments, tk("amount_paid"), s.paid.toDouble()));
    rows->addWidget(buildMetricRow(m_figures, kOrange, Icons::Kind::Wallet, tk("outstanding"), s.outstanding.toDouble()));
    // The stretch takes the spare height and so keeps the footer at the bottom of the card.
    rows->addStretch(1);
    rows->addWidget(buildTransactionsFooter(m_figures, s.count));
    m_column->addWidget(m_figures, 1);
}

QStringList SalesWidget::metricTexts() const
{
    // The labels are found by object name at any depth below the current area. Renaming them where
    // the rows are built would leave this list empty without an error.
    QStringList out;
    for (const QLabel* l : m_figures->findChildren<QLabel*>(QStringLiteral("metricValue")))
        out << l->text();
    return out;
}

QString SalesWidget::footerText() const
{
    // Gives an empty text when the current area has no label of this name.
    const auto* footer = m_figures->findChild<QLabel*>(QStringLiteral("footerText"));
    return footer ? footer->text() : QString();
}
