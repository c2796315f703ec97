/*
 * Books real sales through SaleBooking, reads each one back into a ReturnBooking, sets what comes
 * back and what goes out in exchange, and books that. The checks compare the totals worked out
 * before booking with the rows, stock and balances found in the database afterwards. For a refused
 * or failing return, row counts and balances are taken just before book() and must be the same
 * after it. Each test sells its own goods, because init() sets up the shop again before every test
 * function and data row.
 */
#include "ShopFixtures.h"

#include "sales/ReturnBooking.h"
#include "sales/SalesController.h"

#include <cmath>
#include <limits>

using namespace shopfx;
using salesfx::count;
using salesfx::value;

// One exchange line as the data tables write it; exchangeItem() turns it into the NewItem that the
// booking takes. The discount is a percentage.
struct Exchange {
    qint64 product = 0;
    double quantity = 0;
    double price = 0;
    double discount = 0;
};
// The test data columns hold these types, and QTest::addColumn and QFETCH work through Qt's meta
// types.
Q_DECLARE_METATYPE(Exchange)
Q_DECLARE_METATYPE(QList<Exchange>)
Q_DECLARE_METATYPE(QList<InvoiceItem>)

// A return, with or without exchange lines: what it refunds, how it is
// settled, and that it books whole or not at all.
class TestReturnBooking : public QObject {
    Q_OBJECT

    TestSyncServer server;

    // Rice 2 x 100 and Sugar 0.4 kg x 250: net 300.
    static qint64 sell(bool credit, QList<InvoiceItem> items = {}, double net = 300)
    {
        // An empty list stands for the default cart, so a caller can't use this helper to sell
        // nothing. Callers that pass their own items must also pass the matching net, unless it is
        // 300.
        if (items.isEmpty())
            items = {line(Rice, 2, 100), line(Sugar, 0.4, 250)};
        // A cash sale is paid in full, a credit sale not at all, so the whole net goes on the
        // account: Ali's 500 becomes 800 after the default cart.
        const SaleSnapshot s = credit ? shopfx::creditSale(items, net, 0) : shopfx::cashSale(items, net, net);
        const auto r = SaleBooking::book(s);
        return r.ok() ? r->invoiceNo : 0;
    }
    static ReturnBooking returnOf(qint64 invoice)
    {
        // A fresh ReturnBooking starts with every line at its full sold quantity. Tests that want
        // less must lower it, and calling book() at once is a full return. The sale is
        // dereferenced unchecked, so the invoice must exist.
        auto* sales = Registry::find<SalesController>();
        return ReturnBooking(*sales->getSaleById(invoice), sales->lines()->getDetailsForInvoice(invoice));
    }
    // Every exchange line is called "Item" whatever the product, which is the name the refusal
    // messages are matched against.
    static NewItem exchangeItem(const Exchange& e)
    {
        NewItem n;
        n.productId = e.product;
        n.productName = QStringLiteral("Item");
        n.quantity = e.quantity;
        n.unitPrice = e.price;
        n.discountPercent = e.discount;
        return n;
    }

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init()
    {
        // The order matters: the shop's rows must go into the database after it has been reset.
        // Some checks read "FROM sales" with no condition and count on the test's own sale being
        // the only one.
        fixtures::freshStart(server);
        fixtures::signIn();
        openShop();
    }

    void settlement_data()
    {
        // The due is the exchange total less the refund, so a negative due is owed to the
        // customer. Returning one Rice (100) against Sugar at 250 leaves 150 due; returning two
        // (200) against one Rice at 10% off (90) leaves -110. The returned quantities follow the
        // order of the sale's lines: Rice, then Sugar.
        QTest::addColumn<bool>("credit");
        QTest::addColumn<QList<double>>("returned");
        QTest::addColumn<QList<Exchange>>("exchange");
        QTest::addColumn<double>("refund");
        QTest::addColumn<double>("due");
        QTest::addColumn<QString>("journal"); // the entity type of the journal row, "" for none
        QTest::newRow("cash sale, full return") << false << QList<double>{2, 0.4} << QList<Exchange>{} << 300.0 << -300.0
                                                << "Sale Return";
        QTest::newRow("cash sale, dearer exchange") << false << QList<double>{1, 0} << QList<Exchange>{{Sugar, 1, 250, 0}}
                                                    << 100.0 << 150.0 << "Exchange Payment";
        // With nothing due either way no money moves, so no journal row may appear.
        QTest::newRow("cash sale, even exchange") << false << QList<double>{1, 0} << QList<Exchange>{{Rice, 1, 100, 0}}
                                                  << 100.0 << 0.0 << "";
        QTest::newRow("cash sale, cheaper exchange") << false << QList<double>{2, 0} << QList<Exchange>{{Rice, 1, 100, 10}}
                                                     << 200.0 << -110.0 << "Sale Return";
        // The exchange price is taken as it stands, per unit of quantity: 5 x 2 = 10. Nothing is
        // refunded, so the whole 10 is due.
        QTest::newRow("cash sale, exchange only") << false << QList<double>{0, 0} << QList<Exchange>{{Saffron, 5, 2, 0}}
                                                  << 0.0 << 10.0 << "Exchange Payment";
        // On credit the due goes to the customer's account, so the journal stays empty even when
        // it isn't zero.
        QTest::newRow("credit sale, full return") << true << QList<double>{2, 0.4} << QList<Exchange>{} << 300.0 << -300.0 << "";
        QTest::newRow("credit sale, dearer exchange") << true << QList<double>{1, 0} << QList<Exchange>{{Sugar, 1, 250, 0}}
                                                      << 100.0 << 150.0 << "";
    }
    void settlement()
    {
        QFETCH(bool, credit);
        QFETCH(QList<double>, returned);
        QFETCH(QList<Exchange>, exchange);
        QFETCH(double, refund);
        QFETCH(double, due);
        QFETCH(QString, journal);
        const qint64 n = sell(credit);
        QVERIFY(n);
        // Taken after the sale, so that only the return's effect is measured. Of the positions
        // used below, 0 is the Rice stock, 3 the cash and 5 the customer's balance.
        const auto before = balances();
        ReturnBooking r = returnOf(n);
        for (int i = 0; i < returned.size(); ++i)
            r.setReturnQuantity(i, returned[i]);
        for (const Exchange& e : exchange)
            r.addNewItem(exchangeItem(e));
        QCOMPARE(r.totals().refund.toDouble(), refund);
        QCOMPARE(r.totals().balanceDue().toDouble(), due);
        const auto receipt = r.book();
        QVERIFY2(receipt.ok(), qPrintable(receipt.error()));

        // Settled one way: on the account, or in cash with its journal row.
        QCOMPARE(customerBalance(), before[5] + (credit ? due : 0.0));
        QCOMPARE(cash(), before[3] + (credit ? 0.0 : due));
        QCOMPARE(count("customer_ledger WHERE payment_type = 'Sale Return'"), credit ? 1 : 0);
        if (credit) {
            const sql::Row l = sql::queryOne("SELECT * FROM customer_ledger WHERE payment_type = 'Sale Return'");
            // The ledger's "sales" column holds the signed due, not the value of the new goods: a
            // full return of 300 stores -300 there and 300 as return_amount.
            QCOMPARE(l.value("sales").toDouble(), due);
            QCOMPARE(l.value("return_amount").toDouble(), refund);
            QCOMPARE(l.value("balance").toDouble(), customerBalance());
            QCOMPARE(l.value("description").toString(), "Sale Return for Invoice #" + QString::number(n));
        }
        QCOMPARE(count("transections"), journal.isEmpty() ? 0 : 1);
        if (!journal.isEmpty()) {
            const sql::Row j = sql::queryOne("SELECT * FROM transections");
            QCOMPARE(j.value("entity_type").toString(), journal);
            // The difference carries the sign, so one check covers money coming in (150) and money
            // paid out (-110).
            QCOMPARE(j.value("cash_in").toDouble() - j.value("cash_out").toDouble(), due);
            QCOMPARE(value("SELECT description FROM cash_flow ORDER BY rowid DESC LIMIT 1"), j.value("entity_name"));
        }

        // The return is stored under the negated invoice number, while an exchange gets a number
        // of its own. The return record counts as fully paid even on a credit sale.
        const sql::Row rec = sql::queryOne("SELECT * FROM sales_return WHERE SNO = ?", {-n});
        QCOMPARE(rec.value("TotalAmount").toDouble(), refund);
        QCOMPARE(rec.value("Paid").toDouble(), refund);
        QCOMPARE(rec.value("Balance").toDouble(), 0.0);
        // A line with quantity 0 leaves no row: returning {1, 0} writes one detail row and one
        // product ledger row, not two.
        QCOMPARE(count("sales_return_details WHERE InvoiceID = ?", {-n}), int(std::count_if(returned.begin(), returned.end(), [](double q) { return q > 0; })));
        // The 1 is fixed because the rows that hand out Rice each hand out exactly one. In the
        // even exchange, one comes back and one leaves, so the stock stays put.
        QCOMPARE(stock(Rice), before[0] + returned[0] - (exchange.size() && exchange[0].product == Rice ? 1 : 0));
        QCOMPARE(count("product_ledger WHERE description = ?", {QVariant("Sale Return for Invoice #" + QString::number(n))}),
                 int(std::count_if(returned.begin(), returned.end(), [](double q) { return q > 0; })));
        if (!exchange.isEmpty()) {
            const sql::Row ex = sql::queryOne("SELECT * FROM sales_return WHERE SNO = ?", {receipt->exchangeNo});
            QVERIFY(receipt->exchangeNo > 1000000000000);
            QCOMPARE(ex.value("NetAmount").toDouble(), r.totals().newItems.toDouble());
            // Paid is what the shop hands back and Balance what the customer still owes, so one of
            // them is always 0: a due of 150 gives 0 and 150, a due of -110 gives 110 and 0.
            QCOMPARE(ex.value("Paid").toDouble(), due > 0 ? 0.0 : -due);
            QCOMPARE(ex.value("Balance").toDouble(), due > 0 ? due : 0.0);
            QCOMPARE(value("SELECT Discount FROM sales_return_details WHERE InvoiceID = ?", {receipt->exchangeNo}).toDouble(),
                     exchange[0].discount);
            QVERIFY(value("SELECT description FROM product_ledger WHERE invoice_no = ?", {receipt->exchangeNo})
                        .toString().startsWith("Sold "));
        }
        // Holds for the exchange-only row too: the sale counts as returned although none of its
        // goods came back. Its sync status must go to pending along with the mark.
        QCOMPARE(value("SELECT isReturned FROM sales WHERE SNO = ?", {n}).toInt(), 1);
        QCOMPARE(value("SELECT sync_status FROM sales WHERE SNO = ?", {n}).toString(), QStringLiteral("pending"));
    }

    // An exchange's old balance is the customer's balance just before it,
    // with what was booked since the sale; the return record keeps the sale's.
    void exchangeOldBalanceIsTheBalanceBeforeIt()
    {
        const qint64 n = sell(true); // Ali owed 500, then 800
        QVERIFY(n);
        QVERIFY(sell(true, {line(Sugar, 0.2, 250)}, 50)); // then 850
        ReturnBooking r = returnOf(n);
        // Rice stays at its full 2, so 200 is refunded against 250 of new Sugar. The resulting due
        // of 50 must not show in the 850 expected below.
        r.setReturnQuantity(1, 0);
        r.addNewItem(exchangeItem({Sugar, 1, 250, 0}));
        const auto receipt = r.book();
        QVERIFY2(receipt.ok(), qPrintable(receipt.error()));
        QCOMPARE(value("SELECT COldBalance FROM sales_return WHERE SNO = ?", {receipt->exchangeNo}).toDouble(), 850.0);
        QCOMPARE(value("SELECT COldBalance FROM sales_return WHERE SNO = ?", {-n}).toDouble(), 500.0);
    }

    // A line refunds what was charged for it; a full return refunds the net amount exactly.
    void refundIsWhatWasCharged_data()
    {
        QTest::addColumn<QList<InvoiceItem>>("items");
        QTest::addColumn<double>("net");
        QTest::addColumn<double>("firstHalf"); // the refund of half the first line
        InvoiceItem grams = line(Saffron, 5, 2000); // price per kilogram, sold in grams
        // line() would multiply 5 by the kilogram price and get 10000; 5 g at 2000 per kilogram is
        // 10.
        grams.total = Money::fromDouble(10.0);
        QTest::newRow("gram line") << QList<InvoiceItem>{grams} << 10.0 << 5.0;
        // Each line's share of the net is 99.9967 and half of that rounds to 50.00, yet the three
        // lines together must refund 299.99, not 300.
        QTest::newRow("thirds") << QList<InvoiceItem>{line(Rice, 1, 100), line(Rice, 1, 100), line(Rice, 1, 100)}
                                << 299.99 << 50.0;
        // The first line is charged 190 after its own discount, out of 290 for both. Its share of
        // the net is 190 x 270 / 290 = 176.90, and half of that is 88.45.
        QTest::newRow("line and grand discounts")
            << QList<InvoiceItem>{line(Rice, 2, 100, 10), line(Sugar, 0.4, 250)} << 270.0 << 88.45;
    }
    void refundIsWhatWasCharged()
    {
        QFETCH(QList<InvoiceItem>, items);
        QFETCH(double, net);
        QFETCH(double, firstHalf);
        const qint64 n = sell(false, items, net);
        QVERIFY(n);
        ReturnBooking r = returnOf(n);
        // No quantity has been set yet, so this is the full return.
        QCOMPARE(r.totals().refund.toDouble(), net);
        r.setReturnQuantity(0, r.items().first().soldQuantity() / 2);
        QCOMPARE(r.totals().lineRefunds.first().toDouble(), firstHalf);
        // A quantity above what was sold is cut down to the sold quantity. The gram sale has no
        // second line, so there the call has nothing to change and the check is skipped.
        r.setReturnQuantity(1, 1e9); // beyond what was sold
        if (r.items().size() > 1)
            QCOMPARE(r.items()[1].returnQuantity, r.items()[1].soldQuantity());
    }

    // A quantity typed past the thousandths is booked rounded, and refunded as booked.
    void refundIsOfTheQuantityBooked()
    {
        const qint64 n = sell(false, {line(Sugar, 2, 60)}, 120);
        ReturnBooking r = returnOf(n);
        r.setReturnQuantity(0, 1.23456);
        // 1.23456 rounds to 1.235, and 1.235 x 60 = 74.10. Working from the typed figure would
        // give 74.07, which would not match the stored quantity.
        QCOMPARE(r.totals().refund.toDouble(), 74.10);
        const double cashBefore = cash();
        QVERIFY(r.book());
        const sql::Row l = sql::queryOne("SELECT Quantity, Total FROM sales_return_details WHERE InvoiceID = ?", {-n});
        QCOMPARE(l.value("Quantity").toDouble(), 1.235);
        QCOMPARE(l.value("Total").toDouble(), 74.10);
        QCOMPARE(cash(), cashBefore - 74.10);
    }

    void refused_data()
    {
        // An empty list of returned quantities leaves every sale line at its full quantity, so in
        // those rows the exchange line is the only reason to refuse. The last column is a part of
        // the expected message.
        QTest::addColumn<QList<double>>("returned");
        QTest::addColumn<QList<Exchange>>("exchange");
        QTest::addColumn<QString>("why");
        QTest::newRow("nothing") << QList<double>{0, 0} << QList<Exchange>{} << "Nothing to return";
        QTest::newRow("exchange quantity 0") << QList<double>{} << QList<Exchange>{{Rice, 0, 100, 0}} << "quantity";
        QTest::newRow("exchange price below 0") << QList<double>{} << QList<Exchange>{{Rice, 1, -1, 0}} << "price";
        // Infinity is greater than 0, so a check on the sign alone would let it through.
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("exchange quantity +inf") << QList<double>{} << QList<Exchange>{{Rice, inf, 100, 0}} << "not a number: Item";
        QTest::newRow("exchange price +inf") << QList<double>{} << QList<Exchange>{{Rice, 1, inf, 0}} << "not a number: Item";
        QTest::newRow("discount above 100") << QList<double>{} << QList<Exchange>{{Rice, 1, 100, 101}} << "discount";
        QTest::newRow("discount below 0") << QList<double>{} << QList<Exchange>{{Rice, 1, 100, -1}} << "discount";
        QTest::newRow("unknown exchange product") << QList<double>{} << QList<Exchange>{{99, 1, 100, 0}} << "Unknown product";
    }
    void refused()
    {
        QFETCH(QList<double>, returned);
        QFETCH(QList<Exchange>, exchange);
        QFETCH(QString, why);
        const qint64 n = sell(false);
        ReturnBooking r = returnOf(n);
        for (int i = 0; i < returned.size(); ++i)
            r.setReturnQuantity(i, returned[i]);
        for (const Exchange& e : exchange)
            r.addNewItem(exchangeItem(e));
        // Taken after the sale and before book(), so any row or balance the refused return leaves
        // behind shows up.
        const auto counts = rowCounts();
        const auto before = balances();
        const auto booked = r.book();
        QVERIFY(!booked.ok());
        QVERIFY2(booked.error().contains(why), qPrintable(booked.error()));
        QCOMPARE(rowCounts(), counts);
        QCOMPARE(balances(), before);
        QCOMPARE(value("SELECT isReturned FROM sales").toInt(), 0);
    }

    void returnsOnce()
    {
        const qint64 n = sell(true);
        QVERIFY(returnOf(n).book().ok());
        const auto counts = rowCounts();
        // This is a new ReturnBooking, so the refusal can't depend on anything the first object
        // remembers.
        const auto again = returnOf(n).book(); // a second press, or the sale read before the first
        QVERIFY(!again.ok());
        QVERIFY(again.error().contains("already been returned"));
        QCOMPARE(rowCounts(), counts);
        sql::exec("DELETE FROM products WHERE id = 2");
        const qint64 m = sell(false, {line(Rice, 1, 100)}, 100);
        // The product vanishes between sale and return, and no reloadLists() follows the delete;
        // the return must be refused all the same.
        sql::exec("DELETE FROM products WHERE id = 1");
        QVERIFY(returnOf(m).book().error().contains("Unknown product"));
    }

    void failingStepRollsAllBack_data()
    {
        // Each row names one table and the kind of write that is made to fail there. Cash and
        // credit returns settle through different tables, so each needs its own rows.
        QTest::addColumn<bool>("credit");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("kind");
        for (const char* t : {"sales_return", "sales_return_details", "product_ledger", "transections", "cash_flow"})
            QTest::addRow("cash: %s", t) << false << QString::fromLatin1(t) << "INSERT";
        for (const char* t : {"products", "cash_in_hand", "sales"})
            QTest::addRow("cash: %s", t) << false << QString::fromLatin1(t) << "UPDATE";
        QTest::newRow("credit: customer_ledger") << true << "customer_ledger" << "INSERT";
        QTest::newRow("credit: customers") << true << "customers" << "UPDATE";
    }
    void failingStepRollsAllBack()
    {
        QFETCH(bool, credit);
        QFETCH(QString, table);
        QFETCH(QString, kind);
        const qint64 n = sell(credit);
        ReturnBooking r = returnOf(n);
        // Rice comes back for 200 and Sugar goes out for 500. The due must not be 0: an even
        // exchange writes no journal row, so the trigger on that table would never fire.
        r.setReturnQuantity(1, 0);
        r.addNewItem(exchangeItem({Sugar, 2, 250, 0})); // due 300: every step runs
        const auto counts = rowCounts();
        const auto before = balances();
        // Set only after the sale, which would otherwise trip over the trigger itself.
        failOn(table, kind);
        const auto booked = r.book();
        QVERIFY(!booked.ok());
        // The trigger's own text proves that the booking reached the chosen step and wasn't
        // refused earlier for another reason.
        QVERIFY2(booked.error().contains("forced failure"), qPrintable(booked.error()));
        QCOMPARE(rowCounts(), counts);
        QCOMPARE(balances(), before);
        QCOMPARE(value("SELECT isReturned FROM sales").toInt(), 0);
        // The trigger must go before the retry. The same object is booked again, so a failed
        // book() has to leave its lines usable.
        sql::exec("DROP TRIGGER fail_step");
        QVERIFY(r.book().ok()); // still returnable
    }

    // The product ledger keeps each line's own margin and the branch of who booked it.
    void ledgerRowsCarryTheLineMarginAndBranch()
    {
        // Replaces the sign-in from init(), so a ledger row that took its branch from the product
        // would carry 7 and fail the last check.
        fixtures::signIn(9); // the products are stored under branch 7
        const qint64 n = sell(false, {line(Rice, 2, 100, 0, 40), line(Sugar, 0.4, 250, 0, 20)});
        QVERIFY(n);
        ReturnBooking r = returnOf(n);
        r.setReturnQuantity(0, 1);
        r.setReturnQuantity(1, 0);
        ProductsModel saffron;
        saffron.id = Saffron;
        saffron.item_name = QStringLiteral("Saffron");
        saffron.unit = QStringLiteral("g");
        saffron.s_price = 2000;
        saffron.p_price = 1500;
        // Per gram the prices come to 2 and 1.5, so the 10 g below earn 20 - 15 = 5.
        NewItem grams = NewItem::forProduct(saffron);
        grams.quantity = 10; // 20 charged, 15 cost
        r.addNewItem(grams);
        const auto receipt = r.book();
        QVERIFY2(receipt.ok(), qPrintable(receipt.error()));
        // The product ledger keeps the return under the sale's own number, not the negated one, so
        // the sum nets the two rows: 40 sold, -20 for the one of two taken back.
        const auto margin = [](qint64 invoice, qint64 code) {
            return value("SELECT SUM(margin) FROM product_ledger WHERE invoice_no = ? AND item_code = ?", {invoice, code}).toDouble();
        };
        QCOMPARE(margin(n, 101), 40.0 - 20.0); // sold, then half of it taken back
        QCOMPARE(count("product_ledger WHERE invoice_no = ? AND item_code = 101 AND margin = -20", {n}), 1);
        // Sugar was not returned, so its margin stays whole.
        QCOMPARE(margin(n, 102), 20.0);
        QCOMPARE(margin(receipt->exchangeNo, 103), 5.0);
        QCOMPARE(count("product_ledger WHERE branchId <> 9"), 0);
    }

    void gramExchangePricedPerGram()
    {
        ProductsModel saffron;
        saffron.id = Saffron;
        saffron.item_name = QStringLiteral("Saffron");
        saffron.unit = QStringLiteral("GM");
        saffron.s_price = 2000;
        // "GM" must count as grams just as "g" does: 2000 / 1000 = 2. A kilogram product keeps its
        // price.
        QCOMPARE(NewItem::forProduct(saffron).unitPrice, 2.0);
        saffron.unit = QStringLiteral("kg");
        QCOMPARE(NewItem::forProduct(saffron).unitPrice, 2000.0);
    }
};

DIRU_TEST_MAIN(TestReturnBooking)
#include "tst_returnbooking.moc"
