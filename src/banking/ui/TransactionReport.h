#pragma once
#include "documents/Document.h"

#include <QDateTime>

class TransactionController;
class QWidget;

// The printable journal: the rows the transactions page shows, in its order.
namespace TransactionReport {

Document build(const TransactionController& journal, const QDateTime& now);
// "<business>_Transactions_<yyyyMMdd>"
QString suggestedName(const QDateTime& now);
void generate(const TransactionController& journal, QWidget* parent);

} // namespace TransactionReport
