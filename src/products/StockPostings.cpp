/*
 * Books stock changes in two ways. post() sends its lines through one Batch inside a Booking: each
 * line reads the stored stock, is checked, becomes a signed change, updates the product and
 * inserts a ledger row with the resulting stock. The batch collects the rowids it wrote until
 * done() hands them to the controllers. saveProduct() writes through the controllers' own methods
 * instead, after moving the typed stock onto the stored one. Failures come back as an Outcome,
 * which has to leave the Booking for the writes to be undone.
 */
#include "products/StockPostings.h"

#include "core/Booking.h"
#include "core/Constants.h"
#include "core/Ids.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "core/Log.h"
#include "core/Sql.h"
#include "core/TimeUtil.h"
#include "core/Fields.h"
#include "i18n/I18n.h"
#include "products/ProductLedgerController.h"

#include <cmath>

namespace StockPostings {
namespace {

// The product row as it stood before the move. The rowid is kept beside the id because the lists
// are keyed by it.
struct Stock {
    qint64 rowid = 0;
    double quantity = 0;
    std::optional<qint64> itemCode;
    qint64 branchId = 0;
    std::optional<double> margin;
    QString name;
};

// Reads columns by position, so the order must match the SELECT list of kStockQuery.
std::optional<Stock> readStock(sql::Prepared& read, qint64 productId)
{
    if (!read.first({productId}))
        return std::nullopt;
    SQLite::Statement& st = read.statement();
    Stock s;
    s.rowid = st.getColumn(0).getInt64();
    s.quantity = st.getColumn(1).getDouble(); // no stock recorded: zero
    if (!st.getColumn(2).isNull())
        s.itemCode = st.getColumn(2).getInt64();
    s.branchId = st.getColumn(3).getInt64();
    if (!st.getColumn(4).isNull())
        s.margin = st.getColumn(4).getDouble();
    s.name = QString::fromUtf8(st.getColumn(5).getText());
    // Ends the read before the UPDATE on the same table and frees the statement for the next line;
    // the name has been copied by then, as its bytes do not outlive the reset.
    st.reset();
    return s;
}

const QString kStockQuery
    = QStringLiteral("SELECT rowid, quantity, item_code, branchId, margin, item_name FROM products WHERE id = ?");

std::optional<Stock> storedStock(qint64 productId)
{
    sql::Prepared read(kStockQuery);
    return readStock(read, productId);
}

// date and time: as Constants formats them; a batch takes them once for all its rows.
ProductLedgerModel ledgerRow(std::optional<qint64> itemCode, qint64 branchId, std::optional<double> margin,
                             const QString& description, const QString& date, const QString& time)
{
    // The stock columns and the invoice number are left to the caller. The movement columns start
    // at 0, so a posting sets just the one that applies.
    ProductLedgerModel row;
    row.sno = UniqueIdGenerator::generate();
    row.item_code = itemCode;
    row.purchase_quantity = 0;
    row.purchase_return = 0;
    row.sale_quantity = 0;
    row.sale_return = 0;
    row.margin = margin.value_or(0.0);
    row.description = description;
    row.date = date;
    row.time = time;
    row.server_id = ServerIdGenerator::generate();
    row.branchId = branchId;
    row.sync_status = QStringLiteral("pending");
    row.is_deleted = 0;
    return row;
}

// Why a line can't move the stock stored before it: its quantity is none or
// not above 0 (a count's: below 0), or the stock stored is none. Empty when it can.
QString refusal(const Line& line, const Stock& before)
{
    // This test comes first because the ones after it dereference the quantity.
    if (!line.quantity)
        return tk("quantity_not_number") + before.name;
    if (line.movement == Movement::Count && *line.quantity < Quantity())
        return tk("counted_stock_below_zero") + before.name;
    // Zero is refused for a movement but allowed for a count, which may find an empty shelf.
    if (line.movement != Movement::Count && *line.quantity <= Quantity())
        return tk("quantity_not_above_zero") + before.name;
    if (!std::isfinite(before.quantity))
        return tk("stored_stock_not_number") + before.name;
    return {};
}

// Signed change of stock of a line the refusal let through, given the stock
// stored before it (a REAL, kept as stored: a count moves it to the quantity
// counted; both are numbers, so their difference is one).
Quantity delta(const Line& line, double storedBefore)
{
    switch (line.movement) {
    case Movement::Count:
        // With 10 stored, a count of 7 gives -3, the same change as a sale of 3. Dereferencing the
        // result relies on refusal() having run, since it rules out a stored stock that is NaN or
        // infinite.
        return *Quantity::fromDouble(line.quantity->toDouble() - storedBefore);
    case Movement::Purchase:
    case Movement::SaleReturn:
        return *line.quantity;
    case Movement::PurchaseReturn:
    case Movement::Sale:
        return -*line.quantity;
    }
    return {};
}

// A movement is booked in the signed-in user's branch; a count keeps the product's.
qint64 ledgerBranch(const Line& line, qint64 productBranch)
{
    const Session& session = Session::instance();
    // The condition covers both tests: a movement with nobody signed in falls back to the
    // product's branch, as a count does.
    return line.movement != Movement::Count && session.signedIn() ? session.branchId() : productBranch;
}

Failure failed(const QString& why)
{
    dlog(QStringLiteral("❌ ") + why);
    return Failure{why};
}

} // namespace

// The statements of a batch, prepared once for all of its lines, and the rows
// they wrote.
class Batch::Impl {
public:
    // COALESCE(quantity, 0) treats a missing stock as zero, just as readStock does, and a price
    // bound as NULL keeps the stored one. Time stamps are taken here once, so all rows of a batch
    // carry the same ones.
    explicit Impl(ProductsController& products)
        : m_products(products)
        , m_stock(kStockQuery)
        , m_move(QStringLiteral(
              "UPDATE products SET quantity = COALESCE(quantity, 0) + ?, p_price = COALESCE(?, p_price), "
              "s_price = COALESCE(?, s_price), margin = COALESCE(?, margin), sync_status = 'pending', "
              "updated_at = ? WHERE id = ?"))
        , m_ledger(QStringLiteral(
              "INSERT INTO product_ledger (sno, invoice_no, item_code, sync_status, is_deleted, "
              "updated_at, server_id, available_quantity, purchase_quantity, margin, purchase_return, "
              "sale_quantity, sale_return, remaining_quantity, description, date, time, branchId) "
              "VALUES (?,?,?, 'pending', 0, ?,?,?,?,?,?,?,?,?,?,?,?,?)"))
        , m_now(TimeUtil::nowUtcIso())
        , m_date(Constants::dateformate())
        , m_time(Constants::timeFormat())
    {
    }

    // The checks run before the first write, so a refused line changes nothing itself. A failure
    // after the UPDATE leaves the stock moved until the surrounding Booking rolls back, so the
    // caller must stop and pass the failure on.
    Outcome post(const Line& line)
    {
        const auto before = readStock(m_stock, line.productId);
        if (!before)
            return failed(QStringLiteral("Product not found with ID: ") + QString::number(line.productId));
        if (const QString why = refusal(line, *before); !why.isEmpty())
            return failed(why);
        const Quantity change = delta(line, before->quantity);
        const QString id = QString::number(line.productId);
        // The direction comes from the sign of the change, not from the movement: a count of 12
        // over a stored 10, or one that changes nothing, is incoming too. Prices on an outgoing
        // line are neither checked nor applied.
        const bool in = change >= Quantity();
        if (in
            && !(Fields::finiteOrMissing(line.prices.purchasePrice) && Fields::finiteOrMissing(line.prices.salePrice)
                 && Fields::finiteOrMissing(line.prices.setmargin)))
            return failed(QStringLiteral("The quantity or a price is not a number (product ID: ") + id + QLatin1Char(')'));
        try {
            const int moved = m_move.exec({change.toDouble(), in ? Fields::bindAmount(line.prices.purchasePrice) : QVariant(),
                                           in ? Fields::bindAmount(line.prices.salePrice) : QVariant(),
                                           in ? Fields::bindAmount(line.prices.setmargin) : QVariant(), m_now, line.productId});
            // Several rows under one id would all move: the caller's booking rolls them back.
            if (moved != 1)
                return failed(QStringLiteral("Error updating product stock: ") + QString::number(moved)
                              + QStringLiteral(" products with ID: ") + id);
        } catch (const std::exception& e) {
            return Failure{sql::reasonLogged(QStringLiteral("Error updating product stock: "), e)};
        }
        // Noted only once exactly one row has moved, so a failed update is not announced.
        m_productRows << before->rowid;

        // Worked out from the stock read before the UPDATE instead of reading the row again: 10
        // stored and a sale of 3 give 7.
        const double after = Quantity::rounded(before->quantity + change.toDouble());
        // A purchase that reprices the product records the margin it set.
        const auto margin = line.margin ? std::optional<double>(line.margin->toDouble())
            : in && line.prices.setmargin ? line.prices.setmargin
                                          : before->margin;
        ProductLedgerModel row = ledgerRow(before->itemCode, ledgerBranch(line, before->branchId), margin,
                                           line.description.isEmpty() ? before->name : line.description, m_date, m_time);
        row.invoice_no = line.invoiceNo;
        const double q = line.quantity->toDouble();
        row.available_quantity = after; // both columns hold the stock after the movement
        row.remaining_quantity = after;
        switch (line.movement) {
        // A count leaves all four movement columns at 0; the row shows only the stock it arrived
        // at.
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
        const auto v = [](const auto& field) { return Fields::bind(field); };
        try {
            // The sixteen values follow the column list of m_ledger, in which sync_status and
            // is_deleted are literals and take no value. A new column has to be added at the same
            // place in both.
            m_ledger.exec({v(row.sno), v(row.invoice_no), v(row.item_code), m_now, v(row.server_id),
                           v(row.available_quantity), v(row.purchase_quantity), v(row.margin), v(row.purchase_return),
                           v(row.sale_quantity), v(row.sale_return), v(row.remaining_quantity), v(row.description),
                           v(row.date), v(row.time), row.branchId});
        } catch (const std::exception& e) {
            return Failure{sql::reasonLogged(QStringLiteral("Error adding product ledger item: "), e)};
        }
        // Must directly follow the INSERT, as the next insert on this connection replaces the
        // value.
        m_ledgerRows << sql::db().getLastInsertRowid();
        return {};
    }

    // Empty lists are skipped, so a batch that only had productWritten() calls does not disturb
    // the ledger.
    void announce()
    {
        if (!m_productRows.isEmpty())
            m_products.rowsWritten(m_productRows);
        if (!m_ledgerRows.isEmpty())
            Registry::find<ProductLedgerController>()->rowsWritten(m_ledgerRows);
    }

private:
    ProductsController& m_products;
    sql::Prepared m_stock;
    sql::Prepared m_move;
    sql::Prepared m_ledger;
    QString m_now;
    QString m_date;
    QString m_time;
    // Rowids gathered since the last done(); a product moved by two lines appears twice.
    QList<qint64> m_productRows;
    QList<qint64> m_ledgerRows;

    friend class Batch;
};

Batch::Batch(ProductsController& products)
    : m_impl(std::make_unique<Impl>(products))
{
}

// Defined here, where Impl is complete, as unique_ptr needs that to delete it. Destroying a batch
// does not call done(), so an abandoned one announces nothing.
Batch::~Batch() = default;

Outcome Batch::post(const Line& line)
{
    return m_impl->post(line);
}

void Batch::productWritten(qint64 rowid)
{
    m_impl->m_productRows << rowid;
}

// Clearing the lists afterwards keeps a second call from announcing the same rows again.
void Batch::done()
{
    m_impl->announce();
    m_impl->m_productRows.clear();
    m_impl->m_ledgerRows.clear();
}

// The first line that fails ends the loop and skips done(), so the controllers hear nothing of
// rows about to be rolled back. An empty list succeeds without writing. Both controllers must be
// in the Registry, as the pointers found are used unchecked.
Outcome post(const QList<Line>& lines)
{
    return Booking::run([&]() -> Outcome {
        Batch batch(*Registry::find<ProductsController>());
        for (const Line& line : lines) {
            if (Outcome posted = batch.post(line); !posted)
                return posted;
        }
        batch.done();
        return {};
    });
}

Outcome saveProduct(const ProductsModel& typed, const std::optional<ProductsModel>& before)
{
    auto* products = Registry::find<ProductsController>();
    auto* ledger = Registry::find<ProductLedgerController>();
    const bool editing = before.has_value();
    return Booking::run([&]() -> Outcome {
        ProductsModel product = typed;
        // A stock that is no number stays one: the product's write refuses it.
        product.quantity = Quantity::rounded(typed.quantity.value_or(0.0));
        bool explain = true;
        if (editing) {
            // Without an id or a stored row, the typed quantity stays as it is and updateProduct
            // decides the outcome.
            const auto stored = product.id ? storedStock(*product.id) : std::nullopt;
            const double shown = before->quantity.value_or(0.0);
            // The form may show an old stock. If it showed 10, the user typed 12 and sales have
            // since left 7, the change is 2 and the product is stored with 9, so those sales are
            // kept.
            const double change = *product.quantity - shown;
            if (stored)
                product.quantity = Quantity::rounded(stored->quantity + change);
            // An edit that leaves the stock alone, such as a new name, writes no ledger row unless
            // the item code has none yet.
            explain = change != 0 || !ledger->hasRowsFor(product.item_code);
        }
        // The product goes first, so that a refused one returns before any ledger row is written.
        if (Outcome stored = editing ? products->updateProduct(product) : products->addProduct(product); !stored)
            return stored;
        if (!explain)
            return {};
        const QString description = product.item_name.value_or(QString()) + QStringLiteral(" (")
            + product.brand.value_or(QString()) + QLatin1Char(')')
            + (editing ? QStringLiteral(" - Updated") : QString());
        // The row takes the product's own branch, not that of the signed-in user, and the stock
        // after the adjustment above: 9 in that example, not the 12 typed.
        ProductLedgerModel row = ledgerRow(product.item_code, product.branchId.value_or(0), product.margin, description,
                                           Constants::dateformate(), Constants::timeFormat());
        row.available_quantity = product.quantity;
        row.remaining_quantity = product.quantity;
        return ledger->addItem(row);
    });
}

} // namespace StockPostings
