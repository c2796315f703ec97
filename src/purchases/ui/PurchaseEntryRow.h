#pragma once
#include "purchases/PurchaseInvoiceScreenState.h"

#include <QWidget>

class QGridLayout;
class QLineEdit;
class QPushButton;
class SuggestionList;

// The purchase till's product entry: code, product, unit and sale price, the
// two margins, quantity and "Add", in one row from 800 px on, else in pairs.
// The product field's options float under it; its keys act on key-down.
class PurchaseEntryRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideFrom = 800;

    PurchaseEntryRow(PurchaseInvoiceScreenState* state, QWidget* parent = nullptr);

    // The screen's width decides the arrangement.
    void arrange(int screenWidth);
    void sync();
    QWidget* field(PurchaseField f) const;
    SuggestionList* options() const { return m_options; }
    QLineEdit* product() const { return m_product; }

private:
    void openAddProduct(const QString& name);

    PurchaseInvoiceScreenState* m_state;
    QGridLayout* m_grid;
    QList<QWidget*> m_boxes; // the labelled fields in their order, then "Add"
    QLineEdit* m_code;
    QLineEdit* m_product;
    QLineEdit* m_unit;
    QLineEdit* m_sale;
    QLineEdit* m_marginValue;
    QLineEdit* m_marginPercent;
    QLineEdit* m_quantity;
    QPushButton* m_add;
    SuggestionList* m_options;
    int m_arranged = -1; // 1 wide, 0 narrow
};
