#pragma once
#include "documents/Document.h"

#include <QDateTime>

class CashFlowController;
class QWidget;

// The printable cash book: the rows and totals the page shows.
namespace CashFlowReport {

// Built whole on this thread (the filters of the screen, its rows read by query).
Document build(const CashFlowController& flows, const QDateTime& now);
// "<business>_CashFlow_<yyyyMMdd>"
QString suggestedName(const QDateTime& now);
// Written on a worker with progress and Cancel.
void generate(const CashFlowController& flows, QWidget* parent);

} // namespace CashFlowReport
