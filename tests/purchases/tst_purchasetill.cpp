/*
 * Drives the purchase till through simulated keys and clicks and checks what it shows, holds and
 * books. A fresh shop, a signed-in user and a new active window are set up before a test, with
 * printing replaced by a counter. Helpers such as buy() and creditFrom() repeat the steps of the
 * staff, so tests depend on focus moving as it does at the till. Results are read from three
 * places: the widgets, the screen's state object, and the database once a save has gone through.
 * One test swaps the counter for real printing and reads the invoice back from its PDF.
 */
#include "PdfReadBack.h"
#include "PurchaseBookingFixtures.h"

#include "core/Session.h"
#include "documents/PdfFontHelper.h"
#include "documents/Printing.h"
#include "i18n/I18n.h"
#include "parties/SupplierController.h"
#include "parties/ui/TillPartySection.h"
#include "products/ui/AddProductDialog.h"
#include "products/ui/ProductFieldsForm.h"
#include "products/ProductLookup.h"
#include "purchases/ui/PurchaseEntryRow.h"
#include "purchases/ui/PurchaseInvoiceScreen.h"
#include "purchases/ui/PurchaseinvWidget.h"
#include "widgets/ChangeDialog.h"
#include "widgets/ScreenTable.h"
#include "widgets/SuggestionList.h"
#include "widgets/Theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace bookfx;
using salesfx::count;
using shopfx::stock;

namespace {

// Collects the messages of all child widgets with this object name, visible or not, so an earlier
// notice that still exists is in the list too. Callers therefore ask whether a text is contained,
// not whether it is the last.
QStringList shown(QWidget* window, const char* kind)
{
    QStringList out;
    for (QWidget* w : window->findChildren<QWidget*>(QString::fromLatin1(kind)))
        out << w->property("message").toString();
    return out;
}

// Gives an empty text when no widget has the focus, so a comparison fails without touching a null
// pointer.
QString focusName()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

// Sets the kind alone and leaves the other members at their defaults.
Printing::Outcome printedAs(Printing::Outcome::Kind kind)
{
    Printing::Outcome o;
    o.kind = kind;
    return o;
}

} // namespace

// The purchase till as the user works it: arrangement, option keys, margins,
// the cart and its totals, the paid amount and change, refusals and the save.
class TestPurchaseTill : public QObject {
    Q_OBJECT

    TestSyncServer server;
    // Rebuilt by init() and dropped by cleanup(), so no entry carries over from one test to the
    // next.
    std::unique_ptr<PurchaseInvoiceScreen> screen;
    int printed = 0;

    PurchaseInvoiceScreenState& state() { return *screen->state(); }
    // Finds a field by object name and returns null for an unknown one. Callers use the result
    // unchecked, so renaming a widget crashes tests instead of failing them.
    QLineEdit* field(const char* name) { return screen->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QPushButton* button(const char* name) { return screen->findChild<QPushButton*>(QString::fromLatin1(name)); }
    // A style is applied lazily, so the label is polished first; otherwise its palette could still
    // hold the colour from before the style.
    QColor changeColour()
    {
        auto* change = screen->findChild<QLabel*>("changeLabel");
        change->ensurePolished();
        return change->palette().color(change->foregroundRole());
    }
    // Selects the old text so the keys replace it. An empty text sends no key at all and therefore
    // does not clear the field.
    void type(const char* name, const QString& text)
    {
        QLineEdit* f = field(name);
        f->setFocus();
        f->selectAll();
        QTest::keyClicks(f, text);
    }
    // Product by code, then Enter through the prices and quantity to "Add".
    void buy(const QString& code, const QString& unit, const QString& sale, const QString& quantity)
    {
        // Takes any text that finds the product; the tests mostly pass names. Return chooses the
        // highlighted option, which is the first. The prices must be typed after that, because
        // choosing a product fills them in.
        type("productField", code);
        QTest::keyClick(field("productField"), Qt::Key_Return);
        type("unitPriceField", unit);
        type("salePriceField", sale);
        type("quantityField", quantity);
        QTest::keyClick(field("quantityField"), Qt::Key_Return);
        // Return in the quantity has moved the focus to "Add", so this key goes to whatever holds
        // the focus now and not to a named button. A line that is refused leaves the focus in the
        // entry.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    // Nothing is selected before typing, so this relies on the press of Credit to leave the
    // supplier field ready for new text.
    void creditFrom(const QString& text)
    {
        QTest::mouseClick(button("creditButton"), Qt::LeftButton);
        QTest::keyClicks(field("supplierField"), text);
        QTest::keyClick(field("supplierField"), Qt::Key_Return);
    }

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init()
    {
        fixtures::freshStart(server);
        fixtures::signIn();
        bookfx::openShop();
        // Two more suppliers beside Hamid, id 1. Both names begin with "Bas", so typing "bas"
        // finds exactly these two. Basit has no phone, so the search also meets a NULL there.
        sql::exec("INSERT INTO suppliers (id, server_id, branchId, name, phone, balance, sync_status) VALUES "
                  "(2, 'sup-2', 7, 'Bashir', '0311', 40, 'synced'), (3, 'sup-3', 7, 'Basit', NULL, 0, 'synced')");
        screen.reset(new PurchaseInvoiceScreen());
        screen->resize(1280, 860);
        screen->show();
        // Key and focus checks need the active window: without it QApplication::focusWidget() may
        // be null and every focus comparison would fail.
        QApplication::setActiveWindow(screen.get());
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        printed = 0;
        // Replaces printing for the test, so a save neither needs a printer nor opens a dialog,
        // and reports success, which leads to the "Printed Successfully" toast.
        screen->saveButton()->setPrint([this](const PurchaseSnapshot&, const PurchaseReceipt&) {
            ++printed;
            return printedAs(Printing::Outcome::Kind::Printed);
        });
    }
    // Destroys the screen before the next init() resets the data it reads from.
    void cleanup() { screen.reset(); }

    // The page comes from the table of screens without a parent, so the test owns it. The index is
    // compared with the plain number 10, so reordering the enum shows up here.
    void registeredAtItsIndex()
    {
        std::unique_ptr<QWidget> page(ScreenTable::create(ScreenTable::PurchaseInvoice));
        QVERIFY(qobject_cast<PurchaseInvoiceScreen*>(page.get()));
        QCOMPARE(page->property("screenIndex").toInt(), 10);
    }

    // Opening builds nothing the staff have not asked for: the options come
    // with their first rows, the cart table with its first line.
    void hiddenPartsComeWhenNeeded()
    {
        QVERIFY(screen->findChildren<SuggestionList*>().isEmpty());
        QVERIFY(!screen->cartTable());
        buy("Sugar", "10", "12", "1");
        // One list and not two: this is a cash purchase, so the supplier options were not asked
        // for and are not built.
        QCOMPARE(screen->findChildren<SuggestionList*>().size(), 1);
        QCOMPARE(screen->cartTable()->rowCount(), 1);
    }

    // The two widths sit on either side of the switch: 800 is the first wide one.
    void arrangementByWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("799: narrow") << 799 << false;
        QTest::newRow("800: wide") << 800 << true;
    }
    void arrangementByWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        screen->resize(width, 860);
        // Waits for the state to follow the resize, then lets pending events run, because the
        // positions read below are right only once the layout has placed its fields.
        QTRY_COMPARE(state().wide(), wide);
        QApplication::processEvents();
        // Mapped to the screen, since the fields may sit in different parents and their own y
        // values could not be compared.
        const auto top = [this](const char* name) { return field(name)->mapTo(screen.get(), QPoint()).y(); };
        // In the wide form these pairs share a row and in the narrow one they do not, so the
        // equality itself is compared with the flag. The two prices stay side by side in both.
        QCOMPARE(top("productField") == top("unitPriceField"), wide);
        QCOMPARE(top("quantityField") == top("codeField"), wide);
        QCOMPARE(top("unitPriceField") == top("salePriceField"), true);
        // Narrow: names only, no "Add New" option.
        type("productField", "Tamarind");
        QCOMPARE(state().productOptions().isAddNew(), wide);
        type("productField", "10");
        // Wide, "10" finds the products by the start of their codes. Narrow, codes are not
        // searched, and no product name contains "10", so nothing is offered.
        QCOMPARE(state().productOptions().count(), wide ? 3 : 0); // item codes 101 to 103
    }

    void productOptionKeysWrap()
    {
        type("productField", "10");
        QCOMPARE(state().productOptions().count(), 3);
        QVERIFY(screen->entryRow()->suggestions()->isVisible());
        QCOMPARE(state().productOptions().highlighted, 0);
        // With three options, Up from 0 wraps to 2 and Down from 2 wraps back to 0. One more Down
        // highlights 1, code 102, which is Sugar.
        QTest::keyClick(field("productField"), Qt::Key_Up);
        QCOMPARE(state().productOptions().highlighted, 2);
        QTest::keyClick(field("productField"), Qt::Key_Down);
        QCOMPARE(state().productOptions().highlighted, 0);
        QTest::keyClick(field("productField"), Qt::Key_Down);
        QTest::keyClick(field("productField"), Qt::Key_Return);
        QCOMPARE(state().chosenProduct()->id.value_or(0), qint64(Sugar));
        QCOMPARE(field("productField")->text(), QStringLiteral("Sugar"));
        QCOMPARE(field("codeField")->text(), QStringLiteral("102"));
        QCOMPARE(field("unitPriceField")->text(), QStringLiteral("200.00"));
        QCOMPARE(field("salePriceField")->text(), QStringLiteral("250.00"));
        // Worked from the stored prices: 250 less 200 is a margin of 50, and 50 of the purchase
        // price 200 is 25 percent.
        QCOMPARE(field("marginValueField")->text(), QStringLiteral("50.00"));
        QCOMPARE(field("marginPercentField")->text(), QStringLiteral("25.00"));
        QCOMPARE(focusName(), QStringLiteral("unitPriceField"));
        QVERIFY(!screen->entryRow()->suggestions()->isVisible());
        // A key release alone moves nothing.
        type("productField", "10");
        // Sent directly, because keyClick would send a press along with it. The field must act on
        // presses alone, or one stroke would move the highlight twice.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(field("productField"), &release);
        QCOMPARE(state().productOptions().highlighted, 0);
    }

    // Keys only: each price and the quantity the till filled in is replaced
    // by what is typed once Enter reaches it.
    void enterReachesReplaceableNumbers()
    {
        // Doesn't use type(), because that selects the text itself and would hide the behaviour
        // tested here.
        type("productField", "Rice");
        QTest::keyClick(field("productField"), Qt::Key_Return);
        // Unit price, sale price and quantity, in the order Return walks through them. If a number
        // were not selected on arrival, the typed digits would be added to the one filled in and
        // the line's values would be wrong.
        for (const char* typed : {"90", "120", "2"}) {
            QWidget* at = QApplication::focusWidget();
            QVERIFY(qobject_cast<QLineEdit*>(at));
            QTest::keyClicks(at, QString::fromLatin1(typed));
            QTest::keyClick(at, Qt::Key_Return);
        }
        QCOMPARE(focusName(), QStringLiteral("addButton"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(state().cart().size(), 1);
        const InvoiceItem& line = state().cart().first();
        QCOMPARE(line.unitPrice, 90.0);
        QCOMPARE(line.salePrice.toDouble(), 120.0);
        QCOMPARE(line.quantity.toDouble(), 2.0);
    }

    void addNewChoosesTheStoredProduct()
    {
        type("productField", "Tamarind");
        // No product matches, so the single option is "Add New", and Return opens the dialog with
        // the typed text as its name.
        QCOMPARE(state().productOptions().count(), 1);
        QTest::keyClick(field("productField"), Qt::Key_Return);
        AddProductDialog* dialog = nullptr;
        // The dialog may open a turn after the key, so it is waited for.
        QTRY_VERIFY((dialog = screen->findChild<AddProductDialog*>()));
        QCOMPARE(dialog->form()->text(ProductFieldsForm::Name), QStringLiteral("Tamarind"));
        dialog->form()->setText(ProductFieldsForm::PurchasePrice, "30");
        dialog->form()->setText(ProductFieldsForm::SalePrice, "45");
        QVERIFY(dialog->save());
        // Chosen at once, without waiting for the network.
        QVERIFY(state().chosenProduct());
        QCOMPARE(state().chosenProduct()->item_name.value_or(QString()), QStringLiteral("Tamarind"));
        QCOMPARE(field("unitPriceField")->text(), QStringLiteral("30.00"));
        // The sale price 45 is 15 above the purchase price 30, which is 50 percent.
        QCOMPARE(field("marginPercentField")->text(), QStringLiteral("50.00"));
        // The dialog goes away later than save() returns, and its going must not clear the choice
        // already made.
        QTRY_VERIFY(!screen->findChild<AddProductDialog*>());
        QVERIFY(state().chosenProduct());
    }

    // The options are read from the table (rows stored since the catalogue was
    // read too): the first page at once, the rest a page a turn.
    void productOptionsComePageByPage()
    {
        // Thirty more than the first page holds, so a second read is needed to show them all.
        const int n = ProductLookup::kFirstPage + 30;
        // Inserted straight into the table after the screen was opened, so options taken from a
        // list read earlier would miss them. The high ids and codes keep clear of the shop's own
        // products.
        for (int i = 0; i < n; ++i)
            sql::exec("INSERT INTO products (id, item_code, item_name, quantity, unit, p_price, s_price, branchId, "
                      "server_id) VALUES (?, ?, ?, 1, 'pcs', 5, 10, 7, ?)",
                      {qint64(500 + i), qint64(7000 + i), QStringLiteral("Bulk %1").arg(i), QStringLiteral("b-%1").arg(i)});
        type("productField", "bulk");
        // Read without waiting: the first page has to be there as soon as the key is handled. The
        // full number is then waited for, and the last name shows that pages are added in order.
        QCOMPARE(state().productOptions().count(), ProductLookup::kFirstPage);
        QTRY_COMPARE(state().productOptions().count(), n);
        QCOMPARE(state().productOptions().rows.back().name, QStringLiteral("Bulk %1").arg(n - 1));
    }

    // With two options, no Down leaves the first highlighted, one moves to the second and two wrap
    // to the first again.
    void supplierOptions_data()
    {
        QTest::addColumn<int>("downs");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("Enter") << 0 << "Bashir";
        QTest::newRow("Down, Enter") << 1 << "Basit";
        QTest::newRow("Down twice wraps") << 2 << "Bashir";
    }
    void supplierOptions()
    {
        QFETCH(int, downs);
        QFETCH(QString, chosen);
        QTest::mouseClick(button("creditButton"), Qt::LeftButton);
        QCOMPARE(focusName(), QStringLiteral("supplierField"));
        QTest::keyClicks(field("supplierField"), "bas"); // Hamid does not match
        QCOMPARE(state().supplierOptions().count(), 2);
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(field("supplierField"), Qt::Key_Down);
        QTest::keyClick(field("supplierField"), Qt::Key_Return);
        QCOMPARE(state().supplierName(), chosen);
        // The field shows the name followed by details in brackets, so the start is compared here
        // and the name alone is asked from the state.
        QVERIFY(field("supplierField")->text().startsWith(chosen + " ("));
        QCOMPARE(focusName(), QStringLiteral("productField"));
        // Back to cash: the cash supplier again, and a later credit purchase has none.
        QTest::mouseClick(button("cashButton"), Qt::LeftButton);
        QCOMPARE(field("supplierField")->text(), QStringLiteral("Cash Supplier"));
        QCOMPARE(field("balanceField")->text(), QStringLiteral("0"));
        QTest::mouseClick(button("creditButton"), Qt::LeftButton);
        // Zero means no supplier. Going through cash has to drop Bashir or Basit, or the next
        // credit purchase would be booked on a supplier nobody chose.
        QCOMPARE(state().snapshot().supplierId, 0);
    }

    // The lists reload while the options are shown (a sync, a push): Enter
    // takes the row the user saw, and the purchase is booked on it.
    void reloadBetweenShowingAndChoosing()
    {
        // Both option lists are filled before anything changes in the tables, and both choices are
        // made after the reload.
        QTest::mouseClick(button("creditButton"), Qt::LeftButton);
        QTest::keyClicks(field("supplierField"), "bas");
        type("productField", "Sug");
        // Deleting the rows with id 1 shifts those behind them in the reloaded lists. A choice
        // kept as a position would now land on a neighbour, while one kept by row still finds
        // Sugar and Bashir.
        sql::exec("UPDATE suppliers SET is_deleted = 1 WHERE id = 1");
        sql::exec("UPDATE products SET is_deleted = 1 WHERE id = 1");
        Registry::find<SupplierController>()->reloadFromDatabase();
        QVERIFY(Registry::find<ProductsController>()->reloadLists());
        QTest::keyClick(field("productField"), Qt::Key_Return);
        QCOMPARE(state().chosenProduct()->id.value_or(0), qint64(Sugar));
        field("supplierField")->setFocus();
        QTest::keyClick(field("supplierField"), Qt::Key_Return);
        QCOMPARE(state().chosenSupplier().value_or(ChosenParty()).id, 2);
        type("quantityField", "2");
        QTest::mouseClick(button("addButton"), Qt::LeftButton);
        QTest::mouseClick(screen->saveButton()->button(), Qt::LeftButton);
        QTRY_COMPARE(count("purchases"), 1);
        // The purchase and the ledger entry are both checked, so they can't name different
        // suppliers.
        QCOMPARE(sql::scalar("SELECT SID FROM purchases").toInt(), 2);
        QCOMPARE(sql::scalar("SELECT supplier_id FROM supplier_ledger").toInt(), 2);
    }

    // The highlighted last option's row is gone after the reload: the list
    // still paints, Enter chooses nothing and the options are made again.
    void goneOptionIsNotChosen_data()
    {
        // The text finds three products or two suppliers. The update removes the last one of them
        // and leaves one, which is the count expected once the options are made again.
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("gone");
        QTest::newRow("product") << "productField" << "10" << "UPDATE products SET is_deleted = 1 WHERE id > 1";
        QTest::newRow("supplier") << "supplierField" << "bas" << "UPDATE suppliers SET is_deleted = 1 WHERE id = 3";
    }
    void goneOptionIsNotChosen()
    {
        QFETCH(QString, fieldName);
        QFETCH(QString, text);
        QFETCH(QString, gone);
        const bool product = fieldName == "productField";
        if (!product)
            QTest::mouseClick(button("creditButton"), Qt::LeftButton);
        QLineEdit* f = field(qPrintable(fieldName));
        f->setFocus();
        QTest::keyClicks(f, text);
        // Up from the first option wraps to the last, whose row the update then takes away.
        QTest::keyClick(f, Qt::Key_Up);
        sql::exec(gone);
        Registry::find<SupplierController>()->reloadFromDatabase();
        QVERIFY(Registry::find<ProductsController>()->reloadLists());
        SuggestionList* list = product ? screen->entryRow()->suggestions() : screen->supplierSection()->suggestions();
        // repaint() paints at once, so drawing the highlighted option whose row is gone happens
        // here, before Return gives the list a reason to refresh.
        list->viewport()->repaint();
        QTest::keyClick(f, Qt::Key_Return);
        QVERIFY(!state().chosenProduct());
        QVERIFY(!state().chosenSupplier());
        // The typed text and the focus stay, so the user can pick from the new options without
        // typing again.
        QCOMPARE(f->text(), text);
        QCOMPARE(focusName(), fieldName);
        QCOMPARE(product ? state().productOptions().count() : state().supplierOptions().count(), 1);
        QVERIFY(list->isVisible());
    }

    // A second press of "Credit" changes nothing: the supplier and the bank
    // payment the entry still shows are what the save books.
    void creditPressedAgainKeepsThePayment()
    {
        // The text is Hamid's phone number, and his id 1 is what the snapshot must still name at
        // the end.
        creditFrom("0300");
        PaymentData bank;
        bank.paymentMethod = QStringLiteral("Online");
        bank.onlineService = QStringLiteral("Bank Transfer");
        bank.selectedBankId = 5;
        // The bank payment is put into the state directly, without the payment controls. The test
        // ends at the snapshot, so nothing is booked on account 5.
        state().setPaymentData(bank);
        QTest::mouseClick(button("creditButton"), Qt::LeftButton);
        const PurchaseSnapshot s = state().snapshot();
        QCOMPARE(s.supplierId, 1);
        QVERIFY(s.byBankTransfer());
        QCOMPARE(s.bankAccountId.value_or(0), 5);
    }

    // A phone number finds the supplier as a name does. Name, phone and balance together form the
    // field's text once he is chosen.
    void supplierByPhone()
    {
        creditFrom("0300");
        QCOMPARE(state().chosenSupplier().value_or(ChosenParty()).id, 1);
        QCOMPARE(field("balanceField")->text(), QStringLiteral("100.00"));
        QCOMPARE(field("supplierField")->text(), QStringLiteral("Hamid (0300) - Balance: 100.00"));
    }

    void marginsFollowTheSalePrice()
    {
        type("productField", "Rice");
        QTest::keyClick(field("productField"), Qt::Key_Return);
        type("unitPriceField", "10");
        // Choosing Rice filled in a margin of 20.00, and a new unit price leaves it standing until
        // the sale price is typed.
        QCOMPARE(field("marginValueField")->text(), QStringLiteral("20.00")); // not recomputed from the unit price
        // Now both typed prices count: 12 less 10 gives 2, and 2 of 10 is 20 percent.
        type("salePriceField", "12");
        QCOMPARE(field("marginValueField")->text(), QStringLiteral("2.00"));
        QCOMPARE(field("marginPercentField")->text(), QStringLiteral("20.00"));
        type("quantityField", "3");
        QTest::mouseClick(button("addButton"), Qt::LeftButton);
        QCOMPARE(state().cart().size(), 1);
        const InvoiceItem l = state().cart().first();
        QCOMPARE(l.total.toDouble(), 30.0);
        // The margin is kept per unit, 2, and not multiplied by the quantity as the total is: 3
        // times 10 makes 30.
        QCOMPARE(l.margin.toDouble(), 2.0);
        QCOMPARE(l.marginPercent(), 20.0);
        QCOMPARE(focusName(), QStringLiteral("productField"));
        // After a line is added the entry goes back to its starting values, here a unit price of
        // 1.
        QCOMPARE(field("unitPriceField")->text(), QStringLiteral("1"));
        // A sale price of 0 gives a margin of 0 and not the loss of 10 that plain subtraction
        // would.
        buy("Sugar", "10", "0", "1");
        QCOMPARE(state().cart().last().margin.toDouble(), 0.0);
        QCOMPARE(state().cart().last().marginPercent(), 0.0);
        QTableWidget* cart = screen->cartTable();
        QCOMPARE(cart->rowCount(), 2);
        // Column 1 holds the quantity, 4 the margin percent and 5 the line's total; the tests
        // address cells by these positions.
        QCOMPARE(cart->item(0, 1)->text(), QStringLiteral("3.0"));
        QCOMPARE(cart->item(0, 4)->text(), QStringLiteral("20.00%"));
        QCOMPARE(cart->item(0, 5)->text(), QStringLiteral("30.00"));
    }

    // Both prices of a weighed product are per kilogram; grams are counted as grams.
    void weighedLinesArePricedPerKilogram_data()
    {
        // At 40,000 a piece or kilogram: 3 pieces make 120,000 and 2.5 kg make 100,000. For
        // Saffron, 100 g is 0.1 kg and makes 4,000, where a price taken per gram would give
        // 4,000,000.
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<double>("total");
        QTest::newRow("pcs") << "Rice" << "3" << 120000.0;
        QTest::newRow("kg") << "Sugar" << "2.5" << 100000.0;
        QTest::newRow("g: 100 g") << "Saffron" << "100" << 4000.0;
    }
    void weighedLinesArePricedPerKilogram()
    {
        QFETCH(QString, product);
        QFETCH(QString, quantity);
        QFETCH(double, total);
        buy(product, "40000", "50000", quantity);
        QCOMPARE(state().cart().first().total.toDouble(), total);
        QTest::mouseClick(screen->saveButton()->button(), Qt::LeftButton);
        QTRY_COMPARE(count("purchases"), 1);
        QCOMPARE(sql::scalar("SELECT Total FROM purchase_details").toDouble(), total);
        // The product keeps the price as typed, per kilogram, not one divided down to the gram.
        QCOMPARE(sql::scalar("SELECT p_price FROM products WHERE item_name = ?", {product}).toDouble(), 40000.0);
    }

    void totalsPaidAndChange()
    {
        creditFrom("Hamid"); // a cash purchase pays its total, with no Paid to type
        // 3 at 100 and 1 at 200 make the 500 that the changes below are reckoned from: 600 paid
        // leaves 100, and 400 paid leaves 100 short.
        buy("Rice", "100", "120", "3");
        buy("Sugar", "200", "250", "1");
        QCOMPARE(screen->findChild<QLabel*>("netTotal")->text(), QStringLiteral("PKR 500.00"));
        QCOMPARE(screen->findChild<QLabel*>("subtotal")->text(), QStringLiteral("PKR 500.00"));
        type("paidField", "600");
        QCOMPARE(screen->findChild<QLabel*>("changeLabel")->text(), QStringLiteral("Change: PKR 100.00"));
        type("paidField", "400");
        QCOMPARE(screen->findChild<QLabel*>("changeLabel")->text(), QStringLiteral("Change: PKR -100.00"));
        QCOMPARE(changeColour(), Theme::failure); // short of the total
        // The change follows the cart too.
        QTest::mouseClick(screen->cartTable()->cellWidget(1, 6), Qt::LeftButton);
        QCOMPARE(state().cart().size(), 1);
        QCOMPARE(screen->findChild<QLabel*>("changeLabel")->text(), QStringLiteral("Change: PKR 100.00"));
        QCOMPARE(changeColour(), Theme::success);
    }

    // A cash purchase shows the cash its lines take out as its Paid, follows
    // the cart, and books it so: nothing stays outstanding.
    void cashPurchaseIsPaidInFull()
    {
        // The lines come to 500, which Paid shows without being typed. The field is disabled, as
        // cash always pays the whole sum.
        buy("Rice", "100", "120", "3");
        buy("Sugar", "200", "250", "1");
        QLineEdit* paid = field("paidField");
        QCOMPARE(paid->text(), QStringLiteral("500.00"));
        QVERIFY(!paid->isEnabled());
        QCOMPARE(screen->findChild<QLabel*>("changeLabel")->text(), QStringLiteral("Change: PKR 0.00"));
        // Removing the second line, Sugar at 200, leaves 300, and Paid follows at once.
        QTest::mouseClick(screen->cartTable()->cellWidget(1, 6), Qt::LeftButton);
        QCOMPARE(paid->text(), QStringLiteral("300.00"));
        QTest::mouseClick(button("creditButton"), Qt::LeftButton);
        QVERIFY(paid->isEnabled());
        QCOMPARE(paid->text(), QString()); // on credit, what is typed
        QTest::mouseClick(button("cashButton"), Qt::LeftButton);
        QCOMPARE(paid->text(), QStringLiteral("300.00"));
        QTest::mouseClick(screen->saveButton()->button(), Qt::LeftButton);
        // Checked without waiting: paid in full means no change to ask about, so the press of save
        // has booked the purchase when it returns.
        QCOMPARE(count("purchases"), 1);
        QCOMPARE(sql::scalar("SELECT Paid FROM purchases").toDouble(), 300.0);
        QCOMPARE(sql::scalar("SELECT Balance FROM purchases").toDouble(), 0.0);
        // The 300 paid has left the cash, so the booking and the amount shown agree.
        QCOMPARE(shopfx::cash(), 700.0);
        QCOMPARE(paid->text(), QString()); // a new purchase
    }

    // Reset starts a fresh cash purchase and keeps nothing of a line Add
    // refused: the entry is empty and what is typed next is all it holds.
    void resetEmptiesTheEntry()
    {
        // Sets up something in every part that reset must clear: a supplier, a line in the cart, a
        // paid amount and a half-made entry.
        creditFrom("Hamid");
        buy("Rice", "100", "120", "3");
        type("paidField", "50");
        type("productField", "Sugar");
        QTest::keyClick(field("productField"), Qt::Key_Return);
        // A quantity of 0 is refused, so the cart keeps its one line and the entry still holds
        // Sugar when reset is pressed.
        type("quantityField", "0");
        QTest::mouseClick(button("addButton"), Qt::LeftButton);
        QCOMPARE(state().cart().size(), 1);
        QCOMPARE(focusName(), QStringLiteral("quantityField"));
        QCOMPARE(field("quantityField")->selectedText(), QStringLiteral("0"));
        QTest::mouseClick(button("resetButton"), Qt::LeftButton);
        QVERIFY(state().cart().isEmpty());
        QVERIFY(!state().isCredit());
        QVERIFY(button("cashButton")->isChecked());
        QCOMPARE(field("supplierField")->text(), QStringLiteral("Cash Supplier"));
        QCOMPARE(field("balanceField")->text(), QStringLiteral("0"));
        QCOMPARE(field("paidField")->text(), QString());
        QVERIFY(!state().chosenProduct());
        QCOMPARE(field("codeField")->text(), QString());
        QCOMPARE(field("productField")->text(), QString());
        // An empty entry is not blank throughout: unit price and quantity start at 1 and the sale
        // price at 0.
        QCOMPARE(field("unitPriceField")->text(), QStringLiteral("1"));
        QCOMPARE(field("salePriceField")->text(), QStringLiteral("0"));
        QCOMPARE(field("quantityField")->text(), QStringLiteral("1"));
        QCOMPARE(screen->findChild<QLabel*>("changeLabel")->text(), QStringLiteral("Change: PKR 0.00"));
        QCOMPARE(focusName(), QStringLiteral("productField"));
        // Typed without selecting first, so any text left from the refused line would show up in
        // front of "Soap".
        QTest::keyClicks(field("productField"), QStringLiteral("Soap"));
        QCOMPARE(field("productField")->text(), QStringLiteral("Soap"));
    }

    // The message column holds a part of the text expected, enough to tell the reasons apart.
    void refusals_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("focused"); // the field refused, its text selected
        QTest::newRow("no product chosen") << "" << "1" << "10" << "Choose a product" << "productField";
        QTest::newRow("zero quantity") << "Rice" << "0" << "10" << "quantity must be above 0" << "quantityField";
        QTest::newRow("negative price") << "Rice" << "1" << "-10" << "can't be negative" << "unitPriceField";
        // A decimal comma is refused and not read as 2.5 or 25, so a mistyped quantity can't slip
        // into stock.
        QTest::newRow("quantity with a decimal comma")
            << "Rice" << "2,5" << "10" << "Quantity: \"2,5\" is not a number" << "quantityField";
        QTest::newRow("price beyond the limit")
            << "Rice" << "1" << "1e300" << "is beyond the largest number a field takes" << "unitPriceField";
        // This quantity and this price are each taken as numbers, and the product is what fails:
        // 99,999,999.999 kg at 1,500,000 is about 150 million million, above the limit named in
        // the message.
        QTest::newRow("grams of saffron beyond the largest amount")
            << "Saffron" << "99999999999" << "1500000"
            << "The line's total is beyond the largest amount (999,999,999,999.99): Saffron" << "quantityField";
    }
    void refusals()
    {
        QFETCH(QString, product);
        QFETCH(QString, quantity);
        QFETCH(QString, unit);
        QFETCH(QString, why);
        // With no product named, the field is left untouched, so Add meets an entry whose price
        // and quantity are good but which has no product.
        if (!product.isEmpty()) {
            type("productField", product);
            QTest::keyClick(field("productField"), Qt::Key_Return);
        }
        type("unitPriceField", unit);
        type("quantityField", quantity);
        QTest::mouseClick(button("addButton"), Qt::LeftButton);
        QVERIFY(state().cart().isEmpty());
        QVERIFY2(shown(screen.get(), "notification").join('|').contains(why), qPrintable(shown(screen.get(), "notification").join('|')));
        QTEST(focusName(), "focused");
        // The whole text must be selected, so that typing replaces the refused value. Without a
        // product both sides are empty and equal.
        QCOMPARE(qobject_cast<QLineEdit*>(QApplication::focusWidget())->selectedText(),
                 qobject_cast<QLineEdit*>(QApplication::focusWidget())->text());
        // The save refuses an empty cart.
        QTest::mouseClick(screen->saveButton()->button(), Qt::LeftButton);
        QVERIFY(shown(screen.get(), "notification").contains("The cart is empty"));
        QCOMPARE(count("purchases"), 0);
        QCOMPARE(printed, 0);
    }

    // A line that would take the purchase's total beyond the largest amount is
    // refused at Add in the language chosen, naming the product, and the
    // staff are put back in its quantity. The largest amount itself is taken.
    void aLineTakingTheTotalBeyondTheLargestAmountIsRefused_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en";
        QTest::newRow("Arabic") << "ar";
    }
    void aLineTakingTheTotalBeyondTheLargestAmountIsRefused()
    {
        QFETCH(QString, language);
        I18n::setCurrentLanguage(language);
        // Puts English back on every way out. The check macros return early when they fail, and
        // the other tests compare English texts.
        const auto english = qScopeGuard([] { I18n::setCurrentLanguage(QStringLiteral("en")); });
        // One unit at the largest amount is accepted, which shows that the limit itself is
        // allowed. The next line, just 0.01, takes the total past it.
        buy("Rice", "999999999999.99", "0", "1");
        QCOMPARE(state().cart().size(), 1);
        const QString paid = field("paidField")->text();
        buy("Sugar", "0.01", "0", "1");
        QCOMPARE(state().cart().size(), 1);
        // This is a cash purchase, so Paid mirrors the total. Its staying the same shows that the
        // refused line was not counted for a moment either.
        QCOMPARE(field("paidField")->text(), paid);
        // Checked first, so that a language without this text fails here by name and not later as
        // a puzzling mismatch.
        QVERIFY(I18n::has(language, QStringLiteral("invoice_total_beyond_limit")));
        const QString why = I18n::text(language, QStringLiteral("invoice_total_beyond_limit")).arg("999,999,999,999.99");
        // contains() on a list compares whole messages, so the notice has to be exactly this text
        // with the product's name at its end.
        QVERIFY2(shown(screen.get(), "notification").contains(why + QStringLiteral("Sugar")),
                 qPrintable(shown(screen.get(), "notification").join('|')));
        QCOMPARE(focusName(), QStringLiteral("quantityField"));
        QCOMPARE(field("quantityField")->selectedText(), QStringLiteral("1"));
    }

    // Hamid is owed 100 before the purchase, and the change is 600 less 500, also 100. Credited to
    // the wallet it brings his balance to 0; handed back in cash it leaves 100.
    void saveAsksForTheChangeFirst_data()
    {
        QTest::addColumn<bool>("wallet");
        QTest::addColumn<double>("balance");
        QTest::newRow("Credit Supplier Wallet") << true << 0.0;
        QTest::newRow("Return Physical Cash") << false << 100.0;
    }
    void saveAsksForTheChangeFirst()
    {
        QFETCH(bool, wallet);
        QFETCH(double, balance);
        creditFrom("Hamid");
        buy("Rice", "100", "120", "3");
        buy("Sugar", "200", "250", "1");
        type("paidField", "600");
        QTest::mouseClick(screen->saveButton()->button(), Qt::LeftButton);
        ChangeDialog* dialog = nullptr;
        // The amount paid is above the total, so save opens the question and books nothing until a
        // button answers it.
        QTRY_VERIFY((dialog = screen->findChild<ChangeDialog*>()));
        QCOMPARE(dialog->findChild<QLabel*>("changeAmount")->text(), QStringLiteral("PKR 100.00"));
        QCOMPARE(dialog->findChild<QPushButton*>("walletButton")->text(), QStringLiteral("Credit Supplier Wallet"));
        QCOMPARE(count("purchases"), 0); // nothing is booked while the question is open
        QTest::mouseClick(screen->saveButton()->button(), Qt::LeftButton); // a second press is ignored
        QCOMPARE(screen->findChildren<ChangeDialog*>().size(), 1);
        QTest::mouseClick(dialog->findChild<QPushButton*>(wallet ? "walletButton" : "returnCashButton"), Qt::LeftButton);
        QTRY_COMPARE(count("purchases"), 1);
        QCOMPARE(supplierBalance(), balance);
        // The 3 bought are added to the 100 that were in stock, once, although save was pressed
        // twice.
        QCOMPARE(stock(Rice), 103.0);
        QCOMPARE(printed, 1);
        QVERIFY(shown(screen.get(), "toast").contains("Invoice Printed Successfully"));
        // A finished save clears the cart and goes back to a cash purchase, ready for the next
        // one.
        QVERIFY(state().cart().isEmpty());
        QVERIFY(!state().isCredit());
    }

    void failedSaveKeepsTheScreen()
    {
        creditFrom("Hamid");
        buy("Rice", "100", "120", "3");
        // Paying 100 of 300 leaves no change to give back, so the save runs inside the press with
        // no dialog between.
        type("paidField", "100");
        // Makes writing the purchase's lines fail, a step within the save. The header and the
        // stock have to be as before afterwards, so nothing of a half-done save may remain.
        shopfx::failOn("purchase_details");
        QTest::mouseClick(screen->saveButton()->button(), Qt::LeftButton);
        QVERIFY(shown(screen.get(), "notification").join('|').contains("Failed to save purchase: "));
        QCOMPARE(count("purchases"), 0);
        QCOMPARE(stock(Rice), 100.0);
        QCOMPARE(state().cart().size(), 1);
        QVERIFY(state().isCredit());
        QCOMPARE(state().chosenSupplier().value_or(ChosenParty()).id, 1);
        QCOMPARE(field("paidField")->text(), QStringLiteral("100"));
        QCOMPARE(printed, 0);
        // Removes the trigger set by failOn(). The second press then works from the entry the
        // failed save left on screen, with nothing typed again.
        sql::exec("DROP TRIGGER fail_step");
        QTest::mouseClick(screen->saveButton()->button(), Qt::LeftButton); // the same entry saves once mended
        QCOMPARE(count("purchases"), 1);
    }

    void printFailureStillResets()
    {
        screen->saveButton()->setPrint([](const PurchaseSnapshot&, const PurchaseReceipt&) {
            return printedAs(Printing::Outcome::Kind::Failed);
        });
        buy("Rice", "100", "120", "3");
        QTest::mouseClick(screen->saveButton()->button(), Qt::LeftButton);
        QCOMPARE(count("purchases"), 1);
        QVERIFY(shown(screen.get(), "toast").contains("Invoice Print Failed"));
        QVERIFY(state().cart().isEmpty());
    }

    // The invoice as printed, read back from the PDF it was saved as.
    void printedPurchaseReadsBack()
    {
        const QString path = TestEnv::dir() + "/purchase.pdf";
        Printing::useNoPrinterForTests();
        // Answers the question for a file name with a fixed path, so the invoice is written as a
        // PDF without a dialog.
        Printing::setSaveAsker([path](QWidget*, const QString&, const QString&) { return path; });
        PdfFontHelper::init();
        qint64 invoiceNo = 0;
        screen.reset(new PurchaseInvoiceScreen()); // printing as the till does
        screen->resize(1280, 860);
        screen->show();
        QApplication::setActiveWindow(screen.get());
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        connect(screen->saveButton(), &PurchaseinvWidget::saved, this, [&](qint64 n) { invoiceNo = n; });
        creditFrom("Hamid");
        buy("Rice", "100", "120", "3");
        buy("Sugar", "200", "250", "1.5");
        type("paidField", "200");
        QTest::mouseClick(screen->saveButton()->button(), Qt::LeftButton);
        // Both hooks are taken back before the file is checked, so a failing check doesn't leave
        // them set for later tests.
        Printing::setSaveAsker({});
        Printing::clearTestHooks();
        // The number arrives through the saved signal, and 0 means no save was reported. It is
        // checked first, as the invoice is searched for it below.
        QVERIFY(invoiceNo > 0);
        const QString text = PdfReadBack::text(path);
        // Net 600 and the 100 owed before it.
        for (const QString& expected : {QStringLiteral("Hamid"), QString::number(invoiceNo), QStringLiteral("Rice"),
                                        QStringLiteral("Sugar"), QStringLiteral("PKR 100.00"), QStringLiteral("PKR 600.0"),
                                        QStringLiteral("PKR 700.0")})
            QVERIFY2(text.contains(expected), qPrintable(expected + " missing from:\n" + text));
    }
};

DIRU_TEST_MAIN(TestPurchaseTill)
#include "tst_purchasetill.moc"
