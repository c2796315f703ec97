/*
 * Times the bare SQL of the shop's bookings and reads, as a floor to hold the application's own
 * times against. Each timed function opens its own connection, starts the clock only after that,
 * and sends its statements through one runner that prepares a text once and reuses it. The
 * bookings are built from shared pieces for header, line, stock and cash, all inside a single
 * transaction, so one commit and its sync are part of the time. The rows they write stay in the
 * shop's file.
 */
#include "busyshop_plain.h"

#include "BenchKit.h"
#include "ShopData.h"

#include <QDateTime>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <map>
#include <variant>
#include <vector>

namespace BusyShopPlain {
namespace {

using BenchKit::ms;

// SQLite's own API on a connection of its own to the same file.
class Plain {
public:
    using Value = std::variant<sqlite3_int64, double, std::string>;

    Plain()
    {
        // The path is relative, so the process must already be in the shop's directory; without
        // SQLITE_OPEN_CREATE a missing file is not made anew. The busy timeout lets a statement
        // wait up to 5 seconds for a lock, and FULL makes each commit sync to disk.
        sqlite3_open_v2("dirudirevu.db", &m_db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(m_db, 5000);
        run("PRAGMA synchronous = FULL");
    }
    ~Plain()
    {
        // Statements are finalized before the connection, because sqlite3_close refuses to close
        // while prepared ones remain.
        for (auto& [text, st] : m_statements)
            sqlite3_finalize(st);
        sqlite3_close(m_db);
    }

    // Runs the statement to its end; the first column of the last row (0 without rows).
    double run(const std::string& text, const std::vector<Value>& values = {}, int* rows = nullptr)
    {
        // A reference into the map: a new text gets a null slot, and the prepare below fills it in
        // place. A booking's later lines then only bind and step, which is why values are passed
        // as parameters and not written into the text.
        sqlite3_stmt*& st = m_statements[text];
        if (!st)
            sqlite3_prepare_v2(m_db, text.c_str(), -1, &st, nullptr);
        for (size_t i = 0; i < values.size(); ++i) {
            // SQLite counts parameters from 1, the vector from 0. Text is bound as
            // SQLITE_TRANSIENT, so SQLite keeps its own copy.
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
            if (rows)
                ++*rows;
        }
        // The reset lets the kept statement be bound and run again. Clearing sets its parameters
        // back to NULL, so no value carries over into the next run.
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return first;
    }

private:
    sqlite3* m_db = nullptr;
    std::map<std::string, sqlite3_stmt*> m_statements;
};

// Keys of this run's rows: a shop written once is measured again and again.
std::string sid(const char* what, int line = -1)
{
    // The start time is taken once per process and the counter rises with each call, so
    // sid("sale") gives "plain-sale-<time>-1" and the next call ends in -2.
    static const std::string run = std::to_string(QDateTime::currentMSecsSinceEpoch());
    static int made = 0;
    return std::string("plain-") + what + '-' + run + '-' + std::to_string(++made)
        + (line < 0 ? "" : '-' + std::to_string(line));
}

sqlite3_int64 uid(int n)
{
    return 1900000000000000LL + n;
}

// Two quoted SQL literals that fill the neighbouring date and time columns. They are spliced into
// the text, which stays the same from call to call and so keeps its prepared statement.
const char* const kDate = "'12-15-2026', '10:00:00 AM'";

// A line's stock: read, moved, explained in the product ledger.
void stock(Plain& p, int product, double change, const std::string& lineSid, sqlite3_int64 invoice)
{
    const sqlite3_int64 id = ShopData::productId(product);
    p.run("SELECT rowid, quantity, item_code, branchId, margin, item_name FROM products WHERE id = ?", {id});
    // RETURNING hands back the quantity after the change, so no second read is needed for the
    // ledger row. The change is signed: -1 for a line sold, 1 for a line bought or returned.
    const double left = p.run("UPDATE products SET quantity = COALESCE(quantity, 0) + ?, sync_status = 'pending', "
                              "updated_at = '2026-12-15T10:00:00.000Z' WHERE id = ? RETURNING quantity",
                              {change, id});
    p.run(std::string("INSERT INTO product_ledger (sno, invoice_no, item_code, sync_status, is_deleted, server_id, "
                      "available_quantity, sale_quantity, remaining_quantity, description, date, time, branchId) "
                      "VALUES (?, ?, ?, 'pending', 0, ?, ?, 1, ?, 'Moved', ") + kDate + ", 1)",
          {sqlite3_int64(uid(product)), invoice, sqlite3_int64(ShopData::itemCode(product)), lineSid + "-pl", left,
           left});
}

void cash(Plain& p, double delta, const std::string& serverId, int n)
{
    // The new balance comes back from the update and goes into the flow row. The sign of delta
    // picks the column: -100 gives cash_in 0 and cash_out 100.
    const double inHand = p.run("UPDATE cash_in_hand SET cash_in_hand = cash_in_hand + ? RETURNING cash_in_hand",
                                {delta});
    p.run(std::string("INSERT INTO cash_flow (id, server_id, branchId, cash_in_hand, description, cash_in, cash_out, "
                      "date, time) VALUES (?, ?, 1, ?, 'Plain', ?, ?, ") + kDate + ")",
          {uid(n), serverId, inHand, std::max(delta, 0.0), std::max(-delta, 0.0)});
}

// Ends just before the date and time values; line() appends kDate and the closing bracket. The
// four parameters are the id, the sid, the product and the invoice.
const char* const kDetailColumns = " (SNO, server_id, branchId, ProductID, ProductName, UnitPrice, Quantity, "
                                   "Discount, Total, Margin, name, InvoiceID, date, time) VALUES (?, ?, 1, ?, 'Item', "
                                   "100, 1, 0, 100, 20, 'Walk-in', ?, ";

// An invoice's header: sales and returns name a customer (C columns, "date"),
// purchases a supplier (S columns, "Date").
void header(Plain& p, const std::string& table, const std::string& key, sqlite3_int64 number)
{
    const bool purchase = table == "purchases";
    const std::string c = purchase ? "S" : "C";
    p.run("INSERT INTO " + table + " (id, server_id, branchId, SNO, " + c + "ID, " + c + "Name, " + c
              + "OldBalance, TotalAmount, Discount, NetAmount, Paid, Balance, " + (purchase ? "Date" : "date")
              + ") VALUES (?, ?, 1, ?, 0, 'Walk-in', 0, 2000, 0, 2000, 2000, 0, '12-15-2026')",
          {uid(int(number % 1000000)), key, number});
}

// Line l's stock moved by change and its row in the details table; its sid.
std::string line(Plain& p, const std::string& key, const std::string& details, int l, double change,
                 sqlite3_int64 stockInvoice, sqlite3_int64 lineInvoice)
{
    // The sid made here ties the detail row to its product ledger row, which carries it with "-pl"
    // added. The two invoice numbers are the same for a sale or purchase; a return puts the sale's
    // number in the ledger and its negative in the detail row.
    const std::string lineSid = key + '-' + std::to_string(l);
    stock(p, productOf(l), change, lineSid, stockInvoice);
    p.run("INSERT INTO " + details + kDetailColumns + kDate + ")",
          {uid(l), lineSid, sqlite3_int64(ShopData::productId(productOf(l))), lineInvoice});
    return lineSid;
}

// A number no invoice holds.
sqlite3_int64 freshNumber()
{
    // Falls between 700000000 and 799999999 and comes round again after 100000 seconds, about 28
    // hours.
    return 700000000 + QDateTime::currentMSecsSinceEpoch() % 100000000;
}

// A new invoice booked in one transaction: the booked check and its header,
// then eachLine(p, key, invoice, l) for every line and last(p, key).
double newInvoice(const char* what, const std::string& headers, int lines,
                  const std::function<void(Plain&, const std::string&, sqlite3_int64, int)>& eachLine,
                  const std::function<void(Plain&, const std::string&)>& last)
{
    // Declared before the clock starts, so opening the connection is not counted; closing it comes
    // after the time is taken.
    Plain p;
    QElapsedTimer t;
    t.start();
    const std::string key = sid(what);
    const sqlite3_int64 invoice = freshNumber();
    // IMMEDIATE takes the write lock at once, so a wait for another writer happens here and not
    // halfway through the booking.
    p.run("BEGIN IMMEDIATE");
    p.run("SELECT SNO FROM " + headers + " WHERE server_id = ?", {key});
    header(p, headers, key, invoice);
    for (int l = 0; l < lines; ++l)
        eachLine(p, key, invoice, l);
    last(p, key);
    p.run("COMMIT");
    return ms(t);
}

} // namespace

int productOf(int line)
{
    return (line * 4999 + 17) % 100000;
}

// Cash moves once for the whole sale at 100 a line, so 20 lines give 2000, the amount fixed in the
// header.
double sale(int lines)
{
    return newInvoice(
        "sale", "sales", lines,
        [](Plain& p, const std::string& key, sqlite3_int64 invoice, int l) {
            line(p, key, "sales_details", l, -1, invoice, invoice);
        },
        [lines](Plain& p, const std::string& key) { cash(p, 100.0 * lines, key, 1); });
}

double median(double (*booking)(int), int lines)
{
    // Each of the three runs is a real booking, so three invoices are left in the file.
    return BenchKit::median({booking(lines), booking(lines), booking(lines)});
}

// Unlike a sale, the cash goes out line by line, so a purchase of 3 lines updates the cash three
// times and has nothing left to do at the end.
double purchase(int lines)
{
    return newInvoice(
        "purchase", "purchases", lines,
        [](Plain& p, const std::string& key, sqlite3_int64 invoice, int l) {
            const std::string lineSid = line(p, key, "purchase_details", l, 1, invoice, invoice);
            p.run("INSERT INTO transections (id, server_id, branchId, type, entity_type, entity_name, cash_out, date, "
                  "shopId) VALUES (?, ?, 1, 'Purchase', 'Purchase', 'Item', 100, '12-15-2026', '1')",
                  {uid(l), lineSid + "-j"});
            cash(p, -100, lineSid + "-c", l);
        },
        [](Plain&, const std::string&) {});
}

double saleReturn(qint64 saleNo, int lines)
{
    Plain p;
    QElapsedTimer t;
    t.start();
    const std::string key = sid("return");
    // The sale and its lines are read before the write lock is taken; the returned mark is read
    // again under it. The return is filed under the sale's number negated.
    p.run("SELECT * FROM sales WHERE SNO = ?", {sqlite3_int64(saleNo)});
    p.run("SELECT * FROM sales_details WHERE InvoiceID = ?", {sqlite3_int64(saleNo)});
    p.run("BEGIN IMMEDIATE");
    p.run("SELECT isReturned FROM sales WHERE SNO = ?", {sqlite3_int64(saleNo)});
    header(p, "sales_return", key, -saleNo);
    for (int l = 0; l < lines; ++l)
        line(p, key, "sales_return_details", l, 1, saleNo, -saleNo);
    cash(p, -100.0 * lines, key, 1);
    p.run("UPDATE sales SET isReturned = 1, sync_status = 'pending' WHERE SNO = ?", {sqlite3_int64(saleNo)});
    p.run("COMMIT");
    return ms(t);
}

double salary()
{
    Plain p;
    QElapsedTimer t;
    t.start();
    const std::string key = sid("salary");
    p.run("BEGIN IMMEDIATE");
    cash(p, -1000, key, 1);
    p.run(std::string("INSERT INTO employee_salaries (id, employee_id, amount, paid_on, payment_type, bank_info, "
                      "notes, date, time, branchId, server_id) VALUES (?, 1750000000000000, 1000, '12-15-2026', "
                      "'cash', '', 'Salary Payment', ") + kDate + ", 1, ?)",
          {uid(1), key});
    p.run("COMMIT");
    return ms(t);
}

double nameSearch(const QString& text)
{
    Plain p;
    QElapsedTimer t;
    t.start();
    // The leading % rules out an index search on the name, so rows are tried in turn until 50
    // match; a rare name costs a pass over the whole table.
    p.run("SELECT id, item_code, item_name, s_price, quantity, unit FROM products WHERE is_deleted = 0 AND "
          "item_name LIKE ? LIMIT 50",
          {QString(QLatin1Char('%') + text + QLatin1Char('%')).toStdString()});
    return ms(t);
}

double codes(int lines)
{
    Plain p;
    QElapsedTimer t;
    t.start();
    for (int l = 0; l < lines; ++l)
        p.run("SELECT * FROM products WHERE item_code = ? AND is_deleted = 0",
              {sqlite3_int64(ShopData::itemCode(productOf(l)))});
    return ms(t);
}

double read(const std::string& query, const QVariant& value)
{
    Plain p;
    QElapsedTimer t;
    t.start();
    int rows = 0;
    // An invalid QVariant binds nothing, a string is bound as text and other types as a 64-bit
    // integer.
    std::vector<Plain::Value> values;
    if (value.typeId() == QMetaType::QString)
        values.push_back(value.toString().toStdString());
    else if (value.isValid())
        values.push_back(sqlite3_int64(value.toLongLong()));
    p.run(query, values, &rows);
    return rows > 0 ? ms(t) : -1;
}

} // namespace BusyShopPlain
