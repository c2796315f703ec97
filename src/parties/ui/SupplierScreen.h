#pragma once
#include "parties/ui/PartyListScreen.h"

class SupplierController;

// The suppliers page: its texts through the translation table, the supplier
// sync indicator, the supplier form, delete, payments and the ledger.
class SupplierScreen : public PartyListScreen {
    Q_OBJECT
public:
    explicit SupplierScreen(QWidget* parent = nullptr);

protected:
    ListQuery listQuery() const override;
    PartyDisplay::Row partyOf(const sql::Row& row) const override;
    void addParty() override;
    void act(Action action, const PartyDisplay::Row& party) override;

private:
    SupplierController* m_suppliers;
};
