#pragma once
#include "core/Money.h"
#include "core/Result.h"
#include "products/ProductsController.h"
#include "products/ProductsModel.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// What a stock change books: the product's stock, moved by a delta on the
// stored row (a sale booked meanwhile is kept), and the product ledger row
// that explains it. Screens and importers collect input and call these; they
// hold no posting logic.
//
// Every call runs inside the caller's Booking (one is opened when none is), so
// a sale, purchase or return posts all its lines in one transaction and a
// failure of any line rolls every line back.
namespace StockPostings {

// The optional repricing of an incoming line (a purchase).
struct PriceChange {
    std::optional<double> purchasePrice;
    std::optional<double> salePrice;
    std::optional<double> setmargin;
};

enum class Movement {
    Count,          // a counted stock (the product form, the import): quantity is the new stock
    Purchase,       // stock in
    PurchaseReturn, // stock out
    Sale,           // stock out
    SaleReturn,     // stock in
};

struct Line {
    qint64 productId = 0;
    Movement movement = Movement::Count;
    // Above 0, the movement gives the direction (a count's: not below 0).
    // Empty: the caller's number was none (NaN, an infinity); the posting refuses it.
    std::optional<Quantity> quantity;
    std::optional<qint64> invoiceNo;
    QString description; // the ledger row's text; empty: the product's name
    // The ledger row's margin: a sale's or return's own line margin. Empty: the
    // margin a purchase sets, else the product's stored one.
    std::optional<Money> margin;
    PriceChange prices; // a purchase may reprice the product
};

// Books every line: each product's stock and one ledger row per line. A line
// whose quantity is none or out of its range is refused, and nothing is booked.
Outcome post(const QList<Line>& lines);

// Many lines posted one by one with statements prepared once (an import
// posts each row's stock right after writing the row), inside the caller's
// Booking. done() tells the catalogue and the ledger which rows changed: they
// show them and start their uploads (after COMMIT).
class Batch {
public:
    // products: the catalogue whose lists show the rows.
    explicit Batch(ProductsController& products);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    Outcome post(const Line& line);
    // A product row the caller wrote beside the postings: shown with them.
    void productWritten(qint64 rowid);
    void done();

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// The product form and the quick add: stores the product (new when before is
// empty, else the edit of before as the form showed it). The stock typed moves
// the stored stock by (typed - shown). A ledger row explains a new product's
// opening stock, a changed stock, or a code that has no ledger row yet.
Outcome saveProduct(const ProductsModel& product, const std::optional<ProductsModel>& before = std::nullopt);

} // namespace StockPostings
