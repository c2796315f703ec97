#include "sync/SyncTable.h"

UploadPlan SyncTable::uploadPlan() const
{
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
