// A 20-line credit sale paid in cash, booked with every posting (sales row,
// the customer's balance and "Sale" row, each line's stock, detail row and
// product ledger row, the cash in hand and its cash-flow row) in one booking,
// beside plain SQLite statements writing the same rows in one transaction.
// The shop already holds 20,000 sales of 5 lines each.
#include "BenchKit.h"

#include <QDateTime> // Constants.h uses QDate without including it

#include "core/Booking.h"
#include "core/Registry.h"
#include "core/Sql.h"
#include "products/ProductsController.h"
#include "sales/SaleBooking.h"
#include "sales/SalesController.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// Also the number of products seeded, so every line of the sale has a product of its own. The
// amounts written out in plainSale() hold for 20 lines and must change with it.
constexpr int kLines = 20;
constexpr int kSales = 30;
constexpr int kStoredSales = 20000;

// Fills the shop in one booking. Its ids are relied on elsewhere: customer 1 and products 1 to
// kLines are the ones creditSale() and plainSale() use.
void seed()
{
    Booking booking;
    // The one cash row seeded here; plainSale() updates this table without a WHERE and reads back
    // the first row.
    sql::exec(QStringLiteral("INSERT INTO cash_in_hand (server_id, branchId, cash_in_hand, sync_status) VALUES ('c', 1, 0, 'synced')"));
    sql::exec(QStringLiteral("INSERT INTO customers (id, server_id, branchId, name, balance, sync_status) "
                             "VALUES (1, 'c-1', 1, 'Ali', 0, 'synced')"));
    // Stock of 100,000 outlasts the runs: 30 booked and 30 plain sales at 1.5 a line take about 90
    // of each product.
    sql::Prepared product(QStringLiteral("INSERT INTO products (id, item_code, item_name, quantity, unit, s_price, "
                                         "branchId, server_id, sync_status) VALUES (?, ?, ?, 100000, 'pcs', 100, 1, ?, 'synced')"));
    for (int p = 1; p <= kLines; ++p)
        product.exec({qint64(p), qint64(1000 + p), QStringLiteral("Item %1").arg(p), QStringLiteral("p-%1").arg(p)});
    // A net amount of 500 is the sum of the five lines of 100 stored with each sale.
    sql::Prepared sale(QStringLiteral("INSERT INTO sales (id, server_id, branchId, SNO, CID, CName, NetAmount, date, "
                                      "sync_status) VALUES (?, ?, 1, ?, 0, 'Cash Customer', 500, '01-05-2025', 'synced')"));
    sql::Prepared line(QStringLiteral("INSERT INTO sales_details (SNO, server_id, branchId, ProductID, ProductName, "
                                      "UnitPrice, Quantity, Total, InvoiceID, sync_status) "
                                      "VALUES (?, ?, 1, ?, 'Item', 100, 1, 100, ?, 'synced')"));
    for (int s = 0; s < kStoredSales; ++s) {
        sale.exec({qint64(s + 1), QStringLiteral("s-%1").arg(s), qint64(s + 1)});
        for (int l = 0; l < 5; ++l)
            line.exec({qint64(s * 5 + l + 1), QStringLiteral("l-%1-%2").arg(s).arg(l), qint64(1 + l), qint64(s + 1)});
    }
    booking.commit();
}

// Builds the sale once, without setting a key; main() gives each copy its own.
SaleSnapshot creditSale()
{
    SaleSnapshot s = SaleSnapshot::make();
    s.paymentType = QStringLiteral("Credit");
    s.customerId = 1;
    s.customerName = QStringLiteral("Ali");
    s.invoiceNo = QStringLiteral("5000000");
    for (int p = 1; p <= kLines; ++p) {
        InvoiceItem item;
        item.productId = p;
        item.code = QString::number(1000 + p);
        item.description = QStringLiteral("Item %1").arg(p);
        item.unitPrice = 100.0;
        item.quantity = *Quantity::fromDouble(1.5);
        item.enteredQuantity = 1.5;
        // In cents: 100.00 * 1.5 = 150.00, of which 30.00 is margin. The total is set here, not
        // worked out from price and quantity, so the three must be changed together.
        item.total = Money::fromCents(15000);
        item.margin = Money::fromCents(3000);
        s.items.append(item);
    }
    // 20 lines of 150.00 make 3000.00; with 1000.00 paid, 2000.00 is left owing. These are the
    // 3000, 1000 and 2000 in the statements of plainSale().
    s.netAmount = Money::fromCents(15000 * kLines);
    s.paidAmount = Money::fromCents(100000);
    return s;
}

// The same rows, written by hand in one transaction.
void plainSale(int n)
{
    // The statements are static: the first call prepares them and later calls only bind and run
    // them. RETURNING hands back the new balance from the update itself, so no SELECT is needed
    // for the rows that record it.
    static sql::Prepared customer(QStringLiteral("UPDATE customers SET balance = balance + 2000 WHERE id = 1 RETURNING balance"));
    static sql::Prepared ledger(QStringLiteral("INSERT INTO customer_ledger (sno, server_id, branchId, ino, customer_id, sales, "
                                               "payment, return_amount, balance, payment_type, description, date, time) "
                                               "VALUES (?, ?, 1, ?, 1, 3000, 1000, 0, ?, 'Sale', 'Change added to wallet', "
                                               "'01-06-2025', '10:00:00 AM')"));
    static sql::Prepared sale(QStringLiteral("INSERT INTO sales (id, server_id, branchId, SNO, CID, CName, COldBalance, "
                                             "TotalAmount, Discount, NetAmount, Paid, Balance, date) "
                                             "VALUES (?, ?, 1, ?, 1, 'Ali', 0, 3000, 0, 3000, 1000, ?, '01-06-2025')"));
    // Returns the stock after the sale, from which the product ledger row is filled.
    static sql::Prepared stock(QStringLiteral("UPDATE products SET quantity = quantity - 1.5 WHERE id = ? RETURNING quantity"));
    static sql::Prepared detail(QStringLiteral("INSERT INTO sales_details (SNO, server_id, branchId, ProductID, ProductName, "
                                               "UnitPrice, Quantity, Discount, Total, Margin, name, InvoiceID, date, time) "
                                               "VALUES (?, ?, 1, ?, 'Item', 100, 1.5, 0, 150, 30, 'Ali', ?, '01-06-2025', '10:00:00 AM')"));
    static sql::Prepared productLedger(QStringLiteral("INSERT INTO product_ledger (sno, invoice_no, item_code, server_id, "
                                                      "available_quantity, sale_quantity, remaining_quantity, description, "
                                                      "date, time, branchId) VALUES (?, ?, ?, ?, ?, 1.5, ?, 'Sold', "
                                                      "'01-06-2025', '10:00:00 AM', 1)"));
    static sql::Prepared cash(QStringLiteral("UPDATE cash_in_hand SET cash_in_hand = cash_in_hand + 1000 RETURNING cash_in_hand"));
    static sql::Prepared flow(QStringLiteral("INSERT INTO cash_flow (id, server_id, branchId, cash_in_hand, description, "
                                             "cash_in, cash_out, date, time) VALUES (?, ?, 1, ?, 'Sale', 1000, 0, "
                                             "'01-06-2025', '10:00:00 AM')"));
    // Opened before the first write and committed after the last, so all rows of the sale go in
    // together.
    Booking b;
    // Starts at 6,000,000, clear of the stored sales (1 to 20,000) and of the snapshot's
    // 5,000,000.
    const qint64 invoice = 6000000 + n;
    const QString sid = QStringLiteral("plain-%1").arg(n);
    // The customer is updated first, because the ledger row and the sales row both store the
    // resulting balance.
    const double balance = customer.query({}).first().value(QStringLiteral("balance")).toDouble();
    ledger.exec({qint64(900000 + n), sid, invoice, balance});
    sale.exec({qint64(900000 + n), sid, invoice, balance});
    for (int p = 1; p <= kLines; ++p) {
        // Stock comes before the line's ledger row, which needs both figures: from 100,000 the
        // update returns 99,998.5 as remaining, and adding 1.5 gives back the 100,000 available
        // before.
        const double left = stock.query({qint64(p)}).first().value(QStringLiteral("quantity")).toDouble();
        const QString lineSid = sid + QStringLiteral("-%1").arg(p);
        detail.exec({qint64(n * 100 + p), lineSid, qint64(p), invoice});
        productLedger.exec({qint64(n * 100 + p), invoice, qint64(1000 + p), lineSid, left + 1.5, left});
    }
    // The same pattern for cash: the update returns the new cash in hand, which the cash-flow row
    // then records.
    const double inHand = cash.query({}).first().value(QStringLiteral("cash_in_hand")).toDouble();
    flow.exec({qint64(900000 + n), sid, inHand});
    b.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const BenchKit::Shop shop;
    // Seeded before the controllers exist, so that reloadLists() runs over a filled products
    // table.
    seed();
    // The lists the till's process holds.
    (void)Registry::put(new ProductsController())->reloadLists();
    (void)Registry::put(new SalesController());

    const SaleSnapshot sale = creditSale();
    bool failed = false;
    const double bookedMs = BenchKit::msEach(kSales, [&](int i) {
        // A copy per run, so the shared snapshot stays unchanged and every booking has its own
        // key, such as "bench-7".
        SaleSnapshot s = sale;
        s.key = QStringLiteral("bench-%1").arg(i);
        // Once a booking has failed, the || skips all later ones. The time is then worthless, and
        // main() ends with 1 before printing any.
        failed = failed || !SaleBooking::book(s).ok();
    });
    if (failed) {
        std::fprintf(stderr, "the sale was not booked\n");
        return 1;
    }
    // plainSale takes the run's number from msEach just as the lambda above does, and builds its
    // ids from it.
    const double plainMs = BenchKit::msEach(kSales, plainSale);
    BenchKit::printBooking("20-line credit sale, every posting", bookedMs, plainMs);
    return 0;
}
