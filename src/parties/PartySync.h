#pragma once
#include "parties/PartyFields.h"
#include "sync/EntityColumns.h"
#include "sync/EntitySync.h"
#include "sync/SyncState.h"

#include <QDateTime>

#include <optional>

namespace PartySync {

// Wires a sync with status to its controller: the status signal, the start
// time of the last run, and "Sync failed: <why>" for the toast when a run failed.
template <class C>
void reportState(EntitySync& sync, C* owner, void (C::*changed)(), void (C::*failed)(const QString&),
                 std::optional<QDateTime>& lastSyncTime)
{
    QObject::connect(&sync.state(), &SyncState::changed, owner, changed);
    QObject::connect(&sync, &EntitySync::started, owner, [&lastSyncTime] { lastSyncTime = QDateTime::currentDateTime(); });
    QObject::connect(&sync, &EntitySync::finished, owner, [owner, failed](const Outcome& o) {
        if (!o.ok())
            emit(owner->*failed)(QStringLiteral("Sync failed: ") + o.error());
    });
}

// What sets one party table's sync plans apart from another's.
struct Table {
    QString one;  // "supplier ledger": the upload's and the merge's name
    QString many; // "supplier ledgers": the download's
    QString namespaceWord;
    QString event;
    QString wrapperKey;
    QString table;
    QString keyColumn = QStringLiteral("id");
    QString path;
    bool appendBranch = true;
};

// Every pending row, sent in the model's upload form.
template <class Model>
UploadPlan uploadPlan(const Table& t)
{
    UploadPlan p;
    p.name = t.one;
    p.namespaceWord = t.namespaceWord;
    p.event = t.event;
    p.wrapperKey = t.wrapperKey;
    p.table = t.table;
    p.keyColumn = t.keyColumn;
    p.toPayload = [](const sql::Row& row) { return PartyFields::orderedJson(Model::fromMap(row).uploadPairs()); };
    return p;
}

inline DownloadPlan downloadPlan(const Table& t)
{
    DownloadPlan d;
    d.name = t.many;
    d.path = t.path;
    d.appendBranch = t.appendBranch;
    return d;
}

// A downloaded element stored as its columns say; a server deletion deletes the local row.
template <class Model>
MergePlan mergePlan(const Table& t, const EntityColumns<Model>& (*columns)(), MergePlan::Rule rule)
{
    MergePlan m;
    m.name = t.one;
    m.table = t.table;
    m.rule = rule;
    m.onDeleted = MergePlan::Deleted::DeleteLocal;
    m.keepOnUpdate = Columns::keptOnUpdate(columns());
    m.toRow = [columns](const QJsonObject& e) { return Columns::merged(columns(), e, &Model::fromMap); };
    return m;
}

} // namespace PartySync
