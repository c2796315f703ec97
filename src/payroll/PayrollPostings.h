#pragma once
#include "core/Money.h"
#include "core/Result.h"

#include <QString>

// The money side of a salary or an expense: money paid out of the till, a bank
// account or the journal, each through the banking postings (balances move by
// deltas on the stored rows). Called inside the caller's Booking; a failure
// says which step failed, and the caller rolls the rest back.
namespace PayrollPostings {

struct Out {
    Money amount;     // paid out, positive
    QString serverId; // shared by the rows of one payment where the caller wants it
    qint64 branch = 0;
};

// Cash in hand − amount and a cash-flow row with the balance after it.
Outcome cash(const Out& out, const QString& description);
// The account's stored balance − amount and a ledger row of that type with a
// positive amount and the balance after it.
Outcome bank(const Out& out, qint64 accountId, const QString& type, const QString& description);
// A journal row paying out the amount.
Outcome journal(const Out& out, const QString& type, const QString& entityType, const QString& entityName);

} // namespace PayrollPostings
