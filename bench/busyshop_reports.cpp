/*
 * Writes five of the shop's reports to PDF the way their Print buttons do, and measures how long
 * each blocks the window and how long it takes. A writer starts the report and answers the save
 * question with a path of its own; the child then turns the event loop until that file appears,
 * which is the sign that the report is done. The same rows are read through plain SQLite for
 * comparison. Figures pass from child to parent by key, as five numbers in a fixed order.
 */
#include "busyshop_reports.h"

#include "BenchKit.h"
#include "BusyShop.h"
#include "busyshop_plain.h"

#include "banking/BankLedgerController.h"
#include "banking/CashFlowController.h"
#include "banking/TransactionController.h"
#include "banking/ui/BankLedgerReport.h"
#include "banking/ui/CashFlowReport.h"
#include "banking/ui/TransactionReport.h"
#include "core/Registry.h"
#include "core/Sql.h"
#include "documents/Printing.h"
#include "parties/ui/LedgerSource.h"
#include "parties/ui/PartyLedgerReport.h"
#include "products/ui/ProductLedgerScreen.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace BusyShopReports {
namespace {

using BenchKit::ms;

// One frame at 60 Hz, about 16.7 ms.
constexpr double kFrameMs = 1000.0 / 60.0;

struct Report {
    // The key does three jobs: it names the figure, names the PDF and picks the branch in
    // Writer::start, so all of them must agree.
    const char* key;
    const char* name;
    const char* plainQuery; // the same rows through SQLite's own API
};

const Report kReports[] = {
    {"report.cashbook", "cash book report", "SELECT * FROM cash_flow WHERE is_deleted = 0"},
    {"report.journal", "journal report", "SELECT * FROM transections WHERE is_deleted = 0"},
    {"report.customer", "customer ledger report", "SELECT * FROM customer_ledger WHERE customer_id = ?1 AND is_deleted = 0"},
    {"report.bank", "bank ledger report", "SELECT * FROM bank_ledger WHERE bank_account_id = ?1 AND is_deleted = 0"},
    {"report.productledger", "product ledger report, every product",
     "SELECT * FROM product_ledger WHERE is_deleted = 0 ORDER BY rowid"},
};

// The lowest id, so the report and the plain read beside it use the same bank.
qint64 firstBank()
{
    return sql::scalar(QStringLiteral("SELECT id FROM bank_accounts ORDER BY id LIMIT 1")).toLongLong();
}

int pageCount(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // The newline after /Page keeps the page tree's "/Type /Pages" out of the count. A file that
    // can't be opened counts as 0 pages.
    return int(f.readAll().count("/Type /Page\n") + 0);
}

} // namespace

Writer::Writer(QWidget* window)
    : m_window(window)
{
    Printing::useNoPrinterForTests();
    // The lambda reads m_path when it is asked, not now, so one asker serves every report. It
    // holds this, so the writer must be alive whenever a report asks where to save.
    Printing::setSaveAsker([this](QWidget*, const QString&, const QString&) { return m_path; });
}

Writer::~Writer()
{
    delete m_productLedger;
}

QString Writer::start(const QByteArray& key)
{
    // The path must be set before the report starts, as the asker returns it. An old file of that
    // name is removed because callers take the file's existence to mean the report is finished.
    m_path = QDir::current().filePath(QString::fromLatin1(key) + QStringLiteral(".pdf"));
    QFile::remove(m_path);
    if (key == "report.cashbook") {
        CashFlowReport::generate(*Registry::find<CashFlowController>(), m_window);
    } else if (key == "report.journal") {
        TransactionReport::generate(*Registry::find<TransactionController>(), m_window);
    } else if (key == "report.customer") {
        // Loaded on first use and kept in the member, so a second start reuses the rows. The first
        // load runs inside start() and so counts in the measured time.
        if (!m_party) {
            m_party = LedgerSource::customer(BusyShop::bigCustomerId());
            m_party->load();
        }
        PartyLedgerReport::generate(QStringLiteral("Customer 0"), *m_party, m_window);
    } else if (key == "report.bank") {
        auto* bankLedger = Registry::find<BankLedgerController>();
        (void)bankLedger->fetchLedgerByBankId(firstBank());
        BankLedgerReport::generate(QStringLiteral("Bank 0"), *bankLedger, m_window);
    } else if (key == "report.productledger") {
        // The product ledger page of every product (opened only now, its rows
        // loaded), its report set to the whole ledger.
        if (!m_productLedger) {
            m_productLedger = new ProductLedgerScreen(std::nullopt, m_window);
            m_productLedger->setPrintOption(QStringLiteral("full"));
        }
        m_productLedger->printLedger();
    }
    return m_path;
}

int child(QWidget* window)
{
    Writer writer(window);
    for (const Report& report : kReports) {
        // The peak is a high-water mark, so it is reset for each report; otherwise a large one
        // would hide those after it.
        BenchKit::resetPeak();
        QString path;
        QElapsedTimer total;
        total.start();
        // The longest hold from the button's call until the file is in place
        // (an hour at most), and the time to that.
        const double hold = BenchKit::longestHold([&] { path = writer.start(report.key); },
                                                  [&path] { return QFile::exists(path); }, 3600000);
        // -1 marks a report whose file never came within the hour.
        const double done = QFile::exists(path) ? ms(total) : -1;
        BenchKit::turnFor(300); // the progress window closes and the page says so
        // Reports without a ?1 in their query are given the bank's id too; SQLite turns down the
        // extra parameter and the query runs as written.
        const qint64 id = QByteArray(report.key) == "report.customer" ? BusyShop::bigCustomerId() : firstBank();
        BusyShopFigures::put(report.key, {hold, done, BusyShopPlain::read(report.plainQuery, id),
                                          double(BenchKit::rssKb("VmHWM")), double(pageCount(path))});
    }
    return 0;
}

void print(const BusyShopFigures::Figures& figures)
{
    for (const Report& report : kReports) {
        // The order is that of put() in child(): hold, time to done, plain read, peak in kB,
        // pages.
        const QList<double> v = BusyShopFigures::get(figures, report.key, 5);
        const QByteArray name(report.name);
        BenchKit::printRow(QByteArray(name + ": longest hold (vs a frame)").constData(), v[0], kFrameMs, "ms", "no hold over 100 ms");
        BenchKit::printRow(QByteArray(name + ": to done (vs reading its rows)").constData(), v[1], v[2], "ms", "progress, Cancel");
        std::printf("  (%d pages; peak resident while it was written: %.0f MB)\n", int(v[4]), v[3] / 1024.0);
    }
}

} // namespace BusyShopReports
