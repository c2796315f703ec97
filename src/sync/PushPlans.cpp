/*
 * Builds push listener configs in steps: listener() sets names, table and optionally the event and
 * log lines, then a match function may change how rows are found. The last two helpers prepare
 * values for the readers.
 */
#include "sync/PushPlans.h"

namespace PushPlans {

PushEvent event(const QString& name, const QString& payloadKey, const Words& w)
{
    // Brackets and space are added here, so w.tag must come bare.
    const QString tag = u'[' + w.tag + QStringLiteral("] ");
    return {name, payloadKey, tag + QStringLiteral("🔁 ") + w.rowLine, tag + QStringLiteral("❓ ") + w.invalid,
            tag + QStringLiteral("⚠️ ") + w.failure};
}

PushListenerConfig listener(const QString& name, const QString& tag, const QString& ns, const QString& table)
{
    PushListenerConfig c;
    c.name = name;
    c.tag = u'[' + tag + u']';
    c.namespaceWord = ns;
    c.table = table;
    return c;
}

PushListenerConfig listener(const Listening& l, const QString& ns, const QString& table)
{
    PushListenerConfig c = listener(l.service, l.tag, ns, table);
    c.events = {event(l.event, l.payloadKey, {l.tag, l.rowLine, l.invalid, l.failure})};
    lines(c, l.skip, l.update, l.insert);
    return c;
}

void lines(PushListenerConfig& c, const QString& skip, const QString& update, const QString& insert)
{
    c.skipLine = skip;
    c.updateLine = update;
    c.insertLine = insert;
}

void matchServerIdElseId(PushListenerConfig& c)
{
    // The match column stays server_id: a row with only id 7 is looked up as server_id 7.
    c.matchKeys = {QStringLiteral("server_id"), QStringLiteral("id")};
}

void matchId(PushListenerConfig& c)
{
    c.identityKey = QStringLiteral("id");
    c.matchKeys = {QStringLiteral("id")};
    c.matchColumn = QStringLiteral("id");
}

void matchSno(PushListenerConfig& c)
{
    c.identityKey = QStringLiteral("SNO");
    c.matchKeys = {QStringLiteral("SNO")};
    c.matchColumn = QStringLiteral("SNO");
    c.keyedByNumber = true;
    // Replaces all three lines, so any set earlier are lost; a later lines() call would replace
    // these.
    lines(c, QStringLiteral("❌ No SNO found, skipping..."), {}, {});
}

QVariant orEmpty(const std::optional<QString>& v)
{
    return v.value_or(QString());
}

QVariantMap record(const QVariantMap& pushed, const sql::Row& values, const QStringList& asPushed)
{
    QVariantMap r = values;
    // A listed key takes the unconverted value: a pushed number 12 converted to "12" becomes 12
    // again. A key missing from pushed becomes an invalid QVariant, replacing any converted
    // default.
    for (const QString& key : asPushed)
        r.insert(key, pushed.value(key));
    return r;
}

} // namespace PushPlans
