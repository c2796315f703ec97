#pragma once
#include "core/Money.h"
#include "parties/CustomerModel.h"
#include "parties/SupplierModel.h"

#include <QString>

// The customer or supplier a till has chosen, copied from the record when it
// is chosen: a booking takes the id and the balance from here, never back
// from a text on screen.
struct ChosenParty {
    qint64 id = 0;
    QString name;
    Money balance;

    static ChosenParty of(const CustomerModel& customer)
    {
        return {customer.id, customer.name.value_or(QStringLiteral("Unknown")), Money::fromDouble(customer.balance)};
    }
    static ChosenParty of(const SupplierModel& supplier)
    {
        return {supplier.id, supplier.name, Money::fromDouble(supplier.balance)};
    }
};
