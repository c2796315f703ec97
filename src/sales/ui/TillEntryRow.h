#pragma once
#include "products/ui/ProductEntryRow.h"

class QLabel;
class QToolButton;
class SalesInvoiceScreenState;

// The sales till's product entry row: code, product search, price, unit,
// quantity or weight (with the amount switch of weighed goods), discount with
// its mode, the margin while shown, and Add. Enter walks product, price,
// quantity, discount, Add. Below 800 px of window width the controls stack.
class TillEntryRow : public ProductEntryRow {
    Q_OBJECT
public:
    TillEntryRow(SalesInvoiceScreenState* state, QWidget* parent);

    void sync();
    QLineEdit* priceField() const { return m_price; }
    QLineEdit* quantityField() const { return m_quantity; }
    QLineEdit* discountField() const { return m_discount; }
    QToolButton* amountButton() const { return m_amountMode; }
    QToolButton* modeButton() const { return m_discountMode; }
    QWidget* marginBox() const { return m_marginBox; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void arrange(bool narrow);

    SalesInvoiceScreenState* m_state;
    bool m_narrow = false;
    QLineEdit* m_code;
    QLineEdit* m_price;
    QLabel* m_priceLabel;
    QLineEdit* m_unit;
    QLineEdit* m_quantity;
    QLabel* m_quantityLabel;
    QToolButton* m_amountMode;
    QLineEdit* m_discount;
    QToolButton* m_discountMode;
    QWidget* m_marginBox;
    QLineEdit* m_margin;
};
