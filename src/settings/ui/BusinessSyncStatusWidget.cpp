/*
 * Shows one of two faces, a clickable button or a coloured pill, chosen entirely from what the
 * controller reports. The constructor builds both once; each syncChanged signal then runs
 * refresh(), which reads the controller afresh. A click only calls the callback handed in, so the
 * look changes when the controller next signals.
 */
#include "settings/ui/BusinessSyncStatusWidget.h"

#include "settings/ShopDetailsController.h"
#include "widgets/Theme.h"
#include "widgets/Icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

BusinessSyncStatusWidget::BusinessSyncStatusWidget(ShopDetailsController* controller, std::function<void()> onSync,
                                                   QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_onSync(std::move(onSync))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("syncButton"));
    m_button->setIcon(Icons::icon(Icons::Kind::Sync, Theme::primary, 22));
    m_button->setToolTip(QStringLiteral("Sync business settings"));
    m_button->setAutoRaise(true);
    connect(m_button, &QToolButton::clicked, this, [this] {
        if (m_onSync)
            m_onSync();
    });
    row->addWidget(m_button);

    m_pill = new QWidget(this);
    auto* pillRow = new QHBoxLayout(m_pill);
    pillRow->setContentsMargins(10, 4, 10, 4);
    pillRow->setSpacing(6);
    m_pillIcon = new QLabel(m_pill);
    m_pillText = new QLabel(m_pill);
    pillRow->addWidget(m_pillIcon);
    pillRow->addWidget(m_pillText);
    row->addWidget(m_pill);

    connect(m_controller, &ShopDetailsController::syncChanged, this, &BusinessSyncStatusWidget::refresh);
    // The signal tells only of later changes; without this first call both faces would show and
    // state() would be empty.
    refresh();
}

void BusinessSyncStatusWidget::refresh()
{
    const bool syncing = m_controller->isSyncing();
    const QString status = m_controller->syncStatus();
    m_button->setVisible(!syncing);
    QColor color;
    Icons::Kind icon = Icons::Kind::Sync;
    QString text;
    // isSyncing() outranks the status text: a status of "synced" with isSyncing() false still
    // gives the button.
    if (!syncing) {
        m_state = QStringLiteral("button");
    } else if (status == QLatin1String("syncing")) {
        color = Theme::info;
        text = QStringLiteral("Syncing business...");
    } else if (status == QLatin1String("synced")) {
        color = Theme::success;
        icon = Icons::Kind::Check;
        text = QStringLiteral("Business synced");
    } else if (status == QLatin1String("error")) {
        color = Theme::danger;
        icon = Icons::Kind::Error;
        text = QStringLiteral("Sync failed");
    }
    // A status not matched above leaves text empty, so state() is empty and the button and pill
    // are both hidden.
    if (syncing)
        m_state = text.isEmpty() ? QString() : status;
    m_pill->setVisible(syncing && !text.isEmpty());
    if (!text.isEmpty()) {
        QColor faint = color;
        faint.setAlphaF(0.1);
        // HexArgb keeps the alpha in the colour's name; plain name() would drop it and paint the
        // pill solid.
        m_pill->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px;").arg(faint.name(QColor::HexArgb)));
        m_pillIcon->setPixmap(Icons::pixmap(icon, color, 16));
        m_pillText->setText(text);
        m_pillText->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    }
}
