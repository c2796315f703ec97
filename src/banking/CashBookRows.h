#pragma once
#include "banking/CashFlowModel.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// The cash-flow screen's filter: a search of the description (or the branch),
// a day that reads, and the bounds with a one-day allowance.
struct CashBookFilter {
    QString search;
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;

    bool passes(const CashFlowModel& row) const;
};

// The cash book as a report prints it, read by a query of its own on this
// thread's connection, one row at a time.
namespace CashBookRows {

// Each live row passing the filter, newest first (day, time of day, id), as
// the screen lists them.
void each(const CashBookFilter& filter, const std::function<void(const CashFlowModel&)>& fn);

} // namespace CashBookRows
