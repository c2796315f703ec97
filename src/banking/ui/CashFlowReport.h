#pragma once
#include "documents/Document.h"

#include <QDateTime>

class CashFlowController;
class QWidget;

// The printable cash book: the rows and totals the page shows.
namespace CashFlowReport {

Document build(const CashFlowController& flows, const QDateTime& now);
// "<business>_CashFlow_<yyyyMMdd>"
QString suggestedName(const QDateTime& now);
void generate(const CashFlowController& flows, QWidget* parent);

} // namespace CashFlowReport
