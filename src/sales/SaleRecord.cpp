/*
 * Picks a record's key, taking an empty server id as missing.
 */
#include "sales/SaleRecord.h"

QString SaleRecord::key() const
{
    return server_id && !server_id->isEmpty() ? *server_id : QString::number(id);
}
