/*
 * Shows the state of the product sync as either a clickable button or a coloured pill. The
 * constructor builds both once in a single row, and refresh() then only shows, hides and recolours
 * them from what the ProductsController reports. The constructor also calls refresh() itself, so a
 * cycle already running when the widget is made shows at once. A click only starts the cycle; the
 * look changes when syncStateChanged arrives.
 */
#include "products/ui/ProductSyncStatusWidget.h"

#include "core/Registry.h"
#include "products/ProductsController.h"
#include "products/ui/ProductsUi.h"
#include "widgets/Spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {
const QColor kBlue(0x19, 0x76, 0xD2);
const QColor kGreen(0x2E, 0x7D, 0x32);
const QColor kRed(0xD3, 0x2F, 0x2F);
} // namespace

ProductSyncStatusWidget::ProductSyncStatusWidget(QWidget* parent)
    : QWidget(parent)
    , m_controller(Registry::findOrPut<ProductsController>())
{
    setObjectName(QStringLiteral("productSyncStatus"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_button = ProductsUi::iconButton(ProductIcons::Kind::Sync, kBlue, QStringLiteral("Sync products"), 22);
    m_button->setObjectName(QStringLiteral("syncButton"));
    // The cycle runs on; the button is hidden until it has ended.
    connect(m_button, &QToolButton::clicked, this, [this] { m_controller->syncWithServer(); });
    row->addWidget(m_button);

    m_pill = new QWidget(this);
    m_pill->setObjectName(QStringLiteral("syncPill"));
    m_pill->setAttribute(Qt::WA_StyledBackground);
    auto* pillRow = new QHBoxLayout(m_pill);
    pillRow->setContentsMargins(10, 4, 12, 4);
    pillRow->setSpacing(6);
    m_spinner = new Spinner(kBlue, 14, m_pill);
    m_pillIcon = new QLabel(m_pill);
    m_pillText = new QLabel(m_pill);
    pillRow->addWidget(m_spinner);
    pillRow->addWidget(m_pillIcon);
    pillRow->addWidget(m_pillText);
    row->addWidget(m_pill);

    connect(m_controller, &ProductsController::syncStateChanged, this, &ProductSyncStatusWidget::refresh);
    refresh();
}

// The pill needs both a running cycle and a known status. Once isSyncing() is false the button
// returns whatever the status says, so "synced" and "error" are seen only while the controller
// still counts the cycle as running.
void ProductSyncStatusWidget::refresh()
{
    const bool syncing = m_controller->isSyncing();
    const QString status = m_controller->syncStatus();
    // Stays invalid for an unknown status; the early return below comes before its first use.
    QColor color;
    ProductIcons::Kind icon = ProductIcons::Kind::CheckCircle;
    QString text;
    if (syncing && status == QLatin1String("syncing")) {
        color = kBlue;
        text = QStringLiteral("Syncing Products...");
    } else if (syncing && status == QLatin1String("synced")) {
        color = kGreen;
        text = QStringLiteral("Products Synced");
    } else if (syncing && status == QLatin1String("error")) {
        color = kRed;
        icon = ProductIcons::Kind::Error;
        text = QStringLiteral("Sync Failed");
    }
    // Not syncing gives "button"; syncing with "error" gives "error"; syncing with an unknown
    // status gives an empty state, and both widgets are hidden.
    m_state = !syncing ? QStringLiteral("button") : text.isEmpty() ? QString() : status;
    m_button->setVisible(!syncing);
    m_pill->setVisible(!text.isEmpty());
    if (text.isEmpty())
        return;
    const bool spinning = status == QLatin1String("syncing");
    m_spinner->setVisible(spinning);
    m_pillIcon->setVisible(!spinning);
    m_pillIcon->setPixmap(ProductIcons::pixmap(icon, color, 16));
    m_pillText->setText(text);
    m_pillText->setStyleSheet(QStringLiteral("color: %1; background: transparent; font-weight: 600;").arg(color.name()));
    // The id selector keeps the tint off the labels inside the pill. Alpha 26 of 255 is about a
    // tenth: kBlue becomes rgba(25,118,210,26).
    m_pill->setStyleSheet(QStringLiteral("#syncPill { background: rgba(%1,%2,%3,26); border-radius: 14px; }")
                              .arg(color.red())
                              .arg(color.green())
                              .arg(color.blue()));
}
