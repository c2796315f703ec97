#pragma once
#include "core/Money.h"
#include "core/Result.h"
#include "parties/CustomerModel.h"
#include "parties/SupplierModel.h"

#include <QString>
#include <QStringList>

#include <optional>

// The checks and saves of the customer dialog and the supplier form. A save
// writes the party and its opening ("Opening Balance", "initial") or
// "updated" ledger row in one booking: a refused write leaves nothing.
namespace PartyForms {

enum class Party { Customer, Supplier };

struct Fields {
    QString name;
    QString phone;
    QString address;
    QString balance;
};

// The phone as stored: typed in Arabic or Eastern Arabic-Indic digits, in Latin ones.
QString phoneOf(const Fields& fields);
// A balance as the form shows it: two decimals ("0.00" for none).
QString balanceText(double balance);
// A balance typed with or without thousands commas ("1,500" is 1500),
// negatives included; nothing when the text is not a number or is beyond the limit.
std::optional<Money> readBalance(const QString& text);
// The message under each field (name, phone, address, balance); empty when it passes.
QStringList errors(Party party, const Fields& fields);
bool passes(Party party, const Fields& fields);

// The stored customer (its id included), or why nothing was stored. An edit
// writes the balance only when its field changed.
Result<CustomerModel> storeCustomer(const std::optional<CustomerModel>& existing, const Fields& fields);
// The success message of that save ("Customer Added Successfully").
QString customerSavedMessage(bool edit);
Result<QString> saveSupplier(const std::optional<SupplierModel>& existing, const Fields& fields);

} // namespace PartyForms
