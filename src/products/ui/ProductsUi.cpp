/*
 * Gives the screen table its factories for the product and unit pages, and supplies the catalogue
 * views with small helpers that work on a ProductsModel. The label path runs from
 * openBarcodeDialog through barcodeTexts, which settles the fallbacks for missing values before
 * the dialog is built. The sync indicator holds no state of its own here: it asks the
 * ProductsController through callbacks and redraws on its signal.
 */
#include "products/ui/ProductsUi.h"

#include "core/Money.h"
#include "i18n/I18n.h"
#include "core/Registry.h"
#include "products/ProductsController.h"
#include "products/ui/BarcodePrintDialog.h"
#include "products/ui/ProductLedgerScreen.h"
#include "products/ui/ProductsScreen.h"
#include "products/ui/UnitsScreen.h"
#include "widgets/Navigation.h"
#include "widgets/ScreenTable.h"
#include "widgets/SyncStatusWidget.h"
#include "widgets/Theme.h"

namespace ProductsUi {

void registerScreens()
{
    ScreenTable::registerScreen(ScreenTable::Products, QStringLiteral("products"), [] { return new ProductsScreen(); });
    ScreenTable::registerScreen(ScreenTable::SecondProducts, QStringLiteral("products"),
                                [] { return new ProductsScreen(); });
    ScreenTable::registerScreen(ScreenTable::Units, QStringLiteral("unit"), [] { return new UnitsScreen(); });
}

SyncStatusWidget* syncStatusWidget()
{
    auto* products = Registry::find<ProductsController>();
    SyncStatusWidget::Look look;
    look.tooltip = tk("sync_products");
    look.buttonColor = Theme::info;
    look.syncingText = tk("syncing_products");
    look.syncedText = tk("products_synced");
    look.failedText = tk("sync_failed");
    look.syncingColor = Theme::info;
    look.syncedColor = Theme::success;
    look.failedColor = Theme::failure;
    look.spinner = true;
    look.boldText = true;
    // The callbacks keep the bare controller pointer, so the controller has to outlive the
    // indicator. No parent is given, which leaves placing or deleting the widget to the caller.
    auto* indicator = new SyncStatusWidget({[products] { return products->isSyncing(); },
                                            [products] { return products->syncStatus(); },
                                            [products] { products->syncWithServer(); }},
                                           look);
    QObject::connect(products, &ProductsController::syncStateChanged, indicator, &SyncStatusWidget::refresh);
    return indicator;
}

bool isLowStock(const ProductsModel& product)
{
    // The comparison includes equality: a product without a quantity and with a threshold of 0
    // counts as 0.0 <= 0, so it is low.
    return product.quantity.value_or(0.0) <= product.low_quantity_threshold;
}

BarcodeTexts barcodeTexts(const ProductsModel& product)
{
    BarcodeTexts t;
    // Only a missing code becomes "0000"; a stored code of 0 prints as "0".
    t.code = product.item_code ? QString::number(*product.item_code) : QStringLiteral("0000");
    t.name = product.item_name && !product.item_name->isEmpty() ? *product.item_name : QStringLiteral("Product");
    t.price = Decimal::shortest(product.s_price.value_or(0.0));
    return t;
}

QWidget* openBarcodeDialog(const ProductsModel& product, QWidget* parent)
{
    const BarcodeTexts t = barcodeTexts(product);
    auto* dialog = new BarcodePrintDialog(t.code, t.name, t.price, parent);
    // The dialog deletes itself on closing, so the returned pointer must not be used after that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setProperty("code", t.code);
    dialog->setProperty("productName", t.name);
    dialog->setProperty("price", t.price);
    dialog->open();
    return dialog;
}

void openLedger(const ProductsModel& product)
{
    Navigation::push(new ProductLedgerScreen(product.item_code));
}

} // namespace ProductsUi
