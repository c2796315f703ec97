/*
 * Fills a product form with a name and a fresh item code, then on save builds the product from it,
 * stores it through StockPostings and, once that succeeds, shows a toast and hands the product to
 * the callback.
 */
#include "products/ui/AddProductDialog.h"

#include "i18n/I18n.h"
#include "core/Ids.h"
#include "core/Registry.h"
#include "products/ProductsController.h"
#include "products/StockPostings.h"
#include "products/UnitController.h"
#include "widgets/Toast.h"
#include "widgets/UiKit.h"

using F = ProductFieldsForm;

AddProductDialog::AddProductDialog(const QString& initialName, Added onProductAdded, QWidget* parent)
    : ProductDialogBase(tk("add_new_product"), tk("save_product"),
                        [] { return QString::number(UniqueIdGenerator::generate()); }, parent)
    , m_onProductAdded(std::move(onProductAdded))
    , m_products(Registry::find<ProductsController>())
{
    setObjectName(QStringLiteral("addProductDialog"));
    form()->setText(F::Name, initialName);
    form()->setText(F::ItemCode, QString::number(UniqueIdGenerator::generate()));
    form()->loadUnits(Registry::find<UnitController>());
}

// Each call draws a new id and server_id, so two calls don't describe the same product; commit()
// calls it once and uses that one result for both the write and the callback.
ProductsModel AddProductDialog::productFromForm() const
{
    ProductsModel p = form()->productFields();
    p.id = UniqueIdGenerator::generate();
    // An item code that can't be read as a whole number becomes 0.
    p.item_code = UiKit::readWhole(form()->text(F::ItemCode)).value_or(0);
    p.quantity = UiKit::readDecimal(form()->text(F::Quantity));
    p.server_id = ServerIdGenerator::generate();
    return p;
}

Outcome AddProductDialog::commit()
{
    const ProductsModel product = productFromForm();
    const Outcome saved = StockPostings::saveProduct(product);
    if (!saved)
        return saved;
    ToastHelper::showSuccessToast(tk("product_added"), parentWidget() ? parentWidget() : this);
    if (m_onProductAdded)
        m_onProductAdded(product);
    return saved;
}
