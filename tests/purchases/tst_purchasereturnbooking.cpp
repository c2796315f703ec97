/*
 * Tests PurchaseReturnBooking against a database that holds one supplier and one purchase of three
 * lines. A booking is read with returnOf(), filled through setters that answer with an error text
 * or an empty string, and written by book(), which yields the return's number or an error. The
 * tests compare the database before and after through balances(), rowCounts() and returnedFlag().
 * They cover the rows a successful return stores, the limits on what can be entered, and the cases
 * that must leave no trace: nothing to return, a purchase returned already, and a write that fails
 * part-way.
 */
#include "ReturnFixtures.h"

#include <QDate>

using namespace returnfx;
using salesfx::count;
using salesfx::value;

// Goods going back to a supplier: the entries' bounds, and a return booked
// whole (supplier, ledger, journal, record, stock, the purchase's mark) or
// not at all.
class TestPurchaseReturnBooking : public QObject {
    Q_OBJECT

    TestSyncServer server;

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    // Qt runs this before each test function and again before each data row, so no row sees a
    // return booked by another. The purchase stored last is the one returnOf() reads when it is
    // given no number.
    void init()
    {
        fixtures::freshStart(server);
        fixtures::signIn();
        shopfx::openShop();
        addSupplier();
        addPurchase();
    }

    void booked_data()
    {
        QTest::addColumn<QList<double>>("quantities");
        QTest::addColumn<double>("charges");
        QTest::addColumn<bool>("supplierKnown");
        QTest::addColumn<double>("subtotal");
        // The purchase is Rice 10 x 80, Sugar 4 x 200 and Saffron 5.5 x 3. So 2 Rice give 160, all
        // lines give 800 + 800 + 16.5 = 1616.5, and 10 Rice with 0.5 Saffron give 801.5.
        QTest::newRow("one of three lines") << QList<double>{2, 0, 0} << 0.0 << true << 160.0;
        QTest::newRow("every line") << QList<double>{10, 4, 5.5} << 0.0 << true << 1616.5;
        QTest::newRow("charges below the subtotal") << QList<double>{10, 0, 0.5} << 100.25 << true << 801.5;
        // Charges may use up the whole subtotal. The net is then 0, which still stores the return
        // and a supplier ledger row, but no journal row.
        QTest::newRow("charges equal to the subtotal") << QList<double>{10, 0, 0} << 800.0 << true << 800.0;
        QTest::newRow("supplier missing") << QList<double>{0, 4, 0} << 0.0 << false << 800.0;
    }
    void booked()
    {
        QFETCH(QList<double>, quantities);
        QFETCH(double, charges);
        QFETCH(bool, supplierKnown);
        QFETCH(double, subtotal);
        if (!supplierKnown)
            sql::exec("UPDATE suppliers SET is_deleted = 1");
        // Read by position below: 0 to 2 are the stock of the three lines' products, 3 is cash, 4
        // is bank and 5 is the supplier's balance.
        const QList<double> before = balances();
        PurchaseReturnBooking r = returnOf();
        for (int i = 0; i < quantities.size(); ++i)
            QCOMPARE(r.setReturnQuantity(i, quantities[i]), QString());
        QCOMPARE(r.setReturnCharges(charges), QString());
        QCOMPARE(r.subtotal().toDouble(), subtotal);
        const double net = subtotal - charges;
        const auto booked = r.book();
        QVERIFY2(booked.ok(), qPrintable(booked.error()));
        // A return carries the negated number of its purchase, so invoice 501 is returned as -501
        // and the one can be found from the other.
        QCOMPARE(*booked, -kInvoice);

        // The supplier owes less by the net amount; the ledger says why.
        QCOMPARE(supplierBalance(), before[5] - (supplierKnown ? net : 0.0));
        QCOMPARE(count("supplier_ledger"), supplierKnown ? 1 : 0);
        if (supplierKnown) {
            const sql::Row l = sql::queryOne("SELECT * FROM supplier_ledger");
            QCOMPARE(l.value("ino").toLongLong(), kInvoice);
            QCOMPARE(l.value("supplier_id").toLongLong(), kSupplier);
            // The net amount stands in both payment and return_amount, while purchase stays 0. For
            // a subtotal of 801.5 with charges of 100.25 it is 701.25.
            QCOMPARE(l.value("payment").toDouble(), net);
            QCOMPARE(l.value("return_amount").toDouble(), net);
            QCOMPARE(l.value("purchase").toDouble(), 0.0);
            QCOMPARE(l.value("balance").toDouble(), supplierBalance());
            QCOMPARE(l.value("payment_type").toString(), QStringLiteral("Purchase Return"));
            QCOMPARE(l.value("description").toString(), QStringLiteral("Purchase Return for Invoice #501"));
        }
        // A journal row only for a refund above 0; no cash or bank moves.
        QCOMPARE(count("transections"), net > 0 ? 1 : 0);
        if (net > 0) {
            const sql::Row j = sql::queryOne("SELECT * FROM transections");
            QCOMPARE(j.value("type").toString(), QStringLiteral("Return"));
            QCOMPARE(j.value("entity_type").toString(), QStringLiteral("Purchase Return"));
            QCOMPARE(j.value("entity_name").toString(), QStringLiteral("Refund for Purchase #501"));
            QCOMPARE(j.value("cash_in").toDouble(), net);
            QCOMPARE(j.value("cash_out").toDouble(), 0.0);
            QCOMPARE(j.value("shopId").toString(), QStringLiteral("7"));
        }
        QCOMPARE(before[3], shopfx::cash());
        QCOMPARE(before[4], shopfx::bank());

        // The record and its lines, with the amounts of the lines stored.
        const sql::Row h = sql::queryOne("SELECT * FROM purchase_return");
        QCOMPARE(h.value("SNO").toLongLong(), -kInvoice);
        QCOMPARE(h.value("TotalAmount").toDouble(), subtotal);
        QCOMPARE(h.value("Discount").toDouble(), charges);
        QCOMPARE(h.value("NetAmount").toDouble(), net);
        QCOMPARE(h.value("Balance").toDouble(), net);
        QCOMPARE(h.value("Paid").toDouble(), 0.0);
        // The same 3383.5 is expected in each row, whatever is returned and even with the supplier
        // deleted. The purchase's own reprint shows this figure as its Previous Due.
        QCOMPARE(h.value("SOldBalance").toDouble(), 3383.5);
        QCOMPARE(h.value("date").toString(), QDate::currentDate().toString(Qt::ISODate));
        // A line left at 0 gets neither a detail row nor a product ledger row, so both counts
        // follow the entries above 0.
        const int returnedLines = int(std::count_if(quantities.begin(), quantities.end(), [](double q) { return q > 0; }));
        QCOMPARE(count("purchase_return_details WHERE InvoiceID = ?", {-kInvoice}), returnedLines);
        QCOMPARE(value("SELECT SUM(Total) FROM purchase_return_details").toDouble(), subtotal);

        // The goods leave stock, each line with its product ledger row.
        for (int i = 0; i < quantities.size(); ++i) {
            const qint64 product = threeLines()[i].product;
            QCOMPARE(shopfx::stock(product), before[i] - quantities[i]);
            if (quantities[i] > 0) {
                const sql::Row p = sql::queryOne("SELECT * FROM product_ledger WHERE item_code = ?", {100 + product});
                QCOMPARE(p.value("invoice_no").toLongLong(), kInvoice);
                QCOMPARE(p.value("purchase_return").toDouble(), quantities[i]);
                QCOMPARE(p.value("available_quantity").toDouble(), shopfx::stock(product)); // the stock after it
                QCOMPARE(p.value("remaining_quantity").toDouble(), shopfx::stock(product));
                QCOMPARE(p.value("description").toString(), QStringLiteral("Purchase Return for Invoice #501"));
            }
        }
        QCOMPARE(count("product_ledger"), returnedLines);
        QCOMPARE(returnedFlag(), 1);
        // The changed mark has to reach the server too, so the purchase goes back to waiting for
        // an upload.
        QCOMPARE(value("SELECT sync_status FROM purchases").toString(), QStringLiteral("pending"));
    }

    // An entry out of bounds is refused and the line keeps its last accepted
    // quantity (3 on the first line, nothing yet on the others).
    void entries_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<double>("kept");
        QTest::newRow("the purchased quantity") << 0 << 10.0 << "" << 10.0;
        QTest::newRow("above it") << 0 << 10.001 << "Cannot return more than purchased quantity" << 3.0;
        QTest::newRow("second line of a product: its own limit") << 3 << 3.0 << "Cannot return more" << 0.0;
        QTest::newRow("negative") << 0 << -1.0 << "cannot be negative" << 3.0;
        // Not a number is no error: the setter answers with an empty text and the quantity reads
        // 0.
        QTest::newRow("not a number") << 2 << qQNaN() << "" << 0.0;
        QTest::newRow("weighed") << 2 << 5.5 << "" << 5.5;
    }
    void entries()
    {
        QFETCH(int, line);
        QFETCH(double, quantity);
        QFETCH(QString, refused);
        QFETCH(double, kept);
        // init() has already stored this invoice with three lines. It is removed first so that the
        // same number can be stored again with a fourth.
        sql::exec("DELETE FROM purchases");
        sql::exec("DELETE FROM purchase_details");
        addPurchase(kInvoice, threeLines() << Line{shopfx::Rice, "Rice", 2, 80});
        PurchaseReturnBooking r = returnOf();
        QCOMPARE(r.setReturnQuantity(0, 3), QString());
        const QString answer = r.setReturnQuantity(line, quantity);
        // An empty `refused` means the entry must be accepted, and otherwise the answer has to
        // contain that text.
        QVERIFY2(refused.isEmpty() ? answer.isEmpty() : answer.contains(refused), qPrintable(answer));
        QCOMPARE(r.items()[line].quantity.toDouble(), kept);
    }

    void charges_data()
    {
        QTest::addColumn<double>("charges");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("kept");
        QTest::newRow("0") << 0.0 << true << 0.0;
        QTest::newRow("the subtotal") << 240.0 << true << 240.0;
        // With 3 Rice at 80 the subtotal is 240. Unlike a refused quantity, a refused charge does
        // not go back to the last accepted value but moves to the bound it crossed.
        QTest::newRow("above it: the subtotal") << 240.01 << false << 240.0;
        QTest::newRow("negative: 0") << -0.01 << false << 0.0;
    }
    void charges()
    {
        QFETCH(double, charges);
        QFETCH(bool, accepted);
        QFETCH(double, kept);
        PurchaseReturnBooking r = returnOf();
        QCOMPARE(r.setReturnQuantity(0, 3), QString());
        // The accepted 10 makes that visible: neither refused row below ends at 10.
        QVERIFY(r.setReturnCharges(10).isEmpty());
        QCOMPARE(r.setReturnCharges(charges).isEmpty(), accepted);
        QCOMPARE(r.charges().toDouble(), kept);
        QCOMPARE(r.netAmount(), r.subtotal() - r.charges());
        // Charges left above a lowered subtotal are refused at the booking.
        QCOMPARE(r.setReturnQuantity(0, 0.1), QString());
        QCOMPARE(r.refusal().contains("charges"), r.charges() > r.subtotal());
    }

    void refusedBeforeAnyWrite()
    {
        PurchaseReturnBooking r = returnOf();
        const auto counts = rowCounts();
        QCOMPARE(r.book().error(), QStringLiteral("Please specify quantities to return"));
        QCOMPARE(rowCounts(), counts);
        QCOMPARE(returnedFlag(), 0);
    }

    // Once marked, or once a return of it is stored (downloaded from
    // another device), the purchase is not returned again.
    void returnsOnce_data()
    {
        QTest::addColumn<bool>("downloaded");
        QTest::newRow("returned here") << false;
        QTest::newRow("return downloaded") << true;
    }
    void returnsOnce()
    {
        QFETCH(bool, downloaded);
        PurchaseReturnBooking first = returnOf();
        QVERIFY(first.setReturnQuantity(0, 1).isEmpty());
        // The copy keeps the unmarked purchase in memory, so its refusal has to come from what the
        // database holds at the time of booking.
        PurchaseReturnBooking second = first; // the purchase as read before the first
        // The downloaded return is inserted without marking the purchase. The stored row with the
        // negated number must be enough to refuse the second booking.
        if (downloaded)
            sql::exec("INSERT INTO purchase_return (id, server_id, branchId, SNO, NetAmount) VALUES (9, 'r-9', 7, ?, 80)",
                      {-kInvoice});
        else
            QVERIFY(first.book().ok());
        const auto counts = rowCounts();
        const QList<double> before = balances();
        QCOMPARE(second.book().error(), PurchaseReturnBooking::alreadyReturned());
        QVERIFY(PurchaseReturnBooking::returnedAlready(kInvoice));
        QCOMPARE(rowCounts(), counts);
        QCOMPARE(balances(), before);
    }

    void failingStepRollsAllBack_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("kind");
        // These tables get new rows from a booking, and the three in the next loop have existing
        // rows changed, so the failure is forced on the matching kind of statement.
        for (const char* t : {"supplier_ledger", "transections", "purchase_return", "purchase_return_details",
                              "product_ledger"})
            QTest::addRow("%s", t) << QString::fromLatin1(t) << "INSERT";
        for (const char* t : {"suppliers", "products", "purchases"})
            QTest::addRow("%s", t) << QString::fromLatin1(t) << "UPDATE";
    }
    void failingStepRollsAllBack()
    {
        QFETCH(QString, table);
        QFETCH(QString, kind);
        PurchaseReturnBooking r = returnOf();
        // 10 Rice and 2 Sugar without charges give a net of 1200. It has to be above 0, or no
        // journal row would be written and the transections case could not fail.
        QVERIFY(r.setReturnQuantity(0, 10).isEmpty());
        QVERIFY(r.setReturnQuantity(1, 2).isEmpty());
        const auto counts = rowCounts();
        const QList<double> before = balances();
        shopfx::failOn(table, kind);
        const auto booked = r.book();
        QVERIFY(!booked.ok());
        QVERIFY2(booked.error().contains("forced failure"), qPrintable(booked.error()));
        QCOMPARE(rowCounts(), counts);
        QCOMPARE(balances(), before);
        QCOMPARE(returnedFlag(), 0);
        // The same booking object is used again once the trigger is gone, so a failed book() must
        // keep the entered quantities. Exactly two detail rows show that nothing of the first try
        // was left behind.
        sql::exec("DROP TRIGGER fail_step");
        QVERIFY(r.book().ok()); // a retry starts clean
        QCOMPARE(count("purchase_return_details"), 2);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included after it.
DIRU_TEST_MAIN(TestPurchaseReturnBooking)
#include "tst_purchasereturnbooking.moc"
