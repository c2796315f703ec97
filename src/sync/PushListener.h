#pragma once
#include "core/Sql.h"
#include "net/SocketIoClient.h"
#include "sync/PushValues.h"

#include <QObject>
#include <QStringList>

class QTimer;

#include <functional>
#include <optional>

// One column a push listener writes: the table column, the row key it comes
// from (the column's own name when empty) and its conversion.
struct PushColumn {
    QString column;
    QString key;
    PushValues::Kind kind = PushValues::Kind::Text;
    qint64 defaultInt = 0;
    bool insertOnly = false; // a new row's number, kept by an update

    QString sourceKey() const { return key.isEmpty() ? column : key; }
};

// One event a listener handles: the rows arrive as the list under payloadKey.
// The three lines are logged followed by the row's identity value, the
// payload, or the error.
struct PushEvent {
    QString event;
    QString payloadKey;
    QString rowLine;
    QString invalidLine;
    QString failureLine;
};

// Everything in which the push listeners differ: one of these per entity,
// registered into the SyncManager by the area that owns the table.
struct PushListenerConfig {
    QString name; // the service's name, for look-ups
    QString tag;  // "[customers]": starts the connection lines
    QString namespaceWord;
    QList<PushEvent> events;
    QString identityKey = QStringLiteral("server_id");
    // The row keys tried in order for the match value, compared with matchColumn.
    QStringList matchKeys = {QStringLiteral("server_id")};
    QString matchColumn = QStringLiteral("server_id");
    // Keyed by a number that is not unique (SNO): a row that carries a
    // server_id is found by it, by the match column only otherwise. These
    // listeners also log no events of their own and word the exception line
    // differently.
    bool keyedByNumber = false;
    QString table;
    // Written on update and on insert, in this order.
    QList<PushColumn> columns;
    // Also written when the row carries a value for them (left alone on an
    // update otherwise): the branch, from "branchId" or "branch_id".
    bool writesBranch = false;
    // New rows keep no local id (the table's id is not the row's key).
    bool keepsNoLocalId = false;
    // Of the rows sharing a match value, the one whose id is the pushed row's
    // is written (rows once stored under one shared server id).
    bool prefersOwnId = false;
    QString skipLine;
    QString updateLine;
    QString insertLine;
    // The entity's reader over the converted values: throws to refuse the row
    // (nothing of it is written), may correct values.
    std::function<void(const QVariantMap& pushed, sql::Row& values)> reader;
    // After the payload's transaction committed, once per written row with the
    // row as stored.
    std::function<void(const sql::Row& stored)> afterWrite;
    // Once after the payload's transaction committed, with every row written.
    std::function<void(const QList<sql::Row>& stored)> afterPayload;
    SocketOptions options;
};

// A long-lived socket on one namespace that writes the rows the server pushes
// into one table. It sends nothing and deletes nothing.
//
// The rulings every listener follows: a local row still pending upload is left
// alone (its upload carries the local change), also where a new row would
// take its server_id; every row written is stored "synced", being the
// server's copy; a failing row is logged and left out while the rows after it
// are still written; a new row gets the identity its table needs (server_id,
// branch, a local id no other row holds); a row with a text field over
// ServerRows::kMaxFieldBytes is refused.
//
// Payloads from the socket are queued and written in batches, one transaction
// per batch, each batch short enough that the window takes its turn between
// them: a server replaying its backlog does not freeze the till.
class PushListener : public QObject {
    Q_OBJECT
public:
    explicit PushListener(PushListenerConfig config, QObject* parent = nullptr);
    ~PushListener() override;

    // Opens the socket and installs the handlers; does nothing when connected
    // or already started.
    void connect();
    bool isConnected() const { return m_connected; }
    const PushListenerConfig& config() const { return m_config; }
    SocketIoClient* socket() const { return m_socket; }

    struct Counts {
        int written = 0;
        int skipped = 0;
        int failed = 0;
    };
    // The handler of one event: decodes the data (an object or its JSON text)
    // and writes its rows, at once, in one transaction of its own (or in the
    // caller's).
    Counts handle(const PushEvent& event, const QJsonValue& data);
    // What the socket hands over: queued and written by the next batch.
    void receive(const PushEvent& event, const QJsonValue& data);
    qsizetype queued() const { return m_queue.size(); }
    // The work one batch does before it commits and lets the window in.
    static int& batchBudgetMs();

signals:
    void connectionChanged(bool connected);
    // After the transaction that wrote the payload committed.
    void payloadWritten(const QString& event, int written);
    // The queue is empty again.
    void drained();

private:
    enum class RowResult { Written, Skipped };
    RowResult writeRow(const QJsonObject& pushed, sql::Row* stored);
    void writeBatch();
    void setConnected(bool connected);
    void connectionTrouble(const QString& line);
    void log(const QString& line) const;

    struct Queued {
        PushEvent event;
        QJsonValue data;
    };

    PushListenerConfig m_config;
    SocketIoClient* m_socket = nullptr;
    bool m_connected = false;
    bool m_troubleLogged = false; // the current outage has had its line
    QList<Queued> m_queue;
    QTimer* m_batchTimer = nullptr;
};
