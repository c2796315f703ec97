/*
 * Each test puts rows into the database or books through the controllers, builds a detail page for
 * one invoice number, and then reads what its widgets show. The init slot runs before every test
 * and data row, so each begins with a fresh start, a signed-in user and cleared share seams.
 * Actions are judged by what they leave behind: a text in the message bar, or a print dialog whose
 * values are then read. Most pages are never put on screen, so visibility is asked relative to the
 * page.
 */
#include "Ink.h"
#include "SaleScreenFixtures.h"

#include "documents/DocumentPreview.h"
#include "documents/ShareChannel.h"
#include "sales/ReturnBooking.h"
#include "sales/SalesController.h"
#include "sales/SalesReturnController.h"
#include "sales/ui/SaleDetailsScreens.h"
#include "widgets/EmptyState.h"

#include <QLabel>
#include <QTableWidget>
#include <QToolButton>

using namespace screenfx;

namespace {

// A line of "sales_details" or "sales_return_details".
void addLine(const QString& table, qint64 invoice, const QVariant& quantity, double discount, double total)
{
    // The counter lives as long as the process, so no two lines share a number, even across tests.
    // It is raised before use: the first line gets 2. A braced list is evaluated from left to
    // right, so the "l-2" built next to it carries the same number.
    static qint64 sno = 1;
    // A table's name cannot be bound as a parameter, so it is joined into the text and the values
    // alone are bound. Quantity comes as a QVariant to let a test store NULL.
    sql::exec(QStringLiteral("INSERT INTO ") + table
                  + QStringLiteral(" (SNO, server_id, branchId, ProductID, ProductName, UnitPrice, Quantity, Discount, "
                                   "Total, InvoiceID, is_deleted, sync_status) VALUES (?, ?, 7, 1, 'Rice', 20, ?, ?, ?, ?, 0, 'synced')"),
              {++sno, QStringLiteral("l-%1").arg(sno), quantity, discount, total, invoice});
}

// Fails the installation question itself instead of answering yes or no, which gives the page an
// error text to pass on.
class FailingChannel : public ShareChannel {
public:
    Result<bool> isWhatsAppInstalled() override { return Failure{QStringLiteral("no answer")}; }
    Outcome shareFile(const QString&, const QString&, const QString&) override { return {}; }
};

} // namespace

// The sale and return detail pages: their summary and table, and what each
// action does with lines, without them, and without the invoice's header.
class TestSaleDetails : public QObject {
    Q_OBJECT

    TestSyncServer server;

private slots:
    // One server serves all tests of the class. When it cannot start, the failure here keeps Qt
    // Test from running any of them.
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init()
    {
        fixtures::freshStart(server);
        fixtures::signIn();
        // The seams are static, so a channel set by one test would still be in place for the next
        // one's screens.
        SalesDetailsScreen::setShareSeams({}, {});
    }

    void summaryAndLines()
    {
        // The three totals, 50 + 30 + 20, give the 100.00 of the summary, and 100 / 3 its 33.33.
        // The leading 3 counts lines, not quantities, which add up to 3.5 here.
        addLine("sales_details", 77, 2.5, 0, 50);
        addLine("sales_details", 77, QVariant(), 12.5, 30);
        addLine("sales_details", 77, 1, 0, 20);
        SalesDetailsScreen screen(77);
        QCOMPARE(screen.summaryTexts(), (QStringList{"3", "PKR 100.00", "PKR 33.33"}));
        QCOMPARE(screen.table()->item(0, 2)->text(), QStringLiteral("2.5"));
        QCOMPARE(screen.table()->item(0, 3)->text(), QStringLiteral("-"));
        // A missing quantity reads 0 on a sale's page, while the return's page below shows 1 for
        // the same NULL. A discount of 0 is drawn as a dash.
        QCOMPARE(screen.table()->item(1, 2)->text(), QStringLiteral("0"));
        QCOMPARE(screen.table()->item(1, 3)->text(), QStringLiteral("PKR 12.50"));
        QCOMPARE(screen.table()->item(0, 1)->text(), QStringLiteral("PKR 20.00"));

        addLine("sales_return_details", -77, QVariant(), 10, 45);
        ReturnDetailsScreen returned(-77);
        QCOMPARE(returned.findChild<QLabel*>("screenTitle")->text(), QStringLiteral("Return Details #-77"));
        QCOMPARE(returned.table()->item(0, 2)->text(), QStringLiteral("1"));
        QCOMPARE(returned.table()->item(0, 3)->text(), QStringLiteral("PKR 10.00"));
    }

    // The lines' English heading starts on the reading side of the page.
    void headingStartsAtTheReadingSide_data()
    {
        Ink::readingSideRows();
    }
    void headingStartsAtTheReadingSide()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(Qt::AlignmentFlag, side);
        addLine("sales_details", 77, 1, 0, 20);
        QApplication::setLayoutDirection(direction);
        // The layout direction belongs to the whole application. A failed check leaves the
        // function early, so the guard puts it back on every way out and later tests keep left to
        // right.
        const auto back = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
        SalesDetailsScreen screen(77);
        screen.resize(1000, 700);
        screen.show();
        // The side is judged from a picture of the label, not from its alignment property, so the
        // page gets a fixed size and is on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        auto* heading = screen.findChild<QLabel*>("linesHeading");
        QCOMPARE(heading->text(), QStringLiteral("Sale Items"));
        QCOMPARE(Ink::side(Ink::picture(heading)), side);
    }

    void withoutLines_data()
    {
        QTest::addColumn<bool>("sale");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("empty");
        QTest::addColumn<QString>("message");
        // A sale words its two texts differently: the empty table speaks of "this sale", the
        // message after a click of "this invoice". A return uses one wording for both.
        for (const char* action : {"Print Invoice", "Preview PDF", "Share Invoice"})
            QTest::newRow(action) << true << action << "No items found for this sale" << "No items found for this invoice";
        QTest::newRow("Print Return") << false << "Print Return" << "No items found for this return"
                                      << "No items found for this return";
    }
    void withoutLines()
    {
        QFETCH(bool, sale);
        QFETCH(QString, action);
        std::unique_ptr<InvoiceDetailsScreen> screen;
        if (sale)
            screen = std::make_unique<SalesDetailsScreen>(5);
        else
            screen = std::make_unique<ReturnDetailsScreen>(-5);
        // The page is never shown, so isVisible() would be false whatever its state; isVisibleTo()
        // tells whether the widget would appear along with the page.
        QVERIFY(screen->emptyState()->isVisibleTo(screen.get()));
        QTEST(screen->emptyState()->lineLabel()->text(), "empty");
        screen->actionButton(action)->click();
        QTEST(feedback(screen.get(), QStringLiteral("messageBar")), "message");
        QVERIFY(!printDialog(screen.get()));
    }

    // Lines whose sale row is gone print with no name and no amounts.
    void missingHeader_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("dialogTitle");
        QTest::addColumn<double>("discount"); // the stored line's, shown by the print only
        QTest::newRow("print") << "Print Invoice" << "Print Invoice" << 2.0;
        QTest::newRow("preview") << "Preview PDF" << "PDF Preview" << 0.0;
    }
    void missingHeader()
    {
        QFETCH(QString, action);
        // The line is stored without a row in "sales", so number 9 has lines but no header to take
        // a name or amounts from.
        addLine("sales_details", 9, 1, 2, 20);
        SalesDetailsScreen screen(9);
        screen.actionButton(action)->click();
        QTEST(printDialog(&screen)->windowTitle(), "dialogTitle");
        const Invoice::PrintValues* values = printed(&screen);
        QCOMPARE(values->title, QStringLiteral("Sale Invoice"));
        QCOMPARE(values->customerName, QString());
        QCOMPARE(values->netAmount, Money());
        QCOMPARE(values->previousBalance, Money());
        QTEST(values->items.first().discountValue.toDouble(), "discount");
    }

    // The preview shows the invoice itself, with its print button; printing shows none.
    void previewShowsTheInvoice()
    {
        addLine("sales_details", 9, 1, 0, 20);
        SalesDetailsScreen screen(9);
        screen.previewInvoicePDF();
        auto* preview = printDialog(&screen)->findChild<DocumentPreview*>();
        QVERIFY(preview);
        const QList<QImage> pages = preview->pageImages();
        QCOMPARE(pages.size(), 1);
        const QImage& page = pages.first();
        // Every fourth pixel in both directions is looked at, one in sixteen, and counts when it
        // is darker than middle grey. More than 50 such pixels mean that something was drawn.
        int marked = 0;
        for (int y = 0; y < page.height(); y += 4)
            for (int x = 0; x < page.width(); x += 4)
                marked += page.pixelColor(x, y).lightness() < 128;
        QVERIFY2(marked > 50, "the page is blank");
        QVERIFY(printed(&screen));
        printDialog(&screen)->close();
        // The closed dialog may go away only when events run. Without this wait the lookup after
        // the next print could still find the old dialog and its preview.
        QTRY_VERIFY(!printDialog(&screen));
        screen.printCurrentInvoice();
        QVERIFY(!printDialog(&screen)->findChild<DocumentPreview*>());
    }

    // Lines that arrive while the page is open show without reopening it.
    void pageFollowsItsLines()
    {
        auto* sales = Registry::find<SalesController>();
        auto* returns = Registry::find<SalesReturnController>();
        SalesDetailsScreen sale(9);
        ReturnDetailsScreen returned(-9);
        QVERIFY(sale.emptyState()->isVisibleTo(&sale));
        SalesDetailsModel sold;
        sold.ProductName = QStringLiteral("Rice");
        sold.Quantity = 1;
        sold.Total = 20;
        sold.InvoiceID = 9;
        QVERIFY(sales->lines()->addSaleDetail(sold));
        SalesReturnDetailsModel back;
        // The cast assigns just the SaleLine part the two models share. It brings the sale's
        // number 9 along, so InvoiceID has to be set after it.
        static_cast<SaleLine&>(back) = sold;
        back.InvoiceID = -9;
        QVERIFY(returns->lines()->addSaleDetail(back));
        // The pages may catch up after the call has returned, so the row counts are waited for
        // rather than compared at once.
        QTRY_COMPARE(sale.table()->rowCount(), 1);
        QVERIFY(!sale.emptyState()->isVisibleTo(&sale));
        QTRY_COMPARE(returned.table()->rowCount(), 1);
    }

    // An exchange's page lists the goods given out under their own heading,
    // below the goods taken back in the same booking; a return's page lists
    // what it took back.
    void anExchangeShowsWhatWentEachWay()
    {
        shopfx::openShop();
        const qint64 n = sell(true);
        auto* sales = Registry::find<SalesController>();
        ReturnBooking r(*sales->getSaleById(n), sales->lines()->getDetailsForInvoice(n));
        r.setReturnQuantity(1, 0); // the rice comes back, the sugar stays
        NewItem saffron;
        saffron.productId = shopfx::Saffron;
        saffron.productName = QStringLiteral("Saffron");
        saffron.quantity = 50;
        saffron.unitPrice = 2;
        r.addNewItem(saffron);
        const auto booked = r.book();
        QVERIFY2(booked.ok(), qPrintable(booked.error()));
        // A list's heading and its lines, none when the page has no such list in view.
        const auto shown = [](const InvoiceDetailsScreen& page, const QString& list) {
            const auto* heading = page.findChild<QLabel*>(list + "Heading");
            const QTableWidget* t = page.findChild<QTableWidget*>(list + "Table");
            // A list that does not exist and one that is hidden give the same empty result, so the
            // checks do not depend on how a page leaves it out.
            if (!heading || !t || !t->isVisibleTo(&page))
                return QStringList();
            QStringList out{heading->text()};
            for (int row = 0; row < t->rowCount(); ++row)
                out << t->item(row, 0)->text() + " " + t->item(row, 2)->text();
            return out;
        };
        // One booking yields two numbers, each with its own page. The returned rice appears on
        // both: second on the exchange's page, first and alone on the return's.
        ReturnDetailsScreen exchange(booked->exchangeNo);
        QCOMPARE(shown(exchange, "lines"), (QStringList{"New Items", "Saffron 50"}));
        QCOMPARE(shown(exchange, "otherLines"), (QStringList{"Returned Items", "Rice 2"}));
        ReturnDetailsScreen returned(booked->returnNo);
        QCOMPARE(shown(returned, "lines"), (QStringList{"Returned Items", "Rice 2"}));
        QCOMPARE(shown(returned, "otherLines"), QStringList());
    }

    void shareFailureIsShown()
    {
        addLine("sales_details", 9, 1, 0, 20);
        // The second seam answers at once with a fixed number, so sharing reaches the channel
        // without waiting for input.
        SalesDetailsScreen::setShareSeams(std::make_shared<FailingChannel>(),
                                          [](QWidget*) { return std::optional<QString>(QStringLiteral("923001234567")); });
        SalesDetailsScreen screen(9);
        screen.shareInvoice();
        QCOMPARE(feedback(&screen, QStringLiteral("messageBar")), QStringLiteral("Failed to share invoice: no answer"));
    }
};

DIRU_TEST_MAIN(TestSaleDetails)
#include "tst_saledetails.moc"
