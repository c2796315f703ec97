/*
 * Fills an open database with a made-up shop whose values are worked out from each row's index, so
 * the same size gives the same rows, with dates counted back from today. write() sets the span of
 * days, then holds a QuickWrite while fill() runs one prepared statement per table, and the
 * destructor puts indexes and settings back when write() ends. Rows refer to each other through
 * the id functions: a ledger or detail row computes the id of its party, product or account again
 * instead of looking it up. The figures are only plausible, and balances are not running sums of
 * the ledgers.
 */
#include "BusyShop.h"

#include "ShopData.h"

#include <QDateTime> // Constants.h uses QDate without including it

#include "core/Booking.h"
#include "core/Sql.h"
#include "core/database/DatabaseWatch.h"
#include "core/database/OfflineDB.h"

#include <SQLiteCpp/Statement.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace BusyShop {

namespace {

using Value = std::variant<std::int64_t, double, std::string>;

// Shared by the date helpers and set by write() before its first row. It must be above 0, because
// dayOf() takes a remainder by it.
int g_days = 3 * 365; // the shop's days, the newest today

// Index 0 is today and 1 is yesterday; with 1095 days, 1094 is the oldest day and 1095 is today
// again. A table with more rows than days therefore goes round the span: 100000 sales make about
// 91 a day.
QDate dayOf(int i)
{
    return QDate::currentDate().addDays(-(i % g_days));
}

// The date columns hold the month first, as ShopData's rows do, while stamp() puts the year first.
std::string date(int i)
{
    return dayOf(i).toString(QStringLiteral("MM-dd-yyyy")).toStdString();
}

// Opening hours run from 8 to 19 o'clock, written on a 12-hour clock. Index 7 gives hour 15,
// minute 7 and second 49, so "03:07:49 PM".
std::string timeOf(int i)
{
    return QTime(8 + i % 12, i % 60, (i * 7) % 60).toString(QStringLiteral("hh:mm:ss AP")).toStdString();
}

// Falls on the same day as date(i), at a fixed hour.
std::string stamp(int i)
{
    return dayOf(i).toString(QStringLiteral("yyyy-MM-dd")).toStdString() + "T10:00:00.000Z";
}

std::string text(const QString& s)
{
    return s.toStdString();
}

std::string serverId(const char* prefix, int i)
{
    return std::string(prefix) + std::to_string(i);
}

// The bases here and those written out in write() lie at least 10^13 apart, far more than an int
// index can add, so no two of these id ranges overlap. A new table needs a base of its own.
qint64 customerId(int i) { return 1700000000000000LL + i; }
qint64 supplierId(int i) { return 1710000000000000LL + i; }
qint64 saleId(int i) { return 1720000000000000LL + i; }
qint64 purchaseId(int i) { return 1730000000000000LL + i; }
qint64 bankId(int i) { return 1740000000000000LL + i; }
qint64 employeeId(int i) { return 1750000000000000LL + i; }

// One statement run for each of n rows in one transaction; row(i) gives the
// values in the statement's order.
void fill(const char* statement, int n, const std::function<std::vector<Value>(int)>& row)
{
    // The transaction spans all n rows, since a commit for each row would cost far more than the
    // insert. An exception from bind or exec leaves the function before commit() is reached.
    Booking booking;
    SQLite::Statement st(sql::db(), statement);
    for (int i = 0; i < n; ++i) {
        const std::vector<Value> values = row(i);
        for (size_t c = 0; c < values.size(); ++c) {
            // SQLite numbers its parameters from 1, the vector from 0.
            const int at = int(c) + 1;
            // Picks the bind overload for the type the value holds, so whole numbers, reals and
            // texts reach SQLite as such. A whole number meant for a real column is therefore
            // written as a double, such as 0.0.
            std::visit([&](const auto& v) { st.bind(at, v); }, values[c]);
        }
        st.exec();
        // Makes the statement ready to run again. A reset keeps the old bindings, so a row that
        // gave fewer values than the one before would silently repeat that row's last ones.
        st.reset();
    }
    booking.commit();
}

// Sales, returns and purchases share their header and detail layouts; a
// purchase names its supplier with S columns and its date column "Date".
void invoices(const std::string& headers, const std::string& details, int count, int linesEach, int products,
              qint64 (*id)(int), int parties, qint64 (*party)(int), const char* prefix)
{
    // The table's name alone decides the column names: "purchases" gets SID, SName, SOldBalance
    // and Date, while the two sales tables get CID, CName, COldBalance and date.
    const bool purchase = headers == "purchases";
    const std::string p = purchase ? "S" : "C";
    const std::string headerSql = "INSERT INTO " + headers + " (id, server_id, branchId, SNO, " + p + "ID, " + p
        + "Name, " + p + "OldBalance, TotalAmount, Discount, NetAmount, Paid, Balance, " + (purchase ? "Date" : "date")
        + ", is_deleted, sync_status, updated_at) VALUES (?,?,1,?,?,?,?,?,?,?,?,?,?,0,'synced',?)";
    fill(headerSql.c_str(), count, [&](int i) {
        const double total = 300.0 + (i % 97) * 10;
        // Every fourth invoice is on account: it names a party, starts from an old balance of 500
        // and leaves its whole total unpaid. The others have party id 0 and are paid in full.
        // Index 8 gives a total of 380, paid 0, balance 380; index 5 gives a total of 350, paid
        // 350, balance 0.
        const bool onAccount = i % 4 == 0;
        const int p = i % parties;
        return std::vector<Value>{std::int64_t(id(i)), serverId(prefix, i), std::int64_t(i + 1),
                                  std::int64_t(onAccount ? party(p) : 0),
                                  onAccount ? "Party " + std::to_string(p) : std::string("Walk-in Customer"),
                                  onAccount ? 500.0 : 0.0, total, 0.0, total, onAccount ? 0.0 : total,
                                  onAccount ? total : 0.0, date(i), stamp(i)};
    });
    const std::string line = "INSERT INTO " + details + " (SNO, server_id, branchId, ProductID, ProductName, UnitPrice, Quantity, Discount, Total, Margin, name, "
          "InvoiceID, date, time, is_deleted, sync_status, updated_at) VALUES (?,?,1,?,?,?,?,0,?,?,?,?,?,?,0,'synced',?)";
    // k counts the lines of all invoices together. With three lines each, k = 7 is invoice 2 (7 /
    // 3) and its second line (7 % 3 = 1).
    fill(line.c_str(), count * linesEach, [&](int k) {
        const int invoice = k / linesEach;
        // Steps of 37 put unlike products on one invoice. As 37 shares no factor with 100000, all
        // the products come up before one repeats.
        const int product = (k * 37) % products;
        const double price = 100.0 + product % 500;
        return std::vector<Value>{std::int64_t(id(invoice) * 10 + k % linesEach), serverId(prefix, k) + "_l",
                                  std::int64_t(ShopData::productId(product)), text(ShopData::productName(product)),
                                  price, 1.0, price, 20.0, text(ShopData::productName(product)),
                                  std::int64_t(invoice + 1), date(invoice), timeOf(invoice), stamp(invoice)};
    });
}

// The products and their stock movements, as the server sends them (ShopData)
// but written without building them as JSON first.
void catalogue(const Size& n)
{
    // Ids, item codes and names come from ShopData, which lets the invoice lines and the stock
    // ledger point at these products. Quantities run from 0.5 to 299.5, so five products in each
    // 300 lie below the threshold of 5.
    fill("INSERT INTO products (id, item_code, item_name, category, manufacture, brand, p_price, s_price, margin, "
         "quantity, low_quantity_threshold, unit, date, branchId, server_id, is_deleted, sync_status, updated_at) "
         "VALUES (?,?,?,?,?,?,?,?,20,?,5,?,'03-07-2025',1,?,0,'synced',?)",
         n.products, [](int i) {
             return std::vector<Value>{std::int64_t(ShopData::productId(i)), std::int64_t(ShopData::itemCode(i)),
                                       text(ShopData::productName(i)), std::string(ShopData::kCategories[i % 8]),
                                       std::string(ShopData::kBrands[(i / 3) % 12]), std::string(ShopData::kBrands[i % 12]),
                                       100.0 + i % 500, 120.0 + i % 500, double(i % 300) + 0.5,
                                       std::string(i % 4 == 0 ? "kg" : "pcs"), "1733011200123_local_" + std::to_string(i),
                                       stamp(i)};
         });
    fill("INSERT INTO product_ledger (sno, invoice_no, item_code, sync_status, is_deleted, updated_at, server_id, "
         "available_quantity, purchase_quantity, margin, purchase_return, sale_quantity, sale_return, "
         "remaining_quantity, description, date, time, branchId) VALUES (?,?,?,'synced',0,?,?,40,?,2.5,0,?,0,39,?,?,?,1)",
         n.productLedger, [&n](int i) {
             // Every fifth movement is a purchase of 10, the others sales of 1 to 3. Twenty
             // movements in a row share an invoice number, and the item code goes round the
             // products, so n.products must be above 0.
             const bool bought = i % 5 == 0;
             return std::vector<Value>{std::int64_t(1733011200123000000LL + i), std::int64_t(i / 20),
                                       std::int64_t(ShopData::itemCode(i % n.products)), stamp(i),
                                       "led_" + std::to_string(i), bought ? 10.0 : 0.0, bought ? 0.0 : 1.0 + i % 3,
                                       "Sold 1.00 to Walk-in Customer (Invoice #" + std::to_string(i / 20) + ")",
                                       date(i), timeOf(i)};
         });
}

// The application's look-up indexes are dropped while the rows go in and
// made again afterwards from their own statements; the file is written
// without syncs or a journal meanwhile (a failed write leaves a shop to throw
// away, nothing else).
class QuickWrite {
public:
    // Reads what it will have to restore before it changes anything. It must be made outside a
    // transaction, since SQLite does not change the journal mode or the synchronous setting
    // properly within one.
    QuickWrite()
    {
        std::vector<std::string> names;
        {
            // Indexes that SQLite makes itself for PRIMARY KEY and UNIQUE have no sql text and
            // can't be dropped, so they are left out. The inner block ends the statement before
            // the drops, which would fail while a read of the schema is still open.
            SQLite::Statement st(sql::db(), "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL");
            while (st.executeStep()) {
                names.push_back(st.getColumn(0).getString());
                m_indexes.push_back(st.getColumn(1).getString());
            }
        }
        for (const std::string& name : names)
            sql::db().exec("DROP INDEX \"" + name + '"');
        m_journal = sql::db().execAndGet("PRAGMA journal_mode").getString();
        m_synchronous = sql::db().execAndGet("PRAGMA synchronous").getInt();
        m_cache = sql::db().execAndGet("PRAGMA cache_size").getInt();
        journalMode("OFF");
        sql::db().exec("PRAGMA synchronous = OFF");
        // A negative size counts in KiB, so this allows about 1 GB of pages in memory.
        sql::db().exec("PRAGMA cache_size = -1000000");
    }
    // Makes the indexes while the cache is still large and syncs and journal are still off, then
    // restores the settings, the journal mode last. By now each fill() has committed, so no
    // transaction stands in the way of the switch.
    ~QuickWrite()
    {
        for (const std::string& index : m_indexes)
            sql::db().exec(index);
        sql::db().exec("PRAGMA cache_size = " + std::to_string(m_cache));
        sql::db().exec("PRAGMA synchronous = " + std::to_string(m_synchronous));
        journalMode(m_journal);
    }

private:
    // The watch follows the log the connection writes: none meanwhile, then
    // the new one.
    static void journalMode(const std::string& mode)
    {
        {
            const DatabaseWatch::StartingNewLog switching;
            sql::db().execAndGet("PRAGMA journal_mode = " + mode);
        }
        DatabaseWatch::follow(OfflineDB::handle());
    }

    // The CREATE INDEX statements as the schema held them, run again word for word.
    std::vector<std::string> m_indexes;
    std::string m_journal;
    // This value and the next are placeholders until the constructor reads the connection's own.
    int m_synchronous = 2;
    int m_cache = -2000;
};

} // namespace

Size Size::times(int scale)
{
    Size s;
    // Scales the members in place through their addresses, so a new table's count must be added
    // here to grow with the rest. Lines per invoice stay as they are, since the detail tables
    // already grow with their headers: times(10) gives 1000000 sales and 3000000 lines. scale must
    // be at least 1, because several of the counts are divided by later.
    for (int* n : {&s.years, &s.products, &s.productLedger, &s.customers, &s.suppliers, &s.customerLedger,
                   &s.supplierLedger, &s.bigCustomerRows, &s.sales, &s.returns, &s.purchases, &s.cashFlow, &s.journal,
                   &s.bankLedger, &s.employees, &s.salaries, &s.expenses})
        *n *= scale;
    return s;
}

qint64 bigCustomerId()
{
    // Index 0 is the one that write() gives the first bigCustomerRows rows of the customer ledger.
    return customerId(0);
}

QString write(const Size& n)
{
    // Set before any row is made, as the dates depend on it; leap days are not counted.
    g_days = n.years * 365;
    // Needs a name to live until write() returns: an unnamed object would restore everything at
    // the end of this line. Its destructor runs after the returned text is built.
    const QuickWrite quick;
    catalogue(n);

    // Balances go from 0 to 4900 in steps of 100. Customer 7 gets the phone 0700100007 and a
    // balance of 700.
    fill("INSERT INTO customers (id, server_id, branchId, name, phone, address, balance, is_deleted, sync_status, "
         "updated_at) VALUES (?,?,1,?,?,?,?,0,'synced',?)",
         n.customers, [](int i) {
             return std::vector<Value>{std::int64_t(customerId(i)), serverId("cus_", i), "Customer " + std::to_string(i),
                                       "0700" + std::to_string(100000 + i), std::string("Kabul"), double(i % 50) * 100,
                                       stamp(i)};
         });
    fill("INSERT INTO suppliers (id, server_id, branchId, name, phone, address, balance, is_deleted, sync_status, "
         "updated_at) VALUES (?,?,1,?,?,?,?,0,'synced',?)",
         n.suppliers, [](int i) {
             return std::vector<Value>{std::int64_t(supplierId(i)), serverId("sup_", i), "Supplier " + std::to_string(i),
                                       "0790" + std::to_string(100000 + i), std::string("Herat"), double(i % 40) * 250,
                                       stamp(i)};
         });
    // Customer 0 holds the long ledger; the rest spread over the others.
    fill("INSERT INTO customer_ledger (sno, server_id, branchId, ino, customer_id, sales, payment, return_amount, "
         "balance, payment_type, description, date, time, is_deleted, sync_status, updated_at) "
         "VALUES (?,?,1,?,?,?,?,0,?,?,?,?,?,0,'synced',?)",
         n.customerLedger, [&n](int i) {
             // With the default size rows 0 to 1999 go to customer 0. Later ones get 1 + i % 4999,
             // which is 1 to 4999 and never 0, about 32 rows each. There must be at least two
             // customers, or the remainder would be taken by 0.
             const int who = i < n.bigCustomerRows ? 0 : 1 + i % (n.customers - 1);
             // Three rows share one ino: a payment of 300, then two sales of 400. Rows 3, 4 and 5
             // all have ino 1.
             const bool sale = i % 3 != 0;
             return std::vector<Value>{std::int64_t(1760000000000000LL + i), serverId("cl_", i), std::int64_t(i / 3),
                                       std::int64_t(customerId(who)), sale ? 400.0 : 0.0, sale ? 0.0 : 300.0,
                                       double(i % 900), std::string(sale ? "Sale" : "Payment"),
                                       std::string(sale ? "Sale on account" : "Cash received"), date(i), timeOf(i),
                                       stamp(i)};
         });
    fill("INSERT INTO supplier_ledger (sno, server_id, branchId, ino, supplier_id, purchase, payment, return_amount, "
         "balance, payment_type, description, date, time, is_deleted, sync_status, updated_at) "
         "VALUES (?,?,1,?,?,?,?,0,?,?,?,?,?,0,'synced',?)",
         n.supplierLedger, [&n](int i) {
             // The same pattern as the customers' ledger, but spread evenly: 40000 rows over 1000
             // suppliers make 40 each.
             const bool purchase = i % 3 != 0;
             return std::vector<Value>{std::int64_t(1770000000000000LL + i), serverId("sl_", i), std::int64_t(i / 3),
                                       std::int64_t(supplierId(i % n.suppliers)), purchase ? 900.0 : 0.0,
                                       purchase ? 0.0 : 700.0, double(i % 900),
                                       std::string(purchase ? "Purchase" : "Payment"),
                                       std::string(purchase ? "Purchase on account" : "Cash paid"), date(i), timeOf(i),
                                       stamp(i)};
         });

    invoices("sales", "sales_details", n.sales, n.linesPerSale, n.products, saleId, n.customers, customerId, "sale_");
    // Returns have one line each. A lambda without captures turns into the plain function pointer
    // that invoices() takes.
    invoices("sales_return", "sales_return_details", n.returns, 1, n.products,
             [](int i) { return 1780000000000000LL + i; }, n.customers, customerId, "ret_");
    invoices("purchases", "purchase_details", n.purchases, n.linesPerPurchase, n.products, purchaseId, n.suppliers,
             supplierId, "pur_");

    // A single row, so the index is ignored.
    fill("INSERT INTO cash_in_hand (server_id, branchId, cash_in_hand, sync_status) VALUES ('cash_1', 1, ?, 'synced')",
         1, [](int) { return std::vector<Value>{250000.0}; });
    fill("INSERT INTO cash_flow (id, server_id, branchId, cash_in_hand, description, cash_in, cash_out, date, time, "
         "updated_at, sync_status, is_deleted) VALUES (?,?,1,?,?,?,?,?,?,?,'synced',0)",
         n.cashFlow, [](int i) {
             // Two rows in three bring in 350, the third pays out 120.
             const bool in = i % 3 != 0;
             return std::vector<Value>{std::int64_t(1790000000000000LL + i), serverId("cf_", i), 250000.0 + i % 1000,
                                       std::string(in ? "Sale cash" : "Expense paid"), in ? 350.0 : 0.0,
                                       in ? 0.0 : 120.0, date(i), timeOf(i), stamp(i)};
         });
    fill("INSERT INTO transections (id, server_id, branchId, type, entity_type, entity_name, cash_in, cash_out, date, "
         "shopId, is_deleted, sync_status, updated_at) VALUES (?,?,1,?,?,?,?,?,?,'1',0,'synced',?)",
         n.journal, [](int i) {
             // The same rule as for the cash flow, so row i of both tables has the same direction,
             // amounts and day.
             const bool in = i % 3 != 0;
             return std::vector<Value>{std::int64_t(1800000000000000LL + i), serverId("tr_", i),
                                       std::string(in ? "Sale" : "Expense"), std::string(in ? "Sale" : "Expense"),
                                       "Invoice #" + std::to_string(i), in ? 350.0 : 0.0, in ? 0.0 : 120.0, date(i),
                                       stamp(i)};
         });
    // The accounts open on the oldest day of the span, 1094 days ago by default, so no ledger row
    // is older than its account.
    fill("INSERT INTO bank_accounts (id, server_id, branchId, bank_name, account_no, amount, opening_date, is_deleted, "
         "sync_status, updated_at) VALUES (?,?,1,?,?,?,?,0,'synced',?)",
         n.banks, [](int i) {
             return std::vector<Value>{std::int64_t(bankId(i)), serverId("bank_", i), "Bank " + std::to_string(i),
                                       "AF" + std::to_string(1000000 + i), 500000.0, date(g_days - 1), stamp(g_days - 1)};
         });
    fill("INSERT INTO bank_ledger (id, server_id, branchId, bank_account_id, transaction_type, amount, balance, "
         "description, transaction_date, transaction_time, is_deleted, sync_status, updated_at) "
         "VALUES (?,?,1,?,?,?,?,?,?,?,0,'synced',?)",
         n.bankLedger, [&n](int i) {
             // Credits and debits alternate while the accounts go round. With five accounts each
             // gets both kinds: rows 0 and 5 belong to account 0, one a credit and one a debit. An
             // even number of accounts would give each only one kind.
             const bool credit = i % 2 == 0;
             return std::vector<Value>{std::int64_t(1810000000000000LL + i), serverId("bl_", i),
                                       std::int64_t(bankId(i % n.banks)), std::string(credit ? "credit" : "debit"),
                                       credit ? 1000.0 : 400.0, 500000.0 + i % 1000,
                                       std::string(credit ? "Deposit" : "Withdrawal"), date(i), timeOf(i), stamp(i)};
         });
    // Joining dates start 1000 days back and wrap round the span: with 1095 days, employee 94
    // joined on the oldest day and employee 95 today.
    fill("INSERT INTO employees (id, name, cnic, contact, designation, salary, branchId, joining_date, status, "
         "is_deleted, sync_status, updated_at, server_id) VALUES (?,?,?,?,?,?,1,?,1,0,'synced',?,?)",
         n.employees, [](int i) {
             return std::vector<Value>{std::int64_t(employeeId(i)), "Employee " + std::to_string(i),
                                       std::to_string(1000000000000LL + i), "0700" + std::to_string(200000 + i),
                                       std::string(i % 5 == 0 ? "Manager" : "Seller"), 15000.0 + (i % 10) * 1000,
                                       date(1000 + i), stamp(i), serverId("emp_", i)};
         });
    // Each payment lies a week further back than the one before and wraps at the end of the span:
    // row 156 is 1092 days ago, row 157 is 4 days ago.
    fill("INSERT INTO employee_salaries (id, employee_id, amount, paid_on, payment_type, bank_info, notes, date, time, "
         "branchId, is_deleted, sync_status, updated_at, server_id) VALUES (?,?,?,?,'cash','','',?,?,1,0,'synced',?,?)",
         n.salaries, [&n](int i) {
             return std::vector<Value>{std::int64_t(1820000000000000LL + i), std::int64_t(employeeId(i % n.employees)),
                                       15000.0, date(i * 7), date(i * 7), timeOf(i), stamp(i), serverId("sal_", i)};
         });
    // Ten types whatever the scale. The expenses below name them by text with i % 10, so the two
    // tens must change together.
    fill("INSERT INTO tbl_expenses (id, expense, branchId, server_id, sync_status, updated_at) "
         "VALUES (?,?,1,?,'synced',?)",
         10, [](int i) {
             return std::vector<Value>{std::int64_t(1830000000000000LL + i), "Expense type " + std::to_string(i),
                                       serverId("ext_", i), stamp(i)};
         });
    fill("INSERT INTO tbl_expenditure (id, expense, amount, date, time, given_by, details, type, bank, branchId, "
         "server_id, sync_status, is_deleted, updated_at) VALUES (?,?,?,?,?,?,?,?,'',1,?,'synced',0,?)",
         n.expenses, [](int i) {
             return std::vector<Value>{std::int64_t(1840000000000000LL + i), "Expense type " + std::to_string(i % 10),
                                       100.0 + i % 400, date(i), timeOf(i), std::string("Owner"),
                                       "Paid for " + std::to_string(i), std::string("cash"), serverId("exp_", i),
                                       stamp(i)};
         });

    // Everything written goes into the file now, as in a shop's file that has
    // run a while, instead of waiting in the write-ahead log for the runs
    // measured to fold it in.
    sql::db().exec("PRAGMA wal_checkpoint(TRUNCATE)");

    // Each arg() fills the lowest-numbered marker left, so the arguments follow the numbers and
    // not the sentence: the years come last, for %18, though they are printed first.
    return QStringLiteral("%18 years: %1 products, %2 product-ledger rows; %3 customers, %4 suppliers, %5 party-ledger rows; "
                          "%6 sales with %7 lines, %8 returns; %9 purchases with %10 lines; %11 cash-flow and %12 "
                          "journal rows; %13 banks with %14 ledger rows; %15 employees with %16 salaries; %17 expenses")
        .arg(n.products).arg(n.productLedger).arg(n.customers).arg(n.suppliers)
        .arg(n.customerLedger + n.supplierLedger).arg(n.sales).arg(n.sales * n.linesPerSale).arg(n.returns)
        .arg(n.purchases).arg(n.purchases * n.linesPerPurchase).arg(n.cashFlow).arg(n.journal).arg(n.banks)
        .arg(n.bankLedger).arg(n.employees).arg(n.salaries).arg(n.expenses).arg(n.years);
}

} // namespace BusyShop
