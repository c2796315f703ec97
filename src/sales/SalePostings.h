#pragma once
#include "core/Money.h"
#include "core/Result.h"

#include <QString>

// Small pieces both bookings use.
namespace SalePostings {

// Why a booking can't go on without a signed-in user; empty when one is.
QString needsUser();
// True when a product row with that id exists.
bool productExists(qint64 id);
// The live customer's stored balance, or nothing.
std::optional<double> customerBalance(qint64 id);
// Moves the cash in hand by delta with one cash-flow row carrying the text
// (cash_in or cash_out by its sign); nothing when delta is zero.
Outcome cash(Money delta, const QString& description, const QString& serverId);
// "Sold 0.40 to Ali (Invoice #1234567)"
QString soldText(double quantity, const QString& customer, qint64 invoiceNo);

} // namespace SalePostings
