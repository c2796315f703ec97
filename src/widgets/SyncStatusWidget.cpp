/*
 * Switches one row between a sync button and a coloured pill, according to what the source
 * callbacks report. The constructor builds both parts once, and refresh() then only shows, hides
 * and restyles them. Nothing is watched here, so a change in the source stays unseen until
 * refresh() is called again.
 */
#include "widgets/SyncStatusWidget.h"

#include "widgets/Spinner.h"
#include "widgets/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

SyncStatusWidget::SyncStatusWidget(Source source, Look look, QWidget* parent)
    : QWidget(parent)
    , m_source(std::move(source))
    , m_look(std::move(look))
{
    setObjectName(QStringLiteral("syncStatus"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("syncButton"));
    m_button->setIcon(Icons::icon(Icons::Kind::Sync, m_look.buttonColor, 22));
    m_button->setIconSize(QSize(22, 22));
    m_button->setToolTip(m_look.tooltip);
    m_button->setAutoRaise(true);
    m_button->setCursor(Qt::PointingHandCursor);
    // The sync runs on; the button is hidden until it has ended.
    connect(m_button, &QToolButton::clicked, this, [this] {
        // The callback may be unset, and calling an empty std::function throws. The click itself
        // redraws nothing; the button stays until the next refresh().
        if (m_source.sync)
            m_source.sync();
    });
    row->addWidget(m_button);

    m_pill = new QWidget(this);
    m_pill->setObjectName(QStringLiteral("syncPill"));
    m_pill->setAttribute(Qt::WA_StyledBackground);
    auto* pillRow = new QHBoxLayout(m_pill);
    pillRow->setContentsMargins(10, 4, 12, 4);
    pillRow->setSpacing(6);
    // Without a spinner in the look, m_spinner stays null, which refresh() tests before using it.
    if (m_look.spinner) {
        m_spinner = new Spinner(m_look.syncingColor, 14, m_pill);
        pillRow->addWidget(m_spinner);
    }
    m_pillIcon = new QLabel(m_pill);
    m_pillText = new QLabel(m_pill);
    pillRow->addWidget(m_pillIcon);
    pillRow->addWidget(m_pillText);
    row->addWidget(m_pill);
    // Comes last because it uses the widgets made above; it also sets the first m_state.
    refresh();
}

void SyncStatusWidget::refresh()
{
    // The status counts only while isSyncing() returns true: with false and "error" the button
    // shows, not the failed pill. An unset isSyncing counts as false.
    const bool syncing = m_source.isSyncing && m_source.isSyncing();
    const QString status = m_source.status ? m_source.status() : QString();
    QColor color;
    Icons::Kind icon = m_look.syncedIcon;
    QString text;
    if (syncing && status == QLatin1String("syncing")) {
        color = m_look.syncingColor;
        icon = m_look.syncingIcon;
        text = m_look.syncingText;
    } else if (syncing && status == QLatin1String("synced")) {
        color = m_look.syncedColor;
        text = m_look.syncedText;
    } else if (syncing && status == QLatin1String("error")) {
        color = m_look.failedColor;
        icon = Icons::Kind::Error;
        text = m_look.failedText;
    }
    const bool otherButton = syncing && text.isEmpty() && m_look.otherStatusButton;
    // An empty text means no pill. Syncing with "idle" gives "button" if otherStatusButton is set,
    // else "" with both parts hidden. A look whose text for the current status is empty goes the
    // same way.
    m_state = !syncing || otherButton ? QStringLiteral("button") : text.isEmpty() ? QString() : status;
    m_button->setVisible(!syncing || otherButton);
    m_button->setIcon(Icons::icon(Icons::Kind::Sync, otherButton ? *m_look.otherStatusButton : m_look.buttonColor, 22));
    m_pill->setVisible(!text.isEmpty());
    if (text.isEmpty())
        return;
    const bool spinning = m_spinner && status == QLatin1String("syncing");
    if (m_spinner)
        m_spinner->setVisible(spinning);
    m_pillIcon->setVisible(!spinning);
    m_pillIcon->setPixmap(Icons::pixmap(icon, color, 16));
    m_pillText->setText(text);
    m_pillText->setStyleSheet(QStringLiteral("color: %1; background: transparent;%2")
                                  .arg(color.name(), m_look.boldText ? QStringLiteral(" font-weight: 600;") : QString()));
    // Alpha 26 of 255 tints the pill with about a tenth of the text colour. The #syncPill selector
    // keeps the tint and the radius off the labels inside.
    m_pill->setStyleSheet(QStringLiteral("#syncPill { background: rgba(%1,%2,%3,26); border-radius: 14px; }")
                              .arg(color.red())
                              .arg(color.green())
                              .arg(color.blue()));
}

// Fields not set here keep their defaults, so a running sync with a status such as "idle" shows
// nothing.
SyncStatusWidget::Look SyncStatusWidget::Look::standard(const QString& tooltip, const QString& syncingText,
                                                        const QString& syncedText)
{
    Look look;
    look.tooltip = tooltip;
    look.buttonColor = Theme::info;
    look.syncingText = syncingText;
    look.syncedText = syncedText;
    look.failedText = QStringLiteral("Sync Failed");
    look.syncingColor = Theme::info;
    look.syncedColor = Theme::success;
    look.failedColor = Theme::failure;
    look.syncedIcon = Icons::Kind::Check;
    look.spinner = true;
    return look;
}
