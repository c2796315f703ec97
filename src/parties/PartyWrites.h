#pragma once
#include "core/Result.h"

#include <QString>

// The writes the party tables share. Both fail when no live row has the key,
// so a caller never takes a change that did not happen for done.
namespace PartyWrites {

// Soft delete: is_deleted 1, pending, a new updated_at, so the deletion is
// uploaded. noun names the row in the failure ("customer").
Outcome softDelete(const QString& table, const QString& keyColumn, qint64 key, const QString& noun);
// Moves the live row's balance by delta (rounded to cents) in SQL and marks it
// pending; the balance after it.
Result<double> moveBalance(const QString& table, qint64 id, double delta, const QString& noun);

} // namespace PartyWrites
