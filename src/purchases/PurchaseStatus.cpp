/*
 * A return outranks any balance, and a missing balance counts as 0, so as Paid.
 */
#include "purchases/PurchaseStatus.h"

#include "core/Money.h"

PurchaseStatus purchaseStatus(const PurchaseModel& purchase)
{
    if (purchase.isReturned)
        return PurchaseStatus::Returned;
    return Money::fromDouble(purchase.Balance.value_or(0.0)) > Money() ? PurchaseStatus::Pending : PurchaseStatus::Paid;
}
