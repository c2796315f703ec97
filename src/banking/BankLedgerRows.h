#pragma once
#include "banking/BankLedgerModel.h"

#include <QDate>

#include <functional>
#include <optional>

// One account's ledger as a report prints it: the rows within the screen's
// day bounds (every row without bounds), newest first, read by a query of its
// own on this thread's connection, one row at a time.
struct BankLedgerRows {
    qint64 accountId = 0;
    std::optional<QDate> from;
    std::optional<QDate> to;

    bool passes(const BankLedgerModel& row) const;
    void each(const std::function<void(const BankLedgerModel&)>& fn) const;
};
