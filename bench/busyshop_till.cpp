#include "busyshop_till.h"

#include "BenchKit.h"
#include "ShopData.h"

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

#include <QCoreApplication>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <variant>

namespace BusyShopTill {
namespace {

using BenchKit::ms;

constexpr int kLines = 20;
using BenchKit::Hold;
using BenchKit::measure;

void turn()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The plain references: SQLite's own API on a connection of its own to the
// same file, with the application's durability.
class Plain {
public:
    using Value = std::variant<sqlite3_int64, double, std::string>;

    Plain()
    {
        sqlite3_open_v2("dirudirevu.db", &m_db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(m_db, 5000);
        run("PRAGMA synchronous = FULL");
    }
    ~Plain()
    {
        for (auto& [text, st] : m_statements)
            sqlite3_finalize(st);
        sqlite3_close(m_db);
    }

    // Runs the statement to its end; the first column of the last row (0 without rows).
    double run(const std::string& text, const std::vector<Value>& values = {})
    {
        sqlite3_stmt*& st = m_statements[text];
        if (!st)
            sqlite3_prepare_v2(m_db, text.c_str(), -1, &st, nullptr);
        for (size_t i = 0; i < values.size(); ++i) {
            const int at = int(i) + 1;
            if (const auto* n = std::get_if<sqlite3_int64>(&values[i]))
                sqlite3_bind_int64(st, at, *n);
            else if (const auto* d = std::get_if<double>(&values[i]))
                sqlite3_bind_double(st, at, *d);
            else
                sqlite3_bind_text(st, at, std::get<std::string>(values[i]).c_str(), -1, SQLITE_TRANSIENT);
        }
        double first = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            first = sqlite3_column_double(st, 0);
            for (int c = 1; c < sqlite3_column_count(st); ++c)
                (void)sqlite3_column_text(st, c); // each value read, as a screen reads it
        }
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return first;
    }

private:
    sqlite3* m_db = nullptr;
    std::map<std::string, sqlite3_stmt*> m_statements;
};

std::string sid(const char* what, int n, int line = -1)
{
    return std::string("plain-") + what + '-' + std::to_string(n) + (line < 0 ? "" : '-' + std::to_string(line));
}

sqlite3_int64 uid(int n)
{
    return 1900000000000000LL + n;
}

const char* const kDate = "'12-15-2026', '10:00:00 AM'";

// A line's stock: read, moved, explained in the product ledger.
void plainStock(Plain& p, int product, double change, const std::string& lineSid, sqlite3_int64 invoice)
{
    const sqlite3_int64 id = ShopData::productId(product);
    p.run("SELECT rowid, quantity, item_code, branchId, margin, item_name FROM products WHERE id = ?", {id});
    const double left = p.run("UPDATE products SET quantity = COALESCE(quantity, 0) + ?, sync_status = 'pending', "
                              "updated_at = '2026-12-15T10:00:00.000Z' WHERE id = ? RETURNING quantity",
                              {change, id});
    p.run(std::string("INSERT INTO product_ledger (sno, invoice_no, item_code, sync_status, is_deleted, server_id, "
                      "available_quantity, sale_quantity, remaining_quantity, description, date, time, branchId) "
                      "VALUES (?, ?, ?, 'pending', 0, ?, ?, 1, ?, 'Moved', ") + kDate + ", 1)",
          {sqlite3_int64(uid(product)), invoice, sqlite3_int64(ShopData::itemCode(product)), lineSid + "-pl", left,
           left});
}

void plainCash(Plain& p, double delta, const std::string& serverId, int n)
{
    const double inHand = p.run("UPDATE cash_in_hand SET cash_in_hand = cash_in_hand + ? RETURNING cash_in_hand",
                                {delta});
    p.run(std::string("INSERT INTO cash_flow (id, server_id, branchId, cash_in_hand, description, cash_in, cash_out, "
                      "date, time) VALUES (?, ?, 1, ?, 'Plain', ?, ?, ") + kDate + ")",
          {uid(n), serverId, inHand, std::max(delta, 0.0), std::max(-delta, 0.0)});
}

const char* const kDetailColumns = " (SNO, server_id, branchId, ProductID, ProductName, UnitPrice, Quantity, "
                                   "Discount, Total, Margin, name, InvoiceID, date, time) VALUES (?, ?, 1, ?, 'Item', "
                                   "100, 1, 0, 100, 20, 'Walk-in', ?, ";

int productOf(int line)
{
    return (line * 4999 + 17) % 100000;
}

// An invoice's header: sales and returns name a customer (C columns, "date"),
// purchases a supplier (S columns, "Date").
void plainHeader(Plain& p, const std::string& table, int n, const std::string& key, sqlite3_int64 number)
{
    const bool purchase = table == "purchases";
    const std::string c = purchase ? "S" : "C";
    p.run("INSERT INTO " + table + " (id, server_id, branchId, SNO, " + c + "ID, " + c + "Name, " + c
              + "OldBalance, TotalAmount, Discount, NetAmount, Paid, Balance, " + (purchase ? "Date" : "date")
              + ") VALUES (?, ?, 1, ?, 0, 'Walk-in', 0, 2000, 0, 2000, 2000, 0, '12-15-2026')",
          {uid(n), key, number});
}

// Line l's stock moved by change and its row in the details table; its sid.
std::string plainLine(Plain& p, const char* what, const std::string& details, int n, int l, double change,
                      sqlite3_int64 stockInvoice, sqlite3_int64 lineInvoice)
{
    const std::string lineSid = sid(what, n, l);
    plainStock(p, productOf(l), change, lineSid, stockInvoice);
    p.run("INSERT INTO " + details + kDetailColumns + kDate + ")",
          {uid(n * 100 + l), lineSid, sqlite3_int64(ShopData::productId(productOf(l))), lineInvoice});
    return lineSid;
}

// A 20-line cash sale: the booked check, the sale, per line the stock, the
// detail row and the product ledger row; the cash and its cash-flow row.
double plainSale(int n)
{
    Plain p;
    QElapsedTimer t;
    t.start();
    const std::string key = sid("sale", n);
    const sqlite3_int64 invoice = 7000000 + n;
    p.run("BEGIN IMMEDIATE");
    p.run("SELECT SNO FROM sales WHERE server_id = ?", {key});
    plainHeader(p, "sales", n, key, invoice);
    for (int l = 0; l < kLines; ++l)
        plainLine(p, "sale", "sales_details", n, l, -1, invoice, invoice);
    plainCash(p, 2000, key, n);
    p.run("COMMIT");
    return ms(t);
}

// A 20-line cash purchase: per line the stock and prices, the purchase line,
// the product ledger row, the journal row and the cash out.
double plainPurchase(int n)
{
    Plain p;
    QElapsedTimer t;
    t.start();
    const std::string key = sid("purchase", n);
    const sqlite3_int64 invoice = 7100000 + n;
    p.run("BEGIN IMMEDIATE");
    p.run("SELECT SNO FROM purchases WHERE server_id = ?", {key});
    plainHeader(p, "purchases", n, key, invoice);
    for (int l = 0; l < kLines; ++l) {
        const std::string lineSid = plainLine(p, "purchase", "purchase_details", n, l, 1, invoice, invoice);
        p.run("INSERT INTO transections (id, server_id, branchId, type, entity_type, entity_name, cash_out, date, "
              "shopId) VALUES (?, ?, 1, 'Purchase', 'Purchase', 'Item', 100, '12-15-2026', '1')",
              {uid(n * 100 + l), lineSid + "-j"});
        plainCash(p, -100, lineSid + "-c", n * 100 + l);
    }
    p.run("COMMIT");
    return ms(t);
}

// A full return of a 20-line sale: the sale read with its lines, the return
// record, per line the stock, the return line and the product ledger row, the
// cash out and the sale's returned mark.
double plainReturn(int n, sqlite3_int64 saleNo)
{
    Plain p;
    QElapsedTimer t;
    t.start();
    const std::string key = sid("return", n);
    p.run("SELECT * FROM sales WHERE SNO = ?", {saleNo});
    p.run("SELECT * FROM sales_details WHERE InvoiceID = ?", {saleNo});
    p.run("BEGIN IMMEDIATE");
    p.run("SELECT isReturned FROM sales WHERE SNO = ?", {saleNo});
    plainHeader(p, "sales_return", n, key, -saleNo);
    for (int l = 0; l < kLines; ++l)
        plainLine(p, "return", "sales_return_details", n, l, 1, saleNo, -saleNo);
    plainCash(p, -2000, key, n);
    p.run("UPDATE sales SET isReturned = 1, sync_status = 'pending' WHERE SNO = ?", {saleNo});
    p.run("COMMIT");
    return ms(t);
}

// A cash salary: the salary row, the cash and its cash-flow row.
double plainSalary(int n)
{
    Plain p;
    QElapsedTimer t;
    t.start();
    const std::string key = sid("salary", n);
    p.run("BEGIN IMMEDIATE");
    plainCash(p, -1000, key, n);
    p.run(std::string("INSERT INTO employee_salaries (id, employee_id, amount, paid_on, payment_type, bank_info, "
                      "notes, date, time, branchId, server_id) VALUES (?, 1750000000000000, 1000, '12-15-2026', "
                      "'cash', '', 'Salary Payment', ") + kDate + ", 1, ?)",
          {uid(n), key});
    p.run("COMMIT");
    return ms(t);
}

double plainSearch(const QString& text)
{
    Plain p;
    QElapsedTimer t;
    t.start();
    p.run("SELECT id, item_code, item_name, s_price, quantity, unit FROM products WHERE is_deleted = 0 AND "
          "item_name LIKE ? LIMIT 50",
          {QString(QLatin1Char('%') + text + QLatin1Char('%')).toStdString()});
    return ms(t);
}

double plainCodes()
{
    Plain p;
    QElapsedTimer t;
    t.start();
    for (int l = 0; l < kLines; ++l)
        p.run("SELECT * FROM products WHERE item_code = ? AND is_deleted = 0",
              {sqlite3_int64(ShopData::itemCode(productOf(l)))});
    return ms(t);
}

void printLine(double ours, double plain)
{
    std::printf("%.2f %.2f\n", ours, plain);
    std::fflush(stdout);
}

// A booking's two lines: its hold beside the plain rows, then its call and its time to settle.
void printBooked(const Hold& h, bool booked, double plain)
{
    printLine(booked ? h.longest : -1, plain);
    printLine(booked ? h.call : -1, booked ? h.settled : -1);
}

// The return dialog of the sale booked last, every line returned.
SalesReturnDialog* returnLastSale(QWidget* over)
{
    const sql::Row sale = sql::queryOne(QStringLiteral("SELECT * FROM sales ORDER BY rowid DESC LIMIT 1"));
    QList<SalesDetailsModel> lines;
    for (const sql::Row& r : sql::query(QStringLiteral("SELECT * FROM sales_details WHERE InvoiceID = ?"),
                                        {sale.value(QStringLiteral("SNO"))}))
        lines << SalesDetailsModel::fromMap(r);
    return new SalesReturnDialog(SalesModel::fromMap(sale), lines, over);
}

} // namespace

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
    const Hold search = measure([&] {
        for (int i = 1; i <= name.size(); ++i) {
            state->editProductText(name.left(i));
            turn();
        }
    });
    printLine(search.longest, plainSearch(name));
    state->clearProduct();

    // 20 lines by scanned code: the code, Enter, Add.
    const Hold scans = measure([&] {
        for (int l = 0; l < kLines; ++l) {
            state->editProductText(QString::number(ShopData::itemCode(productOf(l))));
            turn();
            state->acceptProductSuggestion();
            turn();
            state->addItem();
            turn();
        }
    });
    printLine(scans.longest, plainCodes());

    // The cash sale saved (no print).
    const int lines = int(state->cartItems().size());
    const Hold sale = measure([&] { till->saver()->save(false); }, 3000);
    const bool saved = state->cartItems().isEmpty() && lines == kLines;
    printBooked(sale, saved, plainSale(1));

    // The purchase till: 20 lines by code, booked in cash.
    measure([&] { open(ScreenTable::PurchaseInvoice); }, 1500);
    auto* buying = window->findChild<PurchaseInvoiceScreen*>();
    if (!buying)
        return 1;
    PurchaseInvoiceScreenState* purchase = buying->state();
    purchase->setWide(true); // as on a shop's screen (the offscreen one leaves the page narrower)
    for (int l = 0; l < kLines; ++l) {
        purchase->editProductText(QString::number(ShopData::itemCode(productOf(l))));
        purchase->acceptProductOption();
        purchase->addItem();
        turn();
    }
    purchase->editPaid(purchase->netAmount().plain());
    buying->saveButton()->setPrint([](const PurchaseSnapshot&, const PurchaseReceipt&) {
        return Printing::Outcome{Printing::Outcome::Kind::Cancelled, {}, {}};
    });
    const int bought = int(purchase->cart().size());
    const Hold booked = measure([&] { buying->saveButton()->_saveAndPrint(); }, 3000);
    const bool purchased = bought == kLines && purchase->cart().isEmpty();
    if (!purchased)
        std::fprintf(stderr, "the purchase: %d lines in the cart, %d after the save (wide: %d)\n", bought,
                     int(purchase->cart().size()), int(purchase->wide()));
    printBooked(booked, purchased, plainPurchase(1));

    // A full return of the sale just booked, processed in its dialog.
    SalesReturnDialog* returning = returnLastSale(window);
    returning->show();
    turn();
    const qint64 returnedSale = returning->booking().sale().SNO.value_or(0);
    const Hold returned = measure([&] { returning->processReturn(); }, 3000);
    const bool wasReturned
        = sql::scalar(QStringLiteral("SELECT isReturned FROM sales WHERE SNO = ?"), {returnedSale}).toInt() == 1;
    printBooked(returned, wasReturned, plainReturn(1, returnedSale));

    // A cash salary, confirmed in its dialog.
    const sql::Row employee = sql::queryOne(QStringLiteral("SELECT * FROM employees ORDER BY rowid LIMIT 1"));
    auto* salary = new SalaryPaymentDialog(EmployeeModel::fromJson(employee), window);
    salary->show();
    salary->amountField()->setText(QStringLiteral("1000"));
    emit salary->amountField()->textEdited(salary->amountField()->text());
    turn();
    const Hold paid = measure([&] { salary->confirm(); }, 3000);
    printBooked(paid, salary->payment().booked(), plainSalary(1));
    return 0;
}

void print(const QList<QList<double>>& lines)
{
    const auto row = [&](int i, const char* what, const char* aim) {
        const QList<double> l = lines.value(i, {-1, -1});
        BenchKit::printRow(what, l.value(0), l.value(1), "ms", aim);
    };
    row(0, "till: first product search by name (vs LIKE, 50)", "no hold over 100 ms");
    row(1, "till: add 20 lines by code (vs 20 point queries)", "no hold over 100 ms");
    const char* const booked[] = {"till: save a 20-line cash sale, hold (vs rows)", "book a 20-line purchase, hold (vs rows)",
                                  "book a return of 20 lines, hold (vs rows)", "pay a salary in cash, hold (vs rows)"};
    for (int b = 0; b < 4; ++b) {
        row(2 + 2 * b, booked[b], "under 100 ms, 5x");
        const QList<double> after = lines.value(3 + 2 * b, {-1, -1});
        std::printf("    (the call itself %.0f ms; settled in %.0f ms)\n", after.value(0), after.value(1));
    }
}

} // namespace BusyShopTill
