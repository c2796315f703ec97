#pragma once

class QWidget;
class SalesInvoiceScreenState;
class TillPartySection;

// The sales till's party section: Credit or Cash, the customer (searched by
// name, phone or id for a credit sale, with "Add New: " for a name not
// found), the customer's balance and the day the sale is rung up on.
namespace TillCustomerSection {

TillPartySection* make(SalesInvoiceScreenState* state, QWidget* parent);

} // namespace TillCustomerSection
