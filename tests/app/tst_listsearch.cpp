/*
 * Checks that ten lists find rows by the same text rule, going through each list's own query code
 * instead of a copy of its SQL. Each data row carries a list name, a stored text, a typed search
 * and the expected number of hits. The shared body inserts one row into that list's table, then
 * builds the list's query, applies the search and compares the count. The list name is the only
 * link between the inserting and the searching half, so both must know it. The database is made
 * fresh before each data row, so a count is 0 or 1.
 */
#include "TestEnv.h"

#include "banking/CashFlowController.h"
#include "banking/TransactionController.h"
#include "core/ListWindow.h"
#include "core/Sql.h"
#include "parties/CustomerController.h"
#include "parties/SupplierController.h"
#include "payroll/EmployeeController.h"
#include "payroll/ExpenditureController.h"
#include "products/InvoiceList.h"
#include "sales/SaleListView.h"
#include "sales/SalesModel.h"
#include "sales/SalesReturnModel.h"

namespace {

// One row of a list's table whose searched text is `text`.
void store(const QString& list, const QString& text)
{
    // The other text values in these inserts contain none of the typed searches used below, so a
    // hit can come only from the column bound to the placeholder. The last branch takes the
    // journal and also a name that no earlier branch knows.
    const char* insert = nullptr;
    if (list == "sales" || list == "sales returns")
        insert = "INSERT INTO %1 (SNO, server_id, branchId, CName, NetAmount, is_deleted) VALUES (7, 's-7', 7, ?, 10, 0)";
    else if (list == "purchases" || list == "purchase returns")
        insert = "INSERT INTO %1 (id, server_id, branchId, SNO, SName, NetAmount) VALUES (7, 'p-7', 7, 7, ?, 10)";
    else if (list == "customers" || list == "suppliers")
        insert = "INSERT INTO %1 (id, name, phone, balance, is_deleted) VALUES (7, ?, '0300', 0, 0)";
    else if (list == "employees")
        insert = "INSERT INTO %1 (id, name, contact, cnic, status, branchId) VALUES (7, ?, '0300', '0000', 1, 7)";
    else if (list == "expenses")
        insert = "INSERT INTO %1 (id, expense, amount, date, time, given_by, bank, is_deleted) "
                 "VALUES (7, ?, 12, '01-02-2026', '10:00:00 AM', 'Sara', 'Bank 5', 0)";
    else if (list == "cash book")
        insert = "INSERT INTO %1 (id, server_id, branchId, cash_in_hand, description, cash_in, cash_out, date, time) "
                 "VALUES (7, 'f-7', 123, 0, ?, 10, 0, '01-02-2026', '10:00:00 AM')";
    else
        insert = "INSERT INTO %1 (id, server_id, branchId, type, entity_type, entity_name, cash_in, cash_out, date, shopId) "
                 "VALUES (7, 't-7', 7, 'Sale', 'Customer', ?, 10, 0, '01-02-2026', '0')";
    // A name missing here yields an empty table name, and the insert is then not valid SQL.
    static const QHash<QString, QString> tables{
        {"sales", "sales"},           {"sales returns", "sales_return"}, {"purchases", "purchases"},
        {"purchase returns", "purchase_return"}, {"customers", "customers"}, {"suppliers", "suppliers"},
        {"employees", "employees"},   {"expenses", "tbl_expenditure"},   {"cash book", "cash_flow"},
        {"journal", "transections"}};
    // The table name is put into the statement as text because SQL can't bind an identifier; the
    // searched text is bound, so its characters reach the table unchanged.
    sql::exec(QString::fromLatin1(insert).arg(tables.value(list)), {text});
}

// How many rows the list shows for the typed search, as its screen asks.
int found(const QString& list, const QString& typed)
{
    // These two build their condition in a controller and hand it over with its arguments through
    // setFilter; the others give the typed text to setSearch.
    if (list == "cash book" || list == "journal") {
        CashFlowController flows;
        TransactionController journal;
        flows.setSearchText(typed);
        journal.searchText = typed;
        const MoneyCondition c = list == "journal" ? journal.filterCondition() : flows.filterCondition();
        ListWindow w(list == "journal" ? TransactionController::listQuery() : CashFlowController::listQuery());
        w.setFilter(c.sql, c.args);
        return w.count();
    }
    // Expenses is the fallback here, whereas in store() it is the journal, so a new list needs a
    // branch in both functions.
    ListQuery q = list == "sales"           ? SaleListView::query("sales")
        : list == "sales returns"           ? SaleListView::query("sales_return")
        : list == "purchases"               ? InvoiceList::query("purchases", "SName")
        : list == "purchase returns"        ? InvoiceList::query("purchase_return", "SName")
        : list == "customers"               ? CustomerController::listQuery()
        : list == "suppliers"               ? SupplierController::listQuery()
        : list == "employees"               ? EmployeeController::listQuery()
                                            : ExpenditureController::listQuery();
    ListWindow w(q);
    w.setSearch(typed);
    return w.count();
}

// Adding a name here adds three data rows to each of the two tests, 30 each with the present ten.
const QStringList kLists{"sales", "sales returns", "purchases", "purchase returns", "customers",
                         "suppliers", "employees", "expenses", "cash book", "journal"};

} // namespace

// Every list searches by one rule: the text as typed, held anywhere, letters
// compared case-folded beyond ASCII too.
class TestListSearch : public QObject {
    Q_OBJECT

    static void columns()
    {
        // The data rows stream their values in this order, and storeAndSearch() fetches them by
        // these names.
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("count");
    }
    static void storeAndSearch()
    {
        QFETCH(QString, list);
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        store(list, stored);
        QTEST(found(list, typed), "count");
    }

private slots:
    // Qt Test calls this before every data row, which also lets each insert reuse id 7.
    void init() { TestEnv::freshDatabase(); }

    void lettersBeyondAsciiInAnyCase_data()
    {
        columns();
        for (const QString& list : kLists) {
            const QByteArray name = list.toUtf8();
            QTest::addRow("%s: lower finds upper", name.constData()) << list << "Ömer Traders" << "ömer" << 1;
            QTest::addRow("%s: upper finds lower", name.constData()) << list << "Hans müller" << "MÜLLER" << 1;
            // Case folding must not strip the diaeresis: Ö folds to ö, never to o, so nothing is
            // found.
            QTest::addRow("%s: a letter is not its base letter", name.constData()) << list << "Omer Traders" << "Ömer" << 0;
        }
    }
    void lettersBeyondAsciiInAnyCase() { storeAndSearch(); }

    // No list trims what was typed: "ali " is not in "Malik Traders".
    void blanksAreSearchedAsTyped_data()
    {
        columns();
        for (const QString& list : kLists) {
            const QByteArray name = list.toUtf8();
            QTest::addRow("%s: a trailing blank", name.constData()) << list << "Malik Traders" << "ali " << 0;
            // Here the blank after "Malik" is really stored, so a search ending in a blank still
            // finds the row.
            QTest::addRow("%s: a blank inside", name.constData()) << list << "Malik Traders" << "lik " << 1;
            // Nothing precedes the M in the stored text; a search that trimmed its input would
            // count 1.
            QTest::addRow("%s: a leading blank", name.constData()) << list << "Malik Traders" << " Malik" << 0;
        }
    }
    void blanksAreSearchedAsTyped() { storeAndSearch(); }
};

DIRU_TEST_MAIN(TestListSearch)
#include "tst_listsearch.moc"
