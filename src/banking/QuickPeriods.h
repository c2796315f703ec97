#pragma once
#include <QDateTime>
#include <QString>

#include <optional>

// The quick periods of the cash-flow and transactions pages ("Today", "This
// Week", "This Month", "This Year", "Last 30 Days"): where each begins, at
// 00:00 of its first day; it ends now.
namespace QuickPeriods {

// Nothing for "All" and for any other label.
std::optional<QDateTime> start(const QString& label, const QDateTime& now);

} // namespace QuickPeriods
