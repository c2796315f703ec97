/*
 * Works the till screen as a seller does, with real key presses and mouse clicks, and checks the
 * screen's state, the notifications and the stored rows. init() fills the shop, builds the screen,
 * activates its window and swaps printing for a stub; cleanup() takes it all down again. Most
 * tests go through sell() and creditFor(), which send keys to the widget holding the focus, so the
 * focus order is itself part of what is tested. Dialogs, suggestions and payment data may appear
 * after the event that causes them, and are therefore polled for with the QTRY macros.
 */
#include "SalesFixtures.h"
#include "TillFixtures.h"

#include "documents/Printing.h"
#include "documents/ReportJob.h"
#include "documents/ReportProgress.h"
#include "parties/CustomerController.h"
#include "sales/SalesInvoiceScreenState.h"
#include "widgets/ChangeDialog.h"
#include "sales/ui/DiscountModeDialog.h"
#include "sales/ui/SaleInvWidget.h"
#include "sales/ui/SalesInvoiceScreen.h"
#include "sales/ui/TillCart.h"
#include "parties/ui/TillPartySection.h"
#include "sales/ui/TillEntryRow.h"
#include "sales/ui/TillSaver.h"
#include "sales/ui/TillTotals.h"
#include "banking/BankController.h"
#include "banking/ui/PaymentWidget.h"
#include "parties/ui/PartyFormDialog.h"
#include "products/ui/AddProductDialog.h"
#include "widgets/ScreenTable.h"
#include "widgets/SuggestionList.h"
#include "core/Constants.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QToolButton>

using salesfx::count;
using salesfx::value;

namespace {

// Every notification shown over the window, oldest first.
QStringList messages(QWidget* window)
{
    QStringList out;
    // A notification is found by its object name and read through its "message" property, so these
    // tests do not depend on how it is drawn.
    for (QWidget* w : window->findChildren<QWidget*>(QStringLiteral("notification")))
        out << w->property("message").toString();
    return out;
}

// An account of the branch, as the payment panel lists it.
void addBank(qint64 id, const QString& name, double amount)
{
    sql::exec("INSERT INTO bank_accounts (id, server_id, branchId, bank_name, account_no, amount, opening_date, "
              "is_deleted, sync_status) VALUES (?, ?, 7, ?, ?, ?, '01-01-2026', 0, 'synced')",
              {id, QStringLiteral("acc-%1").arg(id), name, QStringLiteral("AC-%1").arg(id), amount});
    // The row was written past the controller, which has to read the accounts again before the
    // payment panel can offer this one.
    QVERIFY(Registry::find<BankController>()->fetchBanks());
}

// Gives an empty text when nothing has the focus, so a lost focus shows up as a failed comparison
// instead of a null pointer.
QString focusName()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

} // namespace

// The till as the seller uses it: keys, the payment panel, one save at a
// time with its change question, and what a failure leaves on the screen.
class TestTillScreen : public QObject {
    Q_OBJECT

    TestSyncServer server;
    // Built anew in init() and destroyed in cleanup(), so no cart, payment or open dialog passes
    // from one test to the next.
    std::unique_ptr<SalesInvoiceScreen> screen;

    SalesInvoiceScreenState& state() { return *screen->state(); }
    QLineEdit* product() { return screen->entryRow()->productField(); }

    // Code, Enter, then Enter through price, quantity, discount and Add.
    void sell(const QString& code)
    {
        // keyClicks adds to what the field already holds. A caller that left text there must
        // select it first, as resetAfterARefusedLineEmptiesTheRow does.
        product()->setFocus();
        QTest::keyClicks(product(), code);
        // Four presses walk to price, quantity, discount and Add; the fifth presses Add. Each goes
        // to whatever has the focus at that moment.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    void creditFor(const QString& name)
    {
        // Credit comes first because it opens the customer choice. Enter then takes the matching
        // customer, or opens the dialog for a new one when the name matches nobody.
        QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("creditButton")), Qt::LeftButton);
        QLineEdit* customer = screen->customerSection()->field();
        QTest::keyClicks(customer, name);
        QTest::keyClick(customer, Qt::Key_Return);
    }

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init()
    {
        // The shop and its cash are stored before the screen is made, so it opens on a complete
        // branch. Signing in comes after the fresh start.
        fixtures::freshStart(server);
        fixtures::signIn();
        tillfx::openShop();
        // The opening cash. Tests compare against a value read just before the step they check,
        // not against this 1000.
        sql::exec("INSERT INTO cash_in_hand (server_id, branchId, cash_in_hand, sync_status) "
                  "VALUES ('cash-1', 7, 1000, 'synced')");
        screen.reset(new SalesInvoiceScreen());
        screen->resize(1280, 860);
        screen->show();
        // Without an active window QApplication::focusWidget() can be null, and most tests here
        // send their keys to it.
        QApplication::setActiveWindow(screen.get());
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        // Stands in for the printer and reports success, so a test that prints without its own
        // stub needs neither printer nor file.
        screen->saver()->setPrint([](const TillSale&, qint64) {
            Printing::Outcome printed;
            printed.kind = Printing::Outcome::Kind::Printed;
            return printed;
        });
    }
    void cleanup()
    {
        // The screen goes before the hooks are cleared. The hooks are static, not part of the
        // screen, so they would otherwise stay set for the following tests.
        screen.reset();
        Printing::setSaveAsker({});
        Printing::clearTestHooks();
    }

    void registeredAtItsIndex()
    {
        // The page comes back as a plain QWidget owned by the caller; the cast shows that the
        // index leads to the till and not to another screen.
        std::unique_ptr<QWidget> page(ScreenTable::create(ScreenTable::SaleInvoice));
        QVERIFY(qobject_cast<SalesInvoiceScreen*>(page.get()));
    }

    void enterWalksTheEntryRow()
    {
        product()->setFocus();
        // "12" is the code of Tea, sold at 12.5.
        QTest::keyClicks(product(), QStringLiteral("12"));
        // The fifth Enter presses Add and brings the focus back to the product field, ready for
        // the next line.
        const QStringList chain{"priceField", "quantityField", "discountField", "addButton", "productField"};
        for (const QString& next : chain) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(focusName(), next);
        }
        QCOMPARE(state().cartItems().size(), 1);
        QCOMPARE(state().cartItems().first().description, QStringLiteral("Tea"));
        QCOMPARE(screen->cart()->table()->rowCount(), 1);
        // Paid follows the total of a cash sale by itself: one Tea at 12.5.
        QCOMPARE(screen->totals()->paidField()->text(), QStringLiteral("12.5"));
    }

    // A number the till filled in is replaced by what is typed when Enter
    // reaches its field: 5 typed into the weight "1000.000" is 5 g.
    void enterReachesAReplaceableNumber_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("enters"); // after the product's name or code
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("total");
        // Two Enters lead from the product to the quantity. 5 g for 2.5 means 0.5 a gram; had the
        // 5 been added to "1000.000", the total would be far off.
        QTest::newRow("grams") << "Saff" << 2 << "5" << "quantityField" << 5.0 << 2.5;
        // 2 kg for 1000, so 500 a kilogram.
        QTest::newRow("kilograms") << "1200" << 2 << "2" << "quantityField" << 2.0 << 1000.0;
        // One Enter leads to the price. The typed 20 replaces 12.5 and the quantity stays 1, so
        // the total is 20.
        QTest::newRow("price") << "12" << 1 << "20" << "priceField" << 1.0 << 20.0;
    }
    void enterReachesAReplaceableNumber()
    {
        QFETCH(QString, code);
        QFETCH(int, enters);
        QFETCH(QString, typed);
        product()->setFocus();
        QTest::keyClicks(product(), code);
        // The suggestions can come later than the typing, and Enter needs them to find the
        // product.
        QTRY_VERIFY(!state().productSuggestions().isEmpty());
        for (int i = 0; i < enters; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // QTEST compares with the "field" column of the current data row.
        QTEST(focusName(), "field");
        QTest::keyClicks(QApplication::focusWidget(), typed);
        // From the quantity three Enters add the line, from the price four. The loop stops once
        // the cart has a line, so no extra Enter reaches the emptied row.
        for (int i = 0; i < 4 && state().cartItems().isEmpty(); ++i) // on to "Add" and through it
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(state().cartItems().size(), 1);
        const InvoiceItem& line = state().cartItems().first();
        QTEST(line.quantity.toDouble(), "quantity");
        QTEST(line.total.toDouble(), "total");
    }

    void functionKeysFocus_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("field");
        QTest::newRow("F2") << int(Qt::Key_F2) << "productField";
        QTest::newRow("F3") << int(Qt::Key_F3) << "priceField";
        QTest::newRow("F4") << int(Qt::Key_F4) << "quantityField";
        QTest::newRow("F5") << int(Qt::Key_F5) << "discountField";
        QTest::newRow("F6") << int(Qt::Key_F6) << "paidField";
    }
    void functionKeysFocus()
    {
        QFETCH(int, key);
        // Starts from a field that none of the tested keys leads to, so the focus has to move for
        // the test to pass.
        screen->totals()->grandDiscountField()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QTEST(focusName(), "field");
    }

    void controlKeys()
    {
        // Ctrl+W needs a product sold by weight. It turns the quantity field into an amount of
        // money, shown as 500.00.
        state().handleProductSelection(tillfx::product(2)); // by the kilogram
        QTest::keyClick(product(), Qt::Key_W, Qt::ControlModifier);
        QVERIFY(state().isAmountMode());
        QCOMPARE(screen->entryRow()->quantityField()->text(), QStringLiteral("500.00"));
        QTest::keyClick(product(), Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(state().discountMode(), DiscountMode::percent);
        QVERIFY(screen->entryRow()->modeButton()->toolTip().endsWith(QStringLiteral("Percentage")));
        // The margin is hidden until asked for. Ctrl+M must switch the box in the entry row and
        // column 4 of the cart together.
        QVERIFY(screen->entryRow()->marginBox()->isHidden());
        QTest::keyClick(product(), Qt::Key_M, Qt::ControlModifier);
        QVERIFY(state().showMargin());
        QVERIFY(!screen->entryRow()->marginBox()->isHidden());
        QVERIFY(!screen->cart()->table()->isColumnHidden(4));
        QTest::keyClick(product(), Qt::Key_M, Qt::ControlModifier);
        QVERIFY(screen->cart()->table()->isColumnHidden(4));
        // The dialog is looked up right after the key, so it must be open by the time the key
        // press returns.
        QTest::keyClick(product(), Qt::Key_G, Qt::ControlModifier);
        auto* dialog = screen->findChild<DiscountModeDialog*>();
        QVERIFY(dialog && dialog->isVisible());
        // The two choices reach the state as they are clicked: both are checked while the dialog
        // is still open, and closing it is not what applies them.
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("modeAmount")), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("scopeGrand")), Qt::LeftButton);
        QCOMPARE(state().discountMode(), DiscountMode::amount);
        QCOMPARE(state().discountScope(), DiscountScope::grand);
        QCOMPARE(dialog->mode(), DiscountMode::amount);
        dialog->close();
        // Ctrl+W on a product sold by the piece does nothing.
        state().handleProductSelection(tillfx::product(3));
        QTest::keyClick(product(), Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!state().isAmountMode());
    }

    void creditShowsThePaymentPanel()
    {
        PaymentWidget* panel = screen->totals()->paymentWidget();
        // The panel starts hidden because the till opens on a cash sale.
        QVERIFY(panel->isHidden());
        QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("creditButton")), Qt::LeftButton);
        QVERIFY(!panel->isHidden());
        QCOMPARE(focusName(), QStringLiteral("customerField"));
        // The payment data follows the panel with a delay, hence the polling. Going back to Cash
        // must drop it at once.
        QTRY_VERIFY(state().paymentData().has_value());
        QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("cashButton")), Qt::LeftButton);
        QVERIFY(panel->isHidden());
        QVERIFY(!state().paymentData());
    }

    // Choosing the account of an online transfer moves nothing: the
    // Transaction ID keeps its place and what was typed in it, and the cart
    // keeps its rows in view while the list of accounts is open.
    void onlineTransferMovesNothing()
    {
        addBank(5, QStringLiteral("Bank 5"), 400);
        sell(QStringLiteral("12"));
        creditFor(QStringLiteral("Ali"));
        PaymentWidget* panel = screen->totals()->paymentWidget();
        QTRY_VERIFY(state().paymentData().has_value());
        // Sizes and positions are read only after pending layout work is done, or a late change
        // would look like a jump.
        TestEnv::settleLayouts();
        QTableWidget* cart = screen->cart()->table();
        const int cartHeight = cart->height();
        panel->methodBox()->setFocus();
        // Two presses of Down bring the method to the online transfer.
        QTest::keyClick(panel->methodBox(), Qt::Key_Down);
        QTest::keyClick(panel->methodBox(), Qt::Key_Down);
        QCOMPARE(panel->submitPayment().paymentMethod, QStringLiteral("Online"));
        // QComboBox sends activated() for a user's choice and not for a change made in code, so
        // the signal is emitted by hand.
        emit panel->serviceBox()->activated(0); // "Bank Transfer"
        QVERIFY(panel->bankListShown());
        TestEnv::settleLayouts();
        QCOMPARE(cart->height(), cartHeight);
        QLineEdit* id = panel->transactionField();
        // Remembered in global coordinates, so a shift of any parent widget would show as well.
        const QPoint at = id->mapToGlobal(QPoint());
        QTest::mouseClick(id, Qt::LeftButton);
        QTest::keyClicks(id, QStringLiteral("TX-77"));
        QListWidget* list = panel->bankList();
        // An item view takes its mouse events on the viewport, and visualItemRect gives the place
        // in the viewport's coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        TestEnv::settleLayouts();
        // Picking the account closes the list, and neither that nor the pick may move the field or
        // clear "TX-77".
        QCOMPARE(panel->submitPayment().selectedBankId, std::optional<qint64>(5));
        QCOMPARE(id->mapToGlobal(QPoint()), at);
        QCOMPARE(id->text(), QStringLiteral("TX-77"));
        QCOMPARE(state().paymentData()->transactionId, std::optional<QString>(QStringLiteral("TX-77")));
        QCOMPARE(cart->height(), cartHeight);
        // The list goes with the pick: the keys go on to the Transaction ID,
        // never to a button that a Space would press (Reset empties the till).
        QCOMPARE(QApplication::focusWidget(), id);
    }

    // A bank transfer is finished with the keys alone: Tab reaches the list of
    // accounts, the arrows move along it, Enter or Space picks the account at
    // the cursor and the keys go on to the Transaction ID.
    void aBankTransferByTheKeysAlone_data()
    {
        QTest::addColumn<int>("row"); // the account's row, reached with the arrows
        QTest::addColumn<int>("pick");
        // The list read again between the arrows and the pick: the cursor stays on its account.
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("Enter") << 0 << int(Qt::Key_Return) << QString();
        QTest::newRow("Down, Space") << 1 << int(Qt::Key_Space) << QString();
        QTest::newRow("Down, keypad Enter") << 1 << int(Qt::Key_Enter) << QString();
        // Reading the accounts again rebuilds what the list shows; the cursor on the second
        // account must survive it.
        QTest::newRow("Down, a balance changes, Enter")
            << 1 << int(Qt::Key_Return) << QStringLiteral("UPDATE bank_accounts SET amount = 450 WHERE id = 5");
        // The first account disappears, so the chosen one moves up from row 1 to row 0. A cursor
        // kept by row number would lose it.
        QTest::newRow("Down, the account above goes, Enter")
            << 1 << int(Qt::Key_Return) << QStringLiteral("UPDATE bank_accounts SET is_deleted = 1 WHERE id = 5");
    }
    void aBankTransferByTheKeysAlone()
    {
        QFETCH(int, row);
        QFETCH(int, pick);
        QFETCH(QString, meanwhile);
        addBank(5, QStringLiteral("Azizi"), 400);
        addBank(6, QStringLiteral("Habib"), 900);
        sell(QStringLiteral("12"));
        creditFor(QStringLiteral("Ali"));
        PaymentWidget* panel = screen->totals()->paymentWidget();
        QTRY_VERIFY(state().paymentData().has_value());
        // From here to the save no mouse is used; the focus is set once, as if Tab had led to the
        // method box.
        panel->methodBox()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(panel->methodBox(), Qt::Key_Down);
        QTest::keyClick(panel->methodBox(), Qt::Key_Down); // "Online Transfer"
        QTest::keyClick(panel->methodBox(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), panel->serviceBox());
        QTest::keyClick(panel->serviceBox(), Qt::Key_Down); // "Bank Transfer"
        QVERIFY(panel->bankListShown());
        QListWidget* list = panel->bankList();
        // Tabs until the list has the focus. The limit of four keeps the loop from running on if
        // Tab does not lead there.
        for (int i = 0; i < 4 && QApplication::focusWidget() != list; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), list);
        // The account's id is noted before the list is read again, because its row number may no
        // longer be the same afterwards.
        const qint64 account = list->item(row)->data(Qt::UserRole).toLongLong();
        for (int i = 0; i < row; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        if (!meanwhile.isEmpty()) {
            // Changes the table behind the controller's back, then has it read the accounts so
            // that the open list is refreshed.
            sql::exec(meanwhile);
            QVERIFY(Registry::find<BankController>()->fetchBanks());
        }
        QTest::keyClick(list, Qt::Key(pick));
        QCOMPARE(state().paymentData()->selectedBankId, std::optional<qint64>(account));
        QVERIFY(!panel->bankListShown());
        QCOMPARE(QApplication::focusWidget(), panel->transactionField());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("T1"));
        QCOMPARE(state().paymentData()->transactionId, std::optional<QString>(QStringLiteral("T1")));
        // The save shortcut has to work from the Transaction ID field, where the pick left the
        // focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(messages(screen.get()), QStringList{"Invoice Saved Successfully"});
        // The sale of 12.5 goes into the picked account: 400 becomes 412.5, or 900 becomes 912.5.
        QCOMPARE(value("SELECT amount FROM bank_accounts WHERE id = ?", {account}).toDouble(),
                 account == 5 ? 412.5 : 912.5);
    }

    // Each sale starts as a fresh cash sale: after a save and after Reset the
    // payment panel shows Cash with no bank and no Transaction ID, and a credit
    // sale saved without touching it is paid in cash, not into the last bank.
    void aNewSaleStartsWithoutTheLastPayment_data()
    {
        QTest::addColumn<bool>("saved"); // the first sale saved, else Reset pressed
        QTest::newRow("after a save") << true;
        QTest::newRow("after Reset") << false;
    }
    void aNewSaleStartsWithoutTheLastPayment()
    {
        QFETCH(bool, saved);
        addBank(5, QStringLiteral("Azizi"), 30850);
        // A function instead of a stored number, since the balance is read again after each step.
        const auto bank = [] { return value("SELECT amount FROM bank_accounts WHERE id = 5").toDouble(); };
        const auto cash = [] { return value("SELECT cash_in_hand FROM cash_in_hand").toDouble(); };
        sell(QStringLiteral("12"));
        creditFor(QStringLiteral("Ali"));
        PaymentWidget* panel = screen->totals()->paymentWidget();
        QTRY_VERIFY(state().paymentData().has_value());
        // The payment is set through the panel's own methods here; the way by keys and mouse is
        // covered by the tests above.
        panel->setMethod(QStringLiteral("Online"));
        panel->setService(QStringLiteral("Bank Transfer"));
        panel->pickBank(5);
        QTest::keyClicks(panel->transactionField(), QStringLiteral("T1"));
        QCOMPARE(state().paymentData()->selectedBankId, std::optional<qint64>(5));
        if (saved) {
            QTest::mouseClick(screen->totals()->saveBar()->saveButton(), Qt::LeftButton);
            QTRY_COMPARE(count("sales"), 1);
            // 30850 plus the 12.5 of the sale.
            QCOMPARE(bank(), 30862.5);
        } else {
            QTest::mouseClick(screen->totals()->resetButton(), Qt::LeftButton);
        }
        QVERIFY(state().cartItems().isEmpty());
        QVERIFY(!state().paymentData());

        sell(QStringLiteral("12"));
        // A different customer from the first sale, so nothing can be carried over through the
        // customer either.
        creditFor(QStringLiteral("Omar"));
        QCOMPARE(state().customerIdText(), QStringLiteral("3"));
        QTRY_VERIFY(state().paymentData().has_value());
        QCOMPARE(panel->methodBox()->currentData().toString(), QStringLiteral("Cash"));
        // No service is chosen, yet the box still offers its entries: the reset clears the choice,
        // not the list.
        QCOMPARE(panel->serviceBox()->currentIndex(), -1);
        QCOMPARE(panel->serviceBox()->itemText(0), QStringLiteral("Bank Transfer"));
        QVERIFY(panel->transactionField()->text().isEmpty());
        QCOMPARE(state().paymentData()->paymentMethod, QStringLiteral("Cash"));
        QVERIFY(!state().paymentData()->selectedBankId);
        // Read just before the second save, because in the "after a save" case the first sale has
        // already changed the bank's balance.
        const double bankBefore = bank();
        const double cashBefore = cash();
        QTest::mouseClick(screen->totals()->saveBar()->saveButton(), Qt::LeftButton);
        // Reset books nothing, so the second sale is the first one stored in that case.
        QTRY_COMPARE(count("sales"), saved ? 2 : 1);
        QCOMPARE(bank(), bankBefore);
        // The untouched panel means Cash, so the 12.5 paid must appear in the cash in hand while
        // the bank stays as it was.
        QCOMPARE(cash(), cashBefore + 12.5);
    }

    // A line discount beyond the line is refused at Add with the reason:
    // nothing goes into the cart, what was typed stays, and nothing is saved.
    void aDiscountBeyondItsLineIsRefused_data()
    {
        QTest::addColumn<bool>("percent");
        QTest::addColumn<QString>("discount");
        // 3 at 20: 60.
        QTest::newRow("amount") << false << "100";
        // 150 percent of 60 is 90, again more than the line itself.
        QTest::newRow("percent") << true << "150";
    }
    void aDiscountBeyondItsLineIsRefused()
    {
        QFETCH(bool, percent);
        QFETCH(QString, discount);
        const double cashBefore = value("SELECT cash_in_hand FROM cash_in_hand").toDouble();
        // The line discount starts as an amount; Ctrl+D turns it into a percentage before anything
        // is typed.
        if (percent)
            QTest::keyClick(product(), Qt::Key_D, Qt::ControlModifier);
        product()->setFocus();
        QTest::keyClicks(product(), QStringLiteral("12"));
        QTest::keyClick(product(), Qt::Key_Return);
        // Each typed number replaces the one the till filled in, and Enter moves on to the next
        // field.
        for (const QString& typed : {QStringLiteral("20"), QStringLiteral("3"), discount}) { // price, quantity, discount
            QTest::keyClicks(QApplication::focusWidget(), typed);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        // Enter in the discount field still moves on: the refusal comes when Add is pressed, not
        // while typing.
        QCOMPARE(focusName(), QStringLiteral("addButton"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(state().cartItems().isEmpty());
        QVERIFY2(messages(screen.get()).contains(QStringLiteral("The discount is more than the line's total: Tea")),
                 qPrintable(messages(screen.get()).join(QLatin1Char('|'))));
        // The row is left as typed, so the cashier can correct the discount without entering the
        // product again.
        QCOMPARE(state().productText(), QStringLiteral("Tea"));
        QCOMPARE(screen->entryRow()->priceField()->text(), QStringLiteral("20"));
        QCOMPARE(screen->entryRow()->quantityField()->text(), QStringLiteral("3"));
        QCOMPARE(screen->entryRow()->discountField()->text(), discount);
        // With the line refused the cart is empty, so the save shortcut must book nothing and
        // leave the cash alone.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(count("sales"), 0);
        QCOMPARE(value("SELECT cash_in_hand FROM cash_in_hand").toDouble(), cashBefore);
    }

    // The cashier is put back in the field Add refused, its text selected,
    // and Reset empties the row: what is typed next is all the product field
    // holds, and the next product is booked without the refused discount.
    void resetAfterARefusedLineEmptiesTheRow()
    {
        // Two products of its own: Salt for the refused line and Green Tea, at 220, for the line
        // after the reset.
        tillfx::addProducts({{6, 601, "Salt", "pcs", 20, 15}, {7, 602, "Green Tea", "pcs", 220, 160}});
        product()->setFocus();
        QTest::keyClicks(product(), QStringLiteral("601"));
        QTest::keyClick(product(), Qt::Key_Return);
        for (const QString& typed : {QStringLiteral("20"), QStringLiteral("3"), QStringLiteral("100")}) { // price, quantity, discount
            QTest::keyClicks(QApplication::focusWidget(), typed);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // Add: 100 off a line of 60
        QVERIFY(state().cartItems().isEmpty());
        QLineEdit* discount = screen->entryRow()->discountField();
        // The focus moves from Add back to the field at fault. With its text selected, the next
        // number typed replaces the 100.
        QCOMPARE(QApplication::focusWidget(), discount);
        QCOMPARE(discount->selectedText(), QStringLiteral("100"));

        QTest::mouseClick(screen->totals()->resetButton(), Qt::LeftButton);
        QVERIFY(!state().selectedProduct());
        QCOMPARE(product()->text(), QString());
        // An empty row is not blank: price and quantity go back to 1 and the discount to 0.
        QCOMPARE(screen->entryRow()->priceField()->text(), QStringLiteral("1"));
        QCOMPARE(screen->entryRow()->quantityField()->text(), QStringLiteral("1"));
        QCOMPARE(discount->text(), QStringLiteral("0"));
        // Typed at whatever has the focus, which shows that Reset also moved it from the discount
        // to the product field.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Soap"));
        QCOMPARE(product()->text(), QStringLiteral("Soap"));

        // "Soap" is still in the field, and sell() types without clearing it, so the code would be
        // added to its end.
        product()->selectAll();
        sell(QStringLiteral("602"));
        QCOMPARE(state().cartItems().size(), 1);
        // One piece at its own price. A discount left over from the refused line would lower this
        // total.
        QCOMPARE(state().cartItems().first().total, Money::fromDouble(220));
        QCOMPARE(state().cartItems().first().discountValue, Money());
    }

    // "Required for cash payment" comes and goes under Paid as it is emptied
    // and typed: the cart and the totals beside it stay where they are.
    void thePaidHintMovesNothing()
    {
        sell(QStringLiteral("12"));
        TestEnv::settleLayouts();
        auto* hint = screen->findChild<QLabel*>(QStringLiteral("paidError"));
        // isVisible() also depends on the parents being shown, which holds here because init()
        // shows the screen.
        QVERIFY(!hint->isVisible());
        QTableWidget* cart = screen->cart()->table();
        auto* net = screen->findChild<QWidget*>(QStringLiteral("netTotal"));
        const int cartHeight = cart->height();
        // Measured from the screen's corner, so moving the window itself would not matter.
        const QPoint netAt = net->mapTo(screen.get(), QPoint());
        QLineEdit* paid = screen->findChild<QLineEdit*>(QStringLiteral("paidField"));
        // Emptying Paid on a cash sale is what brings the hint up.
        paid->selectAll();
        QTest::keyClick(paid, Qt::Key_Delete);
        TestEnv::settleLayouts();
        QVERIFY(hint->isVisible());
        QCOMPARE(cart->height(), cartHeight);
        QCOMPARE(net->mapTo(screen.get(), QPoint()), netAt);
    }

    void creditTypedOverIsRefused()
    {
        sell(QStringLiteral("12"));
        creditFor(QStringLiteral("Ali"));
        // Ali is chosen with id 1. Typing another name over his must undo that choice, or the sale
        // would be booked to him under Bilal's name.
        QCOMPARE(state().customerIdText(), QStringLiteral("1"));
        QLineEdit* customer = screen->customerSection()->field();
        customer->selectAll();
        QTest::keyClicks(customer, QStringLiteral("Bilal"));
        // The balance shown belonged to Ali and goes together with the choice.
        QCOMPARE(screen->findChild<QLineEdit*>(QStringLiteral("balanceField"))->text(), QStringLiteral("0"));
        // Saves without printing, straight through the saver, so the refusal comes from there and
        // not from a disabled button.
        screen->saver()->save(false);
        QCOMPARE(messages(screen.get()), QStringList{"Choose a customer for a credit sale"});
        QCOMPARE(count("sales"), 0);
        // A refused save leaves the cart as it was, so the seller can choose a customer and try
        // again.
        QCOMPARE(state().cartItems().size(), 1);
    }

    // The rows drawn and a click after the list was reloaded: the customer shown is taken.
    void clickAfterAReload()
    {
        QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("creditButton")), Qt::LeftButton);
        QTest::keyClicks(screen->customerSection()->field(), QStringLiteral("BALI"));
        SuggestionList* list = screen->customerSection()->suggestions();
        QVERIFY(list->isVisible());
        // Customer 1 goes while the suggestions are open, so a place in the reloaded customers no
        // longer means what it did when the list was drawn.
        sql::exec("DELETE FROM customers WHERE id = 1");
        Registry::find<CustomerController>()->reloadFromDatabase();
        const QModelIndex first = list->model()->index(0, 0);
        QCOMPARE(first.data().toString(), QStringLiteral("BALI"));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
        // The click must give the customer whose name is drawn in that row, BALI with id 2.
        QCOMPARE(state().customerIdText(), QStringLiteral("2"));
        QCOMPARE(state().customerText(), QStringLiteral("BALI"));
    }

    // The date shown is the day the sale is rung up on, not the day the till was opened.
    void dateFollowsTheDay()
    {
        auto* date = screen->findChild<QLabel*>(QStringLiteral("dateLabel"));
        date->setText(QStringLiteral("Date: 01-01-2000")); // as if opened on an earlier day
        // Any edit will do: the label is brought up to date as part of handling it, without a
        // clock being needed.
        state().editPaid(QStringLiteral("5"));
        QCOMPARE(date->text(), QStringLiteral("Date: ") + Constants::dateformate());
    }

    void saveKeysWithAnEmptyCartDoNothing_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("paid");
        QTest::newRow("Ctrl+P") << int(Qt::Key_P) << "10";
        QTest::newRow("Ctrl+S") << int(Qt::Key_S) << "10";
        // With nothing paid and nothing in the cart two complaints are possible; the empty cart
        // takes precedence.
        QTest::newRow("Ctrl+S, nothing paid: the cart is said first") << int(Qt::Key_S) << "";
    }
    void saveKeysWithAnEmptyCartDoNothing()
    {
        QFETCH(int, key);
        QFETCH(QString, paid);
        state().editPaid(paid);
        // Pressed in the product field, the shortcut stays silent on an empty cart and shows no
        // message.
        QTest::keyClick(product(), Qt::Key(key), Qt::ControlModifier);
        QVERIFY(messages(screen.get()).isEmpty());
        QCOMPARE(count("sales"), 0);
        // From the save bar the booking says why.
        screen->totals()->saveBar()->setFocus();
        // Pressed on the save bar, the same key does reach the booking, which refuses with a
        // reason. The earlier press left no message, so this is the only one in the list.
        QTest::keyClick(screen->totals()->saveBar(), Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(messages(screen.get()), QStringList{"The cart is empty"});
        QCOMPARE(count("sales"), 0);
    }

    void saveKeysBookTheSale_data()
    {
        QTest::addColumn<bool>("print");
        QTest::newRow("Ctrl+S") << false;
        QTest::newRow("Ctrl+P") << true;
    }
    void saveKeysBookTheSale()
    {
        QFETCH(bool, print);
        // Counts the calls of the print stub, which replaces the one set in init().
        int printed = 0;
        screen->saver()->setPrint([&printed](const TillSale& t, qint64 n) {
            ++printed;
            Printing::Outcome o;
            // Reports Printed only if it was handed the one-line sale and a real invoice number;
            // otherwise the message checked below would be a different one.
            o.kind = t.sale.items.size() == 1 && n > 0 ? Printing::Outcome::Kind::Printed : Printing::Outcome::Kind::Failed;
            return o;
        });
        sell(QStringLiteral("12"));
        // Adding a line already leaves the focus here; setting it states where the shortcut is
        // pressed from.
        product()->setFocus();
        QTest::keyClick(product(), print ? Qt::Key_P : Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(count("sales"), 1);
        QCOMPARE(value("SELECT NetAmount FROM sales").toDouble(), 12.5);
        // Ctrl+S must save without calling the printer at all.
        QCOMPARE(printed, print ? 1 : 0);
        QCOMPARE(messages(screen.get()), QStringList{"Invoice Saved Successfully"});
        QVERIFY(state().cartItems().isEmpty());
    }

    void oneSaveAtATime()
    {
        sell(QStringLiteral("12"));
        creditFor(QStringLiteral("Ali"));
        // 20 paid for 12.5 leaves change. For a credit customer this opens the question of what to
        // do with it, which holds the save open.
        state().editPaid(QStringLiteral("20"));
        SaleInvWidget* bar = screen->totals()->saveBar();
        QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(screen->findChild<ChangeDialog*>());
        // While the question is open both buttons are off, so a second click cannot start another
        // save.
        QVERIFY(!bar->saveButton()->isEnabled());
        QVERIFY(!bar->printButton()->isEnabled());
        // The saver and the shortcut do not go through the buttons, so they must refuse by
        // themselves; still one dialog means that no second save began.
        screen->saver()->save(false);
        screen->saveShortcut(true);
        QCOMPARE(screen->findChildren<ChangeDialog*>().size(), 1);
        // Dismissing the question does not cancel the sale: it is booked, and the change counts as
        // returned in cash.
        screen->findChild<ChangeDialog*>()->reject();
        QCOMPARE(count("sales"), 1);
        QTRY_VERIFY(bar->saveButton()->isEnabled());
        // A second press after the save finds a fresh till.
        QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
        // The cart was emptied by the first save, so this press has nothing to book and the count
        // stays 1.
        QCOMPARE(count("sales"), 1);
    }

    // A report being written blocks nothing: a sale is rung up and saved at
    // the till meanwhile, and the report still ends whole.
    void aSaleIsSavedWhileAReportIsWritten()
    {
        // With no printer the report asks for a file name, and the asker answers with a path in
        // the test's own folder. That is why the outcome below is Saved and not Printed.
        Printing::useNoPrinterForTests();
        Printing::setSaveAsker([](QWidget*, const QString&, const QString&) -> QString { return TestEnv::dir() + "/report.pdf"; });
        // Shared between the window's thread and the one that writes the report, hence atomic.
        std::atomic_bool running{false};
        std::atomic_bool release{false};
        // Empty until the closing callback runs, which is how the test tells a report still being
        // written from a finished one.
        std::optional<Printing::Outcome> out;
        ReportJob::start(
            screen.get(), QStringLiteral("Product Ledger Report"), {},
            [&running, &release](const ReportRun& run) {
                running = true;
                // 6000 rounds of 10 ms make a minute, so a failed check that skips the release
                // cannot leave the writer waiting for good.
                for (int i = 0; i < 6000 && !release; ++i) { // until released (a minute at most)
                    run.rows(i, 0);
                    QThread::msleep(10);
                }
                doc::PageWriter w(doc::PageFormat::a4(32), QStringLiteral("Report"));
                // The writer is tied to the run before anything is written to it.
                run.attach(w);
                w.text(QStringLiteral("done"));
                w.finish();
            },
            [&out](const Printing::Outcome& o) { out = o; });
        // Waits until the report is really under way; otherwise the sale could be rung up before
        // the writing began.
        QTRY_VERIFY(running);
        auto* panel = screen->findChild<ReportProgress*>();
        QVERIFY(panel && panel->isVisible());
        // A modal progress window would keep the seller from the till.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        // Clear of what the till is worked by.
        const auto area = [this](QWidget* w) { return QRect(w->mapTo(screen.get(), QPoint()), w->size()); };
        // The progress panel must not cover the two save buttons, Paid or the grand discount. The
        // rectangles are compared in the screen's coordinates.
        SaleInvWidget* bar = screen->totals()->saveBar();
        for (QWidget* w : {static_cast<QWidget*>(bar->saveButton()), static_cast<QWidget*>(bar->printButton()),
                           static_cast<QWidget*>(screen->totals()->paidField()),
                           static_cast<QWidget*>(screen->totals()->grandDiscountField())})
            QVERIFY2(!area(panel).intersects(area(w)), qPrintable(w->objectName()));
        sell(QStringLiteral("12"));
        QTest::mouseClick(screen->totals()->saveBar()->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(count("sales"), 1);
        QCOMPARE(messages(screen.get()), QStringList{"Invoice Saved Successfully"});
        QVERIFY(!out.has_value()); // still being written
        // Lets the writer leave its loop, write its page and finish.
        release = true;
        QTRY_VERIFY_WITH_TIMEOUT(out.has_value(), 30000);
        QCOMPARE(int(out->kind), int(Printing::Outcome::Kind::Saved));
    }

    void changeAnswerReachesTheBooking_data()
    {
        // The object name of the button to press; an empty name means that the question is
        // dismissed.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<double>("balance");
        QTest::addColumn<QString>("description");
        // Ali owes 1500; a sale of 12.5 paid with 20.
        QTest::newRow("wallet") << "walletButton" << 1492.5 << "Change added to wallet";
        // Returned cash leaves the debt at 1500, while the wallet takes the 7.50 off it and gives
        // 1492.5.
        QTest::newRow("cash") << "returnCashButton" << 1500.0 << "Change returned as cash";
        QTest::newRow("dismissed") << "" << 1500.0 << "Change returned as cash";
    }
    void changeAnswerReachesTheBooking()
    {
        sell(QStringLiteral("12"));
        creditFor(QStringLiteral("Ali"));
        // Paid is set after the customer, so that the 20 stands when the sale is saved.
        state().editPaid(QStringLiteral("20"));
        QCOMPARE(state().customerIdText(), QStringLiteral("1"));
        QCOMPARE(state().paymentType(), QStringLiteral("Credit"));
        QTest::mouseClick(screen->totals()->saveBar()->saveButton(), Qt::LeftButton);
        ChangeDialog* dialog = nullptr;
        // The pointer is assigned inside the polled condition, so it is set as soon as the dialog
        // exists. The extra parentheses show that the assignment is meant.
        QTRY_VERIFY((dialog = screen->findChild<ChangeDialog*>()));
        // 20 paid less 12.5 owed.
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("changeAmount"))->text(), QStringLiteral("PKR 7.50"));
        QFETCH(QString, answer);
        if (answer.isEmpty())
            dialog->reject();
        else
            QTest::mouseClick(dialog->findChild<QPushButton*>(answer), Qt::LeftButton);
        // The sale is stored only after the answer, so the balance and the ledger are read once it
        // is there.
        QTRY_COMPARE(count("sales"), 1);
        QTEST(value("SELECT balance FROM customers WHERE id = 1").toDouble(), "balance");
        QTEST(value("SELECT description FROM customer_ledger").toString(), "description");
        QVERIFY(state().cartItems().isEmpty());
    }

    void failingBookingKeepsTheCart()
    {
        // Makes the insert of the lines fail, not that of the sale itself. No sale in the table
        // afterwards means that the header did not stay behind without its lines.
        sql::exec("CREATE TRIGGER refuse BEFORE INSERT ON sales_details BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        sell(QStringLiteral("12"));
        // A copy of the cart from before the attempt, compared with what is left after it.
        const QList<InvoiceItem> cart = state().cartItems();
        QTest::mouseClick(screen->totals()->saveBar()->printButton(), Qt::LeftButton);
        QCOMPARE(count("sales"), 0);
        QCOMPARE(state().cartItems(), cart);
        QCOMPARE(state().paidText(), QStringLiteral("12.5"));
        // One message and no more: a failed booking must not also report a save or a print.
        QCOMPARE(messages(screen.get()).size(), 1);
        QVERIFY(messages(screen.get()).first().startsWith(QStringLiteral("Failed to save invoice")));
        // The buttons are given back after a failure too, or the seller could not try again.
        QVERIFY(screen->totals()->saveBar()->saveButton()->isEnabled());
    }

    void failingPrintStillResets()
    {
        screen->saver()->setPrint([](const TillSale&, qint64) {
            Printing::Outcome o;
            // The outcome carries an error and no kind is set, and the saver must treat that as a
            // failed print.
            o.error = QStringLiteral("out of paper");
            return o;
        });
        sell(QStringLiteral("12"));
        QTest::mouseClick(screen->totals()->saveBar()->printButton(), Qt::LeftButton);
        // The sale is booked before it is printed, so a printer problem cannot undo it. The till
        // is emptied, since keeping the cart would invite booking it twice.
        QCOMPARE(count("sales"), 1);
        QVERIFY(state().cartItems().isEmpty());
        QCOMPARE(messages(screen.get()), QStringList{"Invoice saved; printing failed: out of paper"});
    }

    void printsThroughTheInvoiceDocument()
    {
        // A second saver on the same state, without the stub from init(), so this save runs
        // through the actual printing code.
        TillSaver real(screen->state(), screen.get());
        Printing::useNoPrinterForTests();
        const QString path = TestEnv::dir() + QStringLiteral("/sale.pdf");
        // With no printer the document goes to a file, and this answers the question for its name.
        Printing::setSaveAsker([path](QWidget*, const QString&, const QString&) { return path; });
        sell(QStringLiteral("12"));
        real.save(true);
        Printing::clearTestHooks();
        QCOMPARE(count("sales"), 1);
        // A document was really written, though its contents are not looked at here.
        QVERIFY(QFileInfo(path).size() > 0);
    }

    void newCustomerIsTaken()
    {
        // No customer is called Zed, so Enter opens the form for a new one with the typed name
        // already in it.
        creditFor(QStringLiteral("Zed"));
        AddCustomerDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = screen->findChild<AddCustomerDialog*>()));
        QCOMPARE(dialog->fields().name, QStringLiteral("Zed"));
        // A twin of the same name and phone, stored meanwhile, is not the one taken.
        tillfx::addCustomer(9, QStringLiteral("Zed"), QStringLiteral("03451234567"), 250);
        // In order: name, phone, address and opening balance. Name and phone are the same as the
        // twin's.
        dialog->setFields({QStringLiteral("Zed"), QStringLiteral("03451234567"), QStringLiteral("Main Road"), QStringLiteral("0.00")});
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("saveButton")), Qt::LeftButton);
        QTRY_COMPARE(state().customerText(), QStringLiteral("Zed"));
        // Leaves out the twin's id 9, which gives the row that the dialog stored.
        const qint64 id = value("SELECT id FROM customers WHERE name = 'Zed' AND id <> 9").toLongLong();
        QVERIFY(id != 0);
        QCOMPARE(state().customerIdText(), QString::number(id));
        // The twin's balance is 250, so 0.00 confirms once more that the new customer was taken.
        QCOMPARE(state().balanceText(), QStringLiteral("0.00"));
        QVERIFY(messages(screen.get()).contains(QStringLiteral("Customer Updated Successfully")));
    }

    void newProductIsTaken()
    {
        product()->setFocus();
        // No product is called Mango, so Enter opens the product form instead of moving on to the
        // price.
        QTest::keyClicks(product(), QStringLiteral("Mango"));
        QTest::keyClick(product(), Qt::Key_Return);
        AddProductDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = screen->findChild<AddProductDialog*>()));
        QCOMPARE(dialog->productFromForm().item_name, QStringLiteral("Mango"));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("saveButton")), Qt::LeftButton);
        // Once saved, the new product is selected in the entry row, so the seller can go on
        // without searching for it.
        QTRY_VERIFY(state().selectedProduct().has_value());
        QCOMPARE(state().selectedProduct()->item_name, QStringLiteral("Mango"));
        QCOMPARE(product()->text(), QStringLiteral("Mango"));
    }
};

DIRU_TEST_MAIN(TestTillScreen)
#include "tst_tillscreen.moc"
