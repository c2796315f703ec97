#pragma once
#include <QColor>
#include <QIcon>

// Line icons of the product ledger page that the application's and the
// catalogue's sets don't have, drawn in the same 24-unit style.
namespace LedgerIcons {

enum class Kind { Print, Filter, FilterOff, Calendar };

QIcon icon(Kind kind, const QColor& color, int size = 24);

} // namespace LedgerIcons
