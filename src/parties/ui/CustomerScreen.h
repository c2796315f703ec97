#pragma once
#include "parties/ui/PartyListScreen.h"

class CustomerController;

// The customers page: a sync when it opens, add, edit (AddCustomerDialog),
// delete, payments and the ledger of each customer; fixed English texts.
class CustomerScreen : public PartyListScreen {
    Q_OBJECT
public:
    explicit CustomerScreen(QWidget* parent = nullptr);

protected:
    ListQuery listQuery() const override;
    PartyDisplay::Row partyOf(const sql::Row& row) const override;
    void addParty() override;
    void act(Action action, const PartyDisplay::Row& party) override;

private:
    void showAddCustomerDialog(const std::optional<CustomerModel>& existingCustomer);

    CustomerController* m_customers;
};
