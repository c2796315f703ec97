#pragma once
#include "products/ProductsModel.h"
#include "products/ui/ProductFieldsForm.h"

#include <functional>

class ProductsController;

// Creates a product without leaving an invoice: the product form's fields
// without an edit mode or a ledger row, item codes drawn from
// UniqueIdGenerator. onProductAdded runs once, after the product was stored,
// with the product as stored; a failed write keeps the dialog open with its
// reason and runs nothing.
class AddProductDialog : public ProductDialogBase {
    Q_OBJECT
public:
    using Added = std::function<void(const ProductsModel& stored)>;
    AddProductDialog(const QString& initialName, Added onProductAdded, QWidget* parent = nullptr);

    // The product a save would store, from the texts on the form.
    ProductsModel productFromForm() const;

protected:
    Outcome commit() override;

private:
    Added m_onProductAdded;
    ProductsController* m_products;
};
