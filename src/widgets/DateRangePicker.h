#pragma once
#include <QDate>

#include <optional>
#include <utility>

class QWidget;

// The modal "Select Date Range" dialog of the ledger pages: two calendars,
// start and end, opening on the given dates. The chosen pair, or nothing
// when cancelled (the dates may come in either order).
namespace DateRangePicker {
std::optional<std::pair<QDate, QDate>> ask(QWidget* parent, const QDate& start, const QDate& end);
} // namespace DateRangePicker
