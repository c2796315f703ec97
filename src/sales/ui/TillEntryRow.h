#pragma once
#include <QWidget>

class QAction;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class SalesInvoiceScreenState;
class SuggestionList;

// The till's product entry row: code, product search, price, unit, quantity
// or weight (with the amount switch of weighed goods), discount with its
// mode, the margin while shown, and Add. Enter walks product, price,
// quantity, discount, Add. Below 800 px of window width the controls stack.
class TillEntryRow : public QWidget {
    Q_OBJECT
public:
    TillEntryRow(SalesInvoiceScreenState* state, QWidget* parent);

    void sync();
    QLineEdit* productField() const { return m_product; }
    QLineEdit* priceField() const { return m_price; }
    QLineEdit* quantityField() const { return m_quantity; }
    QLineEdit* discountField() const { return m_discount; }
    QPushButton* addButton() const { return m_add; }
    QToolButton* amountButton() const { return m_amountMode; }
    QToolButton* modeButton() const { return m_discountMode; }
    QWidget* marginBox() const { return m_marginBox; }
    SuggestionList* suggestions() const { return m_suggestions; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void arrange(bool narrow);
    void openAddProduct(const QString& name);

    SalesInvoiceScreenState* m_state;
    QGridLayout* m_grid;
    QList<QWidget*> m_controls;
    bool m_narrow = false;
    QLineEdit* m_code;
    QLineEdit* m_product;
    QAction* m_clear;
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
    QPushButton* m_add;
    SuggestionList* m_suggestions;
};
