#pragma once
#include "products/ui/ProductEntryRow.h"
#include "purchases/PurchaseInvoiceScreenState.h"

// The purchase till's product entry: code, product, unit and sale price, the
// two margins, quantity and "Add", in one row from 800 px on, else in pairs.
// The product field's options float under it; its keys act on key-down.
class PurchaseEntryRow : public ProductEntryRow {
    Q_OBJECT
public:
    static constexpr int kWideFrom = 800;

    PurchaseEntryRow(PurchaseInvoiceScreenState* state, QWidget* parent = nullptr);

    // The screen's width decides the arrangement.
    void arrange(int screenWidth);
    void sync();
    QWidget* field(PurchaseField f) const;

private:
    PurchaseInvoiceScreenState* m_state;
    QLineEdit* m_code;
    QLineEdit* m_unit;
    QLineEdit* m_sale;
    QLineEdit* m_marginValue;
    QLineEdit* m_marginPercent;
    QLineEdit* m_quantity;
    int m_arranged = -1; // 1 wide, 0 narrow
};
