#pragma once
#include "core/Result.h"

#include <QString>
#include <QVariantList>

#include <optional>

// The arithmetic of a stock posting, done by the database in one statement:
// the SET clause and its values. A product without a recorded stock starts
// from zero; stock may fall below zero.
namespace ProductStock {

// The optional repricing of an incoming posting (a purchase).
struct PriceChange {
    std::optional<double> purchasePrice;
    std::optional<double> salePrice;
    std::optional<double> setmargin;
};

struct Change {
    QString set;
    QVariantList params;
};

// A quantity or price that is not a finite number fails with its reason.
Result<Change> increase(qint64 id, double quantity, const PriceChange& prices);
Result<Change> decrease(qint64 id, double quantity);

} // namespace ProductStock
