/*
 * Drives the purchase list, the returns list, their details screens and the return dialog as
 * widgets, from clicks and key presses through to database rows and printed PDFs. StackHost takes
 * the place of the root window, so pages opened through Navigation can be inspected and popped.
 * Labels are read by object name with text(), and messages with shown(). Statistics reach a screen
 * through the event loop, later than its rows, so the tests wait for them with QTRY_COMPARE or a
 * signal spy. init() stores a supplier but no purchase, and tests add the purchases they need.
 */
#include "Ink.h"
#include "PdfReadBack.h"
#include "ReturnFixtures.h"

#include "documents/InvoicePrintWidget.h"
#include "documents/PdfFontHelper.h"
#include "purchases/PurchaseReturnController.h"
#include "purchases/ui/PurchaseDetailsScreen.h"
#include "purchases/ui/PurchaseInvoiceScreen.h"
#include "purchases/ui/PurchaseReturnDialog.h"
#include "purchases/ui/PurchaseReturnsScreen.h"
#include "purchases/ui/PurchasesScreen.h"
#include "settings/ShopDetailsController.h"
#include "sync/SyncUploader.h"
#include "widgets/ItemViews.h"
#include "widgets/Navigation.h"
#include "widgets/ViewToggle.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardItemModel>

using namespace returnfx;
using salesfx::count;

namespace {

// A root window's page stack in its plainest form.
class StackHost : public Navigation::Host {
public:
    // The host owns the pages handed to it: those still on the stack are deleted here, and a
    // popped one in popPage(). Pages given to Navigation must therefore be created with new.
    ~StackHost() override { qDeleteAll(pages); }
    void setRootPage(QWidget* page) override { pages = {page}; }
    void pushPage(QWidget* page) override { pages << page; }
    void popPage() override
    {
        // The bottom page is never popped, so a root page stays current however often Back is
        // used.
        if (pages.size() > 1)
            delete pages.takeLast();
    }
    QWidget* currentPage() const override { return pages.isEmpty() ? nullptr : pages.last(); }
    int depth() const override { return int(pages.size()); }
    QWidget* hostWindow() override { return &window; }

    // Bottom page first; the last one is the page the user sees.
    QList<QWidget*> pages;
    QWidget window;
};

// The texts of the pieces of feedback named `name` over every window.
QStringList shown(const QString& name)
{
    // A message may hang over the screen or over the dialog, so all top-level windows are
    // searched. The result can hold several texts, which is why callers ask whether it contains
    // one.
    QStringList out;
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QWidget* w : top->findChildren<QWidget*>(name))
            out << w->property("message").toString();
    return out;
}

QString text(QWidget* parent, const QString& name)
{
    // The label must exist under `parent`, as the result of the lookup is used directly.
    return parent->findChild<QLabel*>(name)->text();
}

// The row of an invoice or return number in a list's model.
int rowOf(const PurchaseRowsModelBase* model, qint64 sno)
{
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->header(r).SNO == sno)
            return r;
    // Also the answer for a purchase that the current search filters out, since only the rows in
    // the model are looked at.
    return -1;
}

void type(QLineEdit* entry, const QString& text)
{
    // Selecting first makes the typed keys replace the old text instead of adding to it. Real key
    // events are sent so that the entry reacts as it does to a user, which setText() would not
    // bring about.
    entry->selectAll();
    QTest::keyClicks(entry, text);
}

// Types an entry and ends it with Enter, which is when the dialog reads it.
void enter(QLineEdit* entry, const QString& text)
{
    type(entry, text);
    QTest::keyClick(entry, Qt::Key_Return);
}

} // namespace

// The purchase lists, details and return dialog as the user meets them.
class TestPurchaseScreens : public QObject {
    Q_OBJECT

    TestSyncServer server;
    StackHost host;

    // Takes the same path as the list's own action. The result is null when the screen declines to
    // open the dialog, as it does for a purchase already returned.
    static PurchaseReturnDialog* openReturn(PurchasesScreen& screen, qint64 invoice)
    {
        screen.trigger(rowOf(screen.model(), invoice), PurchaseListRows::CreateReturn);
        return screen.returnDialog();
    }
    // Books straight through PurchaseReturnBooking without the dialog, for tests that need a
    // finished return to start from. Just the first line is returned.
    static void bookReturn(qint64 invoice, double riceBack)
    {
        PurchaseReturnBooking r = returnOf(invoice);
        QVERIFY(r.setReturnQuantity(0, riceBack).isEmpty());
        QVERIFY(r.book().ok());
    }
    // Prints the reprint dialog's invoice to a PDF; its text.
    static QString printed(QWidget* over, const QString& name)
    {
        // Failures come back as text instead of a PDF's content, so the caller's check on the text
        // fails and prints the reason.
        auto* dialog = over->findChild<QDialog*>(QStringLiteral("reprintDialog"));
        if (!dialog)
            return QStringLiteral("no reprint dialog");
        const QString path = TestEnv::dir() + QLatin1Char('/') + name + QStringLiteral(".pdf");
        // The path is captured by value because the asker stays installed after this function
        // returns, until cleanup() replaces it.
        Printing::setSaveAsker([path](QWidget*, const QString&, const QString&) { return path; });
        const auto outcome = dialog->findChild<InvoicePrintWidget*>()->printInvoice();
        // Deleted at once, so that the next reprint from the same screen finds its own dialog
        // under this name and not the old one.
        delete dialog;
        // simplified() turns line breaks and runs of spaces into single spaces, so a phrase can be
        // found however the page was laid out.
        return outcome.ok() ? PdfReadBack::text(path).simplified() : outcome.error;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        PdfFontHelper::init();
        Navigation::setHost(&host);
    }
    void cleanupTestCase() { Navigation::releaseHost(&host); }
    void init()
    {
        fixtures::freshStart(server);
        fixtures::signIn();
        shopfx::openShop();
        addSupplier();
        // Keeps the tests off any real printer; printed() then gets its output through the save
        // asker.
        Printing::useNoPrinterForTests();
    }
    void cleanup()
    {
        // A test that fails half-way leaves its dialog open. Closing it here keeps it away from
        // the next test, which searches all windows for messages.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w))
                w->close();
        Printing::setSaveAsker({});
    }

    void emptyListShowsOnlyItsEmptyState()
    {
        PurchasesScreen screen;
        QCOMPARE(screen.bodyShown(), QStringLiteral("empty"));
        // A search on a list without purchases must not change the state to "noMatch", which is
        // kept for a search that hides existing rows.
        screen.searchField()->setText("501");
        QCOMPARE(screen.bodyShown(), QStringLiteral("empty"));
        QVERIFY(screen.findChild<QPushButton*>("emptyActionButton")->text().contains("Create New Purchase"));
        PurchaseReturnsScreen returns;
        QCOMPARE(returns.bodyShown(), QStringLiteral("empty"));
    }

    // Both buttons open the till over the list, and Back returns to the list.
    void newPurchaseOpensTheTillWithAWayBack_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::newRow("Create New Purchase") << true;
        QTest::newRow("New Purchase") << false;
    }
    void newPurchaseOpensTheTillWithAWayBack()
    {
        QFETCH(bool, empty);
        if (!empty)
            addPurchase();
        // Created with new because the host takes ownership of its root page.
        auto* screen = new PurchasesScreen;
        Navigation::setRoot(screen);
        // The two buttons belong to different states of the list: one to the empty state, the
        // other to a list with purchases.
        auto* button = screen->findChild<QPushButton*>(empty ? "emptyActionButton" : "newButton");
        QVERIFY(button);
        button->click();
        QCOMPARE(Navigation::depth(), 2);
        QWidget* page = Navigation::currentPage();
        // The till is looked up inside the pushed page, which also holds the Back button.
        QVERIFY(page->findChild<PurchaseInvoiceScreen*>());
        page->findChild<QAbstractButton*>("backButton")->click();
        QCOMPARE(Navigation::depth(), 1);
        QCOMPARE(Navigation::currentPage(), screen);
    }

    void searchThatMatchesNothing()
    {
        addPurchase();
        // The second purchase of 1 x 25 brings the total to 1616.5 + 25 = 1641.50.
        addPurchase(502, {{shopfx::Rice, "Rice", 1, 25}});
        PurchasesScreen screen;
        QTRY_COMPARE(text(&screen, "statValue0"), QStringLiteral("2"));
        QTRY_COMPARE(text(&screen, "statValue1"), QStringLiteral("PKR 1641.50"));
        // Amounts can be searched as written with a decimal: "25.0" finds the purchase of 25 and
        // leaves out the one of 1616.5. The statistics then cover the listed purchases only.
        screen.searchField()->setText("25.0");
        QTRY_COMPARE(text(&screen, "statValue0"), QStringLiteral("1"));
        QTRY_COMPARE(text(&screen, "statValue2"), QStringLiteral("PKR 25.00"));
        screen.searchField()->setText("zzz");
        QTRY_COMPARE(screen.bodyShown(), QStringLiteral("noMatch"));
        QTRY_COMPARE(text(&screen, "statValue0"), QStringLiteral("0"));
        QTRY_COMPARE(text(&screen, "statValue1"), QStringLiteral("PKR 0.00"));
        QTest::mouseClick(screen.findChild<QPushButton*>("clearSearchButton"), Qt::LeftButton);
        QTRY_COMPARE(screen.bodyShown(), QStringLiteral("grid"));
        QCOMPARE(screen.model()->rowCount(), 2);
    }

    // "Outstanding" is the credit the listed purchases left unpaid: each
    // stores the supplier's balance after it, which counts one debt twice.
    void outstandingIsWhatThePurchasesLeftUnpaid()
    {
        // The purchases leave 100 - 40 = 60 and 50 - 0 = 50 unpaid. The third is overpaid by 20
        // and counts as 0, not as -20, so the sum is 110. Adding the stored balances would give 60
        // + 110 = 170.
        sql::exec("INSERT INTO purchases (id, server_id, branchId, SNO, SID, SName, SOldBalance, NetAmount, Paid, Balance) "
                  "VALUES (1, 'p-1', 7, 1, 1, 'Karim Traders', 0, 100, 40, 60), "
                  "(2, 'p-2', 7, 2, 1, 'Karim Traders', 60, 50, 0, 110), (3, 'p-3', 7, 3, 0, '', 0, 30, 50, 0)");
        PurchasesScreen screen;
        QTRY_COMPARE(text(&screen, "statValue2"), QStringLiteral("PKR 110.00"));
    }

    void gridColumnsFollowTheWindow_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        // The limits belong to the smaller count: up to 1200 there are two columns, from 1201 to
        // 1600 three, and above that four. Each pair of rows tests both sides of a limit.
        QTest::newRow("1200") << 1200 << 2;
        QTest::newRow("1201") << 1201 << 3;
        QTest::newRow("1600") << 1600 << 3;
        QTest::newRow("1601") << 1601 << 4;
    }
    void gridColumnsFollowTheWindow()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        addPurchase();
        PurchasesScreen screen;
        screen.resize(width, 800);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QTRY_COMPARE(screen.grid()->columns(), columns);
    }

    void keysSwitchTheView()
    {
        addPurchase();
        // Qt treats a shortcut that matches twice in the same context as ambiguous and runs
        // neither action. A second screen with the same keys must therefore not get in the way of
        // the active one.
        PurchaseReturnsScreen returns; // the same keys on the returns list
        PurchasesScreen screen;
        screen.show();
        screen.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        // The keys have to work while the search field has the focus, which is where a user of the
        // list is often typing.
        screen.searchField()->setFocus();
        QCOMPARE(screen.bodyShown(), QStringLiteral("grid"));
        QTest::keyClick(screen.searchField(), Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(screen.bodyShown(), QStringLiteral("table"));
        QVERIFY(!screen.viewToggle()->isGrid());
        QTest::keyClick(screen.searchField(), Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(screen.bodyShown(), QStringLiteral("grid"));
        QVERIFY(screen.viewToggle()->isGrid());
    }

    // The whole flow: the dialog's entries and totals, the booking, and the
    // purchase shown returned afterwards.
    void returnFromTheList()
    {
        addPurchase();
        PurchasesScreen screen;
        // The search ignores case, and it stays set through the whole flow, so the returned
        // purchase must still be found under it at the end.
        screen.searchField()->setText("karim");
        PurchaseReturnDialog* dialog = openReturn(screen, kInvoice);
        QVERIFY(dialog);
        QCOMPARE(text(dialog, "originLine"), QStringLiteral("Original Purchase #501 from Karim Traders"));
        // A refused entry puts back what will be booked: 11 is above the 10
        // bought, and nothing was accepted before it.
        enter(dialog->quantityEntry(0), "11");
        QVERIFY(shown("notification").contains("Cannot return more than purchased quantity"));
        QCOMPARE(dialog->quantityEntry(0)->text(), QStringLiteral("0"));
        QCOMPARE(text(dialog, "lineTotal0"), QStringLiteral("PKR0.00"));
        QCOMPARE(dialog->booking().items()[0].quantity.toDouble(), 0.0);
        enter(dialog->quantityEntry(1), "-1");
        QVERIFY(shown("notification").contains("Return quantity cannot be negative"));
        QCOMPARE(dialog->quantityEntry(1)->text(), QStringLiteral("0"));
        // 2 Rice at 80 and 0.5 Saffron at 3 give 160 + 1.50 = 161.50.
        enter(dialog->quantityEntry(0), "2");
        enter(dialog->quantityEntry(2), "0.5");
        QCOMPARE(text(dialog, "lineTotal2"), QStringLiteral("PKR1.50"));
        QCOMPARE(text(dialog, "subtotal"), QStringLiteral("PKR161.50"));
        // 200 is above the subtotal, so the charges are set to 161.50 and the net falls to 0. The
        // next entry of 11.5 leaves 161.50 - 11.50 = 150, the amount taken off the supplier's
        // balance below.
        enter(dialog->chargesEntry(), "200");
        QVERIFY(shown("notification").contains("Return charges cannot exceed the subtotal"));
        QCOMPARE(dialog->chargesEntry()->text(), QStringLiteral("161.50"));
        QCOMPARE(text(dialog, "netAmount"), QStringLiteral("PKR0.00"));
        enter(dialog->chargesEntry(), "11.5");
        QCOMPARE(text(dialog, "netAmount"), QStringLiteral("PKR150.00"));
        QTest::mouseClick(dialog->findChild<QPushButton*>("createReturnButton"), Qt::LeftButton);
        // The dialog may go away only after the event loop has run, so its end is awaited.
        QTRY_VERIFY(!screen.returnDialog());
        QVERIFY(shown("toast").contains("Purchase return created successfully"));
        QCOMPARE(supplierBalance(), kSupplierBalance - 150);

        // Returned: grey, no return, no details, counted in the statistics.
        const int row = rowOf(screen.model(), kInvoice);
        QVERIFY(row >= 0);
        QVERIFY(screen.model()->record(row).isReturned);
        QCOMPARE(screen.model()->index(row, 5).data().toString(), QStringLiteral("Returned"));
        QTRY_COMPARE(text(&screen, "statValue0"), QStringLiteral("1"));
        // The depth is kept to show that Details on a returned purchase pushes no page.
        const int depth = Navigation::depth();
        screen.trigger(row, PurchaseListRows::Details);
        QCOMPARE(Navigation::depth(), depth);
        screen.trigger(row, PurchaseListRows::CreateReturn);
        QVERIFY(!screen.returnDialog());
        QVERIFY(shown("notification").contains("This purchase has already been returned"));
    }

    void dialogKeepsWhatWasEntered()
    {
        addPurchase();
        PurchasesScreen screen;
        PurchaseReturnDialog* dialog = openReturn(screen, kInvoice);
        dialog->submit();
        QVERIFY(shown("notification").contains("Please specify quantities to return"));
        // Typed without Enter: submit() itself has to read an entry that is still being edited.
        type(dialog->quantityEntry(1), "4");
        // The failure comes from the database in the middle of the booking, after the entries were
        // accepted. The dialog must stay open with the 4 in place, and no return or mark may
        // remain.
        shopfx::failOn("purchase_return_details");
        dialog->submit();
        QVERIFY(dialog->isVisible());
        QVERIFY(shown("toast").join('|').contains("Failed to create return: "));
        QCOMPARE(dialog->quantityEntry(1)->text(), QStringLiteral("4"));
        QCOMPARE(count("purchase_return"), 0);
        QCOMPARE(returnedFlag(), 0);
        sql::exec("DROP TRIGGER fail_step");
        dialog->submit();
        QTRY_VERIFY(!screen.returnDialog());
        // The dialog is finished at this point, so the pointer is cleared and cannot be used by
        // mistake further down.
        dialog = nullptr;
        // One row, for the Sugar line alone; the failed try has added none.
        QCOMPARE(count("purchase_return_details"), 1);
    }

    // A quantity is read when its entry is done, never while it is typed:
    // 15 where 10 were bought is not cut to the 1 typed on the way; once done
    // it is refused, the last accepted quantity comes back and nothing is booked.
    void quantityIsReadWhenDone_data()
    {
        QTest::addColumn<QString>("done");
        QTest::newRow("Enter") << "Enter";
        QTest::newRow("Tab, leaving the field") << "Tab";
        QTest::newRow("CREATE RETURN") << "CREATE RETURN";
    }
    void quantityIsReadWhenDone()
    {
        QFETCH(QString, done);
        addPurchase();
        PurchasesScreen screen;
        PurchaseReturnDialog* dialog = openReturn(screen, kInvoice);
        // Focus events reach a widget only in the active window. Without this, leaving the field
        // with Tab might not end the entry.
        QApplication::setActiveWindow(dialog);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QLineEdit* entry = dialog->quantityEntry(0);
        entry->setFocus();
        // An accepted 4 comes first, so that the refusal of 15 has a value other than 0 to go back
        // to.
        enter(entry, "4");
        QCOMPARE(dialog->booking().items()[0].quantity.toDouble(), 4.0);
        entry->setFocus();
        type(entry, "15");
        QCOMPARE(entry->text(), QStringLiteral("15"));
        // Nothing may be refused yet, although 15 is already above the 10 bought.
        QVERIFY(!shown("notification").join('|').contains("Cannot return more"));
        if (done == QLatin1String("Enter"))
            QTest::keyClick(entry, Qt::Key_Return);
        else if (done == QLatin1String("Tab"))
            QTest::keyClick(entry, Qt::Key_Tab);
        else
            QTest::mouseClick(dialog->findChild<QPushButton*>("createReturnButton"), Qt::LeftButton);
        QVERIFY(shown("notification").contains("Cannot return more than purchased quantity"));
        QCOMPARE(entry->text(), QStringLiteral("4"));
        QCOMPARE(dialog->booking().items()[0].quantity.toDouble(), 4.0);
        // The line total follows the restored quantity: 4 x 80 = 320.
        QCOMPARE(text(dialog, "lineTotal0"), QStringLiteral("PKR320.00"));
        QVERIFY(dialog->isVisible());
        QCOMPARE(count("purchase_return"), 0);
    }

    // Enter in a quantity keeps the dialog and what was typed: it never presses Cancel.
    void enterInAQuantityKeepsTheReturn()
    {
        addPurchase();
        PurchasesScreen screen;
        PurchaseReturnDialog* dialog = openReturn(screen, kInvoice);
        QLineEdit* entry = dialog->quantityEntry(1);
        type(entry, "4");
        // A QDialog passes an Enter that its entry does not consume to its default button, and
        // push buttons in a dialog can take that role by themselves.
        QTest::keyClick(entry, Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        QCOMPARE(screen.returnDialog(), dialog);
        QCOMPARE(entry->text(), QStringLiteral("4"));
    }

    // The dialog's English texts start at the page's reading side.
    void returnDialogReadsFromTheReadingSide_data()
    {
        Ink::readingSideRows();
    }
    void returnDialogReadsFromTheReadingSide()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QApplication::setLayoutDirection(direction);
        // The direction applies to the whole application. The guard puts it back even when a
        // failing check returns early, so later tests are not laid out from right to left.
        const auto back = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
        addPurchase();
        PurchasesScreen screen;
        PurchaseReturnDialog* dialog = openReturn(screen, kInvoice);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QFETCH(Qt::AlignmentFlag, side);
        // The side is taken from a picture of the label, so it covers what is drawn and not just
        // the alignment that was set.
        for (const char* name : {"dialogTitle", "originLine"})
            QVERIFY2(Ink::side(Ink::picture(dialog->findChild<QLabel*>(name))) == side, name);
    }

    void detailsShowTheLinesAsStored()
    {
        // The fourth line, 1 x 1 without a name, raises the total to 1617.50. Over 4 lines that
        // makes an average of 404.375, shown as 404.38.
        addPurchase(kInvoice, threeLines() << Line{shopfx::Rice, "", 1, 1});
        // The discount is changed in the stored line alone. It shows in its own column, while the
        // total above stays at 1,617.50.
        sql::exec("UPDATE purchase_details SET Discount = 5 WHERE ProductName = 'Sugar'");
        PurchasesScreen screen;
        screen.trigger(rowOf(screen.model(), kInvoice), PurchaseListRows::Details);
        auto* details = qobject_cast<PurchaseDetailsScreen*>(Navigation::currentPage());
        QVERIFY(details);
        QCOMPARE(details->bodyShown(), QStringLiteral("lines"));
        QCOMPARE(text(details, "screenTitle"), QStringLiteral("Purchase Details #501"));
        QCOMPARE(details->summaryValue(0)->text(), QStringLiteral("4"));
        QCOMPARE(details->summaryValue(1)->text(), QStringLiteral("PKR 1,617.50"));
        QCOMPARE(details->summaryValue(2)->text(), QStringLiteral("PKR 404.38")); // per line, not per unit
        const QStandardItemModel* rows = details->rows();
        QCOMPARE(rows->item(2, 2)->text(), QStringLiteral("5.5"));
        // A line without a discount shows a dash instead of an amount of 0.
        QCOMPARE(rows->item(0, 3)->text(), QStringLiteral("-"));
        QCOMPARE(rows->item(1, 3)->text(), QStringLiteral("PKR 5.00"));
        QCOMPARE(rows->item(3, 0)->text(), QStringLiteral("Unnamed Product"));
        Navigation::pop();

        // No purchase has this number: the screen shows its empty state, and printing opens no
        // dialog.
        PurchaseDetailsScreen none(999);
        QCOMPARE(none.bodyShown(), QStringLiteral("empty"));
        none.printCurrentInvoice();
        QVERIFY(!none.findChild<QDialog*>("reprintDialog"));
    }

    // The statistics come from a read off the window's thread, shown as it
    // arrives; a sync mark changes nothing shown, so the list reads nothing again.
    void statisticsArriveAndMarksReadNothing()
    {
        addPurchase();
        sql::exec("UPDATE purchases SET sync_status = 'pending'"); // waiting for its upload
        PurchasesScreen screen;
        // The spy is created before the event loop runs again, so the arrival of the statistics
        // cannot be missed. In this function its name hides the shown() helper.
        QSignalSpy shown(&screen, &PurchaseListPage::statisticsShown);
        QCOMPARE(screen.model()->rowCount(), 1);
        // The rows are there as soon as the screen is built, but the statistics label is still
        // empty.
        QCOMPARE(text(&screen, "statValue0"), QString());
        QVERIFY(shown.wait());
        QCOMPARE(text(&screen, "statValue0"), QStringLiteral("1"));
        // Created after the first statistics are in, so it counts nothing but refreshes caused by
        // the upload.
        QSignalSpy refreshed(screen.model(), &ListWindowModel::refreshed);
        QVERIFY(fixtures::uploadAccepted(server, Registry::find<PurchaseController>()->uploader()).ok);
        QCOMPARE(sql::scalar("SELECT sync_status FROM purchases").toString(), QStringLiteral("synced"));
        QCOMPARE(refreshed.size(), 0);
    }

    // A long list is a window over SQL, counted and read a page at a time; a
    // stored purchase shows in place with the statistics, the current row
    // staying on its purchase.
    void longListFollowsAWriteInPlace()
    {
        // Written with plain SQL before the screen exists, with numbers 1000 to 1449, so that row
        // 449 must hold 1449.
        for (int i = 0; i < 450; ++i)
            sql::exec("INSERT INTO purchases (id, server_id, branchId, SNO, SName, NetAmount, Balance, Date) "
                      "VALUES (?, ?, 7, ?, 'Karim Traders', 10, 0, '01-05-2026')",
                      {i + 1, QStringLiteral("list-%1").arg(i), 1000 + i});
        PurchasesScreen screen;
        QCOMPARE(screen.model()->rowCount(), 450);
        QCOMPARE(screen.model()->record(449).SNO, 1449);
        QTRY_COMPARE(text(&screen, "statValue0"), QStringLiteral("450"));
        screen.table()->setCurrentIndex(screen.model()->index(300, 0));
        PurchaseModel p;
        p.SNO = 5;
        p.NetAmount = 25;
        // Stored through the controller while the screen is open, which is the write the list has
        // to follow without being rebuilt.
        QVERIFY(Registry::find<PurchaseController>()->addPurchase(p).ok());
        QTRY_COMPARE(screen.model()->rowCount(), 451);
        QTRY_COMPARE(text(&screen, "statValue0"), QStringLiteral("451"));
        // 450 x 10 + 25 = 4525.
        QTRY_COMPARE(text(&screen, "statValue1"), QStringLiteral("PKR 4525.00"));
        QCOMPARE(screen.table()->currentIndex().row(), 300);
        // Invoice 5 has the lowest number but takes the last row, so rows do not follow the
        // invoice number, and the current row 300 keeps its purchase.
        QCOMPARE(screen.model()->record(450).SNO, 5);
    }

    void returnsListSearchAndTotals()
    {
        addPurchase();
        addPurchase(502, {{shopfx::Rice, "Rice", 2, 125}});
        bookReturn(kInvoice, 3);
        PurchaseReturnsScreen screen;
        // The second dash is the minus sign of the return's number, -501.
        QCOMPARE(screen.model()->index(0, 0).data().toString(), QStringLiteral("PRET--501"));
        QTRY_COMPARE(text(&screen, "statValue1"), QStringLiteral("PKR 240.00"));
        QTRY_COMPARE(text(&screen, "statValue2"), QStringLiteral("PKR 0.00"));
        // 3 Rice at 80 make a return of 240, which this text matches.
        screen.searchField()->setText("240.0");
        QCOMPARE(screen.model()->rowCount(), 1);
        // A return stored while searching is read in place, under the search.
        bookReturn(502, 2);
        QCOMPARE(count("purchase_return"), 2);
        // The new return is worth 2 x 125 = 250 and does not match "240.0". It is stored, but
        // neither the list nor the statistics may count it until the search changes.
        QTRY_COMPARE(text(&screen, "statValue0"), QStringLiteral("1"));
        QCOMPARE(screen.model()->rowCount(), 1);
        screen.searchField()->setText("250");
        QCOMPARE(screen.model()->rowCount(), 1);
        QTRY_COMPARE(text(&screen, "statValue1"), QStringLiteral("PKR 250.00"));
        screen.searchField()->setText("KARIM");
        QTRY_COMPARE(text(&screen, "statValue0"), QStringLiteral("2"));
        screen.searchField()->setText("zzz");
        QTRY_COMPARE(screen.bodyShown(), QStringLiteral("noMatch"));

        // The details are opened by the return's own negative number, not by that of its purchase.
        PurchaseReturnDetailsScreen details(-kInvoice);
        QCOMPARE(text(&details, "screenTitle"), QStringLiteral("Purchase Return #-501"));
        QCOMPARE(details.summaryValue(1)->text(), QStringLiteral("PKR 240.00"));
        QCOMPARE(details.rows()->item(0, 2)->text(), QStringLiteral("3"));
    }

    // Reprints read back from their PDFs: party, number, items, the previous
    // balance, and the purchase note that only the title "Purchase" prints.
    void reprints()
    {
        sql::exec("INSERT INTO shop_details (id, branchId, shop_name, shop_currency, default_printer_type, "
                  "purchase_invoice_note) VALUES (1, 7, 'Dukan', 'PKR', 'thermal', 'Checked on delivery')");
        // The shop row was inserted behind the controller's back, so it has to be loaded before
        // the note can appear on a print.
        Registry::find<ShopDetailsController>()->loadShopDetails();
        addPurchase();
        addPurchase(502, {{shopfx::Rice, "Rice", 2, 125}});
        PurchasesScreen screen;
        screen.reprint(*Registry::find<PurchaseController>()->getPurchaseById(kInvoice));
        QCOMPARE(screen.findChild<QDialog*>("reprintDialog")->windowTitle(), QStringLiteral("Print Purchase"));
        const QString purchase = printed(&screen, "purchase");
        for (const char* part : {"Checked on delivery", "Karim Traders", "501", "Rice", "Sugar", "Saffron", "Previous Due:", "PKR 3383.50",
                                 "1616.5"})
            QVERIFY2(purchase.contains(QLatin1String(part)), qPrintable(purchase));

        bookReturn(502, 1);
        screen.reprint(*Registry::find<PurchaseController>()->getPurchaseById(502));
        QCOMPARE(screen.findChild<QDialog*>("reprintDialog")->windowTitle(), QStringLiteral("Print Returned Purchase"));
        const QString returned = printed(&screen, "returned");
        // A returned purchase is printed with its original amount of 2 x 125 = 250, although only
        // 1 of the 2 went back.
        for (const char* part : {"Karim Traders", "502", "Rice", "250.0"})
            QVERIFY2(returned.contains(QLatin1String(part)), qPrintable(returned));
        QVERIFY2(!returned.contains("Checked on delivery"), qPrintable(returned));

        PurchaseReturnDetailsScreen details(-502);
        details.printCurrentInvoice();
        QCOMPARE(details.findChild<QDialog*>("reprintDialog")->windowTitle(), QStringLiteral("Print Purchase Return Invoice"));
        const QString ret = printed(&details, "return");
        // The return's own print carries the amount sent back, 1 x 125, under the number -502.
        for (const char* part : {"Karim Traders", "-502", "Rice", "125.0"})
            QVERIFY2(ret.contains(QLatin1String(part)), qPrintable(ret));
        QVERIFY2(!ret.contains("Previous Due") && !ret.contains("Checked on delivery"), qPrintable(ret));
    }
};

DIRU_TEST_MAIN(TestPurchaseScreens)
#include "tst_purchasescreens.moc"
