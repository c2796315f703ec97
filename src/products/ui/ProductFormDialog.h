#pragma once
#include "products/ProductsModel.h"
#include "products/ui/ProductFieldsForm.h"

#include <optional>

class QPushButton;
class ProductsController;

// The product form: creates a product ("Add New Product") or changes all of
// one product's fields ("Edit Product"). The product and the ledger row that
// explains its stock are written in one booking, both or neither; the success
// toast shows only after that, and a failed write keeps the dialog open.
class ProductFormDialog : public ProductDialogBase {
    Q_OBJECT
public:
    explicit ProductFormDialog(const std::optional<ProductsModel>& product, QWidget* parent = nullptr);

    bool isEditing() const { return m_product.has_value(); }
    // "Generate Barcode", present when editing.
    QPushButton* barcodeButton() const { return m_barcode; }

    // The rows a save would write, from the texts on the form.
    ProductsModel productFromForm() const;

protected:
    Outcome commit() override;

private:
    std::optional<ProductsModel> m_product;
    ProductsController* m_products;
    QPushButton* m_barcode = nullptr;
};
