/*
 * Drives the customer and supplier pages, their form and payment dialogs and the sync indicators
 * as real widgets, then checks both the text shown and the rows left in the database. One test
 * server serves the whole run, while the data is reset and a user signed in before each test.
 * Tests add rows first, open a page or dialog, act on it by key, click or direct call, and
 * compare. Where a result arrives through the event loop, the QTRY macros keep that loop running
 * until it does, so a plain QCOMPARE there could look too early.
 */
#include "PartyFixtures.h"

#include "../banking/MoneyFixtures.h"
#include "banking/ui/PaymentSelectionWidget.h"
#include "core/Registry.h"
#include "i18n/I18n.h"
#include "parties/CustomerController.h"
#include "parties/PartyPostings.h"
#include "parties/SupplierController.h"
#include "parties/SupplierLedgerController.h"
#include "parties/ui/CustomerScreen.h"
#include "parties/ui/PartyDisplay.h"
#include "parties/ui/PartyFormDialog.h"
#include "parties/ui/PartyListModel.h"
#include "parties/ui/PartyPaymentDialog.h"
#include "parties/ui/SupplierScreen.h"
#include "parties/ui/SupplierSyncWidgets.h"
#include "widgets/Dialogs.h"
#include "widgets/ItemViews.h"
#include "widgets/ScreenTable.h"
#include "widgets/Spinner.h"
#include "widgets/SyncStatusWidget.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QToolTip>

using namespace parties;
using Kind = PartyDisplay::Kind;

namespace {

// The caller owns the page, which closes when the pointer goes out of scope. The outcome of the
// wait is dropped on purpose: a window that never became active does not fail here but in the
// caller's own checks.
template <class Page>
std::unique_ptr<Page> shown()
{
    auto page = std::make_unique<Page>();
    page->resize(1300, 800);
    page->show();
    // Keyboard focus and window shortcuts need an active window, and the key tests below depend on
    // both.
    page->activateWindow();
    (void)QTest::qWaitForWindowActive(page.get());
    return page;
}

// Reads the display role through the model, so tests compare the text as formatted for the view,
// such as "PKR 1234.50", and not the stored number.
QString cell(PartyListScreen& s, int row, int column)
{
    return s.model()->index(row, column).data().toString();
}

} // namespace

// The customer and supplier pages offscreen: their lists, chips, keys,
// dialogs and sync indicators.
class TestPartyScreens : public QObject {
    Q_OBJECT

    TestSyncServer server;

private slots:
    // A failure in initTestCase makes Qt Test skip every test function, so none of them runs
    // without its server.
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    // Qt Test calls this before each data row too, not just once per function, so a row never sees
    // the parties that an earlier one added.
    void init()
    {
        fixtures::freshStart(server);
        fixtures::signIn();
    }
    // Runs after a failed test as well. The answers can hold a lambda that captures a test's
    // locals by reference, as in supplierPageTextsAndDelete(), and must not outlive them.
    void cleanup() { Dialogs::clearTestAnswers(); }

    // The sign means the opposite for the two kinds: above zero is green for a customer and red
    // for a supplier, while zero is green for both. Green adds the "You own" prefix and the amount
    // loses its sign, so a customer at -75.5 reads "PKR 75.50". Amounts have two decimals and no
    // thousands separator: 1234567.891 gives 1234567.89.
    void chips_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("balance");
        QTest::addColumn<bool>("green");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("customer 0") << 0 << 0.0 << true << "You own PKR 0.00" << "";
        QTest::newRow("customer owes") << 0 << 1234567.891 << true << "You own PKR 1234567.89" << "";
        QTest::newRow("customer owed") << 0 << -75.5 << false << "PKR 75.50" << "";
        QTest::newRow("supplier 0") << 1 << 0.0 << true << "You own PKR 0.00" << "You own this amount";
        QTest::newRow("supplier owed") << 1 << 300.0 << false << "PKR 300.00" << "You have to pay this loan";
        QTest::newRow("supplier paid ahead") << 1 << -40.0 << true << "You own PKR 40.00" << "You own this amount";
    }
    // QTEST compares with the named column of the current row, so text and tooltip need no QFETCH.
    // The colour is derived from the same flag as isGreen(), which holds the two functions to one
    // rule.
    void chips()
    {
        QFETCH(int, kind);
        QFETCH(double, balance);
        QFETCH(bool, green);
        const Kind k = kind == 0 ? Kind::Customer : Kind::Supplier;
        QCOMPARE(PartyDisplay::isGreen(k, balance), green);
        QCOMPARE(PartyDisplay::balanceColor(k, balance), green ? QColor(0x2E, 0x7D, 0x32) : QColor(0xC6, 0x28, 0x28));
        QTEST(PartyDisplay::chipText(k, balance), "text");
        QTEST(PartyDisplay::chipTooltip(k, balance), "tooltip");
    }

    // The table hands out plain QWidget pointers that the caller has to delete. qobject_cast gives
    // null when an index builds another page, so swapped entries fail here.
    void registeredAtTheirIndexes()
    {
        std::unique_ptr<QWidget> suppliers(ScreenTable::create(ScreenTable::Suppliers));
        QVERIFY(qobject_cast<SupplierScreen*>(suppliers.get()));
        std::unique_ptr<QWidget> customers(ScreenTable::create(ScreenTable::Customers));
        QVERIFY(qobject_cast<CustomerScreen*>(customers.get()));
    }

    void customerTableSearchAndKeys()
    {
        addCustomer(1, 1234.5);
        // A null name and an empty phone, which the list replaces by "No Name" and "-".
        addCustomer(2, -10, "synced", 0, QVariant(), "");
        auto screen = shown<CustomerScreen>();
        // The page opens with an empty search of its own.
        QCOMPARE(screen->model()->window().search(), QString());
        QCOMPARE(screen->bodyShown(), "table");
        QCOMPARE(screen->model()->rowCount(), 2);
        QCOMPARE(cell(*screen, 0, PartyListModel::Balance), "PKR 1234.50");
        QCOMPARE(cell(*screen, 1, PartyListModel::Name), "No Name");
        QCOMPARE(cell(*screen, 1, PartyListModel::Phone), "-");
        QCOMPARE(screen->model()->index(1, PartyListModel::Balance).data(Qt::ForegroundRole).value<QColor>(),
                 PartyDisplay::red);
        QCOMPARE(screen->table()->verticalHeader()->defaultSectionSize(), 60);
        // Name, phone, address, balance and actions share the width 3:1:1:1:2.
        const auto width = [&screen](int column) { return screen->table()->columnWidth(column); };
        // Without this check, columns that are all 0 wide would pass the ratio test below, since 0
        // differs from 3 times 0 by nothing.
        QVERIFY(width(1) > 0);
        // Column 1, the phone, is the unit of one share out of eight. In a table 1280 wide a share
        // is 160, the name gets 480 and the actions 320; the 8 pixels of slack take up rounding.
        for (const auto& [column, share] : std::initializer_list<std::pair<int, int>>{{0, 3}, {2, 1}, {3, 1}, {4, 2}})
            QVERIFY2(qAbs(width(column) - share * width(1)) <= 8, qPrintable(QString::number(column)));

        QTest::keyClick(screen.get(), Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(screen->bodyShown(), "grid");
        QTest::keyClicks(screen->searchField(), "g"); // a letter without Control only types
        QCOMPARE(screen->isGrid(), true);
        screen->searchField()->clear();
        // Sent to the search field and not to the page, so the shortcut has to work while the user
        // is typing there.
        QTest::keyClick(screen->searchField(), Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(screen->bodyShown(), "table");

        // A search without a match shows the same "empty" body as a list without parties; clearing
        // the field must bring both rows back.
        QTest::keyClicks(screen->searchField(), "zzz");
        QTRY_COMPARE(screen->bodyShown(), "empty");
        screen->searchField()->clear();
        QTRY_COMPARE(screen->model()->rowCount(), 2);
    }

    // A long list is a window over SQL: counted, read a page at a time and
    // searched by the database; a booking's change and a deletion show in
    // place, the current row staying on its customer.
    void longListPagesSearchesAndFollowsWrites()
    {
        // Id and balance both equal i, so row r holds customer r + 1 with a balance of r + 1. The
        // row numbers and amounts below rest on this.
        for (int i = 1; i <= 450; ++i)
            addCustomer(i, i, "synced", 0, QStringLiteral("Customer %1").arg(i), QStringLiteral("0300-%1").arg(i));
        auto screen = shown<CustomerScreen>();
        PartyListModel* model = screen->model();
        QCOMPARE(model->rowCount(), 450);
        QCOMPARE(cell(*screen, 449, PartyListModel::Name), QStringLiteral("Customer 450"));
        screen->table()->setCurrentIndex(model->index(300, 0));
        // Row 300 is customer 301 with 301.00; 9900 cents add 99.00, which makes 400.00. The
        // posting goes past the page, so the new text shows that the model follows outside writes.
        QVERIFY(PartyPostings::customer(301, Money::fromCents(9900), CustomerLedgerModel()).ok());
        QTRY_COMPARE(cell(*screen, 300, PartyListModel::Balance), QStringLiteral("PKR 400.00"));
        // Customer 2 sits above the current row, so everything below it moves up by one: the
        // current index goes from 300 to 299 but still stands on customer 301.
        QVERIFY(Registry::find<CustomerController>()->deleteCustomer(2).ok());
        QTRY_COMPARE(model->rowCount(), 449);
        QCOMPARE(screen->table()->currentIndex().row(), 299);
        QCOMPARE(model->party(299).id, 301);
        // The search matches part of the name, and the word in front of the number matters:
        // "Customer 144" does not contain "Customer 44", so it stays out.
        QTest::keyClicks(screen->searchField(), "Customer 44");
        QCOMPARE(model->rowCount(), 11); // 44 and 440 to 449
        QCOMPARE(model->party(0).id, 44);
    }

    void supplierPageTextsAndDelete()
    {
        addSupplier(1, 300);
        auto screen = shown<SupplierScreen>();
        QCOMPARE(screen->model()->headerData(0, Qt::Horizontal).toString(), tk("supplier_name"));
        QCOMPARE(screen->model()->index(0, PartyListModel::Balance).data(Qt::ForegroundRole).value<QColor>(),
                 PartyDisplay::red);
        QString asked;
        Dialogs::Answers a;
        // Stands in for the confirmation box: it records title and body, and returning true is the
        // user's yes. It has to be installed before the trigger, which asks while it runs.
        a.confirm = [&](const QString& title, const QString& body) {
            asked = title + "|" + body;
            return true;
        };
        Dialogs::setTestAnswers(a);
        screen->trigger(0, PartyListScreen::Delete);
        // The two escapes are Unicode isolates around the name. They keep a name in a
        // right-to-left script from reordering the rest of the sentence.
        QCOMPARE(asked, "Delete Supplier|Are you sure you want to delete \u2068Haji Traders\u2069? This action cannot be undone.");
        QTRY_COMPARE(screen->bodyShown(), "empty");
        // Deleting only flags the row. It stays in the table while the page leaves it out.
        QCOMPARE(count("suppliers WHERE is_deleted = 1"), 1);
    }

    // Nothing has been added after the reset, so both pages must open on the "empty" body without
    // any search.
    void emptyPages()
    {
        auto customers = shown<CustomerScreen>();
        QCOMPARE(customers->bodyShown(), "empty");
        auto suppliers = shown<SupplierScreen>();
        QCOMPARE(suppliers->bodyShown(), "empty");
    }

    void customerDialogPrefillAndSave()
    {
        int saved = 0;
        qint64 savedId = 0;
        // No customer is passed, so the dialog adds a new one. It is never shown: trySave() runs
        // the checks and the write without a visible window.
        AddCustomerDialog add(std::nullopt, "Typed at the till", [&](const CustomerModel& c) {
            ++saved;
            savedId = c.id;
        });
        QCOMPARE(add.fields().name, "Typed at the till");
        QCOMPARE(add.fields().balance, "0.00");
        add.setFields({"Sara", "12", "Street 4", "abc"});
        add.trySave();
        // One entry per field in the order name, phone, address, balance, with an empty string for
        // a field that passed. Both bad fields are reported at once, and nothing is written.
        QCOMPARE(add.shownErrors(), QStringList({"", "Enter a valid phone number", "", "Enter a valid amount"}));
        QCOMPARE(count("customers"), 0);
        QCOMPARE(saved, 0);

        // A refused write keeps the dialog open with the reason and no callback.
        sql::exec("CREATE TEMP TRIGGER fail_step BEFORE INSERT ON customer_ledger BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        add.setFields({"Sara", "03001234567", "Street 4", "1,500"});
        add.trySave();
        QVERIFY(add.failure().contains("disk full"));
        QCOMPARE(saved, 0);
        // The trigger stops the insert into customer_ledger, not the one into customers. That no
        // customer is left either shows that the two rows are saved together or not at all.
        QCOMPARE(count("customers"), 0);
        sql::exec("DROP TRIGGER fail_step");
        // The same dialog tries again with the values it still holds, so a refused write costs no
        // typing. The comma in "1,500" is a thousands separator, giving 1500.
        add.trySave();
        QCOMPARE(saved, 1);
        QCOMPARE(add.result(), int(QDialog::Accepted));
        QCOMPARE(sql::scalar("SELECT balance FROM customers").toDouble(), 1500.0);
        // The callback receives the customer with the id of its stored row, so the caller can
        // select it without another lookup.
        QCOMPARE(savedId, sql::scalar("SELECT id FROM customers").toLongLong());
    }

    // Enter moves down the form and from the last field to the save button,
    // where it saves; it never closes the form unsaved.
    void enterWalksTheFormToSave_data()
    {
        QTest::addColumn<bool>("customer");
        QTest::newRow("customer") << true;
        QTest::newRow("supplier") << false;
    }
    void enterWalksTheFormToSave()
    {
        QFETCH(bool, customer);
        QWidget host;
        // The dialog has a parent as well as a unique_ptr. It is declared after the host and so
        // destroyed first, which takes it off the host's child list and prevents a second delete.
        std::unique_ptr<PartyFormDialog> dialog(customer ? new AddCustomerDialog(std::nullopt, {}, {}, &host)
                                                         : SupplierForm::create(std::nullopt, &host));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        QTRY_VERIFY(QApplication::focusWidget());
        for (const char* typed : {"Sara", "03001234567", "Street 4", "80"}) {
            // Each step types into whatever has the focus instead of a named field, so the tab
            // order itself is under test. If Enter reached a button too early, the cast to
            // QLineEdit would fail.
            QWidget* field = QApplication::focusWidget();
            QVERIFY(qobject_cast<QLineEdit*>(field));
            QTest::keyClicks(field, typed);
            QTest::keyClick(field, Qt::Key_Return);
            QVERIFY(dialog->isVisible());
        }
        QCOMPARE(dialog->fields().balance, "80"); // the "0.00" it held was selected on the way in
        QCOMPARE(QApplication::focusWidget(), dialog->saveButton());
        QTest::keyClick(dialog->saveButton(), Qt::Key_Return);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(count(customer ? "customers" : "suppliers"), 1);
    }

    // A click into the prefilled balance selects it: 80 typed is 80, not 0.0080.
    void clickIntoTheBalanceReplacesIt()
    {
        AddCustomerDialog add(std::nullopt, "Sara", {});
        add.show();
        QVERIFY(QTest::qWaitForWindowActive(&add));
        QLineEdit* balance = nullptr;
        // The balance field is found by its accessible name. If that label changes, the pointer
        // stays null and the check after the loop stops the test before it is used.
        for (QLineEdit* e : add.findChildren<QLineEdit*>())
            if (e->accessibleName() == QLatin1String("Initial Balance"))
                balance = e;
        QVERIFY(balance);
        QCOMPARE(balance->text(), "0.00");
        // A real click and not setFocus(): a mouse press in a QLineEdit places the cursor and
        // drops a selection made on focus-in, so the selection has to survive the click.
        QTest::mouseClick(balance, Qt::LeftButton, {}, balance->rect().center());
        QTest::keyClicks(balance, "80");
        QCOMPARE(add.fields().balance, "80");
    }

    // With the preview and the bank choice shown, Confirm and Cancel stay in
    // view and the dialog stays on the screen.
    void paymentDialogKeepsItsButtonsInView()
    {
        addCustomer(1, 100);
        // The result of load() is dereferenced straight away, so the customer must already be in
        // the database.
        PartyPaymentDialog dialog(PartyPayment(PartyPayment::Party::Customer,
                                               *PartyPayment::load(PartyPayment::Party::Customer, 1)));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.picker()->choose(PaymentMethod::onlineTransfer);
        dialog.amountField()->setText("12.5");
        QPushButton* confirm = dialog.confirmButton();
        // visibleRegion() shrinks when a parent clips the button, so equality with the full
        // rectangle means no edge is cut off. The retry gives the layout time to settle after the
        // dialog has grown.
        QTRY_COMPARE(confirm->visibleRegion(), QRegion(confirm->rect()));
        // frameGeometry() includes the title bar and availableGeometry() leaves out panels and
        // taskbars, so the whole window has to fit the usable area.
        QVERIFY(dialog.screen()->availableGeometry().contains(dialog.frameGeometry()));
    }

    // The dialog opens in the direction that directionButton(true) selects. The test switches away
    // and back, has one confirm refused in each direction, then books in cash.
    void paymentDialogFlow()
    {
        addCustomer(1, 100);
        money::setCash(0);
        PartyPaymentDialog dialog(PartyPayment(PartyPayment::Party::Customer,
                                               *PartyPayment::load(PartyPayment::Party::Customer, 1)));
        QVERIFY(dialog.picker());
        QVERIFY(dialog.projectionLabel()->isHidden());
        QCOMPARE(dialog.confirmButton()->text(), "Confirm Payment");

        dialog.directionButton(false)->click();
        QVERIFY(!dialog.picker()); // hidden in the other direction
        QCOMPARE(dialog.confirmButton()->text(), "Confirm Receipt");
        // Before an amount is typed, the projection is just the current balance.
        QVERIFY(dialog.projectionLabel()->text().endsWith("PKR 100.00"));

        dialog.amountField()->setText("-5");
        dialog.confirm();
        // result() is 0 before the dialog closes and also after a rejection, so the ledger count
        // next to it is what proves that nothing was booked.
        QCOMPARE(dialog.result(), 0); // still open
        QCOMPARE(count("customer_ledger"), 0);

        dialog.directionButton(true)->click();
        // picker() gives null in the other direction, so it is asked for again after each switch
        // and no pointer to it is kept.
        QVERIFY(dialog.picker());
        dialog.picker()->choose(PaymentMethod::onlineTransfer);
        dialog.amountField()->setText("12.5");
        // 100 less 12.5 is 87.50, the same figure the last line of this test finds in the database
        // after the cash booking.
        QVERIFY(dialog.projectionLabel()->text().endsWith("PKR 87.50"));
        dialog.confirm(); // Online without an account
        QCOMPARE(dialog.result(), 0);
        QCOMPARE(count("customer_ledger"), 0);
        // The refused confirm leaves the amount in place, so changing the method alone is enough
        // for the next try.
        QCOMPARE(dialog.amountField()->text(), "12.5");

        dialog.picker()->choose(PaymentMethod::cash);
        dialog.confirm();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(sql::scalar("SELECT balance FROM customers").toDouble(), 87.5);
    }

    // Unlike the list's chips, this dialog gives zero a colour of its own, and the function takes
    // no party kind.
    void balanceColours_data()
    {
        QTest::addColumn<double>("balance");
        QTest::addColumn<QColor>("color");
        QTest::newRow("owed") << 5.0 << QColor(0xE5, 0x39, 0x35);
        QTest::newRow("ahead") << -5.0 << QColor(0x43, 0xA0, 0x47);
        QTest::newRow("zero") << 0.0 << QColor(0x61, 0x61, 0x61);
    }
    void balanceColours()
    {
        QFETCH(double, balance);
        QTEST(PartyPaymentDialog::balanceColor(Money::fromDouble(balance)), "color");
    }

    // The indicators of the supplier pages through a sync run.
    void syncIndicators_data()
    {
        QTest::addColumn<int>("step"); // 0 none, 1 begun, 2 ended well, 3 failed
        QTest::addColumn<QString>("shown");
        QTest::newRow("idle: the button") << 0 << "button";
        QTest::newRow("running") << 1 << "syncing";
        QTest::newRow("synced") << 2 << "synced";
        QTest::newRow("failed") << 3 << "error";
    }
    void syncIndicators()
    {
        QFETCH(int, step);
        // The widgets report on these registered controllers, so the test moves the controllers'
        // own sync states by hand and needs no server traffic.
        auto* suppliers = Registry::find<SupplierController>();
        auto* ledgers = Registry::find<SupplierLedgerController>();
        // Their start-up syncs end first.
        QTRY_VERIFY(!suppliers->isSyncing() && !ledgers->isSyncing());
        // After a run the state falls back to idle once this delay is over. A minute keeps
        // "synced" and "error" in place for the checks; it has to be set before end() is called.
        SyncState::idleDelayMs() = 60000;
        auto a = std::make_unique<SupplierSyncStatusWidget>();
        auto b = std::make_unique<SupplierLedgerSyncStatusWidget>();
        // Both widgets already exist, so they have to follow the change instead of reading it at
        // construction. Step 3 runs begin() and then end(false), step 2 begin() and end(true).
        for (SyncState* s : {&suppliers->sync().state(), &ledgers->sync().state()}) {
            if (step >= 1)
                QVERIFY(s->begin());
            if (step >= 2)
                s->end(step == 2);
        }
        QTEST(a->state(), "shown");
        QTEST(b->state(), "shown");
        for (SyncStatusWidget* w : {static_cast<SyncStatusWidget*>(a.get()), static_cast<SyncStatusWidget*>(b.get())}) {
            auto* spinner = w->findChild<Spinner*>();
            QVERIFY(spinner);
            // The widgets are never shown, so isVisible() would be false throughout; isVisibleTo()
            // tells whether the spinner would appear if its parent did.
            QCOMPARE(spinner->isVisibleTo(w), step == 1); // turning only while the run goes
        }
        // The delay is a reference to a shared value, so the short one is put back for the tests
        // that follow.
        SyncState::idleDelayMs() = 200;
    }

    // A run still flagged while its status is back to "idle": the supplier
    // indicator shows nothing, the ledger one its sync button.
    void otherStatusWhileRunning()
    {
        // A source that claims to be running while its status says "idle", fed to both looks, so
        // any difference comes from the look alone.
        const SyncStatusWidget::Source stuck{[] { return true; }, [] { return QStringLiteral("idle"); }, {}};
        SyncStatusWidget suppliers(stuck, SupplierSyncStatusWidget::look());
        SyncStatusWidget ledgers(stuck, SupplierLedgerSyncStatusWidget::look());
        QCOMPARE(suppliers.state(), "");
        QCOMPARE(ledgers.state(), "button");
        QCOMPARE(ledgers.findChild<QToolButton*>()->toolTip(), "Sync Ledgers");
        // The button shown in this odd state must be told apart by colour from the normal sync
        // button.
        QVERIFY(SupplierLedgerSyncStatusWidget::look().otherStatusButton != SupplierLedgerSyncStatusWidget::look().buttonColor);
    }

    // Off its buttons a supplier card says who owes whom; a button names itself.
    void cardTooltips_data()
    {
        QTest::addColumn<double>("balance");
        QTest::addColumn<QString>("tip");
        QTest::newRow("owed") << 300.0 << "You have to pay this loan";
        QTest::newRow("paid ahead") << -40.0 << "You own this amount";
    }
    void cardTooltips()
    {
        QFETCH(double, balance);
        addSupplier(1, balance);
        auto screen = shown<SupplierScreen>();
        // The card rectangle below comes from the grid view, so the page has to leave the table
        // first.
        QTest::keyClick(screen.get(), Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(screen->bodyShown(), "grid");
        QWidget* viewport = screen->grid()->viewport();
        // visualRect() is in viewport coordinates, which is why the help events go to the viewport
        // and not to the view.
        const QRect card = screen->grid()->visualRect(screen->model()->index(0, 0));
        // The old tip is hidden first, otherwise text() could return the previous one when the
        // event shows nothing. sendEvent() delivers at once, so the text can be read right after
        // it.
        const auto tipAt = [&](const QPoint& at) {
            QToolTip::hideText();
            QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
            QCoreApplication::sendEvent(viewport, &help);
            return QToolTip::text();
        };
        // A quarter of the width left of the centre, which on a card 300 wide is 75 pixels, keeps
        // the point off the buttons.
        QTEST(tipAt(card.center() - QPoint(card.width() / 4, 0)), "tip");
        // The last button ("Delete") sits at the bottom end of the card.
        QCOMPARE(tipAt(card.bottomRight() - QPoint(40, 28)), "Delete");
        QToolTip::hideText();
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its generated .moc has to be included after
// the definition.
DIRU_TEST_MAIN(TestPartyScreens)
#include "tst_partyscreens.moc"
