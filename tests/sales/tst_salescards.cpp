#include "CountedRows.h"
#include "ShopFixtures.h"

#include "core/Registry.h"
#include "core/Sql.h"
#include "sales/ReturnBooking.h"
#include "sales/SalesCardsController.h"
#include "sales/SalesController.h"
#include "sales/ui/ProfitWidget.h"
#include "sales/ui/SalesChartWidget.h"
#include "sales/ui/SalesWidget.h"
#include "settings/DatabaseFiles.h"
#include "widgets/HomeCards.h"

#include <QAbstractButton>

namespace {

// The cards' read has ended and its news reached the cards shown.
bool settled()
{
    auto* cards = Registry::find<SalesCardsController>();
    (void)cards->summary();
    if (!QTest::qWaitFor([cards] { return !cards->linesLoading(); }, 10000))
        return false;
    QTest::qWait(1);
    return true;
}

QString dayText(int daysBack)
{
    return QDateTime::currentDateTime().addSecs(-86400LL * daysBack).date().toString(QStringLiteral("MM-dd-yyyy"));
}

void addLine(const QString& product, double total, double margin, const QString& date)
{
    static qint64 sno = 1;
    sql::exec(QStringLiteral("INSERT INTO sales_details (SNO, server_id, branchId, ProductName, Total, Margin, "
                             "InvoiceID, date, is_deleted, sync_status) VALUES (?, ?, 7, ?, ?, ?, 1, ?, 0, 'synced')"),
              {sno, QStringLiteral("l-%1").arg(sno), product, total, margin, date});
    ++sno;
}

void addSale(double net, double paid, double balance, int returned)
{
    static qint64 id = 1;
    sql::exec(QStringLiteral("INSERT INTO sales (id, server_id, branchId, SNO, NetAmount, Paid, Balance, isReturned, "
                             "is_deleted, sync_status) VALUES (?, ?, 7, ?, ?, ?, ?, ?, 0, 'synced')"),
              {id, QStringLiteral("s-%1").arg(id), id, net, paid, balance, returned});
    ++id;
}

// Rows written straight to the tables came as a download does: the cards read
// them again, off the window's thread, and the cards shown follow.
bool reload()
{
    Registry::find<SalesDetailsController>()->reloadFromDatabase();
    Registry::find<SalesController>()->reloadFromDatabase();
    return settled();
}

// The chart of a frame, shown at the size of its home-page box.
std::unique_ptr<SalesChartWidget> shownChart(const QString& frame)
{
    auto chart = std::make_unique<SalesChartWidget>(frame);
    chart->resize(420, 520);
    chart->show();
    return chart;
}

QStringList highlightedItems(const SalesChartWidget& chart)
{
    QStringList out;
    for (int i = 0; i < chart.sections().size(); ++i) {
        if (chart.legendItem(i)->property("highlighted").toBool())
            out << chart.legendItem(i)->text();
    }
    return out;
}

} // namespace

// The home page's sales cards as shown, and what taps and the pointer do.
class TestSalesCards : public QObject {
    Q_OBJECT

private slots:
    void init() { TestEnv::freshDatabase(); }

    void homeSlotsHoldTheCards()
    {
        std::unique_ptr<QWidget> profit(HomeCards::create(HomeCards::Slot::Profit, QStringLiteral("Yearly")));
        std::unique_ptr<QWidget> chart(HomeCards::create(HomeCards::Slot::SalesChart, QStringLiteral("Monthly")));
        std::unique_ptr<QWidget> sales(HomeCards::create(HomeCards::Slot::Sales, QStringLiteral("Yearly")));
        QVERIFY(qobject_cast<ProfitWidget*>(profit.get()));
        QCOMPARE(chart->findChild<SalesChartWidget*>()->timeFrame(), QStringLiteral("Monthly"));
        QVERIFY(sales->findChild<SalesWidget*>());
    }

    // The figures follow the lines as they change, in the shop's currency.
    void profitCardFollowsTheLines()
    {
        addLine("Rice", 100, 30, dayText(0));
        addLine("Tea", 100, 20, dayText(0));
        QVERIFY(reload());
        ProfitWidget card;
        QCOMPARE(card.amountText("Today"), QStringLiteral("PKR 50.00"));
        QCOMPARE(card.amountText("Yesterday"), QStringLiteral("PKR 0.00"));
        QCOMPARE(card.changeText(), QStringLiteral("0.0%"));
        QVERIFY(card.changeIsUp());
        QCOMPARE(card.yearSubtitle(), QString::number(QDate::currentDate().year()));

        addLine("Rice", 100, 100, dayText(1));
        QVERIFY(reload());
        QCOMPARE(card.amountText("Yesterday"), QStringLiteral("PKR 100.00"));
        QCOMPARE(card.changeText(), QStringLiteral("50.0%"));
        QVERIFY(!card.changeIsUp());
    }

    void summaryCard()
    {
        SalesWidget empty;
        QVERIFY(settled());
        QCOMPARE(empty.metricTexts(), (QStringList{"0.00", "0.00", "0.00"}));
        QCOMPARE(empty.footerText(), QStringLiteral("0 transactions"));
        addSale(100, 60, 0, 1);
        addSale(50, 50, 0, 0);
        QVERIFY(reload());
        QCOMPARE(empty.metricTexts(), (QStringList{"150.00", "150.00", "0.00"}));
        QCOMPARE(empty.footerText(), QStringLiteral("2 transactions"));
    }

    // A read under way when the file is emptied or replaced still ends: the
    // cards stop waiting and show the figures of the file now in use.
    void cardsAnswerWhenTheFileChangesMidRead_data()
    {
        QTest::addColumn<bool>("imported");
        QTest::newRow("emptied") << false;
        QTest::newRow("imported") << true;
    }
    void cardsAnswerWhenTheFileChangesMidRead()
    {
        QFETCH(bool, imported);
        const QString empty = TestEnv::dir() + "/empty.db";
        QVERIFY(DatabaseFiles::exportTo(empty).ok());
        addSale(100, 100, 0, 0);
        CountedRows::insert("INSERT INTO sales_details (SNO, server_id, branchId, ProductName, Total, Margin, InvoiceID, "
                            "date, is_deleted, sync_status) SELECT i, 'l-' || i, 7, 'Rice', 100, 30, 1, "
                            "strftime('%m-%d-%Y', 'now', 'localtime', -(i % 400) || ' days'), 0, 'synced' FROM n",
                            1, 20000); // a read that takes a while
        auto* cards = Registry::find<SalesCardsController>();
        SalesWidget card;
        (void)cards->summary(); // the read starts
        QVERIFY(cards->linesLoading());
        QVERIFY(imported ? DatabaseFiles::importFrom(empty).ok() : DatabaseFiles::flush().ok());
        QVERIFY(settled());
        QCOMPARE(card.metricTexts(), (QStringList{"0.00", "0.00", "0.00"}));
    }

    // A day of a small shop booked as the till books it: the cards show what
    // the customers owe, what the shop kept and the profit after the invoice
    // discount and a return; the bookings move the figures read before them
    // by their own amounts to what a new read of the tables gives.
    void shopDayAddsUp()
    {
        fixtures::signIn();
        shopfx::openShop(); // Ali owes 500
        auto* cards = Registry::find<SalesCardsController>();
        QVERIFY(settled());
        const int reads = cards->lineComputations();
        using shopfx::line;
        const double cashBefore = shopfx::cash();
        // Rice 2 x 100 (cost 80) less 20 off the invoice, 250 handed over: 70 back.
        const auto walkIn = SaleBooking::book(shopfx::cashSale({line(shopfx::Rice, 2, 100, 0, 40)}, 180, 250));
        QVERIFY(walkIn);
        // Ali: Sugar 250 paid 100; then Rice 100 paid 150 with the change left on his account.
        QVERIFY(SaleBooking::book(shopfx::creditSale({line(shopfx::Sugar, 1, 250, 0, 50)}, 250, 100)));
        SaleSnapshot wallet = shopfx::creditSale({line(shopfx::Rice, 1, 100, 0, 20)}, 100, 150);
        wallet.changeToWallet = true;
        QVERIFY(SaleBooking::book(wallet));
        const double kept = shopfx::cash() - cashBefore;
        // One of the walk-in's two bags comes back: 90 refunded of a bag that cost 80.
        auto* sales = Registry::find<SalesController>();
        ReturnBooking back(*sales->getSaleById(walkIn->invoiceNo), sales->lines()->getDetailsForInvoice(walkIn->invoiceNo));
        back.setReturnQuantity(0, 1);
        QVERIFY(back.book());
        QCOMPARE(kept, 430.0);
        QCOMPARE(shopfx::real("SELECT SUM(balance) FROM customers"), 600.0);

        for (const bool readAgain : {false, true}) {
            QVERIFY(readAgain ? reload() : settled());
            QCOMPARE(cards->lineComputations(), reads + (readAgain ? 1 : 0));
            SalesWidget card;
            QCOMPARE(card.metricTexts(), (QStringList{"530.00", "430.00", "600.00"}));
            QCOMPARE(card.footerText(), QStringLiteral("3 transactions"));
            ProfitWidget profit;
            QCOMPARE(profit.amountText("Today"), QStringLiteral("PKR 80.00")); // 20 + 50 + 20 - 10
            QCOMPARE(cards->lineFigures().frameTotals[SalesCardFigures::Today].plain(), QStringLiteral("550.00"));
        }
    }

    // Goods handed out in exchange earn their margin as sold goods do: 3 Rice
    // (cost 80) sold for 300 come back for 1 kg of Sugar (250, cost 200) and
    // 10 g of Saffron (20, cost 15); the profit is 270 taken less 215 of cost.
    void exchangeGoodsCountTheirMargin()
    {
        fixtures::signIn();
        shopfx::openShop();
        QVERIFY(settled());
        const auto sold = SaleBooking::book(shopfx::cashSale({shopfx::line(shopfx::Rice, 3, 100, 0, 60)}, 300, 300));
        QVERIFY(sold);
        auto* sales = Registry::find<SalesController>();
        ReturnBooking back(*sales->getSaleById(sold->invoiceNo), sales->lines()->getDetailsForInvoice(sold->invoiceNo));
        for (const auto& [product, quantity] : {std::pair{shopfx::Sugar, 1.0}, std::pair{shopfx::Saffron, 10.0}}) {
            NewItem n = NewItem::forProduct(*Registry::find<ProductsController>()->findById(product));
            n.quantity = quantity;
            back.addNewItem(n);
        }
        QVERIFY(back.book());
        for (const bool readAgain : {false, true}) {
            QVERIFY(readAgain ? reload() : settled());
            ProfitWidget profit;
            QCOMPARE(profit.amountText("Today"), QStringLiteral("PKR 55.00"));
        }
    }

    // Every drawn product has its legend item: the rows the box cannot hold
    // scroll into view instead of staying hidden.
    void legendShowsEveryProduct()
    {
        for (int i = 0; i < 8; ++i)
            addLine(QStringLiteral("Product %1").arg(i), 100 + i, 0, dayText(0));
        QVERIFY(reload());
        const auto chart = shownChart(QStringLiteral("Yearly"));
        QCOMPARE(chart->sections().size(), 8);
        QSet<int> tops;
        for (int i = 0; i < 8; ++i) {
            QVERIFY2(chart->legendItem(i)->isVisibleTo(chart.get()), qPrintable(QString::number(i)));
            tops << chart->legendItem(i)->y();
        }
        QCOMPARE(tops.size(), 4); // two to a row
    }

    // Tap, tap again, tap a third time, tap another; a new frame clears it.
    void legendTaps()
    {
        addLine("Rice", 300, 0, dayText(0));
        addLine("tea", 200, 0, dayText(0));
        addLine("Salt", 100, 0, dayText(0));
        QVERIFY(reload());
        const auto shown = shownChart(QStringLiteral("Yearly"));
        SalesChartWidget& chart = *shown;
        QCOMPARE(chart.sections().size(), 3);
        const auto tap = [&chart](int i) { QTest::mouseClick(chart.legendItem(i), Qt::LeftButton); };
        tap(1);
        QCOMPARE(chart.highlighted(), std::optional<int>(1));
        QCOMPARE(highlightedItems(chart), QStringList{"tea"});
        QCOMPARE(chart.sections().at(1).title, QStringLiteral("33.3%"));
        tap(1);
        QCOMPARE(chart.highlighted(), std::nullopt);
        QCOMPARE(highlightedItems(chart), QStringList{});
        tap(1);
        QCOMPARE(highlightedItems(chart), QStringList{"tea"});
        tap(0);
        QCOMPARE(highlightedItems(chart), QStringList{"Rice"});
        chart.setTimeFrame(QStringLiteral("Monthly"));
        QCOMPARE(chart.highlighted(), std::nullopt);
        QCOMPARE(highlightedItems(chart), QStringList{});
        QCOMPARE(chart.badge(1)->toolTip(), QStringLiteral("tea"));
    }

    // The pointer over a section highlights it; over the hole or away, nothing.
    void pointerOnTheRing()
    {
        addLine("Rice", 300, 0, dayText(0));
        addLine("Tea", 100, 0, dayText(0));
        QVERIFY(reload());
        const auto shown = shownChart(QStringLiteral("Today"));
        SalesChartWidget& chart = *shown;
        QWidget* ring = chart.ring();
        const QPoint centre = ring->rect().center();
        // Rice takes the first three quarters clockwise from the top, Tea the last.
        QCOMPARE(chart.sectionAt(centre + QPoint(50, 0)), std::optional<int>(0));
        QCOMPARE(chart.sectionAt(centre + QPoint(-50, -5)), std::optional<int>(1));
        QCOMPARE(chart.sectionAt(centre + QPoint(10, 10)), std::nullopt);
        QCOMPARE(chart.sectionAt(centre + QPoint(0, 90)), std::nullopt);
        QTest::mouseMove(ring, centre + QPoint(-50, -5));
        QCOMPARE(chart.highlighted(), std::optional<int>(1));
        QTest::mouseMove(ring, centre + QPoint(3, 3));
        QCOMPARE(chart.highlighted(), std::nullopt);
    }
};

DIRU_TEST_MAIN(TestSalesCards)
#include "tst_salescards.moc"
