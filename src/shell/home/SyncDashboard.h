#pragma once
#include "core/Result.h"
#include "widgets/Icons.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

class QPushButton;
class QToolButton;
class QLabel;
class QStackedWidget;

// The sync dialog's content: the sync operations of a few controllers, one at
// a time or all in order, each entry showing how its last run went. The
// entries are data the start-up registrations give (the shell names no area);
// the dialog itself does no network or database work.
class SyncDashboard : public QWidget {
    Q_OBJECT
public:
    enum class SyncStatus { idle, syncing, success, failed };
    using Answer = OutcomeDone;
    struct Entry {
        QString key;      // "products"
        QString titleKey; // translation key of its title
        Icons::Kind icon = Icons::Kind::Sync;
        // Runs the operation; a run of the same controller that is going
        // answers when that run ends, with its outcome.
        std::function<void(Answer)> run;
        // A failed run also shows "Sync failed: " and the reason.
        bool toastsFailure = false;
    };
    static void setEntries(QList<Entry> entries);
    static const QList<Entry>& entries();

    explicit SyncDashboard(QWidget* parent = nullptr);

    SyncStatus status(const QString& key) const { return m_statuses.value(key, SyncStatus::idle); }
    bool isSyncingAll() const { return m_syncingAll; }

    // Runs one entry; done gets its outcome.
    void syncEntry(int index, Answer done = {});
    // Runs every entry in order, stopping at the first that fails.
    void syncAll();

signals:
    void statusChanged();

private:
    QWidget* buildHeader();
    QWidget* buildSyncItem(int index);
    void setStatus(const QString& key, SyncStatus status);
    void syncFrom(int index);
    void refresh();

    QList<Entry> m_entries;
    QHash<QString, SyncStatus> m_statuses;
    bool m_syncingAll = false;
    struct Row {
        QStackedWidget* indicator = nullptr;
        QToolButton* button = nullptr;
    };
    QList<Row> m_rows;
    QPushButton* m_syncAll = nullptr;
    QWidget* m_syncAllSpinner = nullptr;
};
