#pragma once
#include "sync/PushListener.h"

#include <QString>
#include <QStringList>

#include <optional>

// The pieces the entities' push listener configs share.
namespace PushPlans {

// The lines every listener words alike, around its entity's words.
struct Words {
    QString tag;     // "customers" for "[customers]"
    QString rowLine; // after the tag: "🔁 Syncing customer with server_id: "
    QString invalid; // "Invalid format or no customer data found: "
    QString failure; // "Failed to process customer data: "
};

PushEvent event(const QString& name, const QString& payloadKey, const Words& w);
PushListenerConfig listener(const QString& name, const QString& tag, const QString& ns, const QString& table);

// What one listener says: its service's name, its tag, its event with the key
// its rows come under and the lines around them (see Words), and the lines of
// a row skipped, updated and inserted.
struct Listening {
    QString service; // "BankAccountSyncService", for look-ups
    QString tag;     // "BankAccountSync" for "[BankAccountSync]"
    QString event;
    QString payloadKey;
    QString rowLine;
    QString invalid;
    QString failure;
    QString skip; // "❌ No server_id, skipping record"
    QString update;
    QString insert;
};
PushListenerConfig listener(const Listening& l, const QString& ns, const QString& table);
void lines(PushListenerConfig& c, const QString& skip, const QString& update, const QString& insert);
// Keyed by server_id, else the row's "id" (which then becomes its server_id).
void matchServerIdElseId(PushListenerConfig& c);
// Keyed by the row's own "id".
void matchId(PushListenerConfig& c);
// Keyed by the invoice or line number SNO.
void matchSno(PushListenerConfig& c);

// A text column, "" when absent, from a reader's optional text.
QVariant orEmpty(const std::optional<QString>& v);
// What a reader refuses raises; a value the reader wants as text is passed as it came.
QVariantMap record(const QVariantMap& pushed, const sql::Row& values, const QStringList& asPushed);

} // namespace PushPlans
