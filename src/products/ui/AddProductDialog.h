#pragma once
#include "products/ProductsModel.h"
#include "products/ui/ProductFieldsForm.h"

#include <functional>

class ProductsController;

// Creates a product without leaving an invoice: the product form's fields
// without an edit mode or a ledger row, item codes drawn from
// UniqueIdGenerator. onProductAdded runs once, after the product was stored;
// a failed write keeps the dialog open with its reason and runs nothing.
class AddProductDialog : public ProductDialogBase {
    Q_OBJECT
public:
    AddProductDialog(const QString& initialName, std::function<void()> onProductAdded, QWidget* parent = nullptr);

    // The product a save would store, from the texts on the form.
    ProductsModel productFromForm() const;

protected:
    Outcome commit() override;

private:
    std::function<void()> m_onProductAdded;
    ProductsController* m_products;
};
