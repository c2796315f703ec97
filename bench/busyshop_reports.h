// The busy shop's reports: the cash book and the journal whole, the long
// customer ledger, one bank's ledger and the whole product ledger, each
// written as its Print button writes it (part of bench_busyshop).
#pragma once
#include "busyshop_figures.h"

#include <QString>

#include <memory>

class QWidget;
class ProductLedgerScreen;
class LedgerSource;

namespace BusyShopReports {

// Starts the reports as their buttons do; the save asker answers with the file
// named for each.
class Writer {
public:
    explicit Writer(QWidget* window);
    ~Writer();
    // Starts the report of that key ("report.cashbook", "report.journal",
    // "report.customer", "report.bank", "report.productledger"); the file it is
    // written to, which is there once it is whole.
    QString start(const QByteArray& key);

private:
    QWidget* m_window;
    QString m_path;
    std::shared_ptr<LedgerSource> m_party;
    ProductLedgerScreen* m_productLedger = nullptr;
};

// In the child process, the dashboard shown: each report written in turn;
// prints the "report.*" figures, "<longest hold ms> <ms to done> <plain read
// ms> <peak resident kB> <pages>".
int child(QWidget* window);
// In the parent: the rows of the figures table.
void print(const BusyShopFigures::Figures& figures);

} // namespace BusyShopReports
