#pragma once
#include "core/Result.h"
#include "products/ProductsModel.h"

#include <QString>
#include <QVariantList>

// The products table's insert and update as the product form, the quick add
// and the import write them: one text each, whose values come from a model
// (prices in whole cents, the row pending, updated now).
namespace ProductWrites {

// The written columns' values, in the order of the products' column list
// (ProductColumns).
QVariantList writtenValues(const ProductsModel& product);

QString insertStatement();
QVariantList insertValues(const ProductsModel& product, const QString& now);
// The product's id is bound last.
QString updateStatement();
QVariantList updateValues(const ProductsModel& product, const QString& now);

// Refuses a name, brand, category, manufacturer or unit longer than the
// invoices and reports have room for.
Outcome withinBounds(const ProductsModel& product);

} // namespace ProductWrites
