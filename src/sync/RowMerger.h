#pragma once
#include "core/Sql.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <functional>

// Merges downloaded rows into a table by server identifier. A local row that is
// still pending is never overwritten: its upload carries the local change.
struct MergePlan {
    enum class Rule {
        NewerWins,            // update only when the server's updated_at is newer
        ServerReplacesSynced, // the server's copy replaces a synced local row
        ChangedOrNewer,       // update when a compareColumns value differs, else when newer
    };
    enum class Deleted {
        DeleteLocal, // an element with is_deleted 1 removes the local row
        StoreFlag,   // it is written like any other row (the flag hides it)
        MarkLocal,   // the matched local row gets is_deleted 1, whatever the dates
        Skip,
    };
    enum class OnFailure {
        SkipElement, // log, go on with the next element
        Stop,        // keep what was merged, stop at the failing element
        RollbackAll, // nothing of the list is kept
    };

    QString name;
    QString table;
    QString serverIdColumn = QStringLiteral("server_id");
    QString updatedAtColumn = QStringLiteral("updated_at");
    QString serverIdKey = QStringLiteral("server_id");
    QString updatedAtKey = QStringLiteral("updated_at");
    QString deletedKey = QStringLiteral("is_deleted");
    Rule rule = Rule::ServerReplacesSynced;
    Deleted onDeleted = Deleted::DeleteLocal;
    OnFailure onFailure = OnFailure::SkipElement;
    // Column values of a new row made from an element (sync_status is added).
    std::function<sql::Row(const QJsonObject&)> toRow;
    // Columns a local row keeps when the server's copy replaces it (its id, ...).
    QStringList keepOnUpdate;
    // ChangedOrNewer: the columns whose values are compared with toRow's.
    QStringList compareColumns;
    QStringList compareIgnoringCase; // of compareColumns, those compared in any case
    // Where several local rows share a server id, change only the first one
    // (the one the lookup matched) rather than all of them.
    bool matchOneRow = false;
    // With matchOneRow: of the rows sharing a server id, the one whose column
    // holds the element's value (toRow's) is matched first. Rows once stored
    // under one shared id thus each keep their own server copy.
    QString preferColumn;
};

struct MergeStats {
    int inserted = 0;
    int updated = 0;
    int deleted = 0;
    int skippedPending = 0;
    int skippedOlder = 0;
    int skippedNoId = 0;
    int refused = 0; // a text field too long to keep
    int failed = 0;
    bool stopped = false;
    bool rolledBack = false;
};

class QObject;

namespace RowMerger {
// Merges the whole list in one transaction.
MergeStats merge(const MergePlan& plan, const QJsonArray& elements);

// The longest slice of work a batch of mergeInBatches takes before it commits:
// a booking meanwhile waits for that at most. Tests change it.
int& maxSliceMs();

// The rowids one committed batch wrote or removed.
using BatchDone = std::function<void(const QList<qint64>& rowids)>;
// Merges a large list on a thread and connection of its own, in short batches
// each in its own transaction, so the window never waits for the list or for a
// commit. onBatch (the rowids a batch wrote, to re-read) and done (the totals)
// run on the window's thread, in order; once context is gone the merge stops
// after its current batch and neither runs. A RollbackAll plan merges at once
// on the calling thread: all or nothing needs one transaction.
void mergeInBatches(const MergePlan& plan, const QJsonArray& elements, QObject* context, BatchDone onBatch,
                    std::function<void(const MergeStats&)> done);
} // namespace RowMerger
