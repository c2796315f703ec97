/*
 * Measures how long the window is held while a ledger page opens for a customer, a supplier, a
 * bank and an employee, beside a plain query for the same owner's rows. The child picks one owner
 * of each kind, then for each one opens the list screen, lets it settle, times the tap and checks
 * that a page really appeared. It then steps back so the next round starts from the list level.
 * The parent prints the figures by the same keys.
 */
#include "busyshop_ledgers.h"

#include "BenchKit.h"
#include "BusyShop.h"
#include "busyshop_plain.h"

#include "banking/ui/BankLedgerScreen.h"
#include "banking/ui/BankScreen.h"
#include "core/Sql.h"
#include "parties/ui/CustomerScreen.h"
#include "parties/ui/PartyLedgerScreen.h"
#include "parties/ui/PartyListModel.h"
#include "parties/ui/SupplierScreen.h"
#include "payroll/ui/EmployeeLedgerScreen.h"
#include "payroll/ui/EmployeeScreen.h"
#include "widgets/Navigation.h"
#include "widgets/ScreenTable.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTableWidget>

#include <cstdio>

namespace BusyShopLedgers {
namespace {

// Used twice: as the wait after a list screen opens, so its own loading stays out of the figure,
// and as the time the event loop turns after the tap.
constexpr int kSettleMs = 1500;

struct Ledger {
    const char* key;
    const char* name;
    const char* firstPage; // the page's rows as one indexed query reads them
};

// The order matters: child() uses one index for this table and for its ids, tables, columns and
// pages arrays. A new ledger needs an entry at the same place in all five.
const Ledger kLedgers[] = {
    {"ledger.customer", "a customer's ledger page",
     "SELECT * FROM customer_ledger WHERE customer_id = ? AND is_deleted = 0 ORDER BY sno DESC LIMIT 200"},
    {"ledger.supplier", "a supplier's ledger page",
     "SELECT * FROM supplier_ledger WHERE supplier_id = ? AND is_deleted = 0 LIMIT 200"},
    {"ledger.bank", "a bank's ledger page",
     "SELECT * FROM bank_ledger WHERE bank_account_id = ? AND is_deleted = 0 LIMIT 200"},
    {"ledger.employee", "an employee's ledger page",
     "SELECT * FROM employee_salaries WHERE employee_id = ? AND is_deleted = 0 LIMIT 200"},
};

qint64 firstId(const char* table)
{
    // The table name is pasted into the text because SQLite binds values only, not names.
    return sql::scalar(QStringLiteral("SELECT id FROM %1 ORDER BY id LIMIT 1").arg(QLatin1String(table))).toLongLong();
}

// The party lists are keyed by rowid.
QVariant listKey(const char* table, qint64 id)
{
    return sql::scalar(QStringLiteral("SELECT rowid FROM %1 WHERE id = ?").arg(QLatin1String(table)), {id});
}

// The row of the bank named so in the banks page's list (-1: not listed).
int bankRow(QTableWidget* list, const QString& name)
{
    // Cells without an item are skipped, and the first cell containing the name wins, so text
    // around the name does not matter.
    for (int r = 0; r < list->rowCount(); ++r)
        if (list->item(r, 0) && list->item(r, 0)->text().contains(name))
            return r;
    return -1;
}

struct Page {
    int list;                                // the list screen it is opened from
    std::function<void(QWidget* list)> open; // the tap that opens the ledger page
    std::function<QString()> shown;          // what the page shows ("" none)
};

} // namespace

int child(QWidget* window, const std::function<bool(int)>& open)
{
    const qint64 customer = BusyShop::bigCustomerId();
    const qint64 supplier = firstId("suppliers");
    const qint64 employee = firstId("employees");
    const qint64 bankId = firstId("bank_accounts");
    const QString bank = sql::scalar(QStringLiteral("SELECT bank_name FROM bank_accounts WHERE id = ?"), {bankId}).toString();
    const qint64 ids[] = {customer, supplier, bankId, employee};
    const char* const tables[] = {"customer_ledger", "supplier_ledger", "bank_ledger", "employee_salaries"};
    const char* const columns[] = {"customer_id", "supplier_id", "bank_account_id", "employee_id"};
    // Generic because the customer and supplier screens are different classes. With no screen
    // found it does nothing, and the loop below reports that no page opened.
    const auto partyLedger = [](auto* screen, const QVariant& key) {
        if (screen)
            screen->trigger(screen->model()->rowOfKey(key), PartyListScreen::Ledger);
    };
    const auto shownParty = [] {
        auto* page = qobject_cast<PartyLedgerScreen*>(Navigation::currentPage());
        return page ? page->countText() : QString();
    };
    // The lambdas hold the ids and the bank name by reference, so these entries must not outlive
    // this function.
    const Page pages[] = {
        {ScreenTable::Customers,
         [&](QWidget* w) { partyLedger(w->findChild<CustomerScreen*>(), listKey("customers", customer)); }, shownParty},
        {ScreenTable::Suppliers,
         [&](QWidget* w) { partyLedger(w->findChild<SupplierScreen*>(), listKey("suppliers", supplier)); }, shownParty},
        {ScreenTable::Banks,
         [&](QWidget* w) {
             if (auto* banks = w->findChild<BankScreen*>())
                 emit banks->list()->cellClicked(bankRow(banks->list(), bank), 0);
         },
         [] {
             auto* page = qobject_cast<BankLedgerScreen*>(Navigation::currentPage());
             return page ? page->countLabel()->text() : QString();
         }},
        {ScreenTable::Employees,
         [&](QWidget* w) {
             if (auto* employees = w->findChild<EmployeeScreen*>())
                 employees->viewSalaryLedger(employee);
         },
         [] {
             auto* page = qobject_cast<EmployeeLedgerScreen*>(Navigation::currentPage());
             return page ? page->countLabel()->text() : QString();
         }},
    };
    for (int i = 0; i < int(std::size(pages)); ++i) {
        const Page& p = pages[i];
        open(p.list);
        BenchKit::turnFor(kSettleMs);
        // Noted after the list screen is open, so that a greater depth later means the tap put a
        // page on top.
        const int depth = Navigation::depth();
        double hold = BusyShopFigures::measure([&] { p.open(window); }, kSettleMs).longest;
        const QString shown = p.shown();
        // A tap that opened nothing would look very fast, so the hold becomes -1 unless the depth
        // changed and the page shows its count text. The loop still goes on to the other ledgers.
        if (Navigation::depth() == depth || shown.isEmpty()) {
            std::fprintf(stderr, "%s: no ledger page opened\n", kLedgers[i].name);
            hold = -1;
        }
        // Counted outside the timed part, so the query adds nothing to the hold.
        const double rows = sql::scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ? AND is_deleted = 0")
                                            .arg(QLatin1String(tables[i]), QLatin1String(columns[i])),
                                        {ids[i]})
                                .toDouble();
        // Values in a braced list are evaluated left to right, so the plain read runs before the
        // resident size is taken. print() reads them by position: hold, plain time, rows, kB.
        BusyShopFigures::put(kLedgers[i].key, {hold, BusyShopPlain::read(kLedgers[i].firstPage, ids[i]), rows,
                                               double(BenchKit::rssKb())});
        // Pops only if a page was added; otherwise the list screen itself would be removed.
        if (Navigation::depth() > depth)
            Navigation::pop();
        BenchKit::turnFor(300);
    }
    return 0;
}

void print(const BusyShopFigures::Figures& figures)
{
    for (const Ledger& ledger : kLedgers) {
        // Four values, as child() puts them; a resident figure of 204800 kB prints as 200 MB.
        const QList<double> l = BusyShopFigures::get(figures, ledger.key, 4);
        const QByteArray what = QByteArray("open ") + ledger.name + ", hold (vs its first page's query)";
        BenchKit::printRow(what.constData(), l[0], l[1], "ms", "no hold over 100 ms");
        std::printf("    (%.0f rows; resident after it: %.0f MB)\n", l[2], l[3] / 1024.0);
    }
}

} // namespace BusyShopLedgers
