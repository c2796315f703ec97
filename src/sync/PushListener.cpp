/*
 * Writes rows pushed over a Socket.IO connection into one local table. connect() opens the socket
 * and routes the configured events to receive(), which only queues them; a timer then runs
 * writeBatch(), which passes queued events to handle() inside one transaction until its time
 * budget is spent. handle() unpacks a payload and gives each row to writeRow(), which updates the
 * matching local row, inserts a new one or skips it. The after-write hooks and payloadWritten wait
 * until the transaction holding the rows has committed.
 */
#include "sync/PushListener.h"

#include "core/Booking.h"
#include "core/Constants.h"
#include "core/Fields.h"
#include "core/Ids.h"
#include "core/Log.h"
#include "core/Session.h"
#include "sync/EntityColumns.h"
#include "sync/RowStatements.h"
#include "sync/ServerRows.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

namespace {

const QString kServerId = QStringLiteral("server_id");
const QString kBranch = QStringLiteral("branchId");
const QString kId = QStringLiteral("id");

// The event logger's text of a payload: the log keeps a line's start only, so
// a large payload is not scrubbed whole for it.
constexpr qsizetype kLoggedDataChars = 2000;

// What a table needs of a new row, read from the table itself.
struct TableShape {
    bool hasId = false;
    bool hasServerId = false;
    bool hasBranch = false;
    bool branchRequired = false;
};

TableShape shapeOf(const QString& table)
{
    static QHash<QString, TableShape> known;
    const auto it = known.constFind(table);
    if (it != known.constEnd())
        return *it;
    TableShape s;
    for (const sql::Row& c : sql::query(QStringLiteral("PRAGMA table_info(") + sql::quoteIdentifier(table) + u')')) {
        const QString name = c.value(QStringLiteral("name")).toString();
        s.hasId |= name == kId;
        s.hasServerId |= name == kServerId;
        if (name == kBranch) {
            s.hasBranch = true;
            // Required means NOT NULL without a default: an insert that leaves such a column out
            // would fail, so writeRow() has to find a branch or refuse the row.
            s.branchRequired = c.value(QStringLiteral("notnull")).toInt() != 0
                && c.value(QStringLiteral("dflt_value")).isNull();
        }
    }
    if (!s.hasId && !s.hasServerId && !s.hasBranch)
        return s; // no such table (yet): not remembered
    known.insert(table, s);
    return s;
}

// Zero and an empty but non-null string count as present; only a missing or null value does not.
bool present(const QVariant& v)
{
    return v.isValid() && !v.isNull();
}

// QJsonDocument takes only an object or an array at its top, so single values are turned into text
// separately.
QString dataText(const QJsonValue& v)
{
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    if (v.isNull() || v.isUndefined())
        return QStringLiteral("null");
    return PushValues::text(Fields::fromJson(v));
}

void logEvent(const QString& event, const QJsonValue& data)
{
    dlog(QStringLiteral("[Socket Event] ") + event + QStringLiteral(": ") + dataText(data).left(kLoggedDataChars));
}

// The branch a pushed row names, when it names one.
std::optional<qint64> rowBranch(const QVariantMap& row)
{
    // branchId is tried first; branch_id counts only when branchId is missing or converts to null.
    for (const char* key : {"branchId", "branch_id"}) {
        const QVariant v = PushValues::convert(PushValues::Kind::IntegerOrNull, row.value(QLatin1String(key)));
        if (present(v))
            return v.toLongLong();
    }
    return std::nullopt;
}

} // namespace

PushListener::PushListener(PushListenerConfig config, QObject* parent)
    : QObject(parent)
    , m_config(std::move(config))
    , m_batchTimer(new QTimer(this))
{
    m_batchTimer->setSingleShot(true);
    // An interval of 0 fires once control is back in the event loop, so events already waiting
    // there get their turn between batches.
    m_batchTimer->setInterval(0);
    QObject::connect(m_batchTimer, &QTimer::timeout, this, &PushListener::writeBatch);
}

// Returned by reference, so a caller can change the budget, and the change holds for every
// listener. It is checked between events only: one large payload can run past it.
int& PushListener::batchBudgetMs()
{
    static int ms = 20;
    return ms;
}

PushListener::~PushListener() = default;

void PushListener::log(const QString& line) const
{
    dlog(line);
}

void PushListener::setConnected(bool connected)
{
    // Each failed attempt to connect reports false again; only a real change emits the signal.
    if (m_connected == connected)
        return;
    m_connected = connected;
    emit connectionChanged(connected);
}

// The first failure of an outage is logged; the attempts after it are not.
void PushListener::connectionTrouble(const QString& line)
{
    if (m_troubleLogged)
        return;
    m_troubleLogged = true;
    log(line);
}

void PushListener::connect()
{
    // Started once: the client's own reconnection restores a lost connection.
    if (m_connected || m_socket)
        return;
    const QString tag = m_config.tag + u' ';
    try {
        // An invalid address throws before the socket is created, so m_socket stays null and
        // connect() can be called again.
        const QUrl url(Constants::socketBaseUrl() + m_config.namespaceWord);
        if (!url.isValid())
            throw std::runtime_error("invalid address " + url.toString().toStdString());
        m_socket = new SocketIoClient(url, m_config.options, this);
        QObject::connect(m_socket, &SocketIoClient::connected, this, [this, tag] {
            m_troubleLogged = false;
            setConnected(true);
            log(tag + QStringLiteral("✅ Connected to WebSocket"));
        });
        // The event is captured by value because the handler outlives the loop. Only the first
        // argument is used; with none, a null value is queued, which handle() logs as invalid.
        for (const PushEvent& event : m_config.events)
            m_socket->on(event.event, [this, event](const QJsonArray& args) {
                receive(event, args.isEmpty() ? QJsonValue() : args.at(0));
            });
        QObject::connect(m_socket, &SocketIoClient::disconnected, this, [this, tag](const QString&) {
            setConnected(false);
            // Reset so that this disconnect is logged even if an earlier error already was. The
            // line below sets the flag again, which keeps the failed reconnection attempts out of
            // the log.
            m_troubleLogged = false;
            connectionTrouble(tag + QStringLiteral("❌ Disconnected from WebSocket"));
        });
        QObject::connect(m_socket, &SocketIoClient::connectError, this, [this, tag](const QString& error) {
            setConnected(false);
            connectionTrouble(tag + QStringLiteral("⚠️ Connect error: ") + error);
        });
        QObject::connect(m_socket, &SocketIoClient::error, this, [this, tag](const QString& error) {
            connectionTrouble(tag + QStringLiteral("❗ Socket error: ") + error);
        });
        QObject::connect(m_socket, &SocketIoClient::reconnectFailed, this, [this, tag] {
            // A positive retry interval is shown in whole seconds, so 30000 reads "every 30 s";
            // with 0 the line ends after the attempts.
            const int slowMs = m_config.options.retryAfterGivingUpMs;
            log(tag + QStringLiteral("🛑 No connection after ") + QString::number(m_config.options.reconnectionAttempts)
                + QStringLiteral(" attempts")
                + (slowMs > 0 ? QStringLiteral("; trying again every ") + QString::number(slowMs / 1000) + QStringLiteral(" s")
                              : QString()));
        });
        // One logger per socket: it outlives reconnections. The listener's own
        // events are logged as their batch takes them, not as they pour in.
        if (!m_config.keyedByNumber) {
            m_socket->onAny([this](const QString& event, const QJsonArray& args) {
                const bool own = std::any_of(m_config.events.cbegin(), m_config.events.cend(),
                                             [&event](const PushEvent& e) { return e.event == event; });
                if (!own)
                    logEvent(event, args.size() == 1 ? args.at(0) : QJsonValue(args));
            });
        }
        // Called after all handlers are attached, so nothing the socket reports early is missed.
        m_socket->connectToServer();
    } catch (const std::exception& e) {
        log(tag + (m_config.keyedByNumber ? QStringLiteral("❗ Exception while connecting: ") : QStringLiteral("❗ Exception: "))
            + QString::fromUtf8(e.what()));
    }
}

void PushListener::receive(const PushEvent& event, const QJsonValue& data)
{
    // Appended before the timer starts, because writeBatch() takes its first event without
    // checking for an empty queue.
    m_queue.append(Queued{event, data});
    if (!m_batchTimer->isActive())
        m_batchTimer->start();
}

void PushListener::writeBatch()
{
    QElapsedTimer clock;
    clock.start();
    try {
        Booking batch;
        // The check comes after the work, so at least one event is handled per batch whatever the
        // budget, and the queue always shrinks.
        do {
            const Queued next = m_queue.takeFirst();
            if (!m_config.keyedByNumber)
                logEvent(next.event.event, next.data);
            handle(next.event, next.data);
        } while (!m_queue.isEmpty() && clock.elapsed() < batchBudgetMs());
        batch.commit();
    } catch (const std::exception& e) {
        log(m_config.tag + QStringLiteral(" ⚠️ Pushed rows not stored: ") + sql::describe(e));
    }
    // The window's turn comes before the next batch.
    if (!m_queue.isEmpty())
        m_batchTimer->start();
    else
        emit drained();
}

PushListener::Counts PushListener::handle(const PushEvent& event, const QJsonValue& data)
{
    // A payload that is null or lacks its list is logged as invalid and counts nothing. Unreadable
    // JSON or a value of the wrong type is logged as a failure and counts as one failed.
    Counts counts;
    QJsonArray rows;
    try {
        QJsonValue value = data;
        if (value.isString()) {
            QJsonParseError err;
            const QJsonDocument doc = QJsonDocument::fromJson(value.toString().toUtf8(), &err);
            if (err.error != QJsonParseError::NoError)
                throw std::runtime_error("the data is no JSON: " + err.errorString().toStdString());
            value = doc.isObject() ? QJsonValue(doc.object()) : doc.isArray() ? QJsonValue(doc.array()) : QJsonValue();
        }
        if (value.isNull() || value.isUndefined()) {
            log(event.invalidLine + dataText(data));
            return counts;
        }
        if (!value.isObject())
            throw std::runtime_error("the data is not an object");
        const QJsonValue member = value.toObject().value(event.payloadKey);
        if (member.isNull() || member.isUndefined()) {
            log(event.invalidLine + dataText(value));
            return counts;
        }
        if (!member.isArray())
            throw std::runtime_error("\"" + event.payloadKey.toStdString() + "\" is not a list");
        rows = member.toArray();
    } catch (const std::exception& e) {
        log(event.failureLine + QString::fromUtf8(e.what()));
        ++counts.failed;
        return counts;
    }
    // An empty list ends here, so neither the hooks nor payloadWritten follow it.
    if (rows.isEmpty())
        return counts;

    QList<sql::Row> stored;
    try {
        // A transaction of its own unless a batch (or the caller) holds one.
        std::optional<Booking> own;
        // Called from writeBatch(), a transaction is already active and own stays empty; the
        // commit is then the batch's, and the counts are returned before it happens.
        if (!Booking::active())
            own.emplace();
        for (const QJsonValue& element : rows) {
            const QJsonObject o = element.toObject();
            log(event.rowLine + dataText(o.value(m_config.identityKey)));
            // Caught per row, so one bad row does not stop the others. Three rows, one of them
            // oversized and one pending locally, give 1 written, 1 skipped and 1 failed.
            try {
                if (!element.isObject())
                    throw std::runtime_error("a row is not an object");
                // A row is written by one statement: a failing one leaves nothing of it.
                sql::Row written;
                if (writeRow(o, &written) == RowResult::Written) {
                    ++counts.written;
                    // Gets one entry per written row, but an empty one when no hook is configured,
                    // since writeRow() reads the row back only for the hooks.
                    stored << written;
                } else {
                    ++counts.skipped;
                }
            } catch (const std::exception& e) {
                log(event.failureLine + QString::fromUtf8(e.what()));
                ++counts.failed;
            }
        }
        if (own)
            own->commit();
    } catch (const std::exception& e) {
        log(event.failureLine + QString::fromUtf8(e.what()));
        // Rows written in a transaction that did not commit count as failed: 3 written and 1
        // failed become 0 and 4. Skipped rows stay as counted.
        counts.failed += counts.written;
        counts.written = 0;
        return counts;
    }
    // What follows a write waits for the transaction that holds it.
    Booking::afterCommit(guarded(this, [this, name = event.event, written = counts.written, stored] {
        if (m_config.afterWrite)
            for (const sql::Row& r : stored)
                m_config.afterWrite(r);
        if (m_config.afterPayload && !stored.isEmpty())
            m_config.afterPayload(stored);
        emit payloadWritten(name, written);
    }));
    return counts;
}

// Finds the local row by one key, then updates or inserts it. A row without a usable key and one
// whose local copy is still pending are skipped; everything else that prevents the write is thrown
// for handle() to count.
PushListener::RowResult PushListener::writeRow(const QJsonObject& pushed, sql::Row* stored)
{
    const PushListenerConfig& c = m_config;
    const QString oversized = ServerRows::oversizedField(pushed);
    if (!oversized.isEmpty())
        throw std::runtime_error("\"" + oversized.toStdString() + "\" is longer than "
                                 + std::to_string(ServerRows::kMaxFieldBytes / 1024) + " KB; the row is refused");
    const QVariantMap row = Columns::elementMap(pushed);
    QVariant logValue;
    for (const QString& key : c.matchKeys) {
        logValue = row.value(key);
        if (present(logValue))
            break;
    }
    // The match: the row's server_id first where the listener's own key is not unique.
    const QVariant keyValue = logValue;
    QString matchColumn = c.matchColumn;
    QVariant matchValue = keyValue;
    // A row with server_id 7 and number 12 is looked up by server_id 7 but still logged as 12. The
    // log falls back to server_id only when the row has no key of its own.
    if (c.keyedByNumber && present(row.value(kServerId))) {
        matchColumn = kServerId;
        matchValue = row.value(kServerId);
        if (!present(logValue))
            logValue = matchValue;
    }
    if (!present(matchValue)) {
        log(c.skipLine);
        return RowResult::Skipped;
    }

    const auto insertOnly = [&c](const QString& column) {
        return std::any_of(c.columns.cbegin(), c.columns.cend(),
                           [&](const PushColumn& col) { return col.insertOnly && col.column == column; });
    };
    sql::Row values;
    // Every configured column gets a value, even if the push lacks its key; convert() then decides
    // what a missing value becomes. An update therefore writes such columns too.
    for (const PushColumn& col : c.columns)
        values.insert(col.column, PushValues::convert(col.kind, row.value(col.sourceKey()), col.defaultInt));
    const std::optional<qint64> branch = rowBranch(row);
    if (c.writesBranch && branch)
        values.insert(kBranch, *branch);
    values.insert(QStringLiteral("sync_status"), QStringLiteral("synced"));
    // Runs last, so it can replace any value set above, including the branch and sync_status.
    if (c.reader)
        c.reader(row, values);

    // A local row still pending upload is kept, whichever key would reach it.
    const auto pending = [&c, this](const sql::Row& local, const QString& column, const QVariant& value) {
        // An empty result, meaning no local row, has no such value and reads as 0, so callers can
        // pass a lookup's result unchecked.
        if (local.value(QStringLiteral("pending")).toInt() == 0)
            return false;
        log(c.tag + QStringLiteral(" ⏳ Local change still pending upload, kept ") + column + u'='
            + PushValues::text(value));
        return true;
    };
    const sql::Row local
        = c.prefersOwnId
        ? sql::queryOne(RowStatements::lookup(c.table, matchColumn, {}, kId), {matchValue, Fields::toInt64(row.value(kId), 0)})
        : sql::queryOne(RowStatements::lookup(c.table, matchColumn), {matchValue});
    qint64 rowid = 0;
    if (!local.isEmpty()) {
        if (pending(local, matchColumn, matchValue))
            return RowResult::Skipped;
        rowid = local.value(QStringLiteral("__rowid")).toLongLong();
        QStringList columns;
        sql::Params params;
        for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
            // Insert-only columns keep the value the local row already has.
            if (insertOnly(it.key()))
                continue;
            columns << it.key();
            params << it.value();
        }
        // Goes last because the parameters are bound by position and the WHERE clause follows the
        // columns. Columns and values are filled in the same loop for the same reason.
        params << rowid;
        sql::exec(RowStatements::update(c.table, columns, QStringLiteral("rowid")), params);
        log(c.updateLine + PushValues::text(logValue));
    } else {
        // A new row: the identity its table needs.
        const TableShape shape = shapeOf(c.table);
        sql::Row insert = values;
        if (!insert.contains(matchColumn))
            insert.insert(matchColumn, matchValue);
        // When the row was matched by server_id, the listener's own key still has to be stored in
        // the new row, even if it is null.
        if (!insert.contains(c.matchColumn))
            insert.insert(c.matchColumn, keyValue);
        if (shape.hasServerId && !insert.contains(kServerId))
            insert.insert(kServerId, PushValues::convert(PushValues::Kind::TextOrNull, row.value(kServerId)));
        // Matched by another key, the new row's server_id may still be a pending row's.
        if (shape.hasServerId && matchColumn != kServerId && present(insert.value(kServerId))
            && pending(sql::queryOne(RowStatements::lookup(c.table, kServerId), {insert.value(kServerId)}), kServerId,
                       insert.value(kServerId)))
            return RowResult::Skipped;
        // The pushed branch comes first, then the signed-in session's. With neither, a table that
        // requires a branch refuses the row, and any other table is left to its column default.
        if (shape.hasBranch && !insert.contains(kBranch)) {
            const Session& session = Session::instance();
            if (branch)
                insert.insert(kBranch, *branch);
            else if (session.signedIn())
                insert.insert(kBranch, session.branchId());
            else if (shape.branchRequired)
                throw std::runtime_error("a new row names no branch and no one is signed in");
        }
        if (shape.hasId && !c.keepsNoLocalId && !insert.contains(kId)) {
            const QVariant id = row.value(kId);
            // An integral id from the push is kept; otherwise a new one is generated locally.
            insert.insert(kId, Fields::isIntegral(id) ? id : QVariant::fromValue(UniqueIdGenerator::generate()));
        }
        // Needs the id chosen just above and must come before the insert. Matched by id there is
        // nothing to claim, as the lookup has just found no row with that id.
        if (shape.hasId && matchColumn != kId)
            ServerRows::claimLocalId(c.table, insert, c.tag + u' ' + PushValues::text(logValue));
        sql::exec(RowStatements::insert(c.table, insert.keys()), insert.values());
        // Read straight after the insert, before another insert on this connection can change it.
        rowid = sql::db().getLastInsertRowid();
        log(c.insertLine + PushValues::text(logValue));
    }
    // Read back from the table so the hooks see the whole row, including columns the push did not
    // carry and those filled by defaults.
    if (c.afterWrite || c.afterPayload)
        *stored = sql::queryOne(QStringLiteral("SELECT * FROM ") + sql::quoteIdentifier(c.table) + QStringLiteral(" WHERE rowid = ?"),
                                {rowid});
    return RowResult::Written;
}
