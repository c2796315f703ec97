// A 100-line cash purchase booked with every posting (the purchase row; per
// line the stock and prices with the product ledger row, the purchase line,
// the journal row, the cash withdrawal and its cash-flow row) in one booking,
// beside plain SQLite statements writing the same rows in one transaction.
// The shop already holds 100,000 purchases with 500,000 lines.
#include "BenchKit.h"

#include <QDateTime> // Constants.h uses QDate without including it

#include "core/Booking.h"
#include "core/Registry.h"
#include "core/Sql.h"
#include "products/ProductsController.h"
#include "purchases/PurchaseBooking.h"
#include "purchases/PurchaseController.h"
#include "purchases/PurchaseDetailsController.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

constexpr int kLines = 100;
constexpr int kPurchases = 10;
constexpr int kStoredPurchases = 100000;
constexpr int kStoredLines = 5; // per stored purchase

// Stores the one cash row, the 100 products that the timed purchases buy, and the older purchases
// that give the tables their size. The cash is far more than the runs spend: each purchase costs
// 16,000, so ten booked and ten plain ones take 320,000.
void seed()
{
    Booking booking;
    sql::exec(QStringLiteral("INSERT INTO cash_in_hand (server_id, branchId, cash_in_hand, sync_status) "
                             "VALUES ('c', 1, 1000000000, 'synced')"));
    sql::Prepared product(QStringLiteral("INSERT INTO products (id, item_code, item_name, quantity, unit, p_price, s_price, "
                                         "branchId, server_id, sync_status) "
                                         "VALUES (?, ?, ?, 100, 'pcs', 80, 100, 1, ?, 'synced')"));
    // Product p has id p and item code 1000 + p. cashPurchase and PlainPurchase work out the same
    // pairs on their own, so the three must change together.
    for (int p = 1; p <= kLines; ++p)
        product.exec({qint64(p), qint64(1000 + p), QStringLiteral("Item %1").arg(p), QStringLiteral("p-%1").arg(p)});
    sql::Prepared purchase(QStringLiteral("INSERT INTO purchases (id, server_id, branchId, SNO, SID, SName, NetAmount, Date, "
                                          "sync_status) VALUES (?, ?, 1, ?, 0, 'Cash Supplier', 400, '01-05-2025', 'synced')"));
    sql::Prepared line(QStringLiteral("INSERT INTO purchase_details (SNO, server_id, branchId, ProductID, ProductName, "
                                      "UnitPrice, Quantity, Total, InvoiceID, sync_status) "
                                      "VALUES (?, ?, 1, ?, 'Item', 80, 1, 80, ?, 'synced')"));
    for (int s = 0; s < kStoredPurchases; ++s) {
        purchase.exec({qint64(s + 1), QStringLiteral("s-%1").arg(s), qint64(s + 1)});
        // Line numbers continue across purchases: the first gets 1 to 5, the second 6 to 10, and
        // the last ends at 500,000. The five lines of 80 add up to the 400 stored as the
        // purchase's NetAmount, and they refer to products 1 to 5 only.
        for (int l = 0; l < kStoredLines; ++l)
            line.exec({qint64(s * kStoredLines + l + 1), QStringLiteral("l-%1-%2").arg(s).arg(l), qint64(1 + l),
                       qint64(s + 1)});
    }
    booking.commit();
}

// Invoice numbers start at 5,000,000, above the stored 1 to 100,000 and below the 6,000,000 where
// the plain purchases start, so the three sets do not overlap.
PurchaseSnapshot cashPurchase(int n)
{
    PurchaseSnapshot s = PurchaseSnapshot::make();
    s.invoiceNo = QString::number(5000000 + n);
    for (int p = 1; p <= kLines; ++p) {
        InvoiceItem item;
        item.productId = p;
        item.code = QString::number(1000 + p);
        item.description = QStringLiteral("Item %1").arg(p);
        item.unitPrice = 80.0;
        // The dereference relies on 2.0 being a quantity that fromDouble accepts.
        item.quantity = *Quantity::fromDouble(2.0);
        item.enteredQuantity = 2.0;
        // Money is given in cents: 2 x 80.00 is 160.00, or 16000. The margin of 2000 is the sale
        // price of 100.00 less the unit price of 80.00.
        item.total = Money::fromCents(16000);
        item.salePrice = Money::fromCents(10000);
        item.margin = Money::fromCents(2000);
        s.items.append(item);
    }
    // Pays the sum of all the lines, 100 x 160.00 = 16,000.00, so nothing is left owing. The plain
    // insert has the same 16,000 written into its SQL.
    s.paidAmount = Money::fromCents(16000 * kLines);
    return s;
}

// The same rows, written by hand in one transaction, through statements
// prepared once (and finished before the shop's connection closes).
struct PlainPurchase {
    sql::Prepared purchase{QStringLiteral(
        "INSERT INTO purchases (id, server_id, branchId, SNO, SID, SName, SOldBalance, TotalAmount, Discount, NetAmount, "
        "Paid, Balance, Date) VALUES (?, ?, 1, ?, 0, 'Cash Supplier', 0, 16000, 0, 16000, 16000, 0, '01-06-2025')")};
    // Returns the quantity after the update, which the product ledger row needs.
    sql::Prepared stock{QStringLiteral("UPDATE products SET quantity = quantity + 2, p_price = 80, s_price = 100, "
                                       "margin = 20 WHERE id = ? RETURNING quantity")};
    sql::Prepared detail{QStringLiteral(
        "INSERT INTO purchase_details (SNO, server_id, branchId, ProductID, ProductName, UnitPrice, Quantity, Discount, "
        "Total, Margin, name, InvoiceID, date, time) VALUES (?, ?, 1, ?, 'Item', 80, 2, 0, 160, 20, 'Cash Supplier', ?, "
        "'01-06-2025', '10:00:00 AM')")};
    sql::Prepared productLedger{QStringLiteral(
        "INSERT INTO product_ledger (sno, invoice_no, item_code, server_id, available_quantity, purchase_quantity, margin, "
        "remaining_quantity, description, date, time, branchId) VALUES (?, ?, ?, ?, ?, 2, 20, ?, 'Purchased', "
        "'01-06-2025', '10:00:00 AM', 1)")};
    sql::Prepared journal{QStringLiteral(
        "INSERT INTO transections (id, server_id, branchId, type, entity_type, entity_name, cash_in, cash_out, date, "
        "shopId) VALUES (?, ?, 1, 'Purchase', 'Purchase', 'Item', 0, 160, '01-06-2025', '0')")};
    // There is no WHERE because the seed stores a single cash row. The returned amount goes into
    // the cash-flow row.
    sql::Prepared cash{QStringLiteral("UPDATE cash_in_hand SET cash_in_hand = cash_in_hand - 160 RETURNING cash_in_hand")};
    sql::Prepared flow{QStringLiteral("INSERT INTO cash_flow (id, server_id, branchId, cash_in_hand, description, "
                                      "cash_in, cash_out, date, time) VALUES (?, ?, 1, ?, 'Purchase', 0, 160, "
                                      "'01-06-2025', '10:00:00 AM')")};

    // Within a line the order matters: the stock update must precede the product ledger row and
    // the cash update the cash-flow row, since each of those rows records the value its update
    // returned.
    void operator()(int n)
    {
        Booking b;
        const qint64 invoice = 6000000 + n;
        const QString sid = QStringLiteral("plain-%1").arg(n);
        purchase.exec({qint64(900000 + n), sid, invoice});
        for (int p = 1; p <= kLines; ++p) {
            // The step of 1,000 leaves room for the 100 lines of a run: run 0 uses 1 to 100, run 1
            // uses 1001 to 1100. With more than 1,000 lines the runs would overlap.
            const qint64 row = qint64(n) * 1000 + p;
            const double after = stock.query({qint64(p)}).first().value(QStringLiteral("quantity")).toDouble();
            const QString lineSid = sid + QStringLiteral("-%1").arg(p);
            detail.exec({row, lineSid, qint64(p), invoice});
            // The quantity before the purchase is worked back from the one returned: 122 after the
            // update means 120 before it.
            productLedger.exec({row, invoice, qint64(1000 + p), lineSid, after - 2, after});
            journal.exec({row, lineSid});
            const double inHand = cash.query({}).first().value(QStringLiteral("cash_in_hand")).toDouble();
            flow.exec({row, lineSid, inHand});
        }
        b.commit();
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const BenchKit::Shop shop;
    // Seeding comes first so that the products are already stored when the controllers load their
    // lists.
    seed();
    // The controllers the till's process runs.
    (void)Registry::put(new ProductsController())->reloadLists();
    (void)Registry::put(new PurchaseController());
    (void)Registry::put(new PurchaseDetailsController());

    // Keeps only the first error, as later ones may just follow from it. The check waits until the
    // timing is over, and a failure ends the program before any figures are printed, since the
    // time of a refused booking would say nothing.
    QString failure;
    const double bookedMs = BenchKit::msEach(kPurchases, [&](int i) {
        const auto booked = PurchaseBooking::book(cashPurchase(i));
        if (!booked.ok() && failure.isEmpty())
            failure = booked.error();
    });
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "the purchase was not booked: %s\n", qPrintable(failure));
        return 1;
    }
    // Constructed outside the timed call, so preparing its seven statements is not measured. Being
    // declared after shop, it is also destroyed before it, which finishes the statements while the
    // connection is still open.
    PlainPurchase plainPurchase;
    const double plainMs = BenchKit::msEach(kPurchases, [&](int i) { plainPurchase(i); });
    BenchKit::printBooking("100-line cash purchase, every posting, 100,000 purchases stored", bookedMs, plainMs);
    return 0;
}
