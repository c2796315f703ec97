/*
 * Sends a table's pending rows over a socket opened for that run and marks the accepted ones as
 * synced. request starts a run or asks for another after the present one; onConnected collects the
 * rows and splits them into groups; sendGroup emits one group and onReply judges its answer, marks
 * its rows and schedules the next. All state of a run lives in m_run, and a null m_run means idle.
 * Each run ends in finish, through success, refusal or onFailure, unless the uploader is destroyed
 * first.
 */
#include "sync/SyncUploader.h"

#include "sync/PendingRows.h"

#include "core/Booking.h"
#include "core/Constants.h"
#include "core/Fields.h"
#include "core/Log.h"
#include "core/TimeUtil.h"

#include <QHash>
#include <QJsonArray>
#include <QTimer>
#include <QUrl>

namespace {

const QString kRowId = QStringLiteral("__rowid");

// Where a row of the run is found by the "server_id" or "id" a reply names:
// its group and its place in the group.
using RowIndex = QHash<QString, std::pair<int, int>>;

// The column name is part of the key, so server_id 7 and id 7 are separate entries. Empty values
// are left out, so a reply lacking a key cannot match a row lacking it. Where two rows share a
// value, the later one is found.
RowIndex indexRows(const QList<QList<sql::Row>>& groups)
{
    RowIndex index;
    for (int g = 0; g < groups.size(); ++g) {
        for (int r = 0; r < groups.at(g).size(); ++r) {
            for (const QString key : {QStringLiteral("server_id"), QStringLiteral("id")}) {
                const QString value = Fields::toText(groups.at(g).at(r).value(key), QString());
                if (!value.isEmpty())
                    index.insert(key + u'\0' + value, {g, r});
            }
        }
    }
    return index;
}

// The rows of the run a reply names in its data (an object or a list of them).
QList<std::pair<int, int>> namedRows(const QJsonValue& reply, const RowIndex& index)
{
    QJsonArray entries;
    const QJsonValue data = reply.toObject().value(QStringLiteral("data"));
    if (data.isArray())
        entries = data.toArray();
    else if (data.isObject())
        entries.append(data);
    QList<std::pair<int, int>> named;
    for (const QJsonValue& entry : std::as_const(entries)) {
        const QJsonObject o = entry.toObject();
        for (const QString key : {QStringLiteral("server_id"), QStringLiteral("id")}) {
            // An entry that names the same row by both keys adds it once.
            const auto it = index.constFind(key + u'\0' + Fields::toText(Fields::fromJson(o.value(key)), QString()));
            if (it != index.constEnd() && !named.contains(*it))
                named.append(*it);
        }
    }
    return named;
}

} // namespace

struct SyncUploader::Run {
    SocketIoClient* socket = nullptr;
    QTimer* timer = nullptr; // the one bounded wait of the moment
    // Set at the first connection, so that a reconnect within the run does not collect and send
    // again.
    bool collected = false;
    // True from an emit until its answer; it also tells the timer's handler which wait ran out.
    bool waitingReply = false;
    QList<QList<sql::Row>> groups;
    RowIndex named; // the rows by the keys a reply may name them by
    // The group being sent or awaiting its answer; it moves on only after an answer.
    int next = 0;
    UploadOutcome outcome;
    QList<Done> callers;
};

SyncUploader::SyncUploader(UploadPlan plan, QObject* parent)
    : QObject(parent)
    , m_spec(std::move(plan))
{
}

// A run cut off here neither emits finished nor calls its callers. The socket is disconnected from
// this object first, so none of its signals reaches an uploader being destroyed.
SyncUploader::~SyncUploader()
{
    if (m_run && m_run->socket) {
        m_run->socket->disconnect(this);
        m_run->socket->deleteLater();
    }
}

void SyncUploader::request(Done done)
{
    if (done)
        m_waiting.append(std::move(done));
    // Whether a run is going is decided inside the callback, not at the call, since one may begin
    // or end in between. Several requests made during a run share a single rerun, and their
    // callbacks wait for it.
    Booking::afterCommit(guarded(this,
                                 [this] {
                                     if (m_run)
                                         m_rerun = true;
                                     else
                                         start();
                                 }),
                         QStringLiteral("upload:") + m_spec.name);
}

void SyncUploader::start()
{
    m_run = std::make_unique<Run>();
    // The callbacks waiting now belong to this run; those added later stay in m_waiting for the
    // next one.
    m_run->callers = std::move(m_waiting);
    m_waiting.clear();

    const QUrl address(Constants::socketBaseUrl() + m_spec.namespaceWord);
    auto* socket = new SocketIoClient(address, m_spec.socket, this);
    m_run->socket = socket;
    // As a child of the socket, the timer is deleted with it.
    m_run->timer = new QTimer(socket);
    m_run->timer->setSingleShot(true);
    connect(m_run->timer, &QTimer::timeout, this, [this] {
        if (m_run && m_run->waitingReply)
            onFailure(QStringLiteral("no reply in time"), true);
        else
            onFailure(QStringLiteral("no connection in time"), true);
    });
    connect(socket, &SocketIoClient::connected, this, &SyncUploader::onConnected);
    // A connection error does not end the run: the text is noted and the wait goes on until a
    // connection or the timeout, whose own text then replaces it.
    connect(socket, &SocketIoClient::connectError, this, [this](const QString& message) {
        dlog(QStringLiteral("⚠️ ") + m_spec.name + QStringLiteral(" socket connection error: ") + message);
        if (m_run)
            m_run->outcome.error = message;
    });
    connect(socket, &SocketIoClient::error, this, [this](const QString& message) {
        dlog(QStringLiteral("⚠️ ") + m_spec.name + QStringLiteral(" socket error: ") + message);
    });
    connect(socket, &SocketIoClient::disconnected, this, [this](const QString& reason) {
        dlog(QStringLiteral("🔌 ") + m_spec.name + QStringLiteral(" socket disconnected: ") + reason);
    });
    // Heard for the whole run, so that a reply no emit waits for is seen (and
    // dropped) rather than taken by the next emit.
    if (!m_spec.replyEvent.isEmpty()) {
        socket->on(m_spec.replyEvent, [this, socket](const QJsonArray& args) {
            if (m_run && m_run->socket == socket)
                onReply(args.isEmpty() ? QJsonValue() : args.first());
        });
    }
    m_run->timer->start(m_spec.connectTimeoutMs);
    socket->connectToServer();
}

void SyncUploader::onConnected()
{
    if (!m_run || m_run->collected)
        return;
    m_run->collected = true;
    m_run->timer->stop();
    dlog(QStringLiteral("✅ Connected to ") + m_spec.name + QStringLiteral(" socket"));

    QList<sql::Row> rows;
    try {
        // The plan's filter narrows the pending rows further. No filter result ends the run as a
        // failure, while an empty condition simply adds nothing.
        QString where = QLatin1Char('(') + PendingRows::condition(m_spec.table) + QLatin1Char(')');
        QVariantList params;
        if (m_spec.pendingFilter) {
            const auto filter = m_spec.pendingFilter();
            if (!filter) {
                onFailure(QStringLiteral("no signed-in user"), false);
                return;
            }
            if (!filter->first.isEmpty()) {
                where += QStringLiteral(" AND (") + filter->first + QLatin1Char(')');
                params = filter->second;
            }
        }
        // The rowid is read under a name of its own, because markGroup later finds the row by it
        // whatever the table's key column is.
        rows = sql::query(QStringLiteral("SELECT rowid AS ") + kRowId + QStringLiteral(", * FROM ")
                              + sql::quoteIdentifier(m_spec.table) + QStringLiteral(" WHERE ") + where
                              + QStringLiteral(" ORDER BY ") + m_spec.orderBy,
                          params);
    } catch (const std::exception& e) {
        dlog(QStringLiteral("❌ Collecting pending ") + m_spec.name + QStringLiteral(" rows: ") + sql::describe(e));
        onFailure(QStringLiteral("collecting pending rows: ") + sql::reason(e), false);
        return;
    }

    if (rows.isEmpty()) {
        // Having nothing to send is a success, told apart by noPending.
        dlog(QStringLiteral("⚠️ No pending ") + m_spec.name + QStringLiteral(" records to sync"));
        m_run->outcome.ok = true;
        m_run->outcome.noPending = true;
        finish();
        return;
    }
    // Unless the shape says otherwise, all rows form one group. With Batches and a batchSize of 2,
    // five rows make groups of 2, 2 and 1. The lower bound of 1 keeps the loop below advancing
    // when batchSize is 0 or negative.
    int size = rows.size();
    if (m_spec.shape == UploadPlan::Shape::OneRowPerEmit)
        size = 1;
    else if (m_spec.shape == UploadPlan::Shape::Batches)
        size = qMax(1, m_spec.batchSize);
    for (int i = 0; i < rows.size(); i += size)
        m_run->groups.append(rows.mid(i, size));
    // Indexed once the groups are final, since the entries are positions in them.
    m_run->named = indexRows(m_run->groups);
    m_run->outcome.ok = true;
    sendGroup();
}

void SyncUploader::sendGroup()
{
    if (!m_run)
        return;
    if (m_run->next >= m_run->groups.size()) {
        finish();
        return;
    }
    const QList<sql::Row>& group = m_run->groups.at(m_run->next);
    // The payloads are built before anything is counted or emitted, so a row that cannot be
    // converted ends the run without its group counting as sent.
    QList<OrderedJson> list;
    try {
        for (const sql::Row& row : group) {
            sql::Row clean = row;
            // The rowid alias is no column of the table and must not reach the payload.
            clean.remove(kRowId);
            list.append(m_spec.toPayload(clean));
        }
    } catch (const std::exception& e) {
        onFailure(QStringLiteral("building the payload: ") + QString::fromUtf8(e.what()), false);
        return;
    }
    OrderedJson payload;
    // A group of several rows needs both wrapperKey and wrapAsList: the other two forms carry just
    // the group's first payload.
    if (m_spec.wrapperKey.isEmpty())
        payload = list.first();
    else if (m_spec.wrapAsList)
        payload.add(m_spec.wrapperKey, list);
    else
        payload.add(m_spec.wrapperKey, list.first());
    const QString payloadText = payload.text();

    // Set before the emit, because onReply drops whatever comes while this is false.
    m_run->waitingReply = true;
    m_run->outcome.sent += group.size();
    SocketIoClient* socket = m_run->socket;
    // The answer comes either as the emit's acknowledgement or as the event start listens for;
    // both end in onReply. A failed acknowledgement is passed over here, and the reply timer then
    // ends the run.
    if (m_spec.replyEvent.isEmpty()) {
        socket->emitTextWithAck(m_spec.event, payloadText, guarded(this, [this, socket](const Result<QJsonArray>& args) {
            if (!m_run || m_run->socket != socket || !args)
                return; // a late or timed-out acknowledgement of an ended run
            onReply(args->isEmpty() ? QJsonValue() : args->first());
        }));
    } else {
        socket->emitText(m_spec.event, payloadText);
    }
    // Registered anew for each emit and removed by onReply. A server error ends the whole run, not
    // just this group.
    socket->once(QStringLiteral("error"), guarded(this, [this, socket](const QJsonArray& args) {
        if (!m_run || m_run->socket != socket)
            return;
        const QJsonValue e = args.isEmpty() ? QJsonValue() : args.first();
        onFailure(QStringLiteral("server error event: ")
                      + (e.isObject() ? e.toObject().value(QStringLiteral("message")).toString() : e.toString()),
                  false);
    }));
    m_run->timer->start(m_spec.replyTimeoutMs);
}

bool SyncUploader::accepted(const QJsonValue& reply) const
{
    // A plan's own test decides alone; the success and status rules below are then not consulted.
    if (m_spec.accepts)
        return m_spec.accepts(reply);
    const QJsonObject o = reply.toObject();
    if (o.value(QStringLiteral("success")).toBool(false))
        return true;
    return m_spec.acceptStatusOk && o.value(QStringLiteral("status")).toString() == QLatin1String("ok");
}

void SyncUploader::onReply(const QJsonValue& reply)
{
    if (!m_run)
        return;
    if (!m_run->waitingReply) {
        dlog(QStringLiteral("⚠️ ") + m_spec.name + QStringLiteral(" reply with no row waiting for one, ignored"));
        return;
    }
    // A reply that names rows of this run answers those only: a repeated answer
    // to an earlier emit does not stand for the one now waiting.
    QList<sql::Row> answered = m_run->groups.at(m_run->next);
    const QList<std::pair<int, int>> named = namedRows(reply, m_run->named);
    // A reply that names no row of the run stands for the whole waiting group. If it names two
    // rows of a waiting group of three, those two are marked, the third stays pending and the run
    // moves on. If group 1 waits and just a row of group 0 is named, the reply is dropped and the
    // wait goes on, its timer still running.
    if (!named.isEmpty()) {
        answered.clear();
        for (const auto& [g, r] : named)
            if (g == m_run->next)
                answered << m_run->groups.at(g).at(r);
        if (answered.isEmpty()) {
            dlog(QStringLiteral("⚠️ ") + m_spec.name + QStringLiteral(" reply for a row answered before, ignored"));
            return;
        }
    }
    m_run->waitingReply = false;
    m_run->timer->stop();
    // Without this, the handlers of answered emits would pile up and an error event during the
    // pause would end the run.
    m_run->socket->off(QStringLiteral("error"));
    const QList<sql::Row>& group = answered;
    if (accepted(reply)) {
        m_run->outcome.accepted += group.size();
        // marked can fall behind accepted, because markGroup passes over rows changed since they
        // were sent.
        m_run->outcome.marked += markGroup(group);
    } else {
        const QJsonObject o = reply.toObject();
        const QString why = o.value(QStringLiteral("error")).toString(o.value(QStringLiteral("message")).toString());
        dlog(QStringLiteral("❌ ") + m_spec.name + QStringLiteral(" sync refused: ") + why);
        // One refusal makes the whole outcome not ok, even if later groups are accepted. An error
        // text noted earlier is kept.
        m_run->outcome.ok = false;
        if (m_run->outcome.error.isEmpty())
            m_run->outcome.error = why.isEmpty() ? QStringLiteral("refused") : why;
        if (m_spec.stopOnRefusal) {
            finish();
            return;
        }
    }
    ++m_run->next;
    if (m_run->next >= m_run->groups.size()) {
        finish();
        return;
    }
    // The next emit waits for the event loop's next turn at least: a reply
    // repeated in the same read finds no emit waiting.
    SocketIoClient* socket = m_run->socket;
    // The run may have ended during the pause and another begun; comparing the sockets keeps this
    // timer from sending for the wrong one.
    QTimer::singleShot(m_spec.pauseBetweenEmitsMs, this, [this, socket] {
        if (m_run && m_run->socket == socket)
            sendGroup();
    });
}

// Marks the rows that still equal what was sent and returns how many. A row sent with amount 100
// and edited to 120 before the reply differs from its copy and stays pending, so that the edit is
// uploaded too.
int SyncUploader::markGroup(const QList<sql::Row>& rows)
{
    const QString table = sql::quoteIdentifier(m_spec.table);
    QString set = QStringLiteral("sync_status = 'synced'");
    if (!m_spec.updatedAtColumn.isEmpty())
        set += QStringLiteral(", ") + sql::quoteIdentifier(m_spec.updatedAtColumn) + QStringLiteral(" = ?");
    // One transaction per reply: the rows of a reply become synced together.
    QList<QVariant> marked;
    try {
        Booking booking;
        sql::Prepared read(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE rowid = ?"));
        sql::Prepared mark(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + set
                           + QStringLiteral(" WHERE rowid = ?"));
        const QString now = TimeUtil::nowUtcIso();
        for (const sql::Row& sent : rows) {
            const QVariant rowid = sent.value(kRowId);
            const QList<sql::Row> current = read.query({rowid});
            sql::Row before = sent;
            // The fresh read has no rowid alias, so the sent copy must lose it or the two would
            // never be equal.
            before.remove(kRowId);
            if (current.isEmpty() || current.first() != before) {
                dlog(QStringLiteral("↩️ ") + m_spec.name + QStringLiteral(" row ") + sent.value(m_spec.keyColumn).toString()
                     + QStringLiteral(" changed since it was sent; it stays pending"));
                continue;
            }
            QVariantList params;
            // The time goes first, in the order of the question marks: the SET part comes before
            // the WHERE.
            if (!m_spec.updatedAtColumn.isEmpty())
                params << now;
            params << rowid;
            if (mark.exec(params) > 0)
                marked << sent.value(m_spec.keyColumn);
        }
        booking.commit();
    } catch (const std::exception& e) {
        dlog(QStringLiteral("❌ Error marking ") + m_spec.name + QStringLiteral(" as synced: ") + sql::describe(e));
        // No row is announced or counted as marked after an error, though the server accepted
        // them.
        return 0;
    }
    // Announced after the commit, so whoever reads the table on these signals finds the rows
    // synced.
    for (const QVariant& key : std::as_const(marked))
        emit rowMarked(key);
    if (!marked.isEmpty())
        emit rowsMarked();
    return int(marked.size());
}

// Ends the run at once, leaving the remaining groups unsent. Groups answered earlier keep their
// marks, as each reply was committed on its own.
void SyncUploader::onFailure(const QString& why, bool timedOut)
{
    if (!m_run)
        return;
    dlog(QStringLiteral("❌ ") + m_spec.name + QStringLiteral(" upload ended: ") + why);
    m_run->outcome.ok = false;
    m_run->outcome.timedOut = timedOut;
    m_run->outcome.error = why;
    finish();
}

void SyncUploader::finish()
{
    if (!m_run)
        return;
    // Taken out of m_run before the callbacks, so the uploader already counts as idle and a new
    // run can start from one of them, while the outcome stays alive here.
    std::unique_ptr<Run> run = std::move(m_run);
    run->timer->stop();
    // Cut off first, so that closing the socket does not call back into this object. Deletion is
    // deferred because finish may be running inside one of the socket's own signals.
    run->socket->disconnect(this);
    run->socket->disconnectFromServer();
    run->socket->deleteLater();

    emit finished(run->outcome);
    for (const Done& done : std::as_const(run->callers))
        done(run->outcome);

    // If a callback has already started a run, m_rerun stays set and is served when that run
    // finishes.
    if (m_rerun && !m_run) {
        m_rerun = false;
        start();
    }
}
