// A busy shop's years, written straight into the application's tables (the
// database must be open): what every later area's screens, cards and reports
// read at that size. Three years by default; times(10) is thirty years with
// every table ten times larger.
#pragma once
#include <QString>

namespace BusyShop {

struct Size {
    int years = 3; // the days the rows are spread over
    int products = 100000;
    int productLedger = 100000;
    int customers = 5000;
    int suppliers = 1000;
    int customerLedger = 160000; // customer 1 holds bigCustomerRows of them
    int supplierLedger = 40000;
    int bigCustomerRows = 2000;
    int sales = 100000;
    int linesPerSale = 3;
    int returns = 10000;
    int purchases = 20000;
    int linesPerPurchase = 3;
    int cashFlow = 50000;
    int journal = 50000;
    int banks = 5; // a shop keeps its few accounts; their ledgers grow
    int bankLedger = 20000;
    int employees = 200;
    int salaries = 5000;
    int expenses = 10000;

    // The three years' shop over scale times as many years, every table but
    // the bank accounts scale times larger.
    static Size times(int scale);
};

// Writes every table of the shop, each in one transaction, with the
// application's look-up indexes made afterwards by the application itself
// (far quicker than keeping them up row by row); returns a line that says
// how many rows went where.
QString write(const Size& size = {});

// The customer with the long ledger.
qint64 bigCustomerId();

} // namespace BusyShop
