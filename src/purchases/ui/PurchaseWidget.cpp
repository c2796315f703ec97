/*
 * Shows three purchase figures and a purchase count on one card. The constructor builds the rows
 * and the footer, keeps pointers to their text labels, connects the change signals and ends with a
 * first redraw. Each redraw gets a fresh set of figures, through the purchase controller when one
 * is built and by a direct read otherwise, and both ways end in showFigures, which writes the
 * labels.
 */
#include "purchases/ui/PurchaseWidget.h"

#include "core/Money.h"
#include "core/Registry.h"
#include "i18n/I18n.h"
#include "parties/SupplierController.h"
#include "purchases/PurchaseCardFigures.h"
#include "purchases/PurchaseController.h"
#include "widgets/DashboardCard.h"
#include "widgets/Icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QColor kPurple{0x8E, 0x24, 0xAA};
const QColor kBlue{0x1E, 0x88, 0xE5};
const QColor kOrange{0xFB, 0x8C, 0x00};

} // namespace

PurchaseWidget::PurchaseWidget(QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* head = new QHBoxLayout();
    auto* icon = new QLabel(this);
    icon->setFixedSize(40, 40);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(Icons::pixmap(Icons::Kind::Cart, kPurple, 22));
    // A copy of the purple at a tenth of its opacity. HexArgb keeps that alpha in the style sheet
    // text; the plain colour name would drop it.
    QColor tint = kPurple;
    tint.setAlphaF(0.1);
    icon->setStyleSheet(QStringLiteral("background:%1; border-radius:12px;").arg(tint.name(QColor::HexArgb)));
    head->addWidget(icon);
    auto* title = new QLabel(tk("purchases_summary"), this);
    title->setObjectName(QStringLiteral("cardTitle"));
    title->setStyleSheet(QStringLiteral("font-size:16px; font-weight:600;"));
    head->addWidget(title, 1);
    column->addLayout(head);
    const QList<std::tuple<QColor, Icons::Kind, const char*>> metrics{
        {kPurple, Icons::Kind::Payments, "total_purchases"},
        {kBlue, Icons::Kind::Wallet, "amount_paid"},
        {kOrange, Icons::Kind::Calendar, "outstanding"},
    };
    for (const auto& [color, kind, label] : metrics) {
        QWidget* row = buildMetricRow(this, color, kind, tk(label), 0.0);
        // The label is found by its object name and appended in the order of metrics, so indexes
        // 0, 1 and 2 are the total, the paid and the outstanding figure that showFigures writes.
        m_values << row->findChild<QLabel*>(QStringLiteral("metricValue"));
        column->addWidget(row);
    }
    column->addStretch(1);
    QWidget* footer = buildTransactionsFooter(this, 0);
    m_count = footer->findChild<QLabel*>(QStringLiteral("footerText"));
    column->addWidget(footer);
    // Registered at start-up; the card registers none of its own.
    if (auto* purchases = Registry::findBuilt<PurchaseController>())
        connect(purchases, &PurchaseSyncController::rowsChanged, this, &PurchaseWidget::redraw);
    // Payments move what the shop owes without a purchase.
    connect(Registry::find<SupplierController>(), &SupplierController::suppliersChanged, this, &PurchaseWidget::redraw);
    // Last, because showFigures uses m_values and m_count, which have to be filled by then.
    redraw();
}

void PurchaseWidget::redraw()
{
    // Summed aside the first time; until then the card shows what it showed.
    if (auto* purchases = Registry::findBuilt<PurchaseController>())
        purchases->readCardFigures(this, [this](const PurchaseCardFigures& figures) { showFigures(figures); });
    else
        showFigures(PurchaseCardFigures::read());
}

// Relies on the three labels put in m_values by the constructor: at() has no fallback for a
// missing index.
void PurchaseWidget::showFigures(const PurchaseCardFigures& figures)
{
    m_values.at(0)->setText(metricText(figures.total.toDouble()));
    m_values.at(1)->setText(metricText(figures.paid.toDouble()));
    m_values.at(2)->setText(metricText(figures.outstanding.toDouble()));
    m_count->setText(transactionsFooterText(int(figures.count)));
}
