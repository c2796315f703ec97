#pragma once
#include "core/Money.h"
#include "core/Result.h"

#include <QString>

// The cash management dialog's booking: a deposit into the till or a
// withdrawal from it, as its journal row, the change of the cash in hand and
// its cash-flow row in one booking.
namespace CashManagement {

struct Movement {
    bool deposit = true;
    QString amountText;
    QString note;
};

// The balance the dialog previews from the balance read at opening.
Money preview(Money current, const Movement& m);

// Books the movement; the cash in hand after it. Refused with the text of
// "please_enter_valid_amount" unless the amount is above 0; a failed booking
// leaves nothing and says "failed_to_update_cash" with the reason.
Result<Money> save(const Movement& m);

} // namespace CashManagement
