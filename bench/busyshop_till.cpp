/*
 * Drives the dashboard window through a fixed chain of staff actions, times how long each holds
 * the window, and later prints the times beside plain references. The order in child() matters:
 * the lines added by code fill the cart that the first sale books, and the second return picks up
 * that sale as the newest row. Holds are stored under "till.*" keys as plain lists of numbers, so
 * print() reads them back by position and must keep the order in which they were put.
 */
#include "busyshop_till.h"

#include "BenchKit.h"
#include "ShopData.h"
#include "busyshop_plain.h"

#include <QDateTime> // Constants.h uses QDate without including it

#include "core/Sql.h"
#include "payroll/EmployeeModel.h"
#include "payroll/SalaryPayment.h"
#include "payroll/ui/SalaryPaymentDialog.h"
#include "purchases/PurchaseInvoiceScreenState.h"
#include "purchases/ui/PurchaseInvoiceScreen.h"
#include "purchases/ui/PurchaseinvWidget.h"
#include "sales/ReturnBooking.h"
#include "sales/SalesInvoiceScreenState.h"
#include "sales/ui/SalesInvoiceScreen.h"
#include "sales/ui/SalesReturnDialog.h"
#include "sales/ui/TillSaver.h"
#include "widgets/ScreenTable.h"

#include <QLineEdit>
#include <QWidget>

#include <cstdio>

namespace BusyShopTill {
namespace {

using BusyShopFigures::Hold;
using BusyShopFigures::measure;
using BusyShopFigures::put;
using BusyShopFigures::turn;

// The return dialog of a sale, every line returned.
SalesReturnDialog* returnDialog(const sql::Row& sale, QWidget* over)
{
    // The lines are found by InvoiceID, which holds the sale's SNO and not its id.
    QList<SalesDetailsModel> lines;
    for (const sql::Row& r : sql::query(QStringLiteral("SELECT * FROM sales_details WHERE InvoiceID = ?"),
                                        {sale.value(QStringLiteral("SNO"))}))
        lines << SalesDetailsModel::fromMap(r);
    return new SalesReturnDialog(SalesModel::fromMap(sale), lines, over);
}

} // namespace

// Whether the return was booked is read back from the database afterwards, so a dialog that merely
// closes does not count as saved.
void bookReturn(const QByteArray& key, const sql::Row& sale, QWidget* over)
{
    SalesReturnDialog* returning = returnDialog(sale, over);
    // Shown and given a turn before the clock starts, so opening the dialog is not counted in the
    // hold.
    returning->show();
    turn();
    // Both are read before the booking, so the plain reference gets the same sale and line count
    // whatever the dialog keeps afterwards.
    const qint64 saleNo = returning->booking().sale().SNO.value_or(0);
    const int lines = int(returning->booking().items().size());
    const Hold returned = measure([&] { returning->processReturn(); }, 3000);
    // The flag must still be 0 when the sale is picked, since one already returned would pass for
    // booked here.
    const bool done = sql::scalar(QStringLiteral("SELECT isReturned FROM sales WHERE SNO = ?"), {saleNo}).toInt() == 1;
    putBooked(key, returned, done, BusyShopPlain::saleReturn(saleNo, lines));
}

void addByCode(SalesInvoiceScreenState* state, int lines)
{
    // A turn follows each of the three steps, so a hold is measured per step and not over a whole
    // line.
    for (int l = 0; l < lines; ++l) {
        state->editProductText(QString::number(ShopData::itemCode(BusyShopPlain::productOf(l))));
        turn();
        state->acceptProductSuggestion();
        turn();
        state->addItem();
        turn();
    }
}

void putBooked(const QByteArray& key, const Hold& h, bool saved, double plain)
{
    // The order is hold, plain time, saved, call, settled; print() reads them at 0 to 4. The list
    // holds doubles, so saved becomes 1 or 0.
    put(key, {h.longest, plain, saved ? 1.0 : 0.0, h.call, h.settled});
}

// Returns 1 as soon as a till cannot be found. A booking that fails does not stop the run; it
// shows as not saved in the table.
int child(QWidget* window, const std::function<bool(int)>& open)
{
    // The tills as wide as a shop's screen (narrower ones search names only).
    window->resize(1920, 1080);
    turn();
    // The sales till, opened from the dashboard.
    measure([&] { open(ScreenTable::SaleInvoice); }, 1500);
    auto* till = window->findChild<SalesInvoiceScreen*>();
    if (!till)
        return 1;
    SalesInvoiceScreenState* state = till->state();

    // The first search by name, typed a letter a turn.
    const QString name = QStringLiteral("Hon");
    // Three edits, "H", "Ho" and "Hon", while the plain reference is given the whole word.
    const Hold search = measure([&] {
        for (int i = 1; i <= name.size(); ++i) {
            state->editProductText(name.left(i));
            turn();
        }
    });
    put("till.search", {search.longest, BusyShopPlain::nameSearch(name)});
    // Empties the search field again, so the first code is not added on top of the typed name.
    state->clearProduct();

    const Hold scans = measure([&] { addByCode(state, kLines); });
    put("till.codes", {scans.longest, BusyShopPlain::codes(kLines)});

    // The first cash sale after start, saved (no print).
    const int lines = int(state->cartItems().size());
    // The lines are counted before the save because a saved sale empties the cart. Both checks are
    // needed: an empty cart alone would also pass if no line had ever been added.
    const Hold sale = measure([&] { till->saver()->save(false); }, 3000);
    putBooked("till.sale", sale, state->cartItems().isEmpty() && lines == kLines, BusyShopPlain::median(BusyShopPlain::sale, kLines));

    // The purchase till: 20 lines by code, booked in cash.
    measure([&] { open(ScreenTable::PurchaseInvoice); }, 1500);
    auto* buying = window->findChild<PurchaseInvoiceScreen*>();
    if (!buying)
        return 1;
    PurchaseInvoiceScreenState* purchase = buying->state();
    purchase->setWide(true); // as on a shop's screen (the offscreen one leaves the page narrower)
    // Filling the purchase cart is not timed; just the booking below is.
    for (int l = 0; l < kLines; ++l) {
        purchase->editProductText(QString::number(ShopData::itemCode(BusyShopPlain::productOf(l))));
        purchase->acceptProductOption();
        purchase->addItem();
        turn();
    }
    // Paying exactly the net amount makes it a cash purchase, so this has to follow the last added
    // line.
    purchase->editPaid(purchase->netAmount().plain());
    // Takes the place of the printing step and answers at once, so no printer enters the time.
    buying->saveButton()->setPrint([](const PurchaseSnapshot&, const PurchaseReceipt&) {
        return Printing::Outcome{Printing::Outcome::Kind::Cancelled, {}, {}};
    });
    const int bought = int(purchase->cart().size());
    const Hold booked = measure([&] { buying->saveButton()->_saveAndPrint(); }, 3000);
    const bool purchased = bought == kLines && purchase->cart().isEmpty();
    if (!purchased)
        std::fprintf(stderr, "the purchase: %d lines in the cart, %d after the save (wide: %d)\n", bought,
                     int(purchase->cart().size()), int(purchase->wide()));
    putBooked("till.purchase", booked, purchased, BusyShopPlain::median(BusyShopPlain::purchase, kLines));

    // A return of one of the shop's walk-in sales (3 lines), the first return
    // after start; then of the 20-line sale booked above.
    bookReturn("till.return3",
               sql::queryOne(QStringLiteral("SELECT * FROM sales WHERE id BETWEEN 1720000000000000 AND 1720999999999999 "
                                            "AND CID = 0 AND isReturned = 0 ORDER BY id DESC LIMIT 1")),
               window);
    // Picked by the highest rowid, so a sale written between the till's save and this line would
    // be returned instead.
    bookReturn("till.return20", sql::queryOne(QStringLiteral("SELECT * FROM sales ORDER BY rowid DESC LIMIT 1")), window);

    // A cash salary, confirmed in its dialog.
    const sql::Row employee = sql::queryOne(QStringLiteral("SELECT * FROM employees ORDER BY rowid LIMIT 1"));
    auto* salary = new SalaryPaymentDialog(EmployeeModel::fromJson(employee), window);
    salary->show();
    salary->amountField()->setText(QStringLiteral("1000"));
    // QLineEdit::setText does not emit textEdited, so the signal a typing user would cause is sent
    // by hand.
    emit salary->amountField()->textEdited(salary->amountField()->text());
    turn();
    const Hold paid = measure([&] { salary->confirm(); }, 3000);
    putBooked("till.salary", paid, salary->payment().booked(), BusyShopPlain::salary());
    return 0;
}

void print(const BusyShopFigures::Figures& figures)
{
    // Reads just the first two figures, the hold and its reference, which searches and bookings
    // both have.
    const auto row = [&](const char* key, const char* what, const char* aim) {
        const QList<double> l = BusyShopFigures::get(figures, key, 2);
        BenchKit::printRow(what, l.value(0), l.value(1), "ms", aim);
    };
    row("till.search", "till: first product search by name (vs LIKE, 50)", "no hold over 100 ms");
    row("till.codes", "till: add 20 lines by code (vs 20 point queries)", "no hold over 100 ms");
    const std::pair<const char*, const char*> booked[] = {
        {"till.sale", "the first cash sale after start, 20 lines (vs rows)"},
        {"till.purchase", "book a 20-line purchase, hold (vs rows)"},
        {"till.return3", "book a return of a 3-line sale, hold (vs rows)"},
        {"till.return20", "book a return of 20 lines, hold (vs rows)"},
        {"till.salary", "pay a salary in cash, hold (vs rows)"}};
    for (const auto& [key, what] : booked) {
        row(key, what, "no hold over 100 ms, saved");
        // Asks for five figures because 2, 3 and 4 are indexed directly below.
        const QList<double> l = BusyShopFigures::get(figures, key, 5);
        std::printf("    (%s; the call itself %.0f ms; settled in %.0f ms)\n", l[2] > 0 ? "saved" : "NOT SAVED", l[3],
                    l[4]);
    }
}

} // namespace BusyShopTill
