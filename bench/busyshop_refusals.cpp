/*
 * Measures how long the window stands still when a booking runs into a write lock held by another
 * program, and whether what was typed survives. The child takes five bookings in turn through the
 * real screens and dialogs: it fills one in, presses its save, notes the figures and clears it
 * away before the next. One lock holder is started before the first booking and has to last beyond
 * the final one. The parent later finds the same figures by key and prints them beside the length
 * of one lock wait.
 */
#include "busyshop_refusals.h"

#include "BenchKit.h"
#include "ShopData.h"
#include "busyshop_plain.h"
#include "busyshop_rhythm.h"
#include "busyshop_till.h"

#include <QDateTime> // Constants.h uses QDate without including it

#include "banking/ui/CashWidgets.h"
#include "core/Registry.h"
#include "core/database/BusyWaits.h"
#include "i18n/I18n.h"
#include "i18n/LanguageController.h"
#include "parties/ui/PartyFormDialog.h"
#include "products/ui/AddProductDialog.h"
#include "purchases/PurchaseInvoiceScreenState.h"
#include "purchases/ui/PurchaseInvoiceScreen.h"
#include "purchases/ui/PurchaseinvWidget.h"
#include "sales/SalesInvoiceScreenState.h"
#include "sales/ui/SalesInvoiceScreen.h"
#include "widgets/ScreenTable.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdio>

namespace BusyShopRefusals {
namespace {

using BusyShopFigures::Hold;
using BusyShopFigures::measure;
using BusyShopFigures::put;

// The key is the last part of a figure's name, after "refused.<language>.", and has to match the
// one the child passes to refused(); the other text is only for the printed row.
struct Booking {
    const char* key;
    const char* what;
};
const Booking kBookings[] = {{"sale", "a 20-line sale, Ctrl+S"},
                             {"purchase", "a purchase, clicked"},
                             {"deposit", "a deposit, clicked"},
                             {"customer", "a new customer, clicked"},
                             {"product", "a new product, clicked"}};

// The window held by press (the key press or the click), and the waits of
// the window's connection on locks meanwhile; kept() says whether what was
// entered stayed.
void refused(const QByteArray& key, const std::function<void()>& press, const std::function<bool()>& kept)
{
    BenchKit::turnFor(300); // what was entered is drawn, as the person at the till sees it
    // The wait counters are running totals, so they are read on both sides of the press and the
    // difference is what this one booking waited.
    const BusyWaits::Waited before = BusyWaits::waited();
    const Hold h = measure(press, 300);
    const BusyWaits::Waited after = BusyWaits::waited();
    // print() reads these four by position: the longest hold, the ms waited, the number of waits,
    // and 1 or 0 for kept.
    put(key, {h.longest, double(after.ms - before.ms), double(after.waits - before.waits), kept() ? 1.0 : 0.0});
}

void closed(QWidget* dialog)
{
    // The dialogs passed in are set to delete themselves on close, so the caller's pointer must
    // not be used after this.
    dialog->close();
    BenchKit::turnFor(200);
}

} // namespace

QStringList languages()
{
    return {QStringLiteral("en"), QStringLiteral("ps"), QStringLiteral("ar")};
}

int child(QWidget* window, const std::function<bool(int)>& open, const QString& language)
{
    window->resize(1920, 1080);
    Registry::find<LanguageController>()->changeLanguage(language);
    BenchKit::turnFor(500);
    const QByteArray prefix = "refused." + language.toLatin1() + '.';

    // Qt gives a focus widget only within the active window, and the Ctrl+S below is sent to that
    // widget.
    QApplication::setActiveWindow(window);
    // Lives until child() returns, so one lock covers all five bookings. It is started after the
    // language change and before a booking is entered.
    BusyShopRhythm::AnotherProgram writer("--hold-write");

    auto* till = BusyShopFigures::opened<SalesInvoiceScreen>(window, open, ScreenTable::SaleInvoice);
    if (!till)
        return 1;
    BusyShopTill::addByCode(till->state(), BusyShopTill::kLines);
    if (QWidget* field = till->focusTarget(TillField::Product))
        field->setFocus();
    // The key goes where a typed one would, to the focused field, or to the window if nothing has
    // focus. The sale counts as kept while its cart still has lines.
    refused(prefix + "sale",
            [&] { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_S,
                                  Qt::ControlModifier); },
            [&] { return !till->state()->cartItems().isEmpty(); });
    // The refused sale is still in the cart, so it is emptied before the next screen is opened.
    till->state()->resetInvoice();

    auto* buying = BusyShopFigures::opened<PurchaseInvoiceScreen>(window, open, ScreenTable::PurchaseInvoice);
    if (!buying)
        return 1;
    PurchaseInvoiceScreenState* purchase = buying->state();
    purchase->setWide(true);
    // Three different products, picked by code: productOf gives 17, 5016 and 10015.
    for (int l = 0; l < 3; ++l) {
        purchase->editProductText(QString::number(ShopData::itemCode(BusyShopPlain::productOf(l))));
        purchase->acceptProductOption();
        purchase->addItem();
        BusyShopFigures::turn();
    }
    // Set after the lines are in, because the net amount comes from them; the purchase is then
    // paid in full.
    purchase->editPaid(purchase->netAmount().plain());
    refused(prefix + "purchase", [&] { buying->saveButton()->button()->click(); },
            [&] { return !purchase->cart().isEmpty(); });
    purchase->resetInvoice();

    auto* cash = new CashManagementWidget(window);
    cash->setAttribute(Qt::WA_DeleteOnClose);
    cash->open();
    cash->amountField()->setText(QStringLiteral("25"));
    QPushButton* deposit = nullptr;
    // The button is found by its caption in the current language, which was set at the top of this
    // function.
    for (QPushButton* b : cash->findChildren<QPushButton*>())
        if (b->text() == tk("save_transaction"))
            deposit = b;
    if (!deposit)
        return 1;
    // Kept needs both: the dialog still open and the amount still as typed. The customer and
    // product dialogs are judged the same way by their name.
    refused(prefix + "deposit", [&] { deposit->click(); },
            [&] { return cash->isVisible() && cash->amountField()->text() == QLatin1String("25"); });
    closed(cash);

    auto* customer = new AddCustomerDialog(std::nullopt, QString(), {}, window);
    customer->setAttribute(Qt::WA_DeleteOnClose);
    customer->open();
    customer->setFields({QStringLiteral("Bilal"), QStringLiteral("03001234567"), QStringLiteral("Mall Road"),
                         QStringLiteral("0")});
    refused(prefix + "customer", [&] { customer->saveButton()->click(); },
            [&] { return customer->isVisible() && customer->fields().name == QLatin1String("Bilal"); });
    closed(customer);

    auto* product = new AddProductDialog(QStringLiteral("Green tea"), {}, window);
    product->setAttribute(Qt::WA_DeleteOnClose);
    product->open();
    product->form()->setText(ProductFieldsForm::SalePrice, QStringLiteral("80"));
    refused(prefix + "product", [&] { product->saveButton()->click(); },
            [&] { return product->isVisible() && product->form()->text(ProductFieldsForm::Name) == QLatin1String("Green tea"); });
    closed(product);
    // The figures mean a refusal only if the lock was there throughout, so the run fails when the
    // holder no longer has it.
    return writer.holding() ? 0 : 1;
}

void print(const BusyShopFigures::Figures& figures)
{
    std::printf("bookings refused behind another program's write lock, the window held from the key press or\n"
                "click until the event loop runs again:\n");
    for (const QString& language : languages()) {
        for (const Booking& b : kBookings) {
            const QList<double> l =
                BusyShopFigures::get(figures, "refused." + language.toLatin1() + '.' + b.key, 4);
            const QByteArray what = "refused, " + language.toLatin1() + ": " + b.what + " (vs one wait)";
            // The hold is set against a single bounded wait, so a booking that waits for the lock
            // several times over shows up as a multiple of it.
            BenchKit::printRow(what.constData(), l[0], BusyWaits::kAnotherProgramMs, "ms", "within 100 ms");
            std::printf("    (the window's connection waited %.0f ms on locks, %.0f wait(s); %s)\n", l[1], l[2],
                        l[3] > 0 ? "what was entered stayed" : "what was entered was NOT KEPT");
        }
    }
}

} // namespace BusyShopRefusals
