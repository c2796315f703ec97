#include "busyshop_ledgers.h"

#include "BenchKit.h"
#include "BusyShop.h"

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

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kSettleMs = 1500;

const char* const kNames[] = {"customer ledger, 2,000 rows", "a supplier ledger", "bank ledger, 4,000 rows",
                              "an employee ledger"};

qint64 firstId(const char* table)
{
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
    const QString bank = sql::scalar(QStringLiteral("SELECT bank_name FROM bank_accounts ORDER BY id LIMIT 1")).toString();
    const auto partyLedger = [](auto* screen, const QVariant& key) {
        if (screen)
            screen->trigger(screen->model()->rowOfKey(key), PartyListScreen::Ledger);
    };
    const auto shownParty = [] {
        auto* page = qobject_cast<PartyLedgerScreen*>(Navigation::currentPage());
        return page ? page->countText() : QString();
    };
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
        const int depth = Navigation::depth();
        double hold = BenchKit::longestHold([&] { p.open(window); }, [] { return false; }, kSettleMs);
        const QString shown = p.shown();
        if (Navigation::depth() == depth || shown.isEmpty()) {
            std::fprintf(stderr, "%s: no ledger page opened\n", kNames[i]);
            hold = -1;
        }
        std::printf("%.2f %ld\n", hold, BenchKit::rssKb());
        std::fflush(stdout);
        if (Navigation::depth() > depth)
            Navigation::pop();
        BenchKit::turnFor(300);
    }
    return 0;
}

void print(const QList<QList<double>>& lines)
{
    for (int i = 0; i < int(std::size(kNames)); ++i) {
        const QList<double> l = lines.value(i, {-1, -1});
        const QByteArray what = QByteArray("open ") + kNames[i] + ": hold (vs a frame)";
        BenchKit::printRow(what.constData(), l.value(0), kFrameMs, "ms", "no hold over 100 ms");
        std::printf("    (resident after it: %.0f MB)\n", l.value(1) / 1024.0);
    }
}

} // namespace BusyShopLedgers
