#include "LogCapture.h"
#include "SaleScreenFixtures.h"

#include "core/Sql.h"
#include "sales/SalesController.h"
#include "sync/SyncUploader.h"
#include "sales/SalesReturnController.h"
#include "sales/ui/SaleListViews.h"
#include "sales/ui/SalesReturnDialog.h"
#include "sales/ui/SalesReturnsScreen.h"
#include "sales/ui/SalesScreen.h"
#include "widgets/ItemViews.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

using namespace screenfx;

// The sales and returns lists: what they show, their keys, their prints and
// the return started from a sale.
class TestSaleScreens : public QObject {
    Q_OBJECT

    TestSyncServer server;

    static SalesReturnDialog* returnDialog(QWidget* over) { return over->findChild<SalesReturnDialog*>(); }
    // The sale a row of the list shows.
    static SalesModel saleAt(const SalesScreen& screen, int row) { return SalesModel::fromMap(screen.model()->rowAt(row)); }
    static int rowOf(const SalesScreen& screen, qint64 invoice)
    {
        for (int i = 0; i < screen.model()->rowCount(); ++i)
            if (saleAt(screen, i).SNO == invoice)
                return i;
        return -1;
    }

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init()
    {
        fixtures::freshStart(server);
        fixtures::signIn();
        shopfx::openShop();
    }

    void emptyAndNoMatch()
    {
        SalesScreen screen;
        QCOMPARE(screen.bodyShown(), QStringLiteral("empty"));
        sell(false);
        sell(true, 100);
        QCOMPARE(screen.bodyShown(), QStringLiteral("grid"));
        // The totals are read off the window's thread and shown as they arrive.
        QTRY_COMPARE(screen.totalValue(0)->text(), QStringLiteral("2"));
        QTRY_COMPARE(screen.totalValue(1)->text(), QStringLiteral("PKR 600.00"));
        // The credit sale left 200 of its 300 unpaid; the balance it stores
        // (Ali owed 500 before, 700 after) is no sale's own.
        QTRY_COMPARE(screen.totalValue(2)->text(), QStringLiteral("PKR 200.00"));
        QVERIFY(screen.totalValue(2)->property("warning").toBool());
        screen.searchField()->setText(QStringLiteral("nobody"));
        QCOMPARE(screen.bodyShown(), QStringLiteral("noMatch"));
        QTRY_COMPARE(screen.totalValue(1)->text(), QStringLiteral("PKR 0.00"));
        QVERIFY(!screen.totalValue(2)->property("warning").toBool());
        screen.findChild<QPushButton*>(QStringLiteral("clearSearch"))->click();
        QCOMPARE(screen.model()->rowCount(), 2);
    }

    // The page shows its rows at once and its totals as they arrive from a
    // read off the window's thread; a sync mark changes no figure, so it
    // reads nothing again.
    void totalsArriveAndMarksReadNothing()
    {
        auto* sales = Registry::find<SalesController>();
        // The sale's upload after its booking is refused: it waits for the one below.
        fixtures::answerUploads(server, sales->sync().uploader()->plan(), false);
        sell(false);
        SalesScreen screen;
        QSignalSpy shown(&screen, &SaleListPage::totalsShown);
        QCOMPARE(screen.model()->rowCount(), 1);
        QCOMPARE(screen.bodyShown(), QStringLiteral("grid"));
        // The table takes the rows only once it is shown.
        QVERIFY(!screen.table()->model());
        QCOMPARE(screen.totalValue(0)->text(), QString());
        QVERIFY(shown.wait());
        QCOMPARE(screen.totalValue(0)->text(), QStringLiteral("1"));
        QTRY_VERIFY(!sales->isSyncing());
        QTest::qWait(100);
        shown.clear();
        QSignalSpy refreshed(screen.model(), &ListWindowModel::refreshed);
        QVERIFY(fixtures::uploadAccepted(server, *sales->sync().uploader()).ok);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT sync_status FROM sales")).toString(), QStringLiteral("synced"));
        QTest::qWait(100);
        QCOMPARE(refreshed.size(), 0);
        QCOMPARE(shown.size(), 0);
    }

    // A sale booked or marked while the list is open changes its rows in
    // place: rows are inserted or redrawn, never reset, so the view keeps its place.
    void listFollowsInPlace()
    {
        const qint64 first = sell(false);
        SalesScreen screen;
        QSignalSpy resets(screen.model(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(screen.model(), &QAbstractItemModel::rowsInserted);
        const qint64 second = sell(true, 100);
        QCOMPARE(screen.model()->rowCount(), 2);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(saleAt(screen, 1).SNO, second);
        QTRY_COMPARE(screen.totalValue(0)->text(), QStringLiteral("2"));
        QVERIFY(Registry::find<SalesController>()->markSaleAsReturned(saleAt(screen, 0)));
        QVERIFY(screen.card(0).greyed);
        QCOMPARE(saleAt(screen, 0).SNO, first);
        QCOMPARE(resets.size(), 0);
    }

    void keysSwitchTheView()
    {
        sell(false);
        SalesScreen screen;
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        screen.searchField()->setFocus();
        LogCapture log;
        QTest::keyClick(screen.searchField(), Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(screen.bodyShown(), QStringLiteral("table"));
        QCOMPARE(screen.table()->model(), screen.model());
        QTest::keyClick(screen.searchField(), Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(screen.bodyShown(), QStringLiteral("grid"));
        QCOMPARE(log.startingWith(QStringLiteral("Action invoked: ")).size(), 2);
    }

    void gridColumns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("1200") << 1200 << 2;
        QTest::newRow("1201") << 1201 << 3;
        QTest::newRow("1600") << 1600 << 3;
        QTest::newRow("1601") << 1601 << 4;
    }
    void gridColumns()
    {
        QFETCH(int, width);
        sell(false);
        SalesReturnsScreen returns; // empty: the grid is laid out all the same
        SalesScreen screen;
        screen.resize(width, 800);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        screen.grid()->relayout();
        QTEST(screen.grid()->columns(), "columns");
    }

    // A returned sale's card is grey, cannot be returned or opened, and
    // prints as a return; the table marks it returned, its return greyed.
    void returnedSale()
    {
        const qint64 credit = sell(true, 100);
        const qint64 cash = sell(false);
        SalesScreen screen;
        const int returned = rowOf(screen, credit);
        auto* sales = Registry::find<SalesController>();
        QVERIFY(sales->markSaleAsReturned(saleAt(screen, returned)));
        const SaleCard card = screen.card(returned);
        QVERIFY(card.greyed);
        QCOMPARE(card.badge, QStringLiteral("RETURNED"));
        QCOMPARE(card.buttons.size(), 1);
        QVERIFY(!card.detailsEnabled);
        QCOMPARE(screen.card(rowOf(screen, cash)).badge, QStringLiteral("Paid"));
        QCOMPARE(screen.cell(returned, SalesScreen::Status, Qt::DisplayRole).toString(), QStringLiteral("Returned"));
        QCOMPARE(screen.cell(returned, SalesScreen::Actions, DisabledActionsRole).toList(),
                 QVariantList{SalesScreen::RowReturn});
        QVERIFY(screen.cell(rowOf(screen, cash), SalesScreen::Actions, DisabledActionsRole).toList().isEmpty());
        // A click on that greyed button does nothing.
        screen.resize(1400, 800);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        screen.searchField()->setFocus();
        QTest::keyClick(screen.searchField(), Qt::Key_L, Qt::ControlModifier);
        QTableView* table = screen.table();
        const QModelIndex actions = table->model()->index(returned, SalesScreen::Actions);
        QStyleOptionViewItem option;
        option.rect = table->visualRect(actions);
        option.direction = table->layoutDirection();
        const ActionSpot button = static_cast<ActionDelegate*>(table->itemDelegate())->spots(option, actions).at(1);
        QCOMPARE(button.action, int(SalesScreen::RowReturn));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, button.rect.center());
        QTest::qWait(50);
        QVERIFY(feedback(&screen, QStringLiteral("notification")).isEmpty());
        QVERIFY(!returnDialog(&screen));
        QCOMPARE(screen.cell(returned, SalesScreen::Invoice, Qt::DisplayRole).toString(),
                 QStringLiteral("INV-") + QString::number(credit));

        screen.trigger(returned, SalesScreen::CardPrint);
        QCOMPARE(printDialog(&screen)->windowTitle(), QStringLiteral("Print Returned Invoice"));
        QCOMPARE(printed(&screen)->title, QStringLiteral("Return"));
        QCOMPARE(printed(&screen)->items.size(), 2);
        QCOMPARE(printed(&screen)->items.first().discountValue, Money()); // a list prints no line discounts
        // The balance before the sale: Ali owed 500 then.
        QCOMPARE(printed(&screen)->previousBalance, Money::fromCents(50000));
        delete printDialog(&screen);
        screen.trigger(returned, SalesScreen::RowPrint);
        QCOMPARE(printDialog(&screen)->windowTitle(), QStringLiteral("Print Invoice"));
        QCOMPARE(printed(&screen)->title, QStringLiteral("Sale"));
        delete printDialog(&screen);

        screen.trigger(returned, SalesScreen::RowReturn);
        QCOMPARE(feedback(&screen, QStringLiteral("notification")), QStringLiteral("This sale has already been returned"));
        QVERIFY(!returnDialog(&screen));
    }

    void returnFromTheList_data()
    {
        QTest::addColumn<bool>("book");
        QTest::newRow("dismissed") << false;
        QTest::newRow("booked") << true;
    }
    void returnFromTheList()
    {
        QFETCH(bool, book);
        const qint64 invoice = sell(false);
        SalesScreen screen;
        screen.searchField()->setText(QString::number(invoice));
        screen.trigger(0, SalesScreen::CardReturn);
        SalesReturnDialog* dialog = returnDialog(&screen);
        QVERIFY(dialog);
        QCOMPARE(dialog->returnTable()->rowCount(), 2);
        if (book)
            dialog->processReturn();
        else
            dialog->reject();
        QTRY_VERIFY(!returnDialog(&screen));
        QCOMPARE(Registry::find<SalesController>()->getSaleById(invoice)->isReturned, book);
        // The list and its card follow the booking a piece a turn.
        QTRY_COMPARE(screen.card(0).badge, book ? QStringLiteral("RETURNED") : QStringLiteral("Paid"));
        QCOMPARE(salesfx::count(QStringLiteral("sales_return WHERE is_deleted = 0")), book ? 1 : 0);
    }

    // A held row follows its sale after a write, also once its page has left
    // memory: a sale before it leaves the list, so it moves up one.
    void heldRowFollowsItsSale()
    {
        sql::exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                                 "INSERT INTO sales (SNO, server_id, branchId, CName, NetAmount, Balance, is_deleted) "
                                 "SELECT i, 'held-' || i, 7, 'Ali', 10, 0, 0 FROM n"));
        SalesScreen screen;
        screen.showGrid(false);
        screen.table()->setCurrentIndex(screen.model()->index(160, 0));
        const QString held = screen.cell(160, SalesScreen::Invoice, Qt::DisplayRole).toString();
        for (int row : {300, 500, 700, 900}) // four other pages: the held row's leaves memory
            QVERIFY(screen.cell(row, SalesScreen::Invoice, Qt::DisplayRole).isValid());
        QVERIFY(!screen.model()->window().holds(160));
        sql::exec(QStringLiteral("UPDATE sales SET is_deleted = 1 WHERE SNO = 10"));
        screen.model()->refresh();
        QTRY_COMPARE(screen.table()->currentIndex().row(), 159);
        QCOMPARE(screen.cell(159, SalesScreen::Invoice, Qt::DisplayRole).toString(), held);
    }

    void returnsList()
    {
        SalesReturnsScreen screen;
        QCOMPARE(screen.bodyShown(), QStringLiteral("empty"));
        const qint64 invoice = sell(true, 100);
        auto* sales = Registry::find<SalesController>();
        QVERIFY(ReturnBooking(*sales->getSaleById(invoice), sales->lines()->getDetailsForInvoice(invoice)).book());
        QCOMPARE(screen.bodyShown(), QStringLiteral("grid"));
        QCOMPARE(screen.cell(0, SalesReturnsScreen::Number, Qt::DisplayRole).toString(),
                 QStringLiteral("RET--") + QString::number(invoice));
        QCOMPARE(screen.card(0).badge, QStringLiteral("RETURN"));
        QTRY_COMPARE(screen.totalValue(2)->text(), QStringLiteral("PKR 300.00"));
        QVERIFY(!screen.totalValue(2)->property("warning").toBool());
        screen.trigger(0, SalesReturnsScreen::Print);
        QCOMPARE(printDialog(&screen)->windowTitle(), QStringLiteral("Print Return Invoice"));
        QCOMPARE(printed(&screen)->title, QStringLiteral("Return"));
        QCOMPARE(printed(&screen)->previousBalance, Money());
        QCOMPARE(printed(&screen)->invoiceNumber, QStringLiteral("-") + QString::number(invoice));
    }

    // An exchange is listed as one; "Total Amount" is what was taken back and
    // "Refunded" the money handed back, not what the exchange goods took.
    void anExchangeSaysSo()
    {
        const qint64 invoice = sell(false); // 300 in cash
        auto* sales = Registry::find<SalesController>();
        ReturnBooking r(*sales->getSaleById(invoice), sales->lines()->getDetailsForInvoice(invoice));
        NewItem rice;
        rice.productId = shopfx::Rice;
        rice.productName = QStringLiteral("Rice");
        rice.unitPrice = 100;
        r.addNewItem(rice);
        const auto receipt = r.book();
        QVERIFY(receipt);
        SalesReturnsScreen screen;
        QCOMPARE(screen.card(0).title, QStringLiteral("RETURN #-") + QString::number(invoice));
        QCOMPARE(screen.card(1).title, QStringLiteral("EXCHANGE #") + QString::number(receipt->exchangeNo));
        QCOMPARE(screen.card(1).badge, QStringLiteral("EXCHANGE"));
        QCOMPARE(screen.cell(1, SalesReturnsScreen::Number, Qt::DisplayRole).toString(),
                 QStringLiteral("EXC-") + QString::number(receipt->exchangeNo));
        QCOMPARE(screen.cell(1, SalesReturnsScreen::Refunded, Qt::DisplayRole).toString(), QStringLiteral("PKR -100.00"));
        QTRY_COMPARE(screen.totalValue(1)->text(), QStringLiteral("PKR 300.00"));
        QCOMPARE(screen.totalValue(2)->text(), QStringLiteral("PKR 200.00"));
    }
};

DIRU_TEST_MAIN(TestSaleScreens)
#include "tst_salescreens.moc"
