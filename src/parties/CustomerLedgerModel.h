#pragma once
#include "parties/PartyFields.h"

#include "parties/PartyLedgerRow.h"


// One row of a customer's account (table "customer_ledger"). Kinds:
// "Opening Balance", "Sale", "Sale Return", "Payment" (money from the
// customer), "Receipt" (money to the customer).
struct CustomerLedgerModel : PartyLedgerRow {
    qint64 customer_id = 0;
    double sales = 0.0;

    static CustomerLedgerModel fromRow(const sql::RowView& row);
    static CustomerLedgerModel fromMap(const QVariantMap& map) { return fromRow(map); }

    // The forms the ledger screens show.
    QString shownPaymentType() const { return PartyFields::capitalised(payment_type); }
    QString shownDescription() const { return PartyFields::capitalised(description); }
    QString shownDate() const { return PartyFields::shownDate(date); }
    QString shownTime() const { return PartyFields::shownTime(time); }
};
