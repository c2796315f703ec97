#include "products/StockPostings.h"

#include "core/Booking.h"
#include "core/Constants.h"
#include "core/Ids.h"
#include "core/Money.h"
#include "core/Registry.h"
#include "core/Sql.h"
#include "products/ProductLedgerController.h"

namespace StockPostings {
namespace {

struct Stock {
    double quantity = 0;
    std::optional<qint64> itemCode;
    qint64 branchId = 0;
    std::optional<double> margin;
    QString name;
};

std::optional<Stock> storedStock(qint64 productId)
{
    const sql::Row r = sql::queryOne(
        QStringLiteral("SELECT quantity, item_code, branchId, margin, item_name FROM products WHERE id = ?"), {productId});
    if (r.isEmpty())
        return std::nullopt;
    Stock s;
    s.quantity = r.value(QStringLiteral("quantity")).toDouble();
    const QVariant code = r.value(QStringLiteral("item_code"));
    if (!code.isNull())
        s.itemCode = code.toLongLong();
    s.branchId = r.value(QStringLiteral("branchId")).toLongLong();
    const QVariant margin = r.value(QStringLiteral("margin"));
    if (!margin.isNull())
        s.margin = margin.toDouble();
    s.name = r.value(QStringLiteral("item_name")).toString();
    return s;
}

ProductLedgerModel ledgerRow(std::optional<qint64> itemCode, qint64 branchId, std::optional<double> margin,
                             const QString& description)
{
    ProductLedgerModel row;
    row.sno = UniqueIdGenerator::generate();
    row.item_code = itemCode;
    row.purchase_quantity = 0;
    row.purchase_return = 0;
    row.sale_quantity = 0;
    row.sale_return = 0;
    row.margin = margin.value_or(0.0);
    row.description = description;
    row.date = Constants::dateformate();
    row.time = Constants::timeFormat();
    row.server_id = ServerIdGenerator::generate();
    row.branchId = branchId;
    row.sync_status = QStringLiteral("pending");
    row.is_deleted = 0;
    return row;
}

// Signed change of stock of a line, given the stock stored before it.
double delta(const Line& line, double storedBefore)
{
    switch (line.movement) {
    case Movement::Count:
        return line.quantity - storedBefore;
    case Movement::Purchase:
    case Movement::SaleReturn:
        return line.quantity;
    case Movement::PurchaseReturn:
    case Movement::Sale:
        return -line.quantity;
    }
    return 0;
}

Outcome postLine(const Line& line)
{
    auto* products = Registry::findOrPut<ProductsController>();
    auto* ledger = Registry::findOrPut<ProductLedgerController>();
    const auto before = storedStock(line.productId);
    if (!before)
        return Failure{QStringLiteral("Product not found with ID: ") + QString::number(line.productId)};
    const double change = Quantity::round(delta(line, before->quantity));
    const Outcome moved = change >= 0 ? products->increaseProductQty(line.productId, change, line.prices)
                                      : products->decreaseProductQty(line.productId, -change);
    if (!moved)
        return moved;
    const double after = Quantity::round(before->quantity + change);
    ProductLedgerModel row = ledgerRow(before->itemCode, before->branchId, before->margin,
                                       line.description.isEmpty() ? before->name : line.description);
    row.invoice_no = line.invoiceNo;
    const double q = Quantity::round(line.quantity);
    row.available_quantity = line.movement == Movement::Count ? after : Quantity::round(before->quantity);
    row.remaining_quantity = after;
    switch (line.movement) {
    case Movement::Count:
        break;
    case Movement::Purchase:
        row.purchase_quantity = q;
        break;
    case Movement::PurchaseReturn:
        row.purchase_return = q;
        break;
    case Movement::Sale:
        row.sale_quantity = q;
        break;
    case Movement::SaleReturn:
        row.sale_return = q;
        break;
    }
    return ledger->addItem(row);
}

} // namespace

Outcome post(const QList<Line>& lines)
{
    return Booking::run([&]() -> Outcome {
        for (const Line& line : lines) {
            if (Outcome posted = postLine(line); !posted)
                return posted;
        }
        return {};
    });
}

Outcome saveProduct(const ProductsModel& typed, const std::optional<ProductsModel>& before)
{
    auto* products = Registry::findOrPut<ProductsController>();
    auto* ledger = Registry::findOrPut<ProductLedgerController>();
    const bool editing = before.has_value();
    return Booking::run([&]() -> Outcome {
        ProductsModel product = typed;
        product.quantity = Quantity::round(typed.quantity.value_or(0.0));
        bool explain = true;
        if (editing) {
            const auto stored = product.id ? storedStock(*product.id) : std::nullopt;
            const double shown = before->quantity.value_or(0.0);
            const double change = *product.quantity - shown;
            if (stored)
                product.quantity = Quantity::round(stored->quantity + change);
            explain = change != 0 || !ledger->hasRowsFor(product.item_code);
        }
        if (Outcome stored = editing ? products->updateProduct(product) : products->addProduct(product); !stored)
            return stored;
        if (!explain)
            return {};
        const QString description = product.item_name.value_or(QString()) + QStringLiteral(" (")
            + product.brand.value_or(QString()) + QLatin1Char(')')
            + (editing ? QStringLiteral(" - Updated") : QString());
        ProductLedgerModel row = ledgerRow(product.item_code, product.branchId.value_or(0), product.margin, description);
        row.available_quantity = product.quantity;
        row.remaining_quantity = product.quantity;
        return ledger->addItem(row);
    });
}

} // namespace StockPostings
