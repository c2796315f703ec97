#pragma once
#include <QObject>
#include <QString>

// The isSyncing flag and the status text ("idle", "syncing", "synced", "error")
// of a controller's combined sync, which the sync indicators read.
class SyncState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY changed)
    Q_PROPERTY(QString syncStatus READ syncStatus NOTIFY changed)
public:
    using QObject::QObject;

    bool isSyncing() const { return m_syncing; }
    QString syncStatus() const { return m_status; }

    // Starts a run: false (and nothing changes) when one is going.
    bool begin();
    // Ends a run: "synced" or "error", back to "idle" after the pause, then the
    // flag clears.
    void end(bool ok);

    // How long "synced" or "error" stays before "idle" (tests shorten it).
    static int& idleDelayMs();

signals:
    void changed();

private:
    bool m_syncing = false;
    QString m_status = QStringLiteral("idle");
};
