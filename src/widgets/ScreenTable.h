#pragma once
#include <QString>

#include <functional>

class QWidget;

// The fixed table of the dashboard's pages, by index. Until an area registers
// its screen, its index shows an empty page with its title. Areas register
// from their own function, called from Registrations::registerAll() (app).
namespace ScreenTable {

constexpr int kCount = 21;
enum Index {
    Home = 0, Suppliers = 2, Customers = 3, Banks = 4, Products = 5, Transactions = 6, AllSales = 8,
    SaleInvoice = 9, PurchaseInvoice = 10, GeneralSettings = 11, BusinessSettings = 12, SecondProducts = 13,
    Expenses = 14, Employees = 15, Units = 16, SaleReturns = 17, AllPurchases = 18, PurchaseReturns = 19,
    CashFlow = 20,
};

using Factory = std::function<QWidget*()>;
// Puts a screen at an index. `prepare` runs whenever a dashboard is created
// (for a screen whose controller must exist from then on).
void registerScreen(int index, const QString& titleKey, Factory factory, std::function<void()> prepare = {});

// A new page for the index (nullptr outside the table).
QWidget* create(int index);
QString titleKey(int index);
// Runs the `prepare` hooks; the dashboard calls it when it is created.
void prepareAll();

// An empty page with a title, for screens not built yet.
QWidget* placeholderPage(const QString& titleKey);

} // namespace ScreenTable
