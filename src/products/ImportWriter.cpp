/*
 * Writes one checked import row at a time as an update or an insert of a product, then posts the
 * row's quantity as a stock count. A row's product is looked up first among the rows this writer
 * has kept, then through the products controller. The caller runs write(), appends the result to
 * the stored list, calls keep() with its position, and calls done() at the end. Both statements
 * share one timestamp, taken in the constructor.
 */
#include "products/ImportWriter.h"

#include "core/Log.h"
#include "core/Registry.h"
#include "core/Sql.h"
#include "core/TimeUtil.h"
#include "products/ProductLedgerController.h"
#include "products/ProductWrites.h"
#include "products/ProductsController.h"

namespace {

// The rowid an update wrote; 0 when it wrote none. An insert asks the
// connection instead: RETURNING would give every insert a statement journal.
qint64 updated(sql::Prepared& update, const sql::Params& params)
{
    // RETURNING yields a row only when the update matched one, so an empty result means that no
    // product was changed.
    const QList<sql::Row> rows = update.query(params);
    return rows.isEmpty() ? 0 : rows.first().value(QStringLiteral("rowid")).toLongLong();
}

Failure failed(const QString& why)
{
    dlog(QStringLiteral("❌ ") + why);
    return Failure{why};
}

} // namespace

ImportWriter::ImportWriter(ProductsController& products, const QList<ImportSuccess>& stored)
    : m_products(products)
    , m_stock(products)
    , m_insert(ProductWrites::insertStatement())
    , m_update(ProductWrites::updateStatement() + QStringLiteral(" RETURNING rowid"))
    , m_now(TimeUtil::nowUtcIso())
    , m_stored(stored)
{
}

ImportWriter::~ImportWriter() = default;

Result<ImportSuccess> ImportWriter::write(const ProductsModel& fresh)
{
    // The row must carry an item code, a branch and both prices, because they are dereferenced
    // here and below without a check.
    const qint64 code = *fresh.item_code;
    const auto mine = m_written.constFind(code);
    // A code that came earlier in the same import resolves to the product as that row left it, so
    // the later row builds on its quantity and id.
    const std::optional<ProductsModel> found = mine != m_written.constEnd()
        ? std::optional<ProductsModel>(m_stored.at(*mine).product)
        : m_products.findByItemCode(code, *fresh.branchId);
    ImportSuccess out{found ? *found : fresh, !found};
    ProductsModel& product = out.product;
    bool explain = true;
    if (found) {
        // Compared before the quantity is overwritten below. With 5 in stock, a sheet value of 8
        // books a count; a sheet value of 5 books one only if the ledger has no rows for the code.
        explain = product.quantity != fresh.quantity
            || !Registry::find<ProductLedgerController>()->hasRowsFor(code);
        product.item_name = fresh.item_name;
        product.p_price = fresh.p_price;
        product.s_price = fresh.s_price;
        product.low_quantity_threshold = fresh.low_quantity_threshold;
        // The margin follows the new prices: bought at 100 and sold at 120 gives 20.
        product.margin = *fresh.s_price - *fresh.p_price;
    } else {
        product.quantity = 0.0; // the count below books the stock
    }

    qint64 rowid = 0;
    try {
        if (found)
            rowid = updated(m_update, ProductWrites::updateValues(product, m_now));
        else if (m_insert.exec(ProductWrites::insertValues(product, m_now)) > 0)
            rowid = sql::db().getLastInsertRowid();
    } catch (const std::exception& e) {
        return Failure{sql::reasonLogged(
            found ? QStringLiteral("Error updating product: ") : QStringLiteral("Error adding product: "), e)};
    }
    // Still 0 when the update matched nothing or the insert reported no row. The message then
    // shows the product's id, or 0 if it has none.
    if (rowid == 0)
        return failed(QStringLiteral("Product not found with ID: ") + QString::number(product.id.value_or(0)));
    m_stock.productWritten(rowid);

    // Set only after the product row is written, so that write carries the old quantity (0 for a
    // new product) and the count below brings the new one.
    product.quantity = fresh.quantity; // replaced, not added to
    if (explain) {
        StockPostings::Line count;
        count.productId = *product.id;
        count.movement = StockPostings::Movement::Count;
        count.quantity = Quantity::fromDouble(fresh.quantity.value_or(0.0));
        count.description = product.item_name.value_or(QString()) + QStringLiteral(" (")
            + product.brand.value_or(QString()) + QLatin1Char(')') + (found ? QStringLiteral(" - Updated") : QString());
        // The product row is already written at this point, so a refused count relies on the
        // caller's rollback to undo it.
        if (Outcome booked = m_stock.post(count); !booked)
            return Failure{booked.error()};
    }
    return out;
}

void ImportWriter::keep(qsizetype at)
{
    // Inserting a code again replaces its position, so a third row with the same code starts from
    // the second one's result.
    m_written.insert(*m_stored.at(at).product.item_code, at);
}

void ImportWriter::done()
{
    m_stock.done();
}
