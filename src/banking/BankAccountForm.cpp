/*
 * Checks the fields of the account dialog, then stores the account together with a ledger row that
 * accounts for its balance. save repeats the field checks, builds both rows in memory and writes
 * them inside one Booking::run, where the first failed step ends the booking. A new account is
 * inserted with its full balance; an edited one has its details updated and its balance moved by
 * the difference through MoneyPostings.
 */
#include "banking/BankAccountForm.h"

#include "banking/BankController.h"
#include "banking/BankLedgerController.h"
#include "banking/MoneyPostings.h"
#include "core/Booking.h"
#include "core/Constants.h"
#include "core/Ids.h"
#include "core/Money.h"
#include "core/NumberInput.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "core/TimeUtil.h"
#include "i18n/I18n.h"
#include "i18n/TooLong.h"

namespace BankAccountForm {

namespace {

// Empty reads as 0; anything else must be a number within the limit.
std::optional<Money> balanceOf(const QString& text)
{
    // The reader's reason is dropped here; balanceError fetches it for a number beyond the limit.
    const auto m = NumberInput::amount(text);
    return m ? std::optional<Money>(*m) : std::nullopt;
}

} // namespace

QString nameError(const Fields& f)
{
    // Blanks alone count as missing. A length check that passes has an empty error, which is the
    // sign for a fine field.
    return f.bankName.trimmed().isEmpty() ? QStringLiteral("Required")
                                          : TooLong::check({{tk("bank_name"), f.bankName}}).error();
}

QString accountNoError(const Fields& f)
{
    return f.accountNo.trimmed().isEmpty() ? QStringLiteral("Required")
                                           : TooLong::check({{tk("account_number"), f.accountNo, TextBounds::code}}).error();
}

QString balanceError(const Fields& f)
{
    if (NumberInput::beyondLimit(f.balanceText))
        return NumberInput::read(f.balanceText).error();
    return balanceOf(f.balanceText) ? QString() : QStringLiteral("Enter a number");
}

Result<QString> save(const Fields& f, const std::optional<BanksModel>& edited)
{
    // The first message found wins, in the order name, account number, balance.
    for (const QString& why : {nameError(f), accountNoError(f), balanceError(f)})
        if (!why.isEmpty())
            return Failure{QStringLiteral("Error saving bank: ") + why};
    // balanceError was empty, so balanceOf holds a value.
    const Money balance = *balanceOf(f.balanceText);

    BanksModel account;
    // An edit keeps its id, so updateBank and the posting reach the same account.
    account.id = edited ? edited->id : UniqueIdGenerator::generate();
    account.server_id = edited && edited->server_id ? *edited->server_id : ServerIdGenerator::generate();
    account.branchId = edited && edited->branchId ? edited->branchId : Session::instance().branchId();
    account.bank_name = f.bankName;
    account.account_no = f.accountNo;
    // Stored by addBank only. updateBank does not write the amount, which is why an edit needs the
    // posting below.
    account.amount = balance.toDouble();
    account.opening_date = f.openingDate.isEmpty() ? Constants::dateformate() : f.openingDate;
    account.is_deleted = 0;
    account.sync_status = QStringLiteral("pending");
    account.updated_at = TimeUtil::nowUtcIso();

    // An edit moves the stored balance by what the field changed, so a booking
    // made while the dialog was open stays; the "Update" row records that change.
    const Money change = edited ? balance - Money::fromDouble(edited->amount) : balance;

    BankLedgerModel row;
    row.id = UniqueIdGenerator::generate();
    row.branchId = account.branchId;
    row.transaction_type = edited ? QStringLiteral("Update") : QStringLiteral("Initial");
    // Opened at 500.00 and typed as 650.00, the change is 150.00. If another booking has meanwhile
    // taken the stored balance to 400.00, it ends at 550.00, not 650.00.
    row.amount = change.toDouble();
    row.description = edited ? QStringLiteral("Account Updated") : QStringLiteral("Account Opening");
    row.transaction_date = Constants::dateformate();
    row.transaction_time = Constants::timeFormat();

    const Outcome booked = Booking::run([&]() -> Outcome {
        auto* banks = Registry::find<BankController>();
        if (edited) {
            // Goes first, so an account that no longer exists fails the booking before money is
            // moved.
            if (const Outcome saved = banks->updateBank(account); !saved)
                return saved;
            if (const Result<Money> moved = MoneyPostings::bank(account.id, change, row); !moved)
                return Failure{moved.error()};
            return {};
        }
        if (const Outcome saved = banks->addBank(account); !saved)
            return saved;
        // This path writes its ledger row directly, so account and balance are set by hand. With
        // nothing booked before, the balance after the row is the opening amount itself.
        row.bank_account_id = account.id;
        row.balance = balance.toDouble();
        return Registry::find<BankLedgerController>()->addLedger(row);
    });
    if (!booked)
        return Failure{QStringLiteral("Error saving bank: ") + booked.error()};
    return edited ? QStringLiteral("Bank Account Updated") : QStringLiteral("Bank Account Added");
}

} // namespace BankAccountForm
