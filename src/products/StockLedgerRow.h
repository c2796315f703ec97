#pragma once
#include "products/ProductLedgerModel.h"
#include "products/ProductsModel.h"

// The ledger row that explains a product's stock when it is set by hand (the
// product form, quick add, the import): the opening stock of a new product,
// the new stock of a changed one ("<name> (<brand>) - Updated"), as pending.
ProductLedgerModel stockLedgerRow(const ProductsModel& product, const QString& brand, double margin, bool updated);
