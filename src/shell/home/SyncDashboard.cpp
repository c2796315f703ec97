/*
 * Builds one row per registered entry and shows how each entry's last run went. The entries are
 * copied when the widget is built; m_statuses holds the state by key, and refresh() derives
 * indicators, buttons and the caption from it and from m_syncingAll. A single run goes through
 * syncEntry(), which marks the entry, calls its run function and marks it again on the answer.
 * Syncing all is a chain over the same path: each success starts the next entry, so two entries of
 * the chain never overlap.
 */
#include "shell/home/SyncDashboard.h"

#include "core/WithReason.h"
#include "i18n/I18n.h"
#include "widgets/Spinner.h"
#include "widgets/Theme.h"
#include "widgets/Toast.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

namespace {

// The list is created on the first call, so it exists whether setEntries() or a reader comes
// first.
QList<SyncDashboard::Entry>& registered()
{
    static QList<SyncDashboard::Entry> list;
    return list;
}

constexpr int kIndicator = 24;

QLabel* iconLabel(Icons::Kind kind, const QColor& color, int size, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(Icons::pixmap(kind, color, size));
    label->setFixedSize(size, size);
    return label;
}

} // namespace

// Replaces the whole list. A dashboard that is already built keeps its own copy, so call this
// before creating one.
void SyncDashboard::setEntries(QList<Entry> entries)
{
    registered() = std::move(entries);
}

const QList<SyncDashboard::Entry>& SyncDashboard::entries()
{
    return registered();
}

SyncDashboard::SyncDashboard(QWidget* parent)
    : QWidget(parent)
    , m_entries(registered())
{
    setObjectName(QStringLiteral("syncDashboard"));
    for (const Entry& e : std::as_const(m_entries))
        m_statuses.insert(e.key, SyncStatus::idle);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    column->addWidget(buildHeader());
    // buildSyncItem() appends to m_rows, so building in index order is what makes m_rows[i] belong
    // to m_entries[i].
    for (int i = 0; i < m_entries.size(); ++i)
        column->addWidget(buildSyncItem(i));

    m_syncAll = new QPushButton(this);
    m_syncAll->setObjectName(QStringLiteral("syncAllButton"));
    m_syncAll->setMinimumHeight(44);
    m_syncAll->setStyleSheet(QStringLiteral("QPushButton { background:%1; color:white; border:none; border-radius:8px; "
                                            "font-weight:600; } QPushButton:disabled { background:%2; }")
                                 .arg(Theme::primary.name(), Theme::hint.name()));
    auto* inside = new QHBoxLayout(m_syncAll);
    inside->setContentsMargins(12, 0, 12, 0);
    inside->addStretch();
    m_syncAllSpinner = new Spinner(Qt::white, 16, m_syncAll);
    inside->addWidget(m_syncAllSpinner);
    auto* caption = new QLabel(m_syncAll);
    caption->setObjectName(QStringLiteral("syncAllCaption"));
    caption->setStyleSheet(QStringLiteral("color:white; font-weight:600; background:transparent;"));
    inside->addWidget(caption);
    inside->addStretch();
    connect(m_syncAll, &QPushButton::clicked, this, &SyncDashboard::syncAll);
    column->addSpacing(8);
    column->addWidget(m_syncAll);
    setMinimumWidth(420);
    // Needs the rows, the spinner and the caption in place, so it comes last; it also gives the
    // caption its first text.
    refresh();
}

QWidget* SyncDashboard::buildHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 8);
    row->addWidget(iconLabel(Icons::Kind::Sync, Theme::primary, 28, header));
    auto* title = new QLabel(I18n::text(QStringLiteral("data_sync")), header);
    title->setObjectName(QStringLiteral("syncTitle"));
    title->setStyleSheet(QStringLiteral("font-size:20px; font-weight:600;"));
    row->addWidget(title, 1);
    return header;
}

QWidget* SyncDashboard::buildSyncItem(int index)
{
    const Entry& e = m_entries.at(index);
    auto* item = new QFrame(this);
    item->setObjectName(QStringLiteral("syncItem_") + e.key);
    // The id selector keeps the border off the child widgets. The entry's key is part of that id,
    // so it has to be valid in a style sheet.
    item->setStyleSheet(QStringLiteral("#%1 { border:1px solid %2; border-radius:8px; }")
                            .arg(item->objectName(), Theme::rgba(Theme::hint, 90)));
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(12, 8, 8, 8);
    row->addWidget(iconLabel(e.icon, Theme::primary, 24, item));
    auto* title = new QLabel(I18n::text(e.titleKey), item);
    title->setStyleSheet(QStringLiteral("font-size:15px; border:none;"));
    row->addWidget(title, 1);

    Row r;
    r.indicator = new QStackedWidget(item);
    r.indicator->setFixedSize(kIndicator, kIndicator);
    // The pages follow the order of SyncStatus, as refresh() uses the enum's number as the page
    // index: 0 blank for idle, 1 spinner, 2 check, 3 error. Change both together.
    r.indicator->addWidget(new QWidget(r.indicator));
    r.indicator->addWidget(new Spinner(Theme::primary, 18, r.indicator));
    r.indicator->addWidget(iconLabel(Icons::Kind::Check, Theme::success, kIndicator, r.indicator));
    r.indicator->addWidget(iconLabel(Icons::Kind::Error, Theme::failure, kIndicator, r.indicator));
    row->addWidget(r.indicator);

    r.button = new QToolButton(item);
    r.button->setObjectName(QStringLiteral("syncButton_") + e.key);
    r.button->setIcon(Icons::icon(Icons::Kind::Sync, Theme::primary));
    r.button->setAutoRaise(true);
    r.button->setToolTip(I18n::text(QStringLiteral("sync")) + u' ' + I18n::text(e.titleKey));
    connect(r.button, &QToolButton::clicked, this, [this, index] { syncEntry(index); });
    row->addWidget(r.button);
    m_rows << r;
    return item;
}

void SyncDashboard::refresh()
{
    for (int i = 0; i < m_entries.size(); ++i) {
        const SyncStatus s = status(m_entries.at(i).key);
        m_rows[i].indicator->setCurrentIndex(int(s));
        // An entry that has run stays without its button until syncAll() sets it back to idle.
        m_rows[i].button->setVisible(s == SyncStatus::idle);
    }
    m_syncAll->setEnabled(!m_syncingAll);
    m_syncAllSpinner->setVisible(m_syncingAll);
    m_syncAll->findChild<QLabel*>(QStringLiteral("syncAllCaption"))
        ->setText(I18n::text(m_syncingAll ? QStringLiteral("syncing") : QStringLiteral("sync_all_data")));
}

void SyncDashboard::setStatus(const QString& key, SyncStatus status)
{
    m_statuses.insert(key, status);
    refresh();
    emit statusChanged();
}

// The index must lie within m_entries. done may be empty, as it is for a click on the row's
// button.
void SyncDashboard::syncEntry(int index, Answer done)
{
    const Entry& e = m_entries.at(index);
    setStatus(e.key, SyncStatus::syncing);
    // Copied for the callback, which may run after this call has returned.
    const QString key = e.key;
    const bool toasts = e.toastsFailure;
    // A closed dialog shows nothing more; the run itself went on in its controller.
    e.run(guarded(this, [this, key, toasts, done](const Outcome& o) {
        if (!o && toasts)
            ToastHelper::showErrorToast(withReason(QStringLiteral("Sync failed"), o.error()), this);
        // The status is set before done is called, so in a full run this entry shows its result
        // before the next one starts.
        setStatus(key, o ? SyncStatus::success : SyncStatus::failed);
        if (done)
            done(o);
    }));
}

void SyncDashboard::syncAll()
{
    if (m_syncingAll)
        return;
    m_syncingAll = true;
    // Written straight into the map, so clearing the marks of earlier runs costs one refresh and
    // one signal, not one per entry.
    for (const Entry& e : std::as_const(m_entries))
        m_statuses.insert(e.key, SyncStatus::idle);
    refresh();
    emit statusChanged();
    syncFrom(0);
}

// Runs the entry at index and goes on from its answer. With three entries and the second failing,
// indexes 0 and 1 run, the chain ends, and index 2 stays idle. An empty list ends at once, since 0
// >= 0.
void SyncDashboard::syncFrom(int index)
{
    if (index >= m_entries.size()) {
        m_syncingAll = false;
        refresh();
        emit statusChanged();
        return;
    }
    syncEntry(index, [this, index](const Outcome& o) {
        if (o) {
            syncFrom(index + 1);
            return;
        }
        // The failed entry is already marked by syncEntry(); this only frees the button for
        // another full run.
        m_syncingAll = false;
        refresh();
        emit statusChanged();
    });
}
