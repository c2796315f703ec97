/*
 * Describes the local SQLite database as data: the column text of its tables, the tables listed
 * for a server_id index, the secondary indexes, and the names of indexes no longer in use. It
 * hands out constant lists and runs no SQL itself, so a caller has to turn the entries into
 * statements. The lists hang together by name: an index names a table and columns that must stand
 * in that table's column text. Index columns that sort by day or time are SQL expressions, some
 * written out here and some built through SqlDates, and a query has to use the same expression to
 * profit from them.
 */
#include "core/Schema.h"

#include "core/SqlDates.h"

namespace Schema {
namespace {

// sales_details, sales_return_details and purchase_details share one layout.
#define DETAIL_COLUMNS \
    "SNO BIGINT, server_id TEXT UNIQUE, branchId BIGINT NOT NULL, ProductID INTEGER, ProductName TEXT, " \
    "UnitPrice REAL, Quantity REAL, Discount REAL, Total REAL, Margin REAL, name TEXT, InvoiceID BIGINT, " \
    "date TEXT, time TEXT, is_deleted INTEGER DEFAULT 0, sync_status TEXT DEFAULT 'pending', " \
    "updated_at TEXT DEFAULT CURRENT_TIMESTAMP"

// No id or sno column here is an alias of SQLite's rowid, as only INTEGER PRIMARY KEY makes one,
// so an insert must supply the number or it stays NULL. Where updated_at has a default, it is
// filled on insert only, and an update must set the time itself. product_ledger, category, brand
// and manufacturer give sync_status no default: an insert that leaves it out stores NULL, not
// 'pending'. A column added to DETAIL_COLUMNS reaches three tables; purchase_return_details has
// the same columns plus original_invoice_id and is written out, so it needs the change by hand.
const QList<Table> kTables = {
    {"users",
     "id BIGINT, server_id TEXT UNIQUE, name TEXT NOT NULL, email TEXT NOT NULL UNIQUE, password TEXT NOT NULL, "
     "role TEXT NOT NULL DEFAULT 'admin', branchId BIGINT NOT NULL, lastlogin TEXT, "
     "updated_at TEXT DEFAULT CURRENT_TIMESTAMP, refreshToken TEXT, accessToken TEXT, "
     "is_deleted INTEGER DEFAULT 0, sync_status TEXT DEFAULT 'pending'"},
    {"customers",
     "id BIGINT, server_id TEXT UNIQUE, branchId BIGINT DEFAULT 0, name TEXT, phone TEXT, address TEXT, "
     "balance REAL, is_deleted INTEGER DEFAULT 0, sync_status TEXT DEFAULT 'pending', "
     "updated_at TEXT DEFAULT CURRENT_TIMESTAMP"},
    {"customer_ledger",
     "sno BIGINT, server_id TEXT UNIQUE, branchId BIGINT DEFAULT 0, ino INTEGER, customer_id INTEGER, "
     "sales REAL, payment REAL, return_amount REAL, balance REAL, payment_type TEXT, description TEXT, "
     "date TEXT, time TEXT, is_deleted INTEGER DEFAULT 0, sync_status TEXT DEFAULT 'pending', "
     "updated_at TEXT DEFAULT CURRENT_TIMESTAMP, FOREIGN KEY(customer_id) REFERENCES customers(id)"},
    {"suppliers",
     "id BIGINT, server_id TEXT UNIQUE, branchId BIGINT DEFAULT 0, name TEXT NOT NULL, phone TEXT, "
     "address TEXT, balance REAL, is_deleted INTEGER DEFAULT 0, sync_status TEXT DEFAULT 'pending', "
     "updated_at TEXT DEFAULT CURRENT_TIMESTAMP"},
    {"supplier_ledger",
     "sno BIGINT, server_id TEXT UNIQUE, branchId BIGINT DEFAULT 0, ino INTEGER, supplier_id BIGINT, "
     "purchase REAL, payment REAL, return_amount REAL, balance REAL, payment_type TEXT, description TEXT, "
     "date TEXT, time TEXT, is_deleted INTEGER DEFAULT 0, sync_status TEXT DEFAULT 'pending', "
     "updated_at TEXT DEFAULT CURRENT_TIMESTAMP, FOREIGN KEY(supplier_id) REFERENCES suppliers(id)"},
    {"bank_accounts",
     "id BIGINT, server_id TEXT UNIQUE, branchId BIGINT NOT NULL, bank_name TEXT, account_no TEXT, "
     "amount DECIMAL(18,2), opening_date TEXT, is_deleted INTEGER DEFAULT 0, "
     "sync_status TEXT DEFAULT 'pending', updated_at TEXT DEFAULT CURRENT_TIMESTAMP"},
    {"bank_ledger",
     "id BIGINT, server_id TEXT, branchId BIGINT NOT NULL, bank_account_id BIGINT, transaction_type TEXT, "
     "amount REAL, balance REAL, description TEXT, transaction_date TEXT, transaction_time TEXT, "
     "is_deleted INTEGER DEFAULT 0, sync_status TEXT DEFAULT 'pending', updated_at TEXT, "
     "FOREIGN KEY (bank_account_id) REFERENCES bank_accounts (id)"},
    {"shop_details",
     "id BIGINT, branchId BIGINT NOT NULL, collapsmenu INTEGER DEFAULT 0, server_id TEXT UNIQUE, "
     "shop_name TEXT, shop_phone TEXT, shop_address TEXT, shop_currency TEXT, shop_logo BLOB, "
     "barcode_type TEXT DEFAULT 'code128', barcode_width INTEGER DEFAULT 260, "
     "barcode_height INTEGER DEFAULT 60, barcode_show_text BOOLEAN DEFAULT 0, "
     "barcode_text_size INTEGER DEFAULT 14, default_printer_type TEXT DEFAULT 'thermal', "
     "thermal_printer_size TEXT DEFAULT '80mm', a4_printer_size TEXT DEFAULT 'standard', "
     "purchase_invoice_note TEXT, purchase_note_side TEXT DEFAULT 'left', sale_invoice_note TEXT, "
     "sale_note_side TEXT DEFAULT 'left', salary_alert_enabled BOOLEAN DEFAULT 0, "
     "salary_alert_day INTEGER DEFAULT 1, sync_status TEXT DEFAULT 'pending', updated_at TEXT"},
    {"products",
     "id BIGINT, item_code BIGINT, item_name TEXT, category TEXT, manufacture TEXT, brand TEXT, "
     "p_price REAL, s_price REAL, margin REAL, quantity REAL, low_quantity_threshold REAL DEFAULT 5, "
     "unit TEXT, date TEXT, branchId BIGINT NOT NULL, server_id TEXT UNIQUE, is_deleted INTEGER DEFAULT 0, "
     "sync_status TEXT DEFAULT 'pending', updated_at TEXT DEFAULT CURRENT_TIMESTAMP"},
    {"transections",
     "id BIGINT, server_id TEXT UNIQUE, branchId BIGINT NOT NULL, type TEXT, entity_type TEXT, "
     "entity_name TEXT, cash_in REAL, cash_out REAL, date TEXT, shopId TEXT, is_deleted INTEGER DEFAULT 0, "
     "sync_status TEXT DEFAULT 'pending', updated_at TEXT DEFAULT CURRENT_TIMESTAMP"},
    {"sales",
     "id BIGINT, server_id TEXT UNIQUE, branchId BIGINT NOT NULL, SNO INTEGER, CID INTEGER, CName TEXT, "
     "COldBalance REAL, TotalAmount REAL, Discount REAL, NetAmount REAL, Paid REAL, Balance REAL, date TEXT, "
     "isReturned INTEGER DEFAULT 0, is_deleted INTEGER DEFAULT 0, sync_status TEXT DEFAULT 'pending', "
     "updated_at TEXT DEFAULT CURRENT_TIMESTAMP"},
    {"sales_details", DETAIL_COLUMNS},
    {"sales_return",
     "id BIGINT, server_id TEXT UNIQUE, branchId BIGINT NOT NULL, SNO INTEGER, CID INTEGER, CName TEXT, "
     "COldBalance REAL, TotalAmount REAL, Discount REAL, NetAmount REAL, Paid REAL, Balance REAL, date TEXT, "
     "is_deleted INTEGER DEFAULT 0, sync_status TEXT DEFAULT 'pending', "
     "updated_at TEXT DEFAULT CURRENT_TIMESTAMP"},
    {"sales_return_details", DETAIL_COLUMNS},
    {"purchases",
     "id BIGINT, server_id TEXT UNIQUE, branchId BIGINT NOT NULL, SNO INTEGER, SID INTEGER, SName TEXT, "
     "SOldBalance REAL, TotalAmount REAL, Discount REAL, NetAmount REAL, Paid REAL, Balance REAL, Date TEXT, "
     "isReturned INTEGER DEFAULT 0, is_deleted INTEGER DEFAULT 0, sync_status TEXT DEFAULT 'pending', "
     "updated_at TEXT DEFAULT CURRENT_TIMESTAMP"},
    {"purchase_return",
     "id BIGINT, server_id TEXT UNIQUE, branchId BIGINT NOT NULL, SNO INTEGER, original_invoice_id INTEGER, "
     "SID INTEGER, SName TEXT, SOldBalance REAL, TotalAmount REAL, Discount REAL, NetAmount REAL, Paid REAL, "
     "Balance REAL, date TEXT, is_deleted INTEGER DEFAULT 0, sync_status TEXT DEFAULT 'pending', "
     "updated_at TEXT DEFAULT CURRENT_TIMESTAMP"},
    {"purchase_return_details",
     "SNO BIGINT, server_id TEXT UNIQUE, branchId BIGINT NOT NULL, ProductID INTEGER, ProductName TEXT, "
     "UnitPrice REAL, Quantity REAL, Discount REAL, Total REAL, Margin REAL, name TEXT, InvoiceID BIGINT, "
     "original_invoice_id BIGINT, date TEXT, time TEXT, is_deleted INTEGER DEFAULT 0, "
     "sync_status TEXT DEFAULT 'pending', updated_at TEXT DEFAULT CURRENT_TIMESTAMP"},
    {"purchase_details", DETAIL_COLUMNS},
    {"tbl_expenditure",
     "id BIGINT PRIMARY KEY, expense TEXT NOT NULL, amount REAL NOT NULL, date TEXT NOT NULL, "
     "time TEXT NOT NULL, given_by TEXT NOT NULL, details TEXT, type TEXT, bank TEXT, branchId BIGINT, "
     "server_id TEXT UNIQUE, sync_status TEXT DEFAULT 'pending', is_deleted INTEGER DEFAULT 0, "
     "updated_at TEXT DEFAULT CURRENT_TIMESTAMP"},
    {"tbl_expenses",
     "id BIGINT, expense TEXT NOT NULL, branchId BIGINT NOT NULL, server_id TEXT NOT NULL, "
     "sync_status TEXT NOT NULL DEFAULT 'pending', updated_at TEXT DEFAULT CURRENT_TIMESTAMP"},
    {"employees",
     "id BIGINT, name TEXT NOT NULL, cnic TEXT, contact TEXT, designation TEXT, salary REAL, "
     "branchId BIGINT NOT NULL, joining_date TEXT, status INTEGER DEFAULT 1, is_deleted INTEGER DEFAULT 0, "
     "sync_status TEXT DEFAULT 'pending', updated_at TEXT DEFAULT CURRENT_TIMESTAMP, server_id TEXT UNIQUE"},
    {"employee_salaries",
     "id BIGINT, employee_id BIGINT, amount REAL NOT NULL, paid_on TEXT NOT NULL, payment_type TEXT NOT NULL, "
     "bank_info TEXT, notes TEXT, date, time, branchId BIGINT NOT NULL, is_deleted INTEGER DEFAULT 0, "
     "sync_status TEXT DEFAULT 'pending', updated_at TEXT DEFAULT CURRENT_TIMESTAMP, server_id TEXT UNIQUE, "
     "FOREIGN KEY (employee_id) REFERENCES employees(id) ON DELETE CASCADE"},
    {"units",
     "id BIGINT, server_id TEXT, branchId BIGINT NOT NULL, unit_name TEXT NOT NULL, "
     "sync_status TEXT DEFAULT 'pending', is_deleted INTEGER DEFAULT 0 CHECK (is_deleted IN (0, 1)), "
     "updatedAt TIMESTAMP DEFAULT CURRENT_TIMESTAMP, FOREIGN KEY (branchId) REFERENCES branches(id), "
     "UNIQUE(server_id) ON CONFLICT REPLACE"},
    {"cash_in_hand",
     "server_id TEXT PRIMARY KEY, branchId BIGINT, cash_in_hand REAL DEFAULT 0, sync_status TEXT DEFAULT 'pending'"},
    {"cash_flow",
     "id BIGINT, server_id TEXT, branchId BIGINT, cash_in_hand REAL DEFAULT 0, description TEXT, "
     "cash_in REAL DEFAULT 0, cash_out REAL DEFAULT 0, date TEXT, time TEXT, updated_at TEXT, "
     "sync_status TEXT DEFAULT 'pending', is_deleted INTEGER DEFAULT 0"},
    {"product_ledger",
     "sno INTEGER, invoice_no INTEGER, item_code INTEGER, sync_status TEXT, is_deleted INTEGER DEFAULT 0, "
     "updated_at TEXT, server_id TEXT, available_quantity REAL, purchase_quantity REAL, margin REAL, "
     "purchase_return REAL, sale_quantity REAL, sale_return REAL, remaining_quantity REAL, description TEXT, "
     "date TEXT, time TEXT, branchId BIGINT NOT NULL"},
    {"category",
     "id BIGINT, category_name TEXT, sync_status TEXT, is_deleted INTEGER DEFAULT 0, updated_at TEXT, "
     "server_id TEXT, branchId BIGINT NOT NULL"},
    {"brand",
     "id BIGINT, brand_name TEXT, sync_status TEXT, is_deleted INTEGER DEFAULT 0, updated_at TEXT, "
     "server_id TEXT, branchId BIGINT NOT NULL"},
    {"manufacturer",
     "id BIGINT, manufacturer_name TEXT, sync_status TEXT, is_deleted INTEGER DEFAULT 0, updated_at TEXT, "
     "server_id TEXT, branchId BIGINT NOT NULL"},
};

#undef DETAIL_COLUMNS

} // namespace

// Returns the list itself, not a copy. Unlike the function-local lists below, it is built during
// static initialisation, so a static object in another source file must not call this from its
// constructor. An entry's text is the bare column list, without CREATE TABLE or the enclosing
// parentheses, which the code building the statement has to add.
const QList<Table>& tables()
{
    return kTables;
}

// Returns one list, made at the first call, of tables that each have a server_id column. It names
// the same tables as kTables in another order, so a new table that carries server_id goes into
// both. The names are plain strings: the compiler notices neither a misspelt nor a forgotten one,
// so a change means comparing the two lists by hand.
const QStringList& serverIdIndexTables()
{
    // In bank_ledger, tbl_expenses, cash_flow, product_ledger, category, brand and manufacturer
    // the column text makes server_id neither UNIQUE nor a primary key, so SQLite adds no index of
    // its own and a look-up by server_id scans the table unless one is created. The other tables
    // declare it unique, or in cash_in_hand the primary key, which brings an automatic index.
    // UNIQUE counts NULLs as distinct, so several rows without a server_id can stand side by side.
    // Two equal values are refused, except in units, where ON CONFLICT REPLACE removes the earlier
    // row instead.
    static const QStringList list = {
        QStringLiteral("users"), QStringLiteral("customers"), QStringLiteral("customer_ledger"),
        QStringLiteral("suppliers"), QStringLiteral("supplier_ledger"), QStringLiteral("bank_accounts"),
        QStringLiteral("bank_ledger"), QStringLiteral("shop_details"), QStringLiteral("products"),
        QStringLiteral("transections"), QStringLiteral("sales"), QStringLiteral("sales_return"),
        QStringLiteral("sales_return_details"), QStringLiteral("sales_details"), QStringLiteral("purchases"),
        QStringLiteral("purchase_details"), QStringLiteral("tbl_expenditure"), QStringLiteral("tbl_expenses"),
        QStringLiteral("employee_salaries"), QStringLiteral("employees"), QStringLiteral("units"),
        QStringLiteral("cash_in_hand"), QStringLiteral("cash_flow"), QStringLiteral("purchase_return"),
        QStringLiteral("purchase_return_details"), QStringLiteral("product_ledger"), QStringLiteral("category"),
        QStringLiteral("manufacturer"), QStringLiteral("brand"),
    };
    return list;
}

// Builds the list at the first call and returns the same one afterwards. An index for a paged list
// leads with what the query compares for equality (a party, an account, is_deleted), then has the
// day and time, then id or sno to settle ties; SQLite can walk it backwards, so newest first needs
// no sort. The written-out day expression turns "03/15/2024" into "2024" + "03" + "15" =
// "20240315", text that sorts by year, month and day. The byte arrays are static because
// constData() points into them, and the list takes those pointers.
const QList<Index>& indexes()
{
    // The money lists page, filter and sum by day without reading the rows: the
    // columns their figures and searches read ride along, so those are
    // answered from the index alone.
    static const QByteArray cashBook = (QStringLiteral("is_deleted, ") + SqlDates::readable(QStringLiteral("date")) + QStringLiteral(", ")
                                        + SqlDates::readableTime(QStringLiteral("time"))
                                        + QStringLiteral(", id, cash_in, cash_out, cash_in_hand, branchId, description"))
                                           .toUtf8();
    // The transections table has no time column, so rows of one day are put in order by id alone.
    // The day goes through readableOrIso, not readable as in the cash book. SQLite uses an index
    // on an expression only where the query contains the same expression, so a journal query has
    // to build its day with the same helper and the same column name, or it loses this order. A
    // column that is not listed, such as shopId, costs a visit to the table row for each entry
    // read.
    static const QByteArray journal = (QStringLiteral("is_deleted, ") + SqlDates::readableOrIso(QStringLiteral("date"))
                                       + QStringLiteral(", id, cash_in, cash_out, type, entity_type, entity_name"))
                                          .toUtf8();
    // A second day index on the same table. substr(date, 1, 10) cuts the value to its first ten
    // characters before it is read as a day, so text with a time behind the date still gives the
    // plain day: "03/15/2024 14:20" becomes "03/15/2024". To SQLite this is a different expression
    // from the day in the journal index, so neither can stand in for the other. Only cash_in and
    // cash_out follow, which is enough to sum each day from the index and keeps its entries
    // smaller than the journal's.
    static const QByteArray journalChart = (QStringLiteral("is_deleted, ") + SqlDates::readable(QStringLiteral("substr(date, 1, 10)"))
                                            + QStringLiteral(", cash_in, cash_out"))
                                               .toUtf8();
    // Entries start with bank_account_id, so one account's live rows lie together, ordered by day,
    // time and id, and a page can start anywhere in that run. A query that does not fix the
    // account cannot seek here by day, since days are sorted only within one account and one
    // is_deleted value. The stored balance is not among the columns, so a query that reads it goes
    // to the table row. This table calls its columns transaction_date and transaction_time where
    // cash_flow has date and time, and the expressions must carry those names.
    static const QByteArray bankLedger = (QStringLiteral("bank_account_id, is_deleted, ") + SqlDates::readable(QStringLiteral("transaction_date"))
                                          + QStringLiteral(", ") + SqlDates::readableTime(QStringLiteral("transaction_time"))
                                          + QStringLiteral(", id, amount, transaction_type, description"))
                                             .toUtf8();
    // A supplier's ledger pages newest day and time first.
    static const QByteArray supplierLedger = (QStringLiteral("supplier_id, is_deleted, ") + SqlDates::readable(QStringLiteral("date"))
                                              + QStringLiteral(", ") + SqlDates::readableTime(QStringLiteral("time"))
                                              + QStringLiteral(", sno"))
                                                 .toUtf8();
    // The product ledger page reads a period's rows by their day.
    static const QByteArray ledgerDay = (SqlDates::readable(QStringLiteral("date")) + QStringLiteral(", is_deleted, date")).toUtf8();
    // Each area adds the columns its code finds rows by (keys, invoice numbers,
    // foreign keys, the sync state its uploads scan for) beside its tables here.
    static const QList<Index> list = {
        // Bookings move money balances by key, ledgers load by account.
        {"idx_cash_flow_id", "cash_flow", "id"},
        {"idx_cash_flow_sync_status", "cash_flow", "sync_status"},
        {"idx_cash_in_hand_sync_status", "cash_in_hand", "sync_status"},
        {"idx_transections_id", "transections", "id"},
        {"idx_transections_sync_status", "transections", "sync_status"},
        {"idx_bank_accounts_id", "bank_accounts", "id"},
        {"idx_bank_accounts_branch", "bank_accounts", "branchId, is_deleted"},
        {"idx_bank_accounts_sync_status", "bank_accounts", "sync_status"},
        {"idx_bank_ledger_id", "bank_ledger", "id"},
        {"idx_bank_ledger_account", "bank_ledger", "bank_account_id, is_deleted"},
        {"idx_bank_ledger_sync_status", "bank_ledger", "sync_status"},
        {"idx_users_sync_status", "users", "sync_status"},
        {"idx_shop_details_sync_status", "shop_details", "sync_status"},
        {"idx_products_id", "products", "id"},
        {"idx_products_item_code", "products", "item_code"},
        {"idx_products_sync_status", "products", "sync_status"},
        {"idx_units_sync_status", "units", "sync_status"},
        {"idx_product_ledger_sno", "product_ledger", "sno"},
        {"idx_product_ledger_item_code", "product_ledger", "item_code"},
        {"idx_product_ledger_sync_status", "product_ledger", "sync_status"},
        // The party tables: postings move balances by id, ledgers load by party
        // and mark rows by sno.
        {"idx_customers_id", "customers", "id"},
        {"idx_customers_sync_status", "customers", "sync_status"},
        {"idx_customer_ledger_sno", "customer_ledger", "sno"},
        {"idx_customer_ledger_customer", "customer_ledger", "customer_id, is_deleted"},
        {"idx_customer_ledger_sync_status", "customer_ledger", "sync_status"},
        {"idx_suppliers_id", "suppliers", "id"},
        {"idx_suppliers_sync_status", "suppliers", "sync_status"},
        {"idx_supplier_ledger_sno", "supplier_ledger", "sno"},
        {"idx_supplier_ledger_supplier", "supplier_ledger", "supplier_id, is_deleted"},
        {"idx_supplier_ledger_sync_status", "supplier_ledger", "sync_status"},
        // Sales: invoice numbers are allocated and lines read by invoice.
        {"idx_sales_sno", "sales", "SNO"},
        {"idx_sales_sync_status", "sales", "sync_status"},
        {"idx_sales_details_invoice", "sales_details", "InvoiceID"},
        {"idx_sales_details_sync_status", "sales_details", "sync_status"},
        {"idx_sales_return_sno", "sales_return", "SNO"},
        {"idx_sales_return_sync_status", "sales_return", "sync_status"},
        {"idx_sales_return_details_invoice", "sales_return_details", "InvoiceID"},
        {"idx_sales_return_details_sync_status", "sales_return_details", "sync_status"},
        // Purchases: invoice numbers are allocated against both tables, lines
        // read by invoice, pending rows found by the uploads.
        {"idx_purchases_sno", "purchases", "SNO"},
        {"idx_purchases_sync_status", "purchases", "sync_status"},
        {"idx_purchase_details_invoice", "purchase_details", "InvoiceID"},
        {"idx_purchase_details_sync_status", "purchase_details", "sync_status"},
        {"idx_purchase_return_sno", "purchase_return", "SNO"},
        {"idx_purchase_return_sync_status", "purchase_return", "sync_status"},
        {"idx_purchase_return_details_invoice", "purchase_return_details", "InvoiceID"},
        {"idx_purchase_return_details_sync_status", "purchase_return_details", "sync_status"},
        // Salaries: each employee's card and ledger read its payments.
        {"idx_employee_salaries_employee", "employee_salaries", "employee_id, is_deleted"},
        {"idx_employee_salaries_sync_status", "employee_salaries", "sync_status"},
        // A new row from the server is checked for an id another local row
        // holds, one look-up per row of a download or push.
        {"idx_users_id", "users", "id"},
        {"idx_shop_details_id", "shop_details", "id"},
        {"idx_sales_id", "sales", "id"},
        {"idx_sales_return_id", "sales_return", "id"},
        {"idx_purchases_id", "purchases", "id"},
        {"idx_purchase_return_id", "purchase_return", "id"},
        {"idx_tbl_expenses_id", "tbl_expenses", "id"},
        {"idx_employees_id", "employees", "id"},
        {"idx_employee_salaries_id", "employee_salaries", "id"},
        {"idx_units_id", "units", "id"},
        {"idx_category_id", "category", "id"},
        {"idx_brand_id", "brand", "id"},
        {"idx_manufacturer_id", "manufacturer", "id"},
        // Payroll lists: the live expenses newest first, read a page at a time.
        {"idx_tbl_expenditure_newest", "tbl_expenditure",
         "is_deleted, (substr(date, 7, 4) || substr(date, 1, 2) || substr(date, 4, 2)), "
         "(((CAST(substr(time, 1, 2) AS INTEGER) % 12) + (CASE WHEN upper(substr(time, 10, 2)) = 'PM' THEN 12 ELSE 0 END)) "
         "* 3600 + CAST(substr(time, 4, 2) AS INTEGER) * 60 + CAST(substr(time, 7, 2) AS INTEGER)), id"},
        // Banking: the cash book, journal, home chart and bank ledger by day.
        {"idx_cash_flow_day", "cash_flow", cashBook.constData()},
        {"idx_transections_day", "transections", journal.constData()},
        {"idx_transections_chart_day", "transections", journalChart.constData()},
        {"idx_bank_ledger_day", "bank_ledger", bankLedger.constData()},
        // Sales cards: the periods' sums find rows by their day as "yyyyMMdd".
        {"idx_sales_details_day", "sales_details", "(substr(date, 7, 4) || substr(date, 1, 2) || substr(date, 4, 2))"},
        {"idx_sales_day", "sales", "(substr(date, 7, 4) || substr(date, 1, 2) || substr(date, 4, 2))"},
        {"idx_sales_return_details_day", "sales_return_details",
         "(substr(date, 7, 4) || substr(date, 1, 2) || substr(date, 4, 2))"},
        // Sales lists: their counts, sums and searches read these, not the wide rows.
        {"idx_sales_list_paid", "sales", "is_deleted, NetAmount, Paid, SNO, CName"},
        {"idx_sales_return_list_refunds", "sales_return", "is_deleted, NetAmount, Paid, Balance, SNO, CName"},
        // Parties and purchases: the cards' totals and the purchases' ledger rows.
        {"idx_customers_balance", "customers", "is_deleted, balance"},
        {"idx_suppliers_balance", "suppliers", "is_deleted, balance"},
        {"idx_supplier_ledger_ino", "supplier_ledger", "supplier_id, ino"},
        // A party's ledger page reads its rows newest first, a window at a time.
        {"idx_customer_ledger_newest", "customer_ledger", "customer_id, is_deleted, sno"},
        {"idx_supplier_ledger_newest", "supplier_ledger", supplierLedger.constData()},
        // The products page lists the products that have something to show
        // (ProductSearch::listed, written the same way so that SQLite takes
        // this index) in table order; the product ledger page every live
        // row, or a period's.
        {"idx_products_listed", "products", "is_deleted",
         "(item_code IS NOT NULL OR item_name <> '' OR category <> '' OR brand <> '')"},
        {"idx_product_ledger_live", "product_ledger", "is_deleted"},
        {"idx_product_ledger_day", "product_ledger", ledgerDay.constData()},
    };
    // The time in idx_tbl_expenditure_newest is the seconds since midnight, read from a
    // twelve-hour clock: "12:05:09 AM" gives (12 % 12 + 0) * 3600 + 5 * 60 + 9 = 309, and
    // "02:30:00 PM" gives (2 + 12) * 3600 + 30 * 60 = 52200. The remainder is what puts midnight
    // first and noon at 43200. idx_products_listed is partial, and SQLite takes it only when the
    // query's own condition implies the index's. NULL <> '' is not true, so a product whose code,
    // name, category and brand are all NULL stays out, while one with just a category is in.
    return list;
}

// Names alone are enough, since SQLite drops an index by its name, without table or columns.
// Neither name occurs in indexes(), where idx_sales_list_paid and idx_sales_return_list_refunds
// serve the sales lists with NetAmount and Paid. CREATE INDEX IF NOT EXISTS compares just the
// name, so an index whose columns change needs a new name there and its old one here; under the
// old name, a database that already holds it would keep the old columns.
const QList<const char*>& retiredIndexes()
{
    // The sales lists' sums once read the stored balances.
    static const QList<const char*> list = {"idx_sales_list", "idx_sales_return_list"};
    return list;
}

} // namespace Schema
