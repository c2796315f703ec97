/*
 * Walks the shop's window through its pages in one language and leaves a PNG of each for a person
 * to look at. The run is one straight path: switch the language, picture the dashboard, then each
 * list screen in the table, then three ledger pages that are pushed on top and popped again. Every
 * step acts on the same window, so a picture shows whatever was opened just before it, and the
 * event loop has to turn between opening and grabbing.
 */
#include "busyshop_looks.h"

#include "BenchKit.h"
#include "BusyShop.h"

#include "core/Registry.h"
#include "core/Sql.h"
#include "i18n/LanguageController.h"
#include "parties/ui/CustomerScreen.h"
#include "parties/ui/PartyListModel.h"
#include "payroll/ui/EmployeeScreen.h"
#include "products/ProductsModel.h"
#include "products/ui/ProductsUi.h"
#include "widgets/Navigation.h"
#include "widgets/ScreenTable.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

#include <cstdio>

namespace BusyShopLooks {
namespace {

struct Screen {
    int index;
    const char* name;
};

const Screen kScreens[] = {
    {ScreenTable::Expenses, "expenses"},          {ScreenTable::CashFlow, "cashbook"},
    {ScreenTable::Transactions, "journal"},       {ScreenTable::Employees, "employees"},
    {ScreenTable::Customers, "customers"},        {ScreenTable::Suppliers, "suppliers"},
    {ScreenTable::Banks, "banks"},                {ScreenTable::AllSales, "sales"},
    {ScreenTable::SaleReturns, "salereturns"},    {ScreenTable::AllPurchases, "purchases"},
    {ScreenTable::PurchaseReturns, "purchasereturns"}, {ScreenTable::SaleInvoice, "saletill"},
    {ScreenTable::PurchaseInvoice, "purchasetill"},    {ScreenTable::Products, "products"},
};

void save(QWidget* window, const QString& outDir, const QString& name)
{
    // A grab takes the window as it stands, so the page gets 1.5 seconds of event loop to load and
    // paint first. A picture that can't be written is reported on stderr and the run goes on.
    BenchKit::turnFor(1500);
    const QString path = QDir(outDir).filePath(name + QStringLiteral(".png"));
    if (!window->grab().save(path))
        std::fprintf(stderr, "could not save %s\n", qPrintable(path));
}

} // namespace

int child(QWidget* window, const QString& outDir, const QString& language, const std::function<bool(int)>& open)
{
    QDir().mkpath(outDir);
    Registry::find<LanguageController>()->changeLanguage(language);
    BenchKit::turnFor(8000); // the home figures are summed off the window's thread: seconds at this size
    save(window, outDir, QStringLiteral("dashboard"));
    for (const Screen& s : kScreens) {
        open(s.index);
        save(window, outDir, QLatin1String(s.name));
    }
    // The long customer ledger and an employee's, opened as staff open them.
    open(ScreenTable::Customers);
    BenchKit::turnFor(500);
    if (auto* customers = window->findChild<CustomerScreen*>()) {
        // The list looks its rows up by rowid, so the customer's id is turned into that key first.
        const QVariant key = sql::scalar(QStringLiteral("SELECT rowid FROM customers WHERE id = ?"),
                                         {BusyShop::bigCustomerId()});
        customers->trigger(customers->model()->rowOfKey(key), PartyListScreen::Ledger);
        save(window, outDir, QStringLiteral("customerledger"));
        // Leaves the ledger, so that the next page is opened from the one beneath it.
        Navigation::pop();
    }
    // The product ledger of every product, as the products page opens it.
    ProductsUi::openLedger(ProductsModel());
    save(window, outDir, QStringLiteral("productledger"));
    Navigation::pop();
    open(ScreenTable::Employees);
    BenchKit::turnFor(500);
    if (auto* employees = window->findChild<EmployeeScreen*>()) {
        employees->viewSalaryLedger(sql::scalar(QStringLiteral("SELECT id FROM employees ORDER BY id LIMIT 1")).toLongLong());
        save(window, outDir, QStringLiteral("employeeledger"));
        Navigation::pop();
    }
    return 0;
}

} // namespace BusyShopLooks
