#pragma once
#include "sync/UploadPlan.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class SocketIoClient;
class QTimer;

// Runs an entity's upload exchange. At most one run per entity is in flight: a
// request during a run makes it run once more afterwards. Every wait (for the
// connection, for each reply) is bounded; on a time-out the run ends, the socket
// is closed and late replies are ignored. A row is marked synced only when it is
// unchanged since it was read for sending. Requests made inside a booking start
// after its commit.
class SyncUploader : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const UploadOutcome&)>;

    explicit SyncUploader(UploadPlan plan, QObject* parent = nullptr);
    ~SyncUploader() override;

    void request(Done done = {});
    bool isRunning() const { return m_run != nullptr; }
    const UploadPlan& plan() const { return m_spec; }

signals:
    void rowsMarked();
    // One marked row, by its keyColumn value (for in-place list updates).
    void rowMarked(const QVariant& key);
    void finished(const UploadOutcome& outcome);

private:
    struct Run;
    void start();
    void onConnected();
    void sendGroup();
    void onReply(const QJsonValue& reply);
    void onFailure(const QString& why, bool timedOut);
    void finish();
    bool accepted(const QJsonValue& reply) const;
    int markGroup(const QList<sql::Row>& rows);

    UploadPlan m_spec;
    std::unique_ptr<Run> m_run;
    bool m_rerun = false;
    QList<Done> m_waiting; // callers of the next run
};
