#include "sync/PushListener.h"

#include "core/Booking.h"
#include "core/Constants.h"
#include "core/Fields.h"
#include "core/Ids.h"
#include "core/Log.h"
#include "core/Session.h"
#include "sync/RowStatements.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <stdexcept>

namespace {

const QString kServerId = QStringLiteral("server_id");
const QString kBranch = QStringLiteral("branchId");
const QString kId = QStringLiteral("id");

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
            s.branchRequired = c.value(QStringLiteral("notnull")).toInt() != 0
                && c.value(QStringLiteral("dflt_value")).isNull();
        }
    }
    if (!s.hasId && !s.hasServerId && !s.hasBranch)
        return s; // no such table (yet): not remembered
    known.insert(table, s);
    return s;
}

bool present(const QVariant& v)
{
    return v.isValid() && !v.isNull();
}

QVariantMap rowMap(const QJsonObject& o)
{
    QVariantMap m;
    for (auto it = o.constBegin(); it != o.constEnd(); ++it)
        m.insert(it.key(), Fields::fromJson(it.value()));
    return m;
}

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

// The branch a pushed row names, when it names one.
std::optional<qint64> rowBranch(const QVariantMap& row)
{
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
{
}

PushListener::~PushListener() = default;

void PushListener::log(const QString& line) const
{
    dlog(line);
}

void PushListener::setConnected(bool connected)
{
    if (m_connected == connected)
        return;
    m_connected = connected;
    emit connectionChanged(connected);
}

void PushListener::connect()
{
    // Started once: the client's own reconnection restores a lost connection.
    if (m_connected || m_socket)
        return;
    const QString tag = m_config.tag + u' ';
    try {
        const QUrl url(Constants::socketBaseUrl() + m_config.namespaceWord);
        if (!url.isValid())
            throw std::runtime_error("invalid address " + url.toString().toStdString());
        m_socket = new SocketIoClient(url, m_config.options, this);
        QObject::connect(m_socket, &SocketIoClient::connected, this, [this, tag] {
            setConnected(true);
            log(tag + QStringLiteral("✅ Connected to WebSocket"));
        });
        for (const PushEvent& event : m_config.events)
            m_socket->on(event.event, [this, event](const QJsonArray& args) {
                handle(event, args.isEmpty() ? QJsonValue() : args.at(0));
            });
        QObject::connect(m_socket, &SocketIoClient::disconnected, this, [this, tag](const QString&) {
            setConnected(false);
            log(tag + QStringLiteral("❌ Disconnected from WebSocket"));
        });
        QObject::connect(m_socket, &SocketIoClient::connectError, this, [this, tag](const QString& error) {
            setConnected(false);
            log(tag + QStringLiteral("⚠️ Connect error: ") + error);
        });
        QObject::connect(m_socket, &SocketIoClient::error, this,
                         [this, tag](const QString& error) { log(tag + QStringLiteral("❗ Socket error: ") + error); });
        // One logger per socket: it outlives reconnections.
        if (!m_config.keyedByNumber) {
            m_socket->onAny([this](const QString& event, const QJsonArray& args) {
                log(QStringLiteral("[Socket Event] ") + event + QStringLiteral(": ")
                    + dataText(args.size() == 1 ? args.at(0) : QJsonValue(args)));
            });
        }
        m_socket->connectToServer();
    } catch (const std::exception& e) {
        log(tag + (m_config.keyedByNumber ? QStringLiteral("❗ Exception while connecting: ") : QStringLiteral("❗ Exception: "))
            + QString::fromUtf8(e.what()));
    }
}

PushListener::Counts PushListener::handle(const PushEvent& event, const QJsonValue& data)
{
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
    if (rows.isEmpty())
        return counts;

    QList<sql::Row> stored;
    try {
        Booking payload;
        for (const QJsonValue& element : rows) {
            const QJsonObject o = element.toObject();
            log(event.rowLine + dataText(o.value(m_config.identityKey)));
            try {
                if (!element.isObject())
                    throw std::runtime_error("a row is not an object");
                Booking row;
                sql::Row written;
                if (writeRow(rowMap(o), &written) == RowResult::Written) {
                    ++counts.written;
                    stored << written;
                } else {
                    ++counts.skipped;
                }
                row.commit();
            } catch (const std::exception& e) {
                // The row's savepoint is gone with its Booking; the rows after it go on.
                log(event.failureLine + QString::fromUtf8(e.what()));
                ++counts.failed;
            }
        }
        payload.commit();
    } catch (const std::exception& e) {
        log(event.failureLine + QString::fromUtf8(e.what()));
        counts.failed += counts.written;
        counts.written = 0;
        return counts;
    }
    if (m_config.afterWrite)
        for (const sql::Row& r : stored)
            m_config.afterWrite(r);
    if (m_config.afterPayload && !stored.isEmpty())
        m_config.afterPayload(stored);
    emit payloadWritten(event.event, counts.written);
    return counts;
}

PushListener::RowResult PushListener::writeRow(const QVariantMap& row, sql::Row* stored)
{
    const PushListenerConfig& c = m_config;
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
    for (const PushColumn& col : c.columns)
        values.insert(col.column, PushValues::convert(col.kind, row.value(col.sourceKey()), col.defaultInt));
    const std::optional<qint64> branch = rowBranch(row);
    if (c.writesBranch && branch)
        values.insert(kBranch, *branch);
    values.insert(QStringLiteral("sync_status"), QStringLiteral("synced"));
    if (c.reader)
        c.reader(row, values);

    const sql::Row local
        = c.prefersOwnId
        ? sql::queryOne(RowStatements::lookup(c.table, matchColumn, {}, kId), {matchValue, Fields::toInt64(row.value(kId), 0)})
        : sql::queryOne(RowStatements::lookup(c.table, matchColumn), {matchValue});
    qint64 rowid = 0;
    if (!local.isEmpty()) {
        if (local.value(QStringLiteral("pending")).toInt() != 0) {
            log(c.tag + QStringLiteral(" ⏳ Local change still pending upload, kept ") + matchColumn + u'='
                + PushValues::text(matchValue));
            return RowResult::Skipped;
        }
        rowid = local.value(QStringLiteral("__rowid")).toLongLong();
        QStringList columns;
        sql::Params params;
        for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
            if (insertOnly(it.key()))
                continue;
            columns << it.key();
            params << it.value();
        }
        params << rowid;
        sql::exec(RowStatements::update(c.table, columns, QStringLiteral("rowid")), params);
        log(c.updateLine + PushValues::text(logValue));
    } else {
        // A new row: the identity its table needs.
        const TableShape shape = shapeOf(c.table);
        sql::Row insert = values;
        if (!insert.contains(matchColumn))
            insert.insert(matchColumn, matchValue);
        if (!insert.contains(c.matchColumn))
            insert.insert(c.matchColumn, keyValue);
        if (shape.hasServerId && !insert.contains(kServerId))
            insert.insert(kServerId, PushValues::convert(PushValues::Kind::TextOrNull, row.value(kServerId)));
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
            insert.insert(kId, Fields::isIntegral(id) ? id : QVariant::fromValue(UniqueIdGenerator::generate()));
        }
        sql::exec(RowStatements::insert(c.table, insert.keys()), insert.values());
        rowid = sql::db().getLastInsertRowid();
        log(c.insertLine + PushValues::text(logValue));
    }
    if (c.afterWrite || c.afterPayload)
        *stored = sql::queryOne(QStringLiteral("SELECT * FROM ") + sql::quoteIdentifier(c.table) + QStringLiteral(" WHERE rowid = ?"),
                                {rowid});
    return RowResult::Written;
}
