/*
 * Books purchase snapshots through PurchaseBooking and checks every table the booking writes
 * against hand-computed amounts. A snapshot comes from cashPurchase or creditPurchase, is altered
 * where a case needs it, and goes to book, which either posts everything in one piece or returns
 * an error and leaves the database as it was. The rollback and refusal tests rely on that by
 * comparing rowCounts and balances from before and after. Each test starts with 1000 in cash, 1000
 * in the bank, and Hamid owed 100.
 */
#include "PurchaseBookingFixtures.h"

#include "core/Session.h"
#include "core/SqlSums.h"

#include <cmath>
#include <limits>

// Lets QVariant hold a snapshot, which the data column of refused_data needs; it must stand at
// global scope, after the type is defined.
Q_DECLARE_METATYPE(PurchaseSnapshot)

using namespace bookfx;
using salesfx::count;
using salesfx::value;
using shopfx::bank;
using shopfx::cash;
using shopfx::stock;

// A purchase booked whole: its rows, stock and prices, supplier and money, or
// nothing at all.
class TestPurchaseBooking : public QObject {
    Q_OBJECT

    TestSyncServer server;

    // Returns 0 for a refused purchase and prints the reason, so a test can treat the number as a
    // truth value: booked invoices have numbers above 0.
    static qint64 book(const PurchaseSnapshot& s)
    {
        const auto r = PurchaseBooking::book(s);
        if (!r.ok())
            qWarning() << r.error();
        return r.ok() ? r->invoiceNo : 0;
    }
    // No two rows of the purchase share a server id, within or across tables.
    static void ownServerIds()
    {
        // UNION ALL keeps duplicates. A plain UNION would merge equal ids, and the comparison of
        // distinct ids with all ids could no longer fail.
        const QString all = "SELECT server_id FROM purchases UNION ALL SELECT server_id FROM purchase_details "
                            "UNION ALL SELECT server_id FROM product_ledger UNION ALL SELECT server_id FROM transections "
                            "UNION ALL SELECT server_id FROM supplier_ledger UNION ALL SELECT server_id FROM bank_ledger "
                            "UNION ALL SELECT server_id FROM cash_flow";
        // Checked separately because COUNT(DISTINCT) skips NULL; this way a missing id is reported
        // as such.
        QCOMPARE(count("(" + all + ") WHERE server_id IS NULL"), 0);
        QCOMPARE(value("SELECT COUNT(DISTINCT server_id) FROM (" + all + ")").toInt(), count("(" + all + ")"));
        QCOMPARE(value("SELECT COUNT(DISTINCT SNO) FROM purchase_details").toInt(), count("purchase_details"));
    }

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init()
    {
        fixtures::freshStart(server);
        // A booking without a signed-in user is refused, so the sign-in belongs to the setup.
        fixtures::signIn();
        bookfx::openShop();
    }

    void cashPurchaseOfSeveralLines()
    {
        // 240 + 260 + 15 = 515, handed over as 400: the till pays every line, and that is what is paid.
        const qint64 n = book(cashPurchase({bought(Rice, 3, 80, 100), bought(Sugar, 1.3, 200, 250), bought(Saffron, 10, 1.5, 0)}, 400));
        // The snapshot's own number is used as long as it is free; invoiceNumbersNeverRepeat
        // covers the case where it is taken.
        QCOMPARE(n, 1234567);
        const sql::Row p = sql::queryOne("SELECT * FROM purchases");
        QCOMPARE(p.value("SNO").toLongLong(), n);
        // Supplier id 0 marks a purchase without an account, and the name "Cash Supplier" is then
        // stored in its place.
        QCOMPARE(p.value("SID").toLongLong(), 0);
        QCOMPARE(p.value("SName").toString(), QStringLiteral("Cash Supplier"));
        QCOMPARE(p.value("SOldBalance").toDouble(), 0.0);
        QCOMPARE(p.value("TotalAmount").toDouble(), 515.0);
        QCOMPARE(p.value("NetAmount").toDouble(), 515.0);
        // The 400 handed over is ignored in favour of the net 515, so the balance below is 0 and
        // not 115.
        QCOMPARE(p.value("Paid").toDouble(), 515.0);
        QCOMPARE(p.value("Balance").toDouble(), 0.0);
        QCOMPARE(p.value("sync_status").toString(), QStringLiteral("pending"));
        QCOMPARE(count("purchase_details WHERE InvoiceID = ? AND name = 'Cash Supplier'", {n}), 3);
        // Margin per unit: sale price 250 less purchase price 200.
        QCOMPARE(value("SELECT Margin FROM purchase_details WHERE ProductID = 2").toDouble(), 50.0);
        QCOMPARE(value("SELECT Quantity FROM purchase_details WHERE ProductID = 2").toDouble(), 1.3);
        // Stock up, the prices and margin those of the line.
        QCOMPARE(stock(Rice), 103.0);
        // 50 in stock plus 1.3 bought.
        QCOMPARE(stock(Sugar), 51.3);
        QCOMPARE(stock(Saffron), 1010.0);
        const sql::Row sugar = sql::queryOne("SELECT p_price, s_price, margin FROM products WHERE id = 2");
        QCOMPARE(sugar.value("p_price").toDouble(), 200.0);
        QCOMPARE(sugar.value("s_price").toDouble(), 250.0);
        QCOMPARE(sugar.value("margin").toDouble(), 50.0);
        const sql::Row ledger = sql::queryOne("SELECT * FROM product_ledger WHERE item_code = 102");
        // The text shows the quantity with two decimals, 1.30, while the columns below hold the
        // number itself.
        QCOMPARE(ledger.value("description").toString(), QStringLiteral("Purchased 1.30 from Cash Supplier (Invoice #1234567)"));
        QCOMPARE(ledger.value("purchase_quantity").toDouble(), 1.3);
        QCOMPARE(ledger.value("remaining_quantity").toDouble(), 51.3);
        QCOMPARE(ledger.value("margin").toDouble(), 50.0);
        QCOMPARE(count("product_ledger WHERE invoice_no = ?", {n}), 3);
        // One journal row, one withdrawal and one cash-flow row per line.
        QCOMPARE(count("transections WHERE type = 'Purchase' AND entity_type = 'Purchase' AND cash_in = 0"), 3);
        QCOMPARE(value("SELECT cash_out FROM transections WHERE entity_name = 'Saffron'").toDouble(), 15.0);
        // 1000 less the 515 of the three lines.
        QCOMPARE(cash(), 485.0);
        QCOMPARE(count("cash_flow WHERE description = '1234567 Purchase Transaction' AND cash_in = 0"), 3);
        QCOMPARE(value("SELECT SUM(cash_out) FROM cash_flow").toDouble(), 515.0);
        // Withdrawals only lower the cash, so the lowest figure noted in the rows must equal the
        // final 485.
        QCOMPARE(value("SELECT MIN(cash_in_hand) FROM cash_flow").toDouble(), 485.0);
        // Counts can't be negative, so a sum of 0 means both ledgers are empty.
        QCOMPARE(count("supplier_ledger") + count("bank_ledger"), 0);
        QCOMPARE(bank(), 1000.0);
        ownServerIds();
    }

    // A cash purchase is paid in full, whatever paid amount it is handed (the
    // till's Paid box left empty gives 0): what it stores as paid is what left
    // the cash in hand, and nothing stays outstanding.
    void cashPurchaseIsPaidWithWhatLeftTheCash_data()
    {
        QTest::addColumn<double>("handed");
        QTest::newRow("nothing") << 0.0;
        QTest::newRow("less") << 300.0;
        QTest::newRow("more") << 700.0;
    }
    void cashPurchaseIsPaidWithWhatLeftTheCash()
    {
        QFETCH(double, handed);
        const PurchaseSnapshot s = cashPurchase(twoLines(), handed);
        // The snapshot itself already answers with the net, 3 x 80 + 1.3 x 200 = 500, before
        // anything is booked, so the till and the stored row agree.
        QCOMPARE(s.paid(), Money::fromDouble(500));
        QCOMPARE(s.change(), Money());
        QVERIFY(book(s));
        const sql::Row p = sql::queryOne("SELECT Paid, Balance, NetAmount FROM purchases");
        // Compared with the cash-flow rows first, so that the stored figure is tied to the money
        // that moved and not merely to a constant.
        QCOMPARE(p.value("Paid").toDouble(), value("SELECT SUM(cash_out) FROM cash_flow").toDouble());
        QCOMPARE(p.value("Paid").toDouble(), 500.0);
        QCOMPARE(p.value("Balance").toDouble(), 0.0);
        // sql::unpaid() supplies the SQL expression for what is outstanding, so this checks the
        // stored columns as a report would sum them.
        QCOMPARE(value("SELECT SUM(" + sql::unpaid() + ") FROM purchases").toDouble(), 0.0);
        QCOMPARE(cash(), 500.0);
    }

    void onAccount_data()
    {
        // wallet means that money paid beyond the net stays on the supplier's account instead of
        // coming back in cash. supplier false books on credit without naming one. returned is what
        // the supplier ledger notes as change, and the last columns are balances after the
        // booking.
        QTest::addColumn<QString>("method");
        QTest::addColumn<double>("paid");
        QTest::addColumn<bool>("wallet");
        QTest::addColumn<bool>("supplier");
        QTest::addColumn<double>("supplierAfter");
        QTest::addColumn<double>("returned");
        QTest::addColumn<double>("cashAfter");
        QTest::addColumn<double>("bankAfter");
        // Net 500 from Hamid, owed 100; cash and bank start at 1000.
        QTest::newRow("paid less, cash") << "Cash" << 300.0 << false << true << 300.0 << 0.0 << 700.0 << 1000.0;
        // Owed 100 plus 500 bought and nothing paid: 600.
        QTest::newRow("nothing paid") << "Cash" << 0.0 << false << true << 600.0 << 0.0 << 1000.0 << 1000.0;
        // 100 + 500 - 600 = 0. The extra 100 stays with Hamid, so cash falls by the full 600, yet
        // the ledger still notes 100 as the return amount.
        QTest::newRow("paid more, to wallet") << "Cash" << 600.0 << true << true << 0.0 << 100.0 << 400.0 << 1000.0;
        // The same payment with the change taken back: Hamid is owed 100 again and cash ends at
        // 1000 - 600 + 100 = 500.
        QTest::newRow("paid more, change in cash") << "Cash" << 600.0 << false << true << 100.0 << 100.0 << 500.0 << 1000.0;
        QTest::newRow("bank transfer") << "Bank Transfer" << 300.0 << false << true << 300.0 << 0.0 << 1000.0 << 700.0;
        // The whole 600 leaves the bank but the change arrives in cash, so the two move in
        // opposite directions: bank 400, cash 1100.
        QTest::newRow("bank transfer, change in cash") << "Bank Transfer" << 600.0 << false << true << 100.0 << 100.0 << 1100.0 << 400.0;
        QTest::newRow("bank transfer, to wallet") << "Bank Transfer" << 600.0 << true << true << 0.0 << 100.0 << 1000.0 << 400.0;
        // A cheque lowers what Hamid is owed but moves neither cash nor bank at booking.
        QTest::newRow("cheque") << "Cheque" << 300.0 << false << true << 300.0 << 0.0 << 1000.0 << 1000.0;
        // Only the 100 of change touches the cash, which therefore rises to 1100.
        QTest::newRow("cheque, change in cash") << "Cheque" << 600.0 << false << true << 100.0 << 100.0 << 1100.0 << 1000.0;
        // An online wallet has no bank account selected, so it posts like the cheque: no bank row,
        // just the change in cash.
        QTest::newRow("wallet, change in cash") << "JazzCash" << 600.0 << false << true << 100.0 << 100.0 << 1100.0 << 1000.0;
        // Without a supplier there is no account to keep the extra 100 on, so cash falls by the
        // net 500 even though wallet is set. Hamid's 100 stays as it was.
        QTest::newRow("no supplier") << "Cash" << 600.0 << true << false << 100.0 << 0.0 << 500.0 << 1000.0;
    }
    void onAccount()
    {
        QFETCH(QString, method);
        QFETCH(double, paid);
        QFETCH(bool, wallet);
        QFETCH(bool, supplier);
        QFETCH(double, supplierAfter);
        QFETCH(double, returned);
        QFETCH(double, cashAfter);
        QFETCH(double, bankAfter);
        PurchaseSnapshot s = creditPurchase(twoLines(), paid, method);
        if (!supplier) {
            s.supplierId = 0;
            s.supplierName = "Cash Supplier";
        }
        s.changeToWallet = wallet;
        // Negative when less than the net is paid: 300 - 500 = -200.
        QCOMPARE(s.change(), Money::fromDouble(paid - 500));
        // The question where the change should go makes sense only with a supplier account and a
        // payment above the net.
        QCOMPARE(s.asksChange(), supplier && paid > 500);
        const auto r = PurchaseBooking::book(s);
        QVERIFY2(r.ok(), qPrintable(r.error()));
        const qint64 n = r->invoiceNo;
        const double before = supplier ? 100.0 : 0.0;
        QCOMPARE(r->previousBalance, before);
        QCOMPARE(supplierBalance(), supplierAfter);
        const sql::Row p = sql::queryOne("SELECT * FROM purchases");
        QCOMPARE(p.value("SOldBalance").toDouble(), before);
        // With 600 paid this is 100 + 500 - 600 = 0, even in the cases where the change comes back
        // and the supplier's own balance ends at 100.
        QCOMPARE(p.value("Balance").toDouble(), before + 500 - paid); // whatever the change answer
        QCOMPARE(count("supplier_ledger"), supplier ? 1 : 0);
        if (supplier) {
            const sql::Row ledger = sql::queryOne("SELECT * FROM supplier_ledger");
            QCOMPARE(ledger.value("payment_type").toString(), QStringLiteral("Purchase"));
            QCOMPARE(ledger.value("ino").toLongLong(), n);
            QCOMPARE(ledger.value("supplier_id").toLongLong(), 1);
            QCOMPARE(ledger.value("purchase").toDouble(), 500.0);
            QCOMPARE(ledger.value("payment").toDouble(), paid);
            QCOMPARE(ledger.value("return_amount").toDouble(), returned);
            QCOMPARE(ledger.value("balance").toDouble(), supplierAfter);
        }
        QCOMPARE(cash(), cashAfter);
        // At most one row: a payment of 600 and its 100 of change are posted together as one net
        // movement, and a booking that leaves cash alone writes none.
        QCOMPARE(count("cash_flow"), cashAfter == 1000.0 ? 0 : 1);
        QCOMPARE(bank(), bankAfter);
        QCOMPARE(count("bank_ledger"), bankAfter == 1000.0 ? 0 : 1);
        if (bankAfter != 1000.0) {
            const sql::Row b = sql::queryOne("SELECT * FROM bank_ledger");
            // Money leaving the account is stored with a minus sign.
            QCOMPARE(b.value("amount").toDouble(), -paid);
            QCOMPARE(b.value("balance").toDouble(), bankAfter);
            QCOMPARE(b.value("description").toString(), QString::number(n) + " Purchase Transaction");
        }
        // The journal keeps one row per line with its total, however it was paid.
        QCOMPARE(value("SELECT SUM(cash_out) FROM transections").toDouble(), 500.0);
        QCOMPARE(count("transections"), 2);
        QCOMPARE(stock(Rice), 103.0);
        ownServerIds();
    }

    void refused_data()
    {
        // why holds only a part of the expected message, enough to tell the refusals apart.
        QTest::addColumn<PurchaseSnapshot>("purchase");
        QTest::addColumn<QString>("why");
        QTest::newRow("empty cart") << cashPurchase({}, 10) << "The cart is empty";
        InvoiceItem noProduct = bought(Rice, 1, 80, 100);
        noProduct.productId = 0;
        QTest::newRow("no product") << cashPurchase({noProduct}, 0) << "Choose a product";
        // Product 9 isn't in the shop, and the user gets the same message as for a line with no
        // product chosen.
        QTest::newRow("unknown product") << cashPurchase({bought(9, 1, 5, 6)}, 0) << "Choose a product";
        QTest::newRow("zero quantity") << cashPurchase({bought(Rice, 0, 80, 100)}, 0) << "quantity must be above 0";
        QTest::newRow("negative price") << cashPurchase({bought(Rice, 1, -80, 100)}, 0) << "can't be negative";
        QTest::newRow("negative sale price") << cashPurchase({bought(Rice, 1, 80, -1)}, 0) << "can't be negative";
        // NaN compares false with everything, so a check for negative prices alone would let it
        // through; hence a refusal of its own. Infinity gets the same one.
        QTest::newRow("price NaN") << cashPurchase({bought(Rice, 1, std::nan(""), 100)}, 0) << "The price is not a number: Rice";
        QTest::newRow("price +inf") << cashPurchase({bought(Rice, 1, std::numeric_limits<double>::infinity(), 100)}, 0)
                                    << "The price is not a number: Rice";
        // A line's own discount stays within the line: 2 at 80 less 200 would be bought for -40.
        for (const double off : {200.0, -1.0}) {
            InvoiceItem discounted = bought(Rice, 2, 80, 100);
            discounted.discountValue = Money::fromDouble(off);
            // The names come out as "line discount 200" and "line discount -1". The first is above
            // the line's 160, the second below zero, and each has its own message.
            QTest::addRow("line discount %g", off)
                << creditPurchase({discounted}, 0)
                << (off > 0 ? "The discount is more than the line's total: Rice" : "A discount can't be negative: Rice");
        }
        PurchaseSnapshot noAccount = creditPurchase(twoLines(), 50, "Bank Transfer");
        // creditPurchase selects account 1 for a bank transfer, so the choice has to be taken away
        // again here.
        noAccount.bankAccountId.reset();
        QTest::newRow("bank transfer without account") << noAccount << "Choose the bank account";
        PurchaseSnapshot ghostBank = creditPurchase(twoLines(), 50, "Bank Transfer");
        // An account is chosen this time but no such row exists, which must be caught before the
        // money is posted.
        ghostBank.bankAccountId = 9;
        QTest::newRow("bank account not stored") << ghostBank << "Bank account not found";
        PurchaseSnapshot ghost = creditPurchase(twoLines(), 0);
        ghost.supplierId = 99;
        QTest::newRow("supplier not stored") << ghost << "Supplier not found";
    }
    void refused()
    {
        QFETCH(PurchaseSnapshot, purchase);
        QFETCH(QString, why);
        // Taken before the attempt, so the comparison at the end shows that neither rows nor
        // amounts changed.
        const auto countsBefore = rowCounts();
        const auto before = balances();
        const auto r = PurchaseBooking::book(purchase);
        QVERIFY(!r.ok());
        QVERIFY2(r.error().contains(why), qPrintable(r.error()));
        // refusal gives the same text without booking, so a screen can show the reason in advance.
        QCOMPARE(PurchaseBooking::refusal(purchase), r.error());
        QCOMPARE(rowCounts(), countsBefore);
        QCOMPARE(balances(), before);
    }

    void refusedWithoutUserOrDeletedSupplier()
    {
        // The row is still there; the flag alone makes the supplier count as not found.
        sql::exec("UPDATE suppliers SET is_deleted = 1");
        QVERIFY(PurchaseBooking::book(creditPurchase(twoLines(), 0)).error().contains("Supplier not found"));
        // Comes after the supplier check, which needs the signed-in user to get as far as looking
        // for the supplier.
        Session::instance().clear();
        QCOMPARE(PurchaseBooking::book(cashPurchase(twoLines(), 500)).error(), QStringLiteral("No signed-in user"));
        QCOMPARE(count("purchases"), 0);
    }

    // Each posting failing in turn leaves nothing: this purchase touches every one of these.
    void failingPostingRollsAllBack_data()
    {
        // INSERT covers the tables that receive new rows, UPDATE those whose balance, stock or
        // price is changed in place.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("kind");
        for (const char* t : {"purchases", "purchase_details", "product_ledger", "supplier_ledger", "cash_flow",
                              "bank_ledger", "transections"})
            QTest::newRow(t) << QString::fromLatin1(t) << "INSERT";
        for (const char* t : {"products", "suppliers", "cash_in_hand", "bank_accounts"})
            QTest::newRow(t) << QString::fromLatin1(t) << "UPDATE";
    }
    void failingPostingRollsAllBack()
    {
        QFETCH(QString, table);
        QFETCH(QString, kind);
        // 600 paid by bank on a net of 500, with Hamid as supplier, posts to the bank, the cash
        // and the supplier at once; a plain cash purchase would leave some of the listed tables
        // untouched and their cases without a failure.
        const PurchaseSnapshot s = creditPurchase(twoLines(), 600, "Bank Transfer"); // change back in cash
        const auto countsBefore = rowCounts();
        const auto before = balances();
        // Installs the trigger fail_step, which makes the chosen statement fail. It comes after
        // the two lists are taken, and both must be unchanged once the booking has failed.
        shopfx::failOn(table, kind);
        const auto r = PurchaseBooking::book(s);
        QVERIFY(!r.ok());
        QVERIFY2(r.error().contains("forced failure"), qPrintable(r.error()));
        QCOMPARE(rowCounts(), countsBefore);
        QCOMPARE(balances(), before);
        // The trigger would stop the second booking too, so it has to go first.
        sql::exec("DROP TRIGGER fail_step");
        QVERIFY(PurchaseBooking::book(s).ok()); // what the user entered books once the fault is gone
        QCOMPARE(count("purchases"), 1);
        // The product is 1 only if each of the three counts is 1, so the failed attempt left no
        // extra row behind.
        QCOMPARE(count("cash_flow") * count("bank_ledger") * count("supplier_ledger"), 1);
    }

    void sameSnapshotBooksOnce()
    {
        const PurchaseSnapshot s = creditPurchase(twoLines(), 300);
        // The same snapshot object is booked twice, as when a save is repeated. It is recognised
        // by its own identity, not by its invoice number: separate snapshots with equal numbers
        // are booked separately in invoiceNumbersNeverRepeat.
        const auto first = PurchaseBooking::book(s);
        const auto second = PurchaseBooking::book(s);
        QVERIFY(first.ok() && second.ok());
        QVERIFY(second->alreadyBooked);
        QCOMPARE(second->invoiceNo, first->invoiceNo);
        // Hamid is owed 300 by now, but the repeated call reports the 100 from before the first
        // booking, so a reprinted bill would show the same figure.
        QCOMPARE(second->previousBalance, 100.0);
        QCOMPARE(count("purchases"), 1);
        QCOMPARE(stock(Rice), 103.0);
        QCOMPARE(supplierBalance(), 300.0);
    }

    void invoiceNumbersNeverRepeat()
    {
        sql::exec("INSERT INTO purchases (id, server_id, branchId, SNO) VALUES (90, 'p-90', 7, 1234567)");
        // Returns keep their numbers as negatives, yet 1234568 still counts as taken.
        sql::exec("INSERT INTO purchase_return (id, server_id, branchId, SNO) VALUES (91, 'r-91', 7, -1234568)");
        // 1234567 and 1234568 are both in use, so the booking moves on to the next free number;
        // the one after it gets 1234570.
        QCOMPARE(book(cashPurchase(twoLines(), 500)), 1234569);
        QCOMPARE(book(cashPurchase(twoLines(), 500)), 1234570);
        PurchaseSnapshot clock = cashPurchase(twoLines(), 500);
        // Text that isn't a number can't be used, so the booking picks one itself; the test asks
        // only that it is positive and has at most seven digits.
        clock.invoiceNo = "x";
        const qint64 n = book(clock);
        QVERIFY(n > 0 && n < 10000000);
        QCOMPARE(count("purchase_details WHERE InvoiceID = ?", {n}), 2);
    }

    void amountsInCents()
    {
        // Each value has more decimals than is stored. In binary 1.005 lies slightly below its
        // written value, so rounding it naively to cents would give 1.00 where 1.01 is expected.
        InvoiceItem l = bought(Sugar, 0.3335, 1.005, 1.2049);
        // The unrounded product of quantity and price, which has to become 0.34 in the line and in
        // the header alike.
        l.total = Money::fromDouble(0.335167);
        PurchaseSnapshot s = creditPurchase({l}, 0.333);
        QCOMPARE(s.net(), Money::fromCents(34));
        // 0.333 paid is 33 cents against a net of 34, so one cent is still owed.
        QCOMPARE(s.change(), Money::fromCents(-1));
        QVERIFY(book(s) != 0);
        const sql::Row d = sql::queryOne("SELECT * FROM purchase_details");
        QCOMPARE(d.value("Total").toDouble(), 0.34);
        QCOMPARE(d.value("UnitPrice").toDouble(), 1.01);
        // Quantities keep three decimals, unlike money: 0.3335 becomes 0.334.
        QCOMPARE(d.value("Quantity").toDouble(), 0.334);
        QCOMPARE(value("SELECT NetAmount FROM purchases").toDouble(), 0.34);
        QCOMPARE(value("SELECT Paid FROM purchases").toDouble(), 0.33);
        // 100 + 0.34 - 0.33. Working from the unrounded amounts would give a balance that no
        // stored row adds up to.
        QCOMPARE(supplierBalance(), 100.01);
        QCOMPARE(value("SELECT s_price FROM products WHERE id = 2").toDouble(), 1.2);
    }
};

DIRU_TEST_MAIN(TestPurchaseBooking)
#include "tst_purchasebooking.moc"
