/*
 * Checks what was typed for a customer or a supplier and stores it. errors() gives one message per
 * field and passes() reduces them to yes or no; both saves start with passes(), because they later
 * dereference readBalance() without testing it. Each save then fills its model, keeping the ids
 * and branch of an edited party or generating new ones, and runs its writes through bookWrites(),
 * which needs a signed-in user. A new customer and every supplier save also add a ledger row; a
 * customer edit adds none.
 */
#include "parties/PartyForms.h"

#include "core/Booking.h"
#include "core/Constants.h"
#include "core/Ids.h"
#include "core/NumberInput.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "core/TimeUtil.h"
#include "i18n/I18n.h"
#include "i18n/TooLong.h"
#include "parties/CustomerController.h"
#include "parties/CustomerLedgerController.h"
#include "parties/SupplierController.h"
#include "parties/SupplierLedgerController.h"

#include <QRegularExpression>

namespace PartyForms {
namespace {

// Runs the writes as one booking, or says why nothing was stored.
Outcome bookWrites(const std::function<Outcome()>& writes)
{
    // Tested before the booking starts, so without a user none of the writes run.
    if (!Session::instance().signedIn())
        return Failure{QStringLiteral("No signed-in user")};
    return Booking::run(writes);
}

// The same, with the message of a booked save.
Result<QString> book(const std::function<Outcome()>& writes, const QString& done)
{
    if (const Outcome booked = bookWrites(writes); !booked)
        return Failure{booked.error()};
    return done;
}

// Fills what the customer and supplier ledger rows have in common. The party's id, the amounts,
// the type and the server_id are left to the caller.
template <class Row>
void stamp(Row& row, qint64 branch)
{
    row.sno = UniqueIdGenerator::generate();
    row.ino = 0;
    row.branchId = branch;
    row.date = Constants::dateformate();
    row.time = Constants::timeFormat();
}

// The balance an edit stores: the typed one when the field changed, else the
// stored one (a booking may have moved it since the form opened).
template <class Model>
double editedBalance(const Model& existing, const QString& typed, const std::optional<Model>& stored)
{
    // The comparison is of texts, not amounts: with 1500 stored, "1500.00" counts as untouched,
    // while "1500" counts as typed and is stored as 1500. The dereference relies on passes()
    // having refused a text that readBalance() can't read.
    if (typed.trimmed() != balanceText(existing.balance))
        return readBalance(typed)->toDouble();
    // When the fresh read found no row, the balance the form was opened with is kept.
    return stored ? stored->balance : existing.balance;
}

} // namespace

QString phoneOf(const Fields& fields)
{
    return NumberInput::latinDigits(fields.phone);
}

QString balanceText(double balance)
{
    return Money::fromDouble(balance).plain();
}

std::optional<Money> readBalance(const QString& text)
{
    if (const auto d = NumberInput::value(text))
        return Money::fromDouble(*d);
    return std::nullopt;
}

QStringList errors(Party party, const Fields& f)
{
    const bool customer = party == Party::Customer;
    // The customer dialog lets a field of blanks pass; the supplier form trims.
    const auto empty = [customer](const QString& t) { return customer ? t.isEmpty() : t.trimmed().isEmpty(); };
    // Gives an empty text when the field is filled. The customer dialog shows one fixed word, the
    // supplier form the translated message of the key.
    const auto required = [&](const QString& t, const char* key) {
        return !empty(t) ? QString() : customer ? QStringLiteral("Required") : tk(key);
    };
    QString phone;
    // An optional "+" and 7 to 15 digits, nothing between them: "+1234567" passes, "123456" and
    // "123-4567" don't. It is matched against phoneOf(), so digits typed in Arabic pass too.
    static const QRegularExpression valid(QStringLiteral("^\\+?\\d{7,15}$"));
    if (f.phone.trimmed().isEmpty())
        phone = customer ? QStringLiteral("Phone number is required") : tk("phone_number_is_required");
    else if (!valid.match(phoneOf(f).trimmed()).hasMatch())
        phone = customer ? QStringLiteral("Enter a valid phone number") : tk("enter_valid_phone_number");
    // The order decides the message: empty first, then beyond the limit, then not a number.
    // readBalance() gives nothing for the last two alike, so the limit has to be tested before it.
    QString balance = required(f.balance, "balance_is_required");
    if (balance.isEmpty() && NumberInput::beyondLimit(f.balance))
        balance = NumberInput::read(f.balance).error();
    else if (balance.isEmpty() && !readBalance(f.balance))
        balance = customer ? QStringLiteral("Enter a valid amount") : tk("enter_valid_amount");
    // A text the documents have no room for is refused under its field.
    const auto bounded = [](QString error, const QString& label, const QString& text, int bound) {
        // An earlier error wins, so a field shows one message and its length is measured only when
        // the rest is in order.
        return !error.isEmpty() ? error : TooLong::check({{label, text, bound}}).error();
    };
    // The order name, phone, address, balance is what callers read the list by. The balance has no
    // length bound, only its amount limit.
    return {bounded(required(f.name, "name_is_required"), customer ? QStringLiteral("Full Name") : tk("full_name"), f.name,
                    TextBounds::name),
            bounded(phone, customer ? QStringLiteral("Phone Number") : tk("phone_number"), f.phone, TextBounds::code),
            bounded(required(f.address, "address_is_required"), customer ? QStringLiteral("Address") : tk("address"),
                    f.address, TextBounds::description),
            balance};
}

bool passes(Party party, const Fields& fields)
{
    for (const QString& e : errors(party, fields))
        if (!e.isEmpty())
            return false;
    return true;
}

Result<CustomerModel> storeCustomer(const std::optional<CustomerModel>& existing, const Fields& f)
{
    if (!passes(Party::Customer, f))
        return Failure{QStringLiteral("Please correct the marked fields")};
    auto* customers = Registry::find<CustomerController>();
    CustomerModel c;
    c.name = f.name;
    c.phone = phoneOf(f);
    c.address = f.address;
    c.updated_at = TimeUtil::nowUtcIso();
    // An edit keeps the identity and branch of the stored customer, so the update reaches the same
    // record here and on the server.
    if (existing) {
        c.id = existing->id;
        c.server_id = existing->server_id;
        c.branchId = existing->branchId;
        // The balance is read again inside the booking, just before the update. If the form opened
        // at 200, its field was left alone and the stored balance is now 350, then 350 is written.
        // The lambda fills c by reference, so the returned customer carries that balance as well.
        const Outcome updated = bookWrites([&] {
            c.balance = editedBalance(*existing, f.balance, customers->fetchCustomerById(existing->id));
            return customers->updateCustomer(c);
        });
        if (!updated)
            return Failure{updated.error()};
        return c;
    }
    c.id = UniqueIdGenerator::generate();
    c.server_id = ServerIdGenerator::generate();
    c.branchId = Session::instance().branchId();
    c.balance = readBalance(f.balance)->toDouble();
    // The customer goes first and its opening row second; a failure of either is returned to the
    // booking, so neither stays without the other.
    const Outcome booked = bookWrites([&] {
        if (Outcome added = customers->addCustomer(c); !added)
            return added;
        CustomerLedgerModel row;
        stamp(row, c.branchId);
        row.customer_id = c.id;
        // The opening amount is both the payment and the running balance: 250 typed gives a row
        // with 250 in each.
        row.payment = c.balance;
        row.balance = c.balance;
        row.payment_type = QStringLiteral("Opening Balance");
        row.description = QStringLiteral("Initial customer balance");
        // The customer's opening row gets a server_id of its own, unlike the supplier's, which
        // shares one.
        row.server_id = ServerIdGenerator::generate();
        return Registry::find<CustomerLedgerController>()->addLedger(row);
    });
    if (!booked)
        return Failure{booked.error()};
    return c;
}

QString customerSavedMessage(bool edit)
{
    return edit ? QStringLiteral("Customer Updated Successfully") : QStringLiteral("Customer Added Successfully");
}

Result<QString> saveSupplier(const std::optional<SupplierModel>& existing, const Fields& f)
{
    if (!passes(Party::Supplier, f))
        return Failure{QStringLiteral("Please correct the marked fields")};
    auto* suppliers = Registry::find<SupplierController>();
    SupplierModel s;
    // Supplier texts are stored trimmed, where storeCustomer() keeps the name and address as
    // typed.
    s.name = f.name.trimmed();
    s.phone = phoneOf(f).trimmed();
    s.address = f.address.trimmed();
    s.is_deleted = 0;
    s.sync_status = QStringLiteral("pending");
    s.updated_at = TimeUtil::nowUtcIso();
    SupplierLedger row;
    stamp(row, Session::instance().branchId());
    row.updated_at = TimeUtil::nowUtcIso();
    if (existing) {
        s.id = existing->id;
        s.server_id = existing->server_id;
        s.branchId = existing->branchId;
        row.payment_type = tk("updated");
        row.description = QString();
        row.server_id = ServerIdGenerator::generate();
    } else {
        s.id = UniqueIdGenerator::generate();
        s.server_id = ServerIdGenerator::generate();
        s.branchId = Session::instance().branchId();
        s.balance = readBalance(f.balance)->toDouble();
        row.payment_type = tk("initial");
        row.description = QStringLiteral(" ");
        row.server_id = s.server_id; // the opening row shares the supplier's
    }
    row.supplier_id = s.id;
    return book(
        [&] {
            Outcome saved;
            if (existing) {
                // Settled only within the booking, for the same reason as in storeCustomer(); a
                // new supplier's balance was already set above.
                s.balance = editedBalance(*existing, f.balance, suppliers->fetchSupplierById(existing->id));
                saved = suppliers->updateSupplier(s);
            } else {
                saved = suppliers->addSupplier(s);
            }
            if (!saved)
                return saved;
            // Copied after the save, since an edit's balance isn't known before it. The row
            // therefore records the balance the supplier was stored with.
            row.balance = s.balance;
            return Registry::find<SupplierLedgerController>()->addLedger(row);
        },
        existing ? tk("supplier_updated_successfully") : tk("supplier_added_successfully"));
}

} // namespace PartyForms
