/*
 * Books sales through SaleBooking and reads the tables back to check every row, stock figure and
 * balance they should have changed. Each test starts from a fresh shop with a signed-in user, 1000
 * in cash and 1000 in the bank, and a customer owing 500. The first tests follow cash and credit
 * sales to the end. The next compare row counts and balances before and after a refusal or a
 * forced failure, which must leave both as they were. The last cover repeated bookings, invoice
 * numbers and rounding.
 */
#include "ShopFixtures.h"

#include "core/Session.h"
#include "i18n/I18n.h"
#include "sales/SalesController.h"

#include <cmath>
#include <limits>

// Lets a SaleSnapshot travel through the QVariant behind the addColumn() and QFETCH of refused().
// It has to stand at global scope, ahead of that use.
Q_DECLARE_METATYPE(SaleSnapshot)

using namespace shopfx;
using salesfx::count;
using salesfx::value;

// A sale booked whole: its rows, stock, customer and money, or nothing at all.
class TestSaleBooking : public QObject {
    Q_OBJECT

    TestSyncServer server;

    // The lines come to 190 + 100 + 10 = 300 after the rice's own discount, or 310 before it. A
    // net amount of 290 therefore means a further 10 off the whole sale.
    static QList<InvoiceItem> threeLines()
    {
        // 2 pieces with 10 off, 0.4 kg, 5 g at the price per gram.
        return {line(Rice, 2, 100, 10, 30), line(Sugar, 0.4, 250, 0, 20), line(Saffron, 5, 2, 0, 2.5)};
    }
    // Returns the invoice number, or 0 when the booking is refused. The reason goes to the log, so
    // a failed comparison in the calling test can still be explained.
    static qint64 book(const SaleSnapshot& s)
    {
        const auto r = SaleBooking::book(s);
        if (!r.ok())
            qWarning() << r.error();
        return r.ok() ? r->invoiceNo : 0;
    }

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init()
    {
        fixtures::freshStart(server);
        fixtures::signIn();
        openShop();
    }

    void cashSale()
    {
        const qint64 n = book(shopfx::cashSale(threeLines(), 290, 500)); // 310 gross, 10 + 10 off
        // The number the snapshot proposes is kept while no sale or return uses it;
        // invoiceNumbersNeverRepeat() covers the taken ones.
        QCOMPARE(n, 1234567);
        const sql::Row sale = sql::queryOne("SELECT * FROM sales");
        QCOMPARE(sale.value("SNO").toLongLong(), n);
        QCOMPARE(sale.value("TotalAmount").toDouble(), 310.0);
        QCOMPARE(sale.value("Discount").toDouble(), 10.0); // the grand discount only
        QCOMPARE(sale.value("NetAmount").toDouble(), 290.0);
        QCOMPARE(sale.value("Paid").toDouble(), 500.0);
        // The 210 paid above the net is change handed back, so nothing is left open on a walk-in
        // sale.
        QCOMPARE(sale.value("Balance").toDouble(), 0.0);
        QCOMPARE(sale.value("sync_status").toString(), QStringLiteral("pending"));
        QCOMPARE(count("sales_details WHERE InvoiceID = ?", {n}), 3);
        QCOMPARE(count("sales_details WHERE server_id IS NOT NULL"), 3);
        // The quantity is stored in the unit sold, 5 for 5 grams, and the stock below falls by the
        // same 5.
        QCOMPARE(value("SELECT Quantity FROM sales_details WHERE ProductID = 3").toDouble(), 5.0);
        // Stock falls by the quantity of each line: 100 - 2, 50 - 0.4 and 1000 - 5.
        QCOMPARE(stock(Rice), 98.0);
        QCOMPARE(stock(Sugar), 49.6);
        QCOMPARE(stock(Saffron), 995.0);
        QCOMPARE(value("SELECT description FROM product_ledger WHERE item_code = 102").toString(),
                 QStringLiteral("Sold 0.40 to Cash Customer (Invoice #1234567)"));
        QCOMPARE(count("product_ledger WHERE invoice_no = ?", {n}), 3);
        QCOMPARE(cash(), 1290.0); // the net amount, not what was paid
        QCOMPARE(count("cash_flow"), 1);
        const sql::Row flow = sql::queryOne("SELECT * FROM cash_flow");
        QCOMPARE(flow.value("description").toString(), QStringLiteral("1234567 Sale Transaction"));
        QCOMPARE(flow.value("cash_in").toDouble(), 290.0);
        QCOMPARE(flow.value("server_id"), sale.value("server_id")); // one server id for the header and its cash
        QCOMPARE(count("transections"), 0); // a sale adds no journal row
        QCOMPARE(count("customer_ledger") + count("bank_ledger"), 0);
        QCOMPARE(count("sales WHERE is_deleted = 0"), 1);
    }

    // With change kept on the account the balance is 500 + 300 - paid, so 400 paid gives 400. With
    // change handed out it stays at 500. The columns "returned" and "description" are what the
    // customer's ledger row must say about it.
    void creditSale_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<double>("paid");
        QTest::addColumn<bool>("wallet");
        QTest::addColumn<double>("balance");
        QTest::addColumn<double>("returned");
        QTest::addColumn<QString>("description");
        QTest::addColumn<double>("cashAfter");
        QTest::addColumn<double>("bankAfter");
        const QString toWallet = "Change added to wallet";
        const QString inCash = "Change returned as cash";
        // Net 300 on an account owing 500; cash and bank start at 1000.
        QTest::newRow("paid in part") << "Cash" << 100.0 << false << 700.0 << 0.0 << toWallet << 1100.0 << 1000.0;
        QTest::newRow("nothing paid") << "Cash" << 0.0 << false << 800.0 << 0.0 << toWallet << 1000.0 << 1000.0;
        QTest::newRow("paid exactly") << "Cash" << 300.0 << false << 500.0 << 0.0 << inCash << 1300.0 << 1000.0;
        QTest::newRow("overpaid, to wallet") << "Cash" << 400.0 << true << 400.0 << 100.0 << toWallet << 1400.0 << 1000.0;
        // The till takes 400 and gives 100 back. One cash row for the difference of 300 is
        // expected, not one in and one out.
        QTest::newRow("overpaid, change in cash") << "Cash" << 400.0 << false << 500.0 << 0.0 << inCash << 1300.0 << 1000.0;
        QTest::newRow("by bank") << "Bank Transfer" << 300.0 << false << 500.0 << 0.0 << inCash << 1000.0 << 1300.0;
        // The whole 350 reaches the bank, and the 50 change is paid from the till: cash 1000 - 50
        // = 950.
        QTest::newRow("by bank, change in cash") << "Bank Transfer" << 350.0 << false << 500.0 << 0.0 << inCash << 950.0 << 1350.0;
        QTest::newRow("by bank, to wallet") << "Bank Transfer" << 350.0 << true << 450.0 << 50.0 << toWallet << 1000.0 << 1350.0;
        // A cheque moves neither cash nor bank when the sale is booked, though the customer is
        // credited with it. Only change handed out touches the till, as in the next row.
        QTest::newRow("by cheque") << "Cheque" << 300.0 << false << 500.0 << 0.0 << inCash << 1000.0 << 1000.0;
        QTest::newRow("by cheque, change in cash") << "Cheque" << 350.0 << false << 500.0 << 0.0 << inCash << 950.0 << 1000.0;
        QTest::newRow("by wallet, change in cash") << "JazzCash" << 350.0 << false << 500.0 << 0.0 << inCash << 950.0 << 1000.0;
    }
    void creditSale()
    {
        QFETCH(QString, method);
        QFETCH(double, paid);
        QFETCH(bool, wallet);
        QFETCH(double, balance);
        QFETCH(double, returned);
        QFETCH(QString, description);
        QFETCH(double, cashAfter);
        QFETCH(double, bankAfter);
        SaleSnapshot s = shopfx::creditSale({line(Rice, 3, 100)}, 300, paid, method);
        // Decides where an overpayment goes; where nothing is overpaid the expected balance
        // doesn't depend on it.
        s.changeToWallet = wallet;
        const qint64 n = book(s);
        QVERIFY(n != 0);
        QCOMPARE(customerBalance(), balance);
        const sql::Row sale = sql::queryOne("SELECT * FROM sales");
        // The sale keeps the balance from before it beside the one after it.
        QCOMPARE(sale.value("COldBalance").toDouble(), 500.0);
        QCOMPARE(sale.value("Balance").toDouble(), balance);
        const sql::Row ledger = sql::queryOne("SELECT * FROM customer_ledger");
        QCOMPARE(ledger.value("payment_type").toString(), QStringLiteral("Sale"));
        QCOMPARE(ledger.value("ino").toLongLong(), n);
        QCOMPARE(ledger.value("sales").toDouble(), 300.0);
        // The ledger records the full amount handed over, 350 for a net of 300, even when the 50
        // change goes back in cash.
        QCOMPARE(ledger.value("payment").toDouble(), paid);
        QCOMPARE(ledger.value("return_amount").toDouble(), returned);
        QCOMPARE(ledger.value("balance").toDouble(), balance);
        QCOMPARE(ledger.value("description").toString(), description);
        QCOMPARE(ledger.value("server_id"), sale.value("server_id"));
        QCOMPARE(cash(), cashAfter);
        // A row is expected only where the balance moved, so a sale that leaves the till or the
        // bank at 1000 must not add an empty entry there.
        QCOMPARE(count("cash_flow"), cashAfter == 1000.0 ? 0 : 1);
        QCOMPARE(bank(), bankAfter);
        QCOMPARE(count("bank_ledger"), bankAfter == 1000.0 ? 0 : 1);
        if (bankAfter != 1000.0)
            QCOMPARE(value("SELECT description FROM bank_ledger").toString(), QString::number(n) + " Sale Transaction");
        QCOMPARE(count("transections"), 0);
    }

    void refused_data()
    {
        QTest::addColumn<SaleSnapshot>("sale");
        QTest::addColumn<QString>("why");
        QTest::newRow("empty cart") << shopfx::cashSale({}, 0, 10) << "The cart is empty";
        SaleSnapshot noCustomer = shopfx::creditSale({line(Rice, 1, 100)}, 100, 0);
        // An id of 0 stands for no customer chosen. The ghost row below has an id that is set but
        // matches no customer, and gets a different message.
        noCustomer.customerId = 0;
        QTest::newRow("credit without customer") << noCustomer << "customer";
        // A walk-in has no account to carry a debt, so even one cent short is refused.
        QTest::newRow("walk-in paid short") << shopfx::cashSale({line(Rice, 1, 100)}, 100, 99.99) << "Paid";
        SaleSnapshot noAccount = shopfx::creditSale({line(Rice, 1, 100)}, 100, 50, "Bank Transfer");
        noAccount.bankAccountId.reset();
        QTest::newRow("bank transfer without account") << noAccount << "bank account";
        SaleSnapshot ghost = shopfx::creditSale({line(Rice, 1, 100)}, 100, 0);
        ghost.customerId = 99;
        QTest::newRow("customer not in the table") << ghost << "Customer not found";
        QTest::newRow("unknown product") << shopfx::cashSale({line(Rice, 1, 100), line(9, 1, 5)}, 105, 105)
                                         << "Unknown product";
        // 2 at -60 and 1 at 60 add up to the stated net of -60. The message must name the price,
        // so prices are checked before the net total.
        QTest::newRow("negative unit price") << shopfx::cashSale({line(Rice, 2, -60), line(Sugar, 1, 60)}, -60, 0)
                                             << "A price can't be negative: Rice";
        // Neither value can be caught by a plain check for below 0: comparisons with NaN are
        // false, and infinity is positive.
        for (const double price : {std::nan(""), std::numeric_limits<double>::infinity()})
            QTest::addRow("unit price %g", price) << shopfx::cashSale({line(Rice, 1, price)}, 0, 0)
                                                  << "The price is not a number: Rice";
        // 3 at 20 with 100 off would sell the line for -40.
        QTest::newRow("line discount beyond the line") << shopfx::cashSale({line(Rice, 3, 20, 100)}, -40, 0)
                                                       << "The discount is more than the line's total: Rice";
        QTest::newRow("net below 0") << shopfx::creditSale({line(Rice, 1, 100)}, -5, 0)
                                     << "The net total can't be below 0";
        // Amounts past the limit, even when they cancel out on the account.
        QTest::newRow("net beyond the limit") << shopfx::creditSale({line(Rice, 1, 1e13)}, 1e13, 1e13, "Cheque")
                                              << "Net amount: the amount is beyond the largest a booking takes";
        // 2 at 5e11 make 1e12, one cent above the limit. The discount brings the line down to
        // 5e11, which would pass, so the line is judged before its discount.
        QTest::newRow("line beyond the limit") << shopfx::creditSale({line(Rice, 2, 5e11, 5e11)}, 5e11, 0)
                                               << "The line's total is beyond the largest amount (999,999,999,999.99): Rice";
    }
    void refused()
    {
        QFETCH(SaleSnapshot, sale);
        QFETCH(QString, why);
        const auto countsBefore = rowCounts();
        const auto before = balances();
        const auto r = SaleBooking::book(sale);
        QVERIFY(!r.ok());
        // Looks for a part of the message, since some rows give just a word of it, such as "Paid".
        QVERIFY2(r.error().contains(why), qPrintable(r.error()));
        // refusal() gives the same answer without booking. Asking it after book() works because
        // the refused booking changed nothing.
        QCOMPARE(SaleBooking::refusal(sale), r.error());
        // The counts reveal rows added or removed, the balances reveal amounts changed in rows
        // that were already there. Either alone would miss the other.
        QCOMPARE(rowCounts(), countsBefore);
        QCOMPARE(balances(), before);
    }

    // A line's discount refusals read in the language chosen.
    void lineDiscountRefusalsAreTranslated_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<double>("discount");
        QTest::addColumn<QString>("key");
        for (const char* language : {"ps", "ar"}) {
            // The line is worth 2 x 100 = 200, so -1 falls below the allowed range and 500 goes
            // beyond it.
            QTest::addRow("%s, negative", language) << language << -1.0 << "discount_cant_be_negative";
            QTest::addRow("%s, beyond the line", language) << language << 500.0 << "discount_beyond_line";
        }
    }
    void lineDiscountRefusalsAreTranslated()
    {
        QFETCH(QString, language);
        QFETCH(double, discount);
        QFETCH(QString, key);
        I18n::setCurrentLanguage(language);
        // The language is shared by the whole program; the guard restores English even if a check
        // fails, since later tests compare English messages.
        const auto english = qScopeGuard([] { I18n::setCurrentLanguage("en"); });
        // Checked first, because a missing key could give the same fallback text on both sides of
        // the comparison below and so pass.
        QVERIFY(I18n::has(language, key));
        QCOMPARE(SaleBooking::lineRefusal(line(Rice, 2, 100, discount)), I18n::text(language, key) + "Rice");
    }

    void refusedWithoutUserOrDeletedCustomer()
    {
        // The customer's row stays in the table, merely marked deleted, and must count as not
        // found all the same.
        sql::exec("UPDATE customers SET is_deleted = 1");
        QVERIFY(SaleBooking::book(shopfx::creditSale({line(Rice, 1, 100)}, 100, 0)).error().contains("Customer not found"));
        Session::instance().clear();
        // A cash sale needs no customer, so the missing user is the one thing left to refuse it
        // for. init() signs in again for the next test.
        QVERIFY(!SaleBooking::book(shopfx::cashSale({line(Rice, 1, 100)}, 100, 100)).ok());
        QCOMPARE(count("sales"), 0);
    }

    // Each step failing in turn leaves nothing: the sale touches every one of these.
    void failingStepRollsAllBack_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("kind");
        for (const char* t : {"sales", "sales_details", "product_ledger", "customer_ledger", "cash_flow", "bank_ledger"})
            QTest::newRow(t) << QString::fromLatin1(t) << "INSERT";
        for (const char* t : {"products", "customers", "cash_in_hand", "bank_accounts"})
            QTest::newRow(t) << QString::fromLatin1(t) << "UPDATE";
    }
    void failingStepRollsAllBack()
    {
        QFETCH(QString, table);
        QFETCH(QString, kind);
        // 100 + 500 = 600 net with 650 paid by bank. The 50 change in cash is what brings in
        // cash_flow and cash_in_hand; paid exactly, those steps would not run and could not fail.
        SaleSnapshot s = shopfx::creditSale({line(Rice, 1, 100), line(Sugar, 2, 250)}, 600, 650, "Bank Transfer");
        const auto countsBefore = rowCounts();
        const auto before = balances();
        failOn(table, kind);
        const auto r = SaleBooking::book(s);
        QVERIFY(!r.ok());
        // Proves that the booking got as far as the broken step. An ordinary refusal beforehand
        // would also leave the tables unchanged.
        QVERIFY2(r.error().contains("forced failure"), qPrintable(r.error()));
        QCOMPARE(rowCounts(), countsBefore);
        QCOMPARE(balances(), before);
        QCOMPARE(count("sales"), 0);
        // The trigger has to go before the retry. The same snapshot is booked again, so the failed
        // attempt must not have left it marked as booked.
        sql::exec("DROP TRIGGER fail_step");
        QVERIFY(SaleBooking::book(s).ok()); // what the seller entered books once the fault is gone
        QCOMPARE(count("sales"), 1);
    }

    // Booking a snapshot again succeeds and gives back the first invoice, with stock and cash
    // moved once. It goes by the snapshot and not by its contents: invoiceNumbersNeverRepeat()
    // books two equal sales built separately and gets two invoices.
    void sameSnapshotBooksOnce()
    {
        const SaleSnapshot s = shopfx::cashSale({line(Rice, 1, 100)}, 100, 100);
        const auto first = SaleBooking::book(s);
        const auto second = SaleBooking::book(s);
        QVERIFY(first.ok() && second.ok());
        QVERIFY(second->alreadyBooked);
        QCOMPARE(second->invoiceNo, first->invoiceNo);
        QCOMPARE(count("sales"), 1);
        QCOMPARE(stock(Rice), 99.0);
        QCOMPARE(cash(), 1100.0);
    }

    void invoiceNumbersNeverRepeat()
    {
        salesfx::addSale("sales", 90, 1234567);
        // Returns are stored under negative numbers but use up the same range. With 1234567 sold
        // and 1234568 returned, the next free number is 1234569.
        salesfx::addSale("sales_return", 91, -1234568);
        QCOMPARE(book(shopfx::cashSale({line(Rice, 1, 100)}, 100, 100)), 1234569);
        QCOMPARE(book(shopfx::cashSale({line(Rice, 1, 100)}, 100, 100)), 1234570);
        SaleSnapshot clock = shopfx::cashSale({line(Rice, 1, 100)}, 100, 100);
        // A proposed number that is no number must not stop the sale; one from 1 to 9,999,999 is
        // chosen instead.
        clock.invoiceNo = "x";
        const qint64 n = book(clock);
        QVERIFY(n > 0 && n < 10000000);
        // The cash row must carry the number actually booked and not the proposed text.
        QCOMPARE(value("SELECT description FROM cash_flow ORDER BY rowid DESC LIMIT 1").toString(),
                 QString::number(n) + " Sale Transaction");
    }

    // Money is stored in whole cents and quantities in thousandths: 0.335167 becomes 0.34, 0.004
    // becomes 0 and 0.3335 becomes 0.334.
    void amountsInCents()
    {
        InvoiceItem l = line(Sugar, 0.3335, 1.005);
        l.total = Money::fromDouble(0.335167);
        l.discountValue = Money::fromDouble(0.004);
        book(shopfx::cashSale({l}, 0.33, 0.33));
        const sql::Row d = sql::queryOne("SELECT * FROM sales_details");
        QCOMPARE(d.value("Total").toDouble(), 0.34);
        QCOMPARE(d.value("Discount").toDouble(), 0.0);
        QCOMPARE(d.value("Quantity").toDouble(), 0.334);
        // Taken from the rounded amounts, 0.34 - 0 - 0.33 = 0.01. Unrounded, 0.335167 - 0.004 -
        // 0.33 = 0.001167 would be stored as 0, and the sale would no longer add up with its line.
        QCOMPARE(value("SELECT Discount FROM sales").toDouble(), 0.01);
    }
};

DIRU_TEST_MAIN(TestSaleBooking)
#include "tst_salebooking.moc"
