#pragma once
#include "products/ProductsModel.h"

#include <QString>

class QWidget;
class SyncStatusWidget;

// Pieces shared by the catalogue screens and dialogs: registration, the sync
// indicator, low stock, and the actions that open the product ledger page and
// the label dialog.
namespace ProductsUi {

// Puts the products screen at its two indexes and the units screen at its own.
void registerScreens();

// The products sync indicator of the products screen's header; follows the
// registered ProductsController.
SyncStatusWidget* syncStatusWidget();

// Stock at or below its alert level (no stock counts as 0).
bool isLowStock(const ProductsModel& product);

// What the label dialog is given for a product.
struct BarcodeTexts {
    QString code;  // the item code, "0000" without one
    QString name;  // the name, "Product" without one
    QString price; // the sale price in its shortest form, "0.0" without one
};
BarcodeTexts barcodeTexts(const ProductsModel& product);
// Opens the label dialog (closed by a click outside) over parent.
QWidget* openBarcodeDialog(const ProductsModel& product, QWidget* parent);
// Pushes the product's ledger page (all products when it has no item code).
void openLedger(const ProductsModel& product);

} // namespace ProductsUi
