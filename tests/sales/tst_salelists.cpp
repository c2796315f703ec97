/*
 * Records are built in memory, stored as rows, and read back through a ListWindow over the list's
 * query, whose row numbers and sums are compared with worked figures. Each list test starts from a
 * fresh database and opens its own window; after changing the table, the paging test invalidates
 * the window before reading on. The tests of texts and prints need no rows: they call the helpers
 * directly with values in memory.
 */
#include "TestEnv.h"

#include "core/Sql.h"

#include "sales/SaleListTexts.h"
#include "sales/SaleListView.h"
#include "sales/SalePrints.h"
#include "sales/SalesDetailsModel.h"

// A test data column holds a QList of these records, and Qt derives the list's metatype from that
// of its element.
Q_DECLARE_METATYPE(SaleRecord)

namespace {

// A sale as booked: the customer's balance before it, plus the net amount,
// less what was paid, is the balance after it.
SalesModel sale(qint64 sno, std::optional<QString> name, double net, double balance, double oldBalance = 0)
{
    SalesModel s;
    s.id = sno;
    s.SNO = sno;
    s.CName = std::move(name);
    s.NetAmount = net;
    s.Balance = balance;
    s.COldBalance = oldBalance;
    // Paid follows from the other three, so a test states balances and the payment always fits
    // them. Sale 7 below, with a net amount of 99.5 and a balance of -20, gets 119.5 paid, 20
    // above its net.
    s.Paid = oldBalance + net - balance;
    return s;
}

// Here the payment is given, not derived as in sale(), because a return and the exchange booked
// with it settle against each other. The old balance keeps its default.
SalesReturnModel record(qint64 sno, double net, double paid, double balance = 0)
{
    SalesReturnModel r;
    r.SNO = sno;
    r.CName = QStringLiteral("Ali");
    r.NetAmount = net;
    r.Paid = paid;
    r.Balance = balance;
    return r;
}

// The records stored as live rows of their table, in this order.
void store(const QString& table, const QList<SaleRecord>& records)
{
    // The list holds plain SaleRecord values, so a sale or return passed in keeps just the part
    // they share; a mark such as isReturned does not reach the table. A missing name is stored as
    // NULL, not as empty text. The server_id is built from the number, so records without one
    // would all become "s-0".
    for (const SaleRecord& r : records)
        sql::exec(QStringLiteral("INSERT INTO %1 (SNO, server_id, branchId, CName, NetAmount, Paid, Balance, COldBalance, "
                                 "is_deleted) VALUES (?, ?, 7, ?, ?, ?, ?, ?, 0)")
                      .arg(table),
                  {r.SNO.value_or(0), QStringLiteral("s-%1").arg(r.SNO.value_or(0)),
                   r.CName ? QVariant(*r.CName) : QVariant(), r.NetAmount, r.Paid, r.Balance, r.COldBalance});
}

// The numbers a list page shows, in its order.
QList<qint64> shown(ListWindow& list)
{
    QList<qint64> out;
    for (int i = 0; i < list.count(); ++i)
        out << list.row(i).value(QStringLiteral("SNO")).toLongLong();
    return out;
}

// The totals the page sums aside over what the list lets through.
SaleListTotals totals(ListWindow& list, const SaleListSums& sums)
{
    // The figures are summed by the same query that counts the rows, so they cover the whole
    // filtered list and not just the pages read so far.
    return SaleListTotals::of(list.countWith(SaleListView::figures(sums)), sums.warns);
}

} // namespace

// What the sales and returns lists show for a search, and their sums; what
// their prints hand to the invoice.
class TestSaleLists : public QObject {
    Q_OBJECT

    const QList<SalesModel> m_sales{sale(1500, QStringLiteral("Ali Khan"), 250, 0),
                                    sale(12, QStringLiteral("Sara Ali"), 1500, 100),
                                    sale(7, std::nullopt, 99.5, -20)};

private slots:
    void salesFilter_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QList<qint64>>("numbers");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("outstanding");
        QTest::addColumn<bool>("warning");
        // 250 + 1500 + 99.5 make 1849.50. Outstanding is 100 and not 80, because the -20 of sale 7
        // counts as nothing owed. The rows are expected in the order they were stored.
        QTest::newRow("no search") << "" << QList<qint64>{1500, 12, 7} << "PKR 1849.50" << "PKR 100.00" << true;
        QTest::newRow("no match") << "zzz" << QList<qint64>{} << "PKR 0.00" << "PKR 0.00" << false;
        QTest::newRow("name in any case") << "ALI" << QList<qint64>{1500, 12} << "PKR 1750.00" << "PKR 100.00" << true;
        // The text is looked for in several fields at once: it is the number of the first sale and
        // the net amount of the second.
        QTest::newRow("number or amount text") << "1500" << QList<qint64>{1500, 12} << "PKR 1750.00" << "PKR 100.00" << true;
        // Amounts are matched as text with a decimal, so 250 is found by "250.0".
        QTest::newRow("whole amount keeps a decimal") << "250.0" << QList<qint64>{1500} << "PKR 250.00" << "PKR 0.00" << false;
        // The blank is part of the search: "Sara Ali" has one before the name, while "Ali Khan"
        // starts with it and drops out.
        QTest::newRow("leading blank kept") << " ali" << QList<qint64>{12} << "PKR 1500.00" << "PKR 100.00" << true;
        QTest::newRow("paid above the net is no credit") << "99.5" << QList<qint64>{7} << "PKR 99.50" << "PKR 0.00" << false;
    }
    void salesFilter()
    {
        QFETCH(QString, search);
        QFETCH(QList<qint64>, numbers);
        TestEnv::freshDatabase();
        store(QStringLiteral("sales"), {m_sales.begin(), m_sales.end()});
        ListWindow list(SaleListView::query(QStringLiteral("sales")));
        list.setSearch(search);
        QCOMPARE(shown(list), numbers);
        const SaleListTotals t = totals(list, SaleListSums::sales());
        QCOMPARE(t.count, numbers.size());
        QFETCH(QString, amount);
        QFETCH(QString, outstanding);
        QFETCH(bool, warning);
        QCOMPARE(SaleListTexts::money(t.amount.toDouble()), amount);
        QCOMPARE(SaleListTexts::money(t.other.toDouble()), outstanding);
        QCOMPARE(t.warning, warning);
        // Holds for the search without a match too: anyRow() tells whether the list has rows at
        // all, whatever the search lets through.
        QVERIFY(list.anyRow());
    }

    // Rows are read a page at a time as they are asked for; a change of the
    // table shows at the next read, a typed search narrowing it still, and a
    // deleted record leaves the list and its sums.
    void pagesFollowTheTable()
    {
        TestEnv::freshDatabase();
        // With 10 rows to a page, 35 rows fill three pages and half of a fourth. The window is
        // asked while the table is still empty, so the later checks prove that it does not stay
        // with that answer.
        ListWindow list(SaleListView::query(QStringLiteral("sales")), 10);
        QVERIFY(!list.anyRow());
        QList<SaleRecord> many;
        // Odd numbers are Ali's and even ones Zed's, so a search for "ali" leaves 18 of the 35,
        // the last of them 35.
        for (qint64 n = 1; n <= 35; ++n)
            many << sale(n, n % 2 ? QStringLiteral("Ali") : QStringLiteral("Zed"), 10, 1);
        store(QStringLiteral("sales"), many);
        list.invalidate();
        QCOMPARE(list.count(), 35);
        // The last row is asked for before the first, so pages have to be found out of order as
        // well.
        QCOMPARE(SalesModel::fromMap(list.row(34)).SNO, 35); // the fourth page
        QCOMPARE(SalesModel::fromMap(list.row(0)).SNO, 1);
        QCOMPARE(totals(list, SaleListSums::sales()).amount.plain(), QStringLiteral("350.00"));
        list.setSearch(QStringLiteral("ali"));
        QCOMPARE(list.count(), 18);
        QCOMPARE(SalesModel::fromMap(list.row(17)).SNO, 35);
        store(QStringLiteral("sales"), {sale(99, QStringLiteral("Ali"), 10, 0), sale(100, QStringLiteral("Zed"), 10, 0)});
        // Sale 99 joins the search and sale 1 leaves it, so the count stays at 18 while both ends
        // move, to 3 and 99. A count alone would not show the change.
        sql::exec(QStringLiteral("UPDATE sales SET is_deleted = 1 WHERE SNO = 1"));
        list.invalidate();
        QCOMPARE(list.count(), 18);
        QCOMPARE(SalesModel::fromMap(list.row(0)).SNO, 3);
        QCOMPARE(SalesModel::fromMap(list.row(17)).SNO, 99);
        // Seventeen of the first sales are left under the search, each with 1 unpaid, and sale 99
        // adds 0. Without the search the count is 35 + 2 - 1 = 36.
        QCOMPARE(totals(list, SaleListSums::sales()).other.plain(), QStringLiteral("17.00"));
        list.setSearch(QString());
        QCOMPARE(totals(list, SaleListSums::sales()).count, 36);
    }

    // "Outstanding" is what the listed sales left on credit: each stores its
    // customer's balance after it, so those would count one debt per sale.
    void outstandingCountsADebtOnce()
    {
        TestEnv::freshDatabase();
        // The first sale leaves 60 of its 100 unpaid. The second starts from that 60 and adds its
        // whole 50, ending at 110. What each added is 60 + 50 = 110, whereas summing the stored
        // balances would give 170.
        store(QStringLiteral("sales"), {sale(1, QStringLiteral("Ali"), 100, 60), sale(2, QStringLiteral("Ali"), 50, 110, 60)});
        ListWindow list(SaleListView::query(QStringLiteral("sales")));
        QCOMPARE(totals(list, SaleListSums::sales()).other, Money::fromCents(11000));
    }

    // A return refunds the goods taken back; an exchange booked with it took
    // its goods out of that refund, and only the rest was money handed back.
    void returnsTotals_data()
    {
        QTest::addColumn<QList<SaleRecord>>("records");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("refunded");
        // The return alone refunds 50 and is part of every case, so any difference in the refund
        // comes from the exchange's row.
        const SalesReturnModel returned = record(-1702, 50, 50);
        QTest::newRow("a return") << QList<SaleRecord>{returned} << "50.00" << "50.00";
        // Goods for 20 are taken out of the refund of 50, which leaves 30 paid back. The
        // exchange's own 20 is not added to the amount.
        QTest::newRow("goods below the refund")
            << QList<SaleRecord>{returned, record(1734567890123, 20, 30)} << "50.00" << "30.00";
        // Goods for 80 use up the whole refund of 50, and the 30 beyond it stay as a balance. The
        // refund stops at 0 and does not turn negative.
        QTest::newRow("goods above the refund")
            << QList<SaleRecord>{returned, record(1734567890123, 80, 0, 30)} << "50.00" << "0.00";
    }
    void returnsTotals()
    {
        QFETCH(QList<SaleRecord>, records);
        TestEnv::freshDatabase();
        store(QStringLiteral("sales_return"), records);
        ListWindow list(SaleListView::query(QStringLiteral("sales_return")));
        const SaleListTotals t = totals(list, SaleListSums::returns());
        QCOMPARE(t.count, records.size());
        QTEST(t.amount.plain(), "amount");
        QTEST(t.other.plain(), "refunded");
        QVERIFY(!t.warning);
        // The same refund is worked out row by row in C++ and must equal the query's sum, or the
        // cards and the total above them would disagree. The exchange's row has to bring -20 or
        // -50 here to offset the return's 50.
        Money column;
        for (int i = 0; i < list.count(); ++i)
            column += ReturnRecord::refunded(SalesReturnModel::fromMap(list.row(i)));
        QCOMPARE(column, t.other);
        // The number is searched without its sign, and the exchange's long number does not contain
        // these digits, so one row is left.
        list.setSearch(QStringLiteral("1702"));
        QCOMPARE(list.count(), 1);
        QCOMPARE(*SalesReturnModel::fromMap(list.row(0)).SNO, -1702);
    }

    void texts()
    {
        SalesModel s = sale(1, std::nullopt, 10, 0);
        QCOMPARE(SaleListTexts::badge(s, false), QStringLiteral("Paid"));
        // A single cent is enough to make a sale pending. The return mark set next outranks the
        // balance, and the second argument changes just its wording.
        s.Balance = 0.01;
        QCOMPARE(SaleListTexts::badge(s, false), QStringLiteral("Pending"));
        s.isReturned = true;
        QCOMPARE(SaleListTexts::badge(s, false), QStringLiteral("RETURNED"));
        QCOMPARE(SaleListTexts::badge(s, true), QStringLiteral("Returned"));
        QCOMPARE(SaleListTexts::date(std::nullopt), QStringLiteral("No date"));
        QCOMPARE(SaleListTexts::customer(QString()), QStringLiteral("No customer"));
    }

    void quantities_data()
    {
        QTest::addColumn<std::optional<double>>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("weight") << std::optional<double>(2.5) << "2.5";
        QTest::newRow("whole") << std::optional<double>(2.0) << "2";
        QTest::newRow("grams") << std::optional<double>(0.125) << "0.125";
        // At most three decimals are kept, the last one rounded, and trailing zeros are dropped,
        // so 2.0 reads "2". A missing value takes the text its caller passes.
        QTest::newRow("beyond three decimals") << std::optional<double>(1.0005) << "1.001";
        QTest::newRow("missing") << std::optional<double>() << "missing";
    }
    void quantities()
    {
        QFETCH(std::optional<double>, value);
        QFETCH(QString, text);
        QCOMPARE(SaleListTexts::quantity(value, QStringLiteral("missing")), text);
    }

    void prints_data()
    {
        QTest::addColumn<int>("source"); // 0 sales card, 1 returned card, 2 returns list, 3 details, 4 preview, 5 return details, 6 details without header
        QTest::addColumn<bool>("discount"); // the line's discount is shown
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("dialogTitle");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("previous");
        // The 40 is the balance before the sale, not the 100 after it. Returns are expected to
        // print 0, since their record has no old balance set.
        QTest::newRow("sales list") << 0 << false << "Sale" << "Print Invoice" << "Ali" << 40.0;
        QTest::newRow("returned sale's card") << 1 << false << "Return" << "Print Returned Invoice" << "Ali" << 40.0;
        QTest::newRow("returns list") << 2 << false << "Return" << "Print Return Invoice" << "Ali" << 0.0;
        QTest::newRow("sale details") << 3 << true << "Sale Invoice" << "Print Invoice" << "Ali" << 40.0;
        QTest::newRow("sale preview") << 4 << false << "Sale Invoice" << "PDF Preview" << "Ali" << 40.0;
        QTest::newRow("return details") << 5 << false << "Return" << "Print Return Invoice" << "Ali" << 0.0;
        QTest::newRow("details without header") << 6 << true << "Sale Invoice" << "Print Invoice" << "" << 0.0;
    }
    void prints()
    {
        QFETCH(int, source);
        // The line's Total is left unset, which is why the printed item is expected to carry a
        // zero amount.
        SalesDetailsModel line;
        line.ProductName = QStringLiteral("Rice");
        line.Quantity = 2.5;
        line.Discount = 12.5;
        const QList<SalesDetailsModel> lines{line};
        // Sold on credit: 100 owed before, 60 of this 160 sale left unpaid.
        SalesModel s = sale(77, QStringLiteral("Ali"), 160, 100, 40);
        const SalesReturnModel r = record(-77, 160, 160);
        // Whether a discount is shown is settled when the items are made, not by the request, so
        // the preview of a sale gets its items without one although its printed form has it.
        const bool discounts = source == 3 || source == 6;
        const QList<InvoiceItem> items = SalePrints::items(lines, discounts);
        SalePrints::Request req;
        switch (source) {
        case 0: req = SalePrints::fromSalesList(s, items, false); break;
        case 1: req = SalePrints::fromSalesList(s, items, true); break;
        case 2: req = SalePrints::fromReturnsList(r, items); break;
        case 3: req = SalePrints::fromSaleDetails(77, s, items, false); break;
        case 4: req = SalePrints::fromSaleDetails(77, s, items, true); break;
        case 5: req = SalePrints::fromReturnDetails(-77, r, items); break;
        // With no header the number still comes from the first argument, so 77 is printed while
        // the name stays empty and the previous balance 0.
        default: req = SalePrints::fromSaleDetails(77, std::nullopt, items, false); break;
        }
        QFETCH(bool, discount);
        QFETCH(QString, title);
        QFETCH(QString, dialogTitle);
        QFETCH(QString, name);
        QFETCH(double, previous);
        QCOMPARE(req.items.first().discountValue.toDouble(), discount ? 12.5 : 0.0);
        QCOMPARE(req.items.first().quantity.toDouble(), 2.5);
        QCOMPARE(req.items.first().total, Money());
        QCOMPARE(req.title, title);
        QCOMPARE(req.dialogTitle, dialogTitle);
        QCOMPARE(req.customerName, name);
        QCOMPARE(req.previousBalance, previous);
        // The card of a returned sale prints under the title "Return" but keeps the sale's own 77;
        // the two requests made from a return record carry -77.
        QCOMPARE(req.invoiceNumber, source == 2 || source == 5 ? QStringLiteral("-77") : QStringLiteral("77"));
        QCOMPARE(req.closeText, source == 4 ? QStringLiteral("CLOSE") : QStringLiteral("CANCEL"));
    }
};

// The class has Q_OBJECT inside a .cpp file, so its moc output must be included here, after the
// class is complete.
DIRU_TEST_MAIN(TestSaleLists)
#include "tst_salelists.moc"
