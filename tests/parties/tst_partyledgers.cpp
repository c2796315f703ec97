#include "PartyFixtures.h"
#include "PdfReadBack.h"

#include "app/Registrations.h"
#include "core/Registry.h"
#include "documents/Printing.h"
#include "parties/CustomerController.h"
#include "parties/CustomerLedgerController.h"
#include "parties/InvoiceLines.h"
#include "parties/SupplierLedgerController.h"
#include "parties/ui/LedgerHistory.h"
#include "parties/ui/PartyLedgerReport.h"
#include "parties/ui/PartyLedgerScreen.h"
#include "purchases/PurchaseDetailsController.h"
#include "widgets/Dialogs.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>

using namespace parties;

namespace {

// A customer ledger row with its amounts.
void customerRow(qint64 sno, const QString& type, double sales, double payment, double returns, double balance,
                 qint64 ino = 0, const QString& date = "03-06-2025")
{
    sql::exec("INSERT INTO customer_ledger (sno, server_id, branchId, ino, customer_id, sales, payment, return_amount, "
              "balance, payment_type, description, date, time) VALUES (?, ?, 7, ?, 1, ?, ?, ?, ?, ?, 'Row', ?, "
              "'02:15:40 PM')",
              {sno, QString("l-%1").arg(sno), ino, sales, payment, returns, balance, type, date});
}

void purchaseLine(qint64 invoice, const QVariant& name, const QVariant& price, const QVariant& qty, const QVariant& total)
{
    sql::exec("INSERT INTO purchase_details (branchId, ProductName, UnitPrice, Quantity, Total, InvoiceID) "
              "VALUES (7, ?, ?, ?, ?, ?)",
              {name, price, qty, total, invoice});
}

} // namespace

// The customer and supplier ledger pages and their reports.
class TestPartyLedgers : public QObject {
    Q_OBJECT

    TestSyncServer server;

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init()
    {
        fixtures::freshStart(server);
        fixtures::signIn();
        Printing::useNoPrinterForTests();
        Registrations::registerAll(); // the line readers
    }
    void cleanup() { Dialogs::clearTestAnswers(); }

    void kinds_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("kind");
        QTest::newRow("payment") << "Payment" << int(LedgerEntry::Kind::Payment);
        QTest::newRow("receipt is an entry") << "Receipt" << int(LedgerEntry::Kind::Entry);
        QTest::newRow("sale return") << "Sale return" << int(LedgerEntry::Kind::Return);
        QTest::newRow("purchase return") << "Purchase Return" << int(LedgerEntry::Kind::Return);
        QTest::newRow("sale") << "Sale" << int(LedgerEntry::Kind::Entry);
    }
    void kinds()
    {
        QFETCH(QString, type);
        LedgerEntry e;
        e.type = type;
        QTEST(int(e.kind()), "kind");
    }

    void rowTexts()
    {
        LedgerEntry e;
        e.type = "Sale";
        e.description = "Credit sale";
        e.ino = 12;
        QCOMPARE(e.title(), "Sale Inv # 12\nCredit sale");
        e.ino = 0;
        QCOMPARE(e.title(), "Sale\nCredit sale");
        e.raise = 0;
        e.payment = 30;
        e.balance = -5;
        QCOMPARE(LedgerHistoryModel::amountTexts(e), QStringList({"-30.00", "Balance: -5.00"}));
        QCOMPARE(InvoiceLines::text({}, "PKR"), "Item:  PKR 0.00 \nQty : 0  X 0.00 PKR");
        QCOMPARE(InvoiceLines::text({"Soap", 40.0, 2.0, 80.0}, "PKR"), "Soap:  PKR 40.00 \nQty : 2.00000  X 80.00 PKR");
    }

    void customerPageFilterSummaryAndDelete()
    {
        addCustomer(1, -20);
        Registry::findOrPut<CustomerController>()->fetchCustomers();
        customerRow(1, "Opening Balance", 0, 0, 0, 0, 0, "03-04-2025");
        customerRow(2, "Sale", 120, 0, 0, 120, 5, "03-05-2025");
        customerRow(3, "Payment", 0, 100, 0, 20, 0, "03-07-2025");
        customerRow(4, "Sale Return", 0, 0, 40, -20, 0, "03-08-2025");
        CustomerLedgerScreen page(1, "Ali");
        QCOMPARE(page.bodyShown(), "list");
        QCOMPARE(page.countText(), "4 transactions");
        QCOMPARE(page.summaryTexts(), QStringList({"Current Balance\nPKR -20.00", "Total Sales\nPKR 120.00",
                                                   "Total Payments\nPKR 100.00", "Total Returns\nPKR 40.00"}));

        page.chooseFrom(QDate(2025, 3, 5));
        page.apply(); // one date only: nothing
        QCOMPARE(page.countText(), "4 transactions");
        page.chooseTo(QDate(2025, 3, 7));
        page.apply();
        QCOMPARE(page.countText(), "2 transactions");
        QCOMPARE(page.summaryTexts().at(1), "Total Sales\nPKR 120.00");
        QCOMPARE(page.summaryTexts().at(3), "Total Returns\nPKR 0.00");

        // The dates carry over to the next ledger page.
        CustomerLedgerScreen next(1, "Ali");
        QCOMPARE(next.fromText(), "03-05-2025");
        QCOMPARE(next.countText(), "2 transactions");
        next.clear();
        QCOMPARE(next.countText(), "4 transactions");
        QCOMPARE(next.fromText(), QString());

        next.showEntryDetails(0);
        auto* details = next.findChild<QDialog*>("entryDetails");
        QVERIFY(details);
        QCOMPARE(details->findChild<QLabel*>("detail_Return")->text(), "PKR 40.00");
        QVERIFY(!details->findChild<QLabel*>("detail_Sales"));
        details->findChild<QPushButton*>("deleteButton")->click();
        QTRY_COMPARE(next.countText(), "3 transactions");
        QCOMPARE(count("customer_ledger WHERE sno = 4 AND is_deleted = 0"), 0);
        QCOMPARE(sql::scalar("SELECT balance FROM customers").toDouble(), -20.0);
    }

    void customerRowsShowSaleLines()
    {
        addCustomer(1, 80);
        sql::exec("INSERT INTO sales_details (branchId, ProductName, UnitPrice, Quantity, Total, InvoiceID) "
                  "VALUES (7, 'Soap', 40, 2, 80, 5), (7, 'Other sale', 1, 1, 1, 6)");
        customerRow(1, "Sale", 80, 0, 0, 80, 5);
        CustomerLedgerScreen page(1, "Ali");
        QCOMPARE(page.history()->lineTexts(0), QStringList({"Soap:  PKR 40.00 \nQty : 2.00000  X 80.00 PKR"}));
    }

    void emptyStates()
    {
        addCustomer(1, 0);
        CustomerLedgerScreen page(1, "Ali");
        QCOMPARE(page.bodyShown(), "empty");
        QCOMPARE(page.emptyTexts(), QStringList({"No transactions found", "Add a new transaction to get started"}));
        customerRow(1, "Sale", 10, 0, 0, 10, 0, "01-01-2020");
        page.chooseFrom(QDate(2025, 1, 1));
        page.chooseTo(QDate(2025, 1, 2));
        page.apply();
        QCOMPARE(page.emptyTexts().at(1), "Try adjusting your date filters");
        page.clear();
    }

    // The supplier page reads the lines of every listed invoice in one read.
    void supplierRowsShowInvoiceLines()
    {
        addSupplier(1, 500);
        purchaseLine(77, "Rice", 40.0, 2.0, 80.0);
        purchaseLine(77, QVariant(), QVariant(), QVariant(), QVariant());
        purchaseLine(78, "Elsewhere", 1.0, 1.0, 1.0);
        sql::exec("INSERT INTO supplier_ledger (sno, server_id, branchId, ino, supplier_id, purchase, payment, "
                  "return_amount, balance, payment_type, description, date, time, is_deleted, sync_status, updated_at) "
                  "VALUES (1, 's1', 7, 77, 1, 80, 0, 0, 580, 'Purchase', 'Bought', '03-06-2025', '02:15:40 PM', 0, "
                  "'synced', '')");
        SupplierLedgerScreen page(1, "Haji Traders");
        QTRY_COMPARE(page.bodyShown(), "list");
        QCOMPARE(page.history()->lineTexts(0),
                 QStringList({"Rice:  PKR 40.00 \nQty : 2.00000  X 80.00 PKR", "Item:  PKR 0.00 \nQty : 0  X 0.00 PKR"}));
        QCOMPARE(page.history()->entry(0).time, "02:15:40 PM");
        QCOMPARE(page.summaryTexts().at(1), "Total Purcahses\nPKR 80.00");
        QCOMPARE(page.summaryTexts().size(), 3);
    }

    void reportReadsBack_data()
    {
        QTest::addColumn<bool>("customer");
        QTest::addColumn<QString>("language");
        QTest::newRow("customer") << true << "en";
        QTest::newRow("customer, Pashto") << true << "ps";
        QTest::newRow("supplier") << false << "ps";
    }
    void reportReadsBack()
    {
        QFETCH(bool, customer);
        QFETCH(QString, language);
        PartyLedgerReport::Snapshot s;
        s.customer = customer;
        s.party = "Ali";
        s.language = language;
        s.today = QDate(2025, 3, 9);
        s.from = QDate(2025, 3, 1);
        for (int i = 70; i >= 1; --i) {
            LedgerEntry e;
            e.type = i % 2 ? "Sale" : "Payment";
            (i % 2 ? e.raise : e.payment) = 10;
            e.balance = 100 + i;
            e.date = i == 70 ? "" : i == 69 ? "someday" : "03-06-2025";
            s.rows << e;
        }
        const QString pdf = PdfReadBack::save(PartyLedgerReport::build(s), "party.pdf");
        QVERIFY(PdfReadBack::pageSizes(pdf).size() >= 2);
        const QString all = PdfReadBack::text(pdf);
        const QStringList parts = {customer ? "CUSTOMER LEDGER REPORT" : "Vendor LEDGER REPORT",
                                   "Shop Name", "Generated By: User", "Period: 03-01-2025 - End",
                                   customer ? "Total Sales: 350.00" : "Total Purchases: 350.00",
                                   "Total Payments: 350.00", "Total Returns: 0.00", "Current Balance: 170.00",
                                   "someday", "03-06-2025", "Thank you for your business!"};
        for (const QString& part : parts)
            QVERIFY2(all.contains(part), qPrintable(part));
        QVERIFY(PdfReadBack::text(pdf, 2).contains("Balance")); // the heading again
        // Right to left the customer table is given from "Balance" to "#".
        QString header;
        for (const QString& line : PdfReadBack::text(pdf, 1, true).split('\n'))
            if (line.contains('#') && line.contains("Balance") && line.contains("Payment"))
                header = line;
        QVERIFY(!header.isEmpty());
        QCOMPARE(header.indexOf("Balance") < header.indexOf("Payment"), customer && language == "ps");
    }

    void reportNameAndCancelledSave()
    {
        QCOMPARE(PartyLedgerReport::jobName("Ali/Khan", 5), "Ali_Khan_ledger_5");
        addCustomer(1, 0);
        Dialogs::Answers a;
        QString suggested;
        a.saveFile = [&](const QString&, const QString& name) {
            suggested = name;
            return QString();
        };
        Dialogs::setTestAnswers(a);
        CustomerLedgerScreen page(1, "Ali");
        page.generateLedgerReport();
        QVERIFY2(QRegularExpression("^Ali_ledger_\\d{13}\\.pdf$").match(QFileInfo(suggested).fileName()).hasMatch(),
                 qPrintable(suggested));
        QCOMPARE(QDir(TestEnv::dir()).entryList({"*.pdf"}, QDir::Files).size(), 0);
    }

    void purchaseDetailsReadOneInvoice()
    {
        purchaseLine(5, "Tea", 10.0, 1.0, 10.0);
        purchaseLine(6, "Milk", 5.0, 2.0, 10.0);
        const QList<PurchaseDetailsModel> lines = Registry::findOrPut<PurchaseDetailsController>()->getDetailsForInvoice(5);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().ProductName.value_or(""), "Tea");
        QVERIFY(Registry::findOrPut<PurchaseDetailsController>()->getDetailsForInvoice(9).isEmpty());
    }
};

DIRU_TEST_MAIN(TestPartyLedgers)
#include "tst_partyledgers.moc"
