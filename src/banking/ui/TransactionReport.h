#pragma once
#include "documents/Document.h"

#include <QDateTime>

class TransactionController;
class QWidget;

// The printable journal: the rows the transactions page shows, in its order.
namespace TransactionReport {

// Built whole on this thread (the filters of the screen, its rows read by query).
Document build(const TransactionController& journal, const QDateTime& now);
// "<business>_Transactions_<yyyyMMdd>"
QString suggestedName(const QDateTime& now);
// Written on a worker with progress and Cancel.
void generate(const TransactionController& journal, QWidget* parent);

} // namespace TransactionReport
