/*
 * Makes the upload, merge, listener and sync settings of a table from its one description. The
 * results are copies, so a caller can add hooks without changing the description.
 */
#include "sync/SyncTable.h"

UploadPlan SyncTable::uploadPlan() const
{
    // The table, key and payload set here replace whatever the upload part holds for them; its
    // other rules are kept.
    UploadPlan p = upload;
    p.table = table;
    p.keyColumn = key;
    p.toPayload = toPayload;
    return p;
}

MergePlan SyncTable::mergePlan() const
{
    MergePlan m = merge;
    m.table = table;
    m.toRow = toRow;
    return m;
}

PushListenerConfig SyncTable::pushListener() const
{
    PushListenerConfig c = PushPlans::listener(push, upload.namespaceWord, table);
    c.columns = pushColumns;
    c.reader = pushReader;
    return c;
}

EntitySync::Config SyncTable::syncConfig(QString name, EntitySync::Cycle cycle) const
{
    EntitySync::Config c;
    c.name = std::move(name);
    c.cycle = cycle;
    c.upload = uploadPlan();
    c.download = downloadPlan();
    c.merge = mergePlan();
    return c;
}

EntitySync::Config SyncTable::pullOnly(QString name) const
{
    return EntitySync::pullOnly(std::move(name), uploadPlan(), downloadPlan(), mergePlan());
}
