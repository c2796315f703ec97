/*
 * Drives SalesReturnDialog against a sale booked afresh before each test and reads back the
 * fields, totals, captions and toasts it shows. init() stores the new invoice's number in
 * m_invoice, and open() loads that sale and its lines into a dialog, so a test that changes the
 * database before the dialog must do so before calling open(). The first tests cover the returned
 * quantities, the next ones the products given in exchange, typed in or picked from the
 * suggestions. The last ones check layout and a booking the controller refuses.
 */
#include "Ink.h"
#include "SaleScreenFixtures.h"

#include "products/ProductsController.h"
#include "sales/SalesController.h"
#include "sales/ui/SalesReturnDialog.h"
#include "widgets/SuggestionList.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

using namespace screenfx;

// The return dialog: what it refunds for what is typed, the exchange lines,
// and a booking that cannot go through.
class TestReturnDialog : public QObject {
    Q_OBJECT

    TestSyncServer server;
    // Set by init() before every test and data row; open() relies on that sale being in the
    // database.
    qint64 m_invoice = 0;

    // Builds the dialog from what the database holds at the time of the call. It comes back
    // unshown, so a test that needs visibility, exposure or geometry calls show() itself.
    std::unique_ptr<SalesReturnDialog> open()
    {
        auto* sales = Registry::find<SalesController>();
        auto dialog = std::make_unique<SalesReturnDialog>(*sales->getSaleById(m_invoice),
                                                          sales->lines()->getDetailsForInvoice(m_invoice));
        // The unique_ptr owns the dialog. If closing deleted it as well, it would be destroyed
        // twice.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        return dialog;
    }
    // Sends real key events, so the dialog reacts after each character as it does for a user. The
    // Backspace does the clearing: with an empty text keyClicks() sends nothing, and the old value
    // would stay.
    static void type(QLineEdit* field, const QString& text)
    {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    // Stops the whole run when the product is missing, since QVERIFY returns without a value and
    // can't be used in a function that returns one.
    static ProductsModel productById(qint64 id)
    {
        const std::optional<ProductsModel> p = Registry::find<ProductsController>()->findById(id);
        if (!p)
            qFatal("no product");
        return *p;
    }

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    // Runs before each data row too, so a product deleted or a sale marked as returned in one test
    // never reaches the next. The sale comes last because it needs the user and the shop's
    // products.
    void init()
    {
        fixtures::freshStart(server);
        fixtures::signIn();
        shopfx::openShop();
        m_invoice = sell(false); // Rice 200, Sugar 100
    }

    // Only the rice changes; the sugar stays fully returned and adds 100.00 to each refund. Rice
    // is 100.00 apiece, so "1" gives 100 + 100 = 200.00.
    void returnQuantities_data()
    {
        QTest::addColumn<QString>("rice"); // 2 sold
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("refund");
        QTest::addColumn<QString>("message");
        QTest::newRow("opened: all of it") << QString() << "2.0000" << "300.00" << "";
        QTest::newRow("part") << "1" << "1" << "200.00" << "";
        // 1.23456 counts as 1.235, which is 123.50 for the rice and 223.50 with the sugar. The
        // field keeps the text as typed.
        QTest::newRow("past the thousandths: booked and refunded rounded") << "1.23456" << "1.23456" << "223.50" << "";
        // Out of range is brought to the nearest bound and reported: 5 becomes 2, -1 becomes 0.
        // Text that is no number becomes 0 as well.
        QTest::newRow("above the sold quantity") << "5" << "2" << "300.00" << "Return quantity must be from 0 to 2";
        QTest::newRow("below 0") << "-1" << "0" << "100.00" << "Return quantity must be from 0 to 2";
        QTest::newRow("not a number") << "abc" << "0" << "100.00" << "Return quantity must be from 0 to 2";
        // An empty field counts as 0 but stays empty and raises no message, so the user can clear
        // it before typing a new quantity.
        QTest::newRow("empty") << "" << "" << "100.00" << "";
    }
    void returnQuantities()
    {
        QFETCH(QString, rice);
        auto dialog = open();
        dialog->show();
        QLineEdit* field = dialog->returnField(0);
        // The first row checks the dialog untouched, where the whole sold quantity is already
        // filled in.
        if (QTest::currentDataTag() != QLatin1String("opened: all of it")) {
            field->selectAll();
            // insert() replaces the selection in a single change. Typed key by key, "-1" would
            // first be judged as "-" and the field corrected before the 1 arrived. With an empty
            // text it just removes the selection.
            field->insert(rice); // one edit, as a paste
        }
        QTEST(field->text(), "shown");
        QTEST(dialog->summaryTexts().first(), "refund");
        QTEST(feedback(dialog.get(), QStringLiteral("toast")), "message");
        // Holds for every row, even with 100.00 left to refund, because no exchange line stands
        // against it.
        QCOMPARE(dialog->stateCaption()->text(), QStringLiteral("Refund Due"));
    }

    void deleteIconAndUnknownProducts()
    {
        // Removes the sugar's row outright, before open(), so the dialog meets a sale line whose
        // product can't be found. Its 100.00 drops out of the refund, leaving the rice's 200.00.
        sql::exec(QStringLiteral("DELETE FROM products WHERE id = 2"));
        auto dialog = open();
        // The sugar's product is gone: it can't come back.
        QVERIFY(!dialog->returnField(1)->isEnabled());
        QCOMPARE(dialog->summaryTexts().first(), QStringLiteral("200.00"));
        auto* remove = qobject_cast<QToolButton*>(dialog->returnTable()->cellWidget(0, 5));
        remove->click();
        // The icon sets the returned quantity to 0 and keeps the row, so the line can still be
        // returned by typing a quantity again.
        QCOMPARE(dialog->returnField(0)->text(), QStringLiteral("0.0000"));
        QCOMPARE(dialog->returnTable()->item(0, 4)->text(), QStringLiteral("0.00"));
        QCOMPARE(dialog->summaryTexts().first(), QStringLiteral("0.00"));
    }

    // The refund for the returned goods is set against the new line, and the difference picks
    // caption and message. Returning 1 rice gives 100.00; a sugar at 250.00 leaves 150.00 to pay.
    void exchange_data()
    {
        QTest::addColumn<QString>("rice");  // returned
        QTest::addColumn<QString>("sugar"); // returned
        QTest::addColumn<qint64>("product");
        QTest::addColumn<QStringList>("fields"); // quantity, unit price, discount as typed
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("message");
        // Blank fields fall back to quantity 1, the product's own price and no discount.
        QTest::newRow("dearer: defaults") << "1" << "0" << qint64(shopfx::Sugar) << QStringList{"", "", ""}
                                          << "Payment Required" << "Customer needs to pay 150.00 for the new items";
        QTest::newRow("even") << "1" << "0" << qint64(shopfx::Rice) << QStringList{"1", "100", "0"} << "Even Exchange"
                              << "Refund and new items balance out";
        // The discount is a percentage and "abc" counts as quantity 1: 50 less 10% is 45.00. The
        // returns give 200 + 100 = 300.00, so 255.00 goes back to the customer.
        QTest::newRow("cheaper, odd quantity") << "2" << "0.4" << qint64(shopfx::Rice) << QStringList{"abc", "50", "10"}
                                               << "Refund Due" << "Customer will receive 255.00 as refund";
    }
    void exchange()
    {
        QFETCH(qint64, product);
        QFETCH(QStringList, fields);
        auto dialog = open();
        QFETCH(QString, rice);
        QFETCH(QString, sugar);
        type(dialog->returnField(0), rice);
        type(dialog->returnField(1), sugar);
        // Adding stays off until a product is chosen; typing in the search alone doesn't enable
        // it.
        QVERIFY(!dialog->addButton()->isEnabled());
        QTest::keyClicks(dialog->searchField(), QStringLiteral("ric"));
        QCOMPARE(dialog->matches().count(), 1);
        // Chooses the product directly, whatever the search lists; picking from the suggestions is
        // covered by exchangeFromTheList().
        dialog->chooseProduct(productById(product));
        QVERIFY(dialog->addButton()->isEnabled());
        QCOMPARE(dialog->priceField()->text(), product == shopfx::Sugar ? QStringLiteral("250.00") : QStringLiteral("100.00"));
        dialog->quantityField()->setText(fields.at(0));
        dialog->priceField()->setText(fields.at(1));
        dialog->discountField()->setText(fields.at(2));
        dialog->addButton()->click();
        QCOMPARE(dialog->exchangeTable()->rowCount(), 1);
        QCOMPARE(dialog->exchangeTable()->item(0, 1)->text(), QStringLiteral("1.000"));
        // After a line is added the entry fields go back to their defaults and the choice is
        // dropped, so a second click can't add the same line twice.
        QCOMPARE(dialog->quantityField()->text(), QStringLiteral("1"));
        QCOMPARE(dialog->priceField()->text(), QString());
        QCOMPARE(dialog->discountField()->text(), QStringLiteral("0"));
        QVERIFY(!dialog->addButton()->isEnabled());
        QTEST(dialog->stateCaption()->text(), "caption");
        QTEST(dialog->stateMessage()->text(), "message");

        qobject_cast<QToolButton*>(dialog->exchangeTable()->cellWidget(0, 5))->click();
        // isHidden() is used because this dialog is never shown: isVisible() would be false
        // whether or not the table had been hidden.
        QVERIFY(dialog->exchangeTable()->isHidden());
        QCOMPARE(dialog->summaryTexts().at(1), QStringLiteral("0.00"));
    }

    // An exchange line that can't be booked is refused when it is added, with
    // what was typed left to be mended.
    void exchangeLineRefusedWhenAdded()
    {
        auto dialog = open();
        dialog->show();
        dialog->chooseProduct(productById(shopfx::Rice));
        // A number below 0 is refused, unlike "abc" in exchange_data(), which falls back to 1.
        dialog->quantityField()->setText(QStringLiteral("-5"));
        dialog->addButton()->click();
        QCOMPARE(feedback(dialog.get(), QStringLiteral("toast")), QStringLiteral("Exchange quantity must be above 0: Rice"));
        QCOMPARE(dialog->exchangeTable()->rowCount(), 0);
        QCOMPARE(dialog->summaryTexts().at(1), QStringLiteral("0.00"));
        QCOMPARE(dialog->quantityField()->text(), QStringLiteral("-5"));
        QVERIFY(dialog->addButton()->isEnabled());
    }

    // The search's suggestions float over the dialog; the product list is
    // reloaded between showing them and choosing.
    void exchangeFromTheList_data()
    {
        QTest::addColumn<qint64>("removed");
        QTest::addColumn<bool>("lastByKeys"); // else a click on the first row
        QTest::addColumn<QString>("added"); // empty: nothing can be added
        // With Rice gone the rows shift while the suggestions are open. The click must still add
        // the Sugar shown in the first row, not whatever now has its old position.
        QTest::newRow("click after the rows moved") << qint64(shopfx::Rice) << false << "Sugar";
        QTest::newRow("Enter on a last row gone") << qint64(shopfx::Saffron) << true << "";
    }
    void exchangeFromTheList()
    {
        auto dialog = open();
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QLineEdit* search = dialog->searchField();
        search->setFocus();
        QTest::keyClicks(search, QStringLiteral("s")); // Sugar, Saffron
        SuggestionList* list = dialog->suggestionList();
        QVERIFY(list->isVisible());
        // The list is a child inside the dialog and no window of its own, so a parent could clip
        // it. The visible region must therefore show both rows, with 2 pixels to spare.
        QCOMPARE(list->window(), dialog.get());
        QVERIFY(list->visibleRegion().boundingRect().height() >= 2 * SuggestionList::kRowHeight - 2);
        QFETCH(bool, lastByKeys);
        if (lastByKeys)
            QTest::keyClick(search, Qt::Key_Up);
        QFETCH(qint64, removed);
        // Marks the product deleted while the suggestions are still showing, then has the
        // controller reload, so the list on screen is older than the product list.
        sql::exec("UPDATE products SET is_deleted = 1 WHERE id = ?", {removed});
        QVERIFY(Registry::find<ProductsController>()->reloadLists());
        if (lastByKeys) {
            QTest::keyClick(search, Qt::Key_Return);
        } else {
            const QModelIndex first = list->model()->index(0, 0);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
        }
        QFETCH(QString, added);
        QCOMPARE(dialog->addButton()->isEnabled(), !added.isEmpty());
        if (added.isEmpty()) {
            QCOMPARE(dialog->matches().count(), 1); // made again: Sugar alone
            return;
        }
        dialog->addButton()->click();
        QCOMPARE(dialog->exchangeTable()->rowCount(), 1);
        QCOMPARE(dialog->exchangeTable()->item(0, 0)->text(), added);
    }

    // The dialog's English headings start on the reading side of the page.
    void headingsStartAtTheReadingSide_data()
    {
        Ink::readingSideRows();
    }
    void headingsStartAtTheReadingSide()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(Qt::AlignmentFlag, side);
        QApplication::setLayoutDirection(direction);
        // The direction belongs to the whole application. The guard puts it back even when a check
        // fails and leaves the function early.
        const auto back = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
        auto dialog = open();
        dialog->resize(1200, 800);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QStringList headings;
        for (QLabel* l : dialog->findChildren<QLabel*>()) {
            const QString text = l->text();
            if (text == "Select items to return" || text == "Add new items (exchange)" || text == "Return Summary"
                || text == "Quantity" || text.startsWith("Original Sale Date: ")) {
                headings << text;
                QVERIFY2(Ink::side(Ink::picture(l)) == side, qPrintable(text));
            }
        }
        // The labels are found by their text, so a reworded or missing heading would otherwise go
        // unchecked without failing the test.
        QCOMPARE(headings.size(), 5);
    }

    // The dialog takes its size once shown: it is placed again for it, so
    // PROCESS RETURN and CANCEL stay on screen.
    void wholeDialogOnScreen()
    {
        auto dialog = open();
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        // The available area leaves out panels and docks, and frameGeometry() counts the title
        // bar. The frame's size is only known once the window is exposed, hence the wait above.
        const QRect area = dialog->screen()->availableGeometry();
        QVERIFY2(area.contains(dialog->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                        .arg(dialog->frameGeometry().x())
                                                                        .arg(dialog->frameGeometry().y())
                                                                        .arg(dialog->frameGeometry().width())
                                                                        .arg(dialog->frameGeometry().height())));
    }

    // A booking refused keeps the dialog, its lines and its buttons.
    void refusedBookingKeepsTheDialog()
    {
        auto dialog = open();
        dialog->show();
        auto* sales = Registry::find<SalesController>();
        // Marks the sale as returned behind the open dialog, which still holds it as returnable,
        // so the refusal comes from the booking itself.
        QVERIFY(sales->markSaleAsReturned(*sales->getSaleById(m_invoice)));
        dialog->processReturn();
        QCOMPARE(feedback(dialog.get(), QStringLiteral("toast")),
                 QStringLiteral("Failed to process return: This sale has already been returned"));
        QVERIFY(dialog->isVisible());
        // Rejected is also the value a QDialog starts with, so this shows that accept() was not
        // called; isVisible() above shows that it was not closed either.
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QVERIFY(dialog->processButton()->isEnabled());
        QVERIFY(dialog->cancelButton()->isEnabled());
        QCOMPARE(dialog->summaryTexts().first(), QStringLiteral("300.00"));
    }
};

// The moc include below is needed because the Q_OBJECT class is declared in this source file and
// not in a header.
DIRU_TEST_MAIN(TestReturnDialog)
#include "tst_returndialog.moc"
