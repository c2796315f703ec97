/*
 * Fills the product form from a record, or leaves it blank for a new one, and turns the texts back
 * into a record when saving. The optional product given to the constructor fixes the mode for the
 * dialog's whole life: captions, barcode button, kept identity and toast text all follow from it.
 * On saving, commit() builds the record with productFromForm() and books it together with the copy
 * taken on opening.
 */
#include "products/ui/ProductFormDialog.h"

#include "core/Money.h"
#include "i18n/I18n.h"
#include "core/Constants.h"
#include "core/Ids.h"
#include "core/Registry.h"
#include "products/ProductCodeGenerator.h"
#include "products/ProductsController.h"
#include "products/StockPostings.h"
#include "products/UnitController.h"
#include "products/ui/ProductsUi.h"
#include "widgets/Toast.h"
#include "widgets/Theme.h"
#include "widgets/UiKit.h"

#include <QPushButton>

using F = ProductFieldsForm;

namespace {
// A missing number shows as "0.00", while a stored one goes through Decimal::shortest.
QString shortestOr(const std::optional<double>& v)
{
    return v ? Decimal::shortest(*v) : QStringLiteral("0.00");
}
} // namespace

ProductFormDialog::ProductFormDialog(const std::optional<ProductsModel>& product, QWidget* parent)
    : ProductDialogBase(product ? tk("edit_product") : tk("add_new_product"),
                        product ? tk("update_product") : tk("save_product"),
                        [] { return QString::number(ProductCodeGenerator::generateProductCode()); }, parent)
    , m_product(product)
    , m_products(Registry::find<ProductsController>())
{
    ProductFieldsForm* f = form();
    if (m_product) {
        const ProductsModel& p = *m_product;
        f->setText(F::Name, p.item_name.value_or(QString()));
        f->setText(F::ItemCode, p.item_code ? QString::number(*p.item_code) : QString());
        f->setText(F::Brand, p.brand.value_or(QString()));
        f->setText(F::Category, p.category.value_or(QString()));
        f->setText(F::Manufacturer, p.manufacture.value_or(QString()));
        f->setText(F::PurchasePrice, shortestOr(p.p_price));
        f->setText(F::SalePrice, shortestOr(p.s_price));
        f->setText(F::Margin, shortestOr(p.margin));
        f->setText(F::Quantity, shortestOr(p.quantity));
        f->setText(F::LowAlert, Decimal::shortest(p.low_quantity_threshold));

        m_barcode = UiKit::textButton(tk("generate_barcode"), Theme::info,
                                           Icons::Kind::BarcodeReader);
        m_barcode->setObjectName(QStringLiteral("generateBarcode"));
        // A product without an id skips the lookup, and one that is no longer found falls back to
        // the copy taken on opening.
        connect(m_barcode, &QPushButton::clicked, this, [this] {
            // The labels show the product as stored, not as edited here.
            const std::optional<ProductsModel> stored = m_product->id ? m_products->findById(*m_product->id) : std::nullopt;
            ProductsUi::openBarcodeDialog(stored ? *stored : *m_product, this);
        });
        addLeadingButton(m_barcode);
    }
    // An empty unit name stands both for a new product and for one that has no unit.
    f->loadUnits(Registry::find<UnitController>(), m_product ? m_product->unit.value_or(QString()) : QString());
}

ProductsModel ProductFormDialog::productFromForm() const
{
    const ProductFieldsForm* f = form();
    ProductsModel p = f->productFields();
    if (m_product) {
        // An edit keeps the record's identity and deletion flag.
        p.id = m_product->id;
        p.server_id = m_product->server_id;
        p.is_deleted = m_product->is_deleted;
    }
    // A new product gets both ids here. An edited one keeps its own, and only a missing or empty
    // server id is filled in.
    if (!p.id)
        p.id = UniqueIdGenerator::generate();
    if (!p.server_id || p.server_id->isEmpty())
        p.server_id = ServerIdGenerator::generate();
    // An empty code gets a generated one (the form refuses any other that isn't a whole number).
    p.item_code = UiKit::readWhole(f->text(F::ItemCode)).value_or(UniqueIdGenerator::generate());
    // An empty or unreadable quantity is saved as 0.
    p.quantity = UiKit::readDecimal(f->text(F::Quantity)).value_or(0.0);
    return p;
}

Outcome ProductFormDialog::commit()
{
    // m_product is empty when adding; when editing it still holds the values from before the edit,
    // since nothing here writes to it.
    const Outcome saved = StockPostings::saveProduct(productFromForm(), m_product);
    if (!saved)
        return saved;
    // The toast sits on the parent because this dialog closes after a successful save; the dialog
    // itself is used only when it has no parent.
    ToastHelper::showSuccessToast(isEditing() ? tk("product_updated") : tk("product_added"),
                                  parentWidget() ? parentWidget() : this);
    return saved;
}
