/*
 * Builds the customer and supplier ledger screens over a local database and checks what a user
 * would read on them: rows, balances, totals, messages and the PDF report read back as text. Most
 * tests write the party and its ledger rows by SQL first, then construct a screen, which lists its
 * rows while it is being constructed; the summary totals, and files written by a worker, arrive
 * later and are waited for. The long-ledger helper keeps its own running balances and kinds, so
 * the page is compared with figures worked out apart from it. Controllers, chosen dates, the
 * session's shop, the current language and the dialog and printer hooks are shared across screens
 * and tests, so a test that changes one puts it back or relies on the setup before the next test.
 */
#include "Ink.h"
#include "../sales/ShopFixtures.h"
#include "PartyFixtures.h"
#include "PdfReadBack.h"

#include "app/Registrations.h"
#include "banking/ui/LedgerReportHandOver.h"
#include "core/Money.h"
#include "core/database/OfflineDB.h"
#include "core/Session.h"
#include "core/Registry.h"
#include "documents/PdfFontHelper.h"
#include "documents/Printing.h"
#include "parties/CustomerController.h"
#include "parties/CustomerLedgerController.h"
#include "parties/InvoiceLines.h"
#include "parties/PartyFields.h"
#include "parties/PartyForms.h"
#include "parties/PartyLedgerSql.h"
#include "parties/PartyPostings.h"
#include "parties/SupplierLedgerController.h"
#include "parties/ui/LedgerHistory.h"
#include "parties/ui/PartyLedgerReport.h"
#include "i18n/I18n.h"
#include "parties/ui/PartyLedgerScreen.h"
#include "purchases/PurchaseDetailsController.h"
#include "sales/ReturnBooking.h"
#include "sales/SalesController.h"
#include "widgets/Dialogs.h"

#include <QDialog>
#include <QListView>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QToolButton>

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

using namespace parties;

namespace {

// The statements the window's connection runs while it lives.
class WindowStatements {
public:
    // A connection holds one trace callback, and this one is given the object's own address. The
    // object must therefore stay where it is while it listens, and a second one alive at the same
    // time would take over from the first.
    WindowStatements() { sqlite3_trace_v2(OfflineDB::handle().getHandle(), SQLITE_TRACE_STMT, &WindowStatements::seen, this); }
    // Mask 0 switches tracing off; without it the connection would go on calling back into an
    // object that is gone.
    ~WindowStatements() { sqlite3_trace_v2(OfflineDB::handle().getHandle(), 0, nullptr, nullptr); }
    // The match is a case-sensitive substring of the statement's text, so the part asked for must
    // be spelled as the SQL is written.
    bool any(const QString& part) const { return m_texts.filter(part).size() > 0; }

private:
    static int seen(unsigned, void* self, void* statement, void*)
    {
        // For this event the third argument is the prepared statement. Its SQL comes with the
        // placeholders still in it, not the bound values, and is copied because the text belongs
        // to the statement.
        static_cast<WindowStatements*>(self)->m_texts << QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
        return 0;
    }
    QStringList m_texts;
};

// A customer ledger row with its amounts.
void customerRow(qint64 sno, const QString& type, double sales, double payment, double returns, double balance,
                 qint64 ino = 0, const QString& date = "03-06-2025")
{
    // Customer 1 and branch 7 are fixed. The balance is stored as given and not worked out from
    // the amounts, so a test writing several rows has to keep the running balance consistent
    // itself. An ino of 0 means the row has no invoice.
    sql::exec("INSERT INTO customer_ledger (sno, server_id, branchId, ino, customer_id, sales, payment, return_amount, "
              "balance, payment_type, description, date, time) VALUES (?, ?, 7, ?, 1, ?, ?, ?, ?, ?, 'Row', ?, "
              "'02:15:40 PM')",
              {sno, QString("l-%1").arg(sno), ino, sales, payment, returns, balance, type, date});
}

// A long ledger of one party, oldest first (sno 1..n, ten rows a day from
// 01-01-2024, each later in the day): an opening of 100, then sales or
// purchases of 10, every third a payment of 5, every fiftieth a return of 4.
// The balance after each sno, and the shown totals of snos first..last.
struct LongLedger {
    // Both lists start with a filler for sno 0, so an index is a sno and balance.at(sno - 1) is
    // the balance before that row, also for the first one.
    QList<double> balance{0.0};
    QList<int> kinds{0};
    // Integer division puts snos 1 to 10 on the first day and 11 on the second; sno 101 falls on
    // 01-11-2024 and sno 200 on 01-20-2024.
    static QDate day(int sno) { return QDate(2024, 1, 1).addDays((sno - 1) / 10); }
    // The opening is the balance before the first row of the range, plus 100 when the opening row
    // itself lies in it. For snos 101 to 200 it starts at 567 (100 + 64 sales of 10 - 33 payments
    // of 5 - 2 returns of 4); the range then adds 660 raised, 160 paid and 8 returned.
    QList<double> totals(int first, int last) const
    {
        QList<double> t{balance.at(first - 1), 0, 0, 0}; // opening, raised, paid, returned
        for (int i = first; i <= last; ++i) {
            const int k = kinds.at(i);
            if (k == int(LedgerEntry::Kind::Opening))
                t[0] += 100;
            else
                t[k == int(LedgerEntry::Kind::Entry) ? 1 : k == int(LedgerEntry::Kind::Payment) ? 2 : 3] +=
                    k == int(LedgerEntry::Kind::Entry) ? 10 : k == int(LedgerEntry::Kind::Payment) ? 5 : 4;
        }
        return t;
    }
};

// Writes the rows and, in step with them, the expected figures, and hands those figures back. The
// party itself is not written here: the caller adds it afterwards, with the last balance.
LongLedger writeLongLedger(bool customer, int n)
{
    LongLedger l;
    // One transaction around the loop, as each of the thousands of inserts would otherwise commit
    // on its own.
    sql::exec("BEGIN");
    // Table and column names cannot be bound as parameters, so they are filled into the text; the
    // row's values are bound. The statement is prepared once and run again for each row.
    sql::Prepared insert(QStringLiteral("INSERT INTO %1 (sno, server_id, branchId, ino, %2, %3, payment, return_amount, balance, "
                                        "payment_type, description, date, time) VALUES (?, ?, 7, 0, 1, ?, ?, ?, ?, ?, 'Row', ?, ?)")
                             .arg(customer ? "customer_ledger" : "supplier_ledger", customer ? "customer_id" : "supplier_id",
                                  customer ? "sales" : "purchase"));
    for (int i = 1; i <= n; ++i) {
        // The order of the tests decides the overlaps: sno 150 divides by both 50 and 3 and is a
        // return, not a payment.
        LedgerEntry::Kind kind = i == 1 ? LedgerEntry::Kind::Opening
                                 : i % 50 == 0 ? LedgerEntry::Kind::Return
                                 : i % 3 == 0  ? LedgerEntry::Kind::Payment
                                               : LedgerEntry::Kind::Entry;
        double raise = 0, payment = 0, back = 0, moved = 0;
        QString type;
        switch (kind) {
        case LedgerEntry::Kind::Opening:
            // A supplier's opening is stored under its Pashto word, which LedgerEntry reads as an
            // opening just as it does the customer's English one.
            type = customer ? "Opening Balance" : I18n::text("ps", "initial");
            moved = 100;
            break;
        case LedgerEntry::Kind::Return:
            type = customer ? "Sale Return" : "Purchase Return";
            back = 4;
            // A customer's return also stands as a negative sale, a supplier's leaves the purchase
            // at 0. Both lower the balance by 4 once, and the expected totals count it under
            // returns only, so the -4 must not pull Total Sales down.
            raise = customer ? -4 : 0;
            moved = -4;
            break;
        case LedgerEntry::Kind::Payment:
            type = "Payment";
            payment = 5;
            moved = -5;
            break;
        case LedgerEntry::Kind::Entry:
            type = customer ? "Sale" : "Purchase";
            raise = 10;
            moved = 10;
            break;
        }
        // The new balance is appended before the insert, which stores l.balance.last() as the
        // row's own balance.
        l.balance << l.balance.last() + moved;
        l.kinds << int(kind);
        // The hour runs from 01 to 10 within a day and starts again with the next one, so date and
        // time together give the same order as sno. Sno 10 is at 10:00:00 AM, sno 11 at 01:00:00
        // AM a day later.
        insert.exec({i, QString("l-%1").arg(i), raise, payment, back, l.balance.last(), type,
                     LongLedger::day(i).toString("MM-dd-yyyy"), QString("%1:00:00 AM").arg(1 + (i - 1) % 10, 2, 10, QChar('0'))});
    }
    sql::exec("COMMIT");
    return l;
}

// The five texts in the order the page gives them; t is in the order of LongLedger::totals. The
// balance is passed apart from t because a date filter changes the four totals but not the current
// balance.
QStringList summaryOf(bool customer, double balance, const QList<double>& t)
{
    const auto pkr = [](double v) -> QString { return "PKR " + Money::fromDouble(v).plain(); };
    return {"Current Balance\n" + pkr(balance), "Opening Balance\n" + pkr(t[0]),
            (customer ? "Total Sales\n" : "Total Purcahses\n") + pkr(t[1]), "Total Payments\n" + pkr(t[2]),
            "Total Returns\n" + pkr(t[3])};
}

// The columns are variants so that a test can also write a line that has an invoice and nothing
// else.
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
    // One server serves the whole class; if it does not start, Qt Test runs none of the tests.
    void initTestCase()
    {
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        PdfFontHelper::init(); // as a report's job does before its worker lays out
    }
    // Runs before each test and before each data row of a test, so rows written by one case are
    // not there for the next. With no printer set, a report takes the way through the save dialog
    // unless a test installs its own hooks.
    void init()
    {
        fixtures::freshStart(server);
        fixtures::signIn();
        Printing::useNoPrinterForTests();
        Registrations::registerAll(); // the line readers
    }
    // Runs after a failed test too. The answers may hold lambdas that refer to a finished test's
    // local variables, so they must not outlive it.
    void cleanup() { Dialogs::clearTestAnswers(); }

    void kinds_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("kind");
        QTest::newRow("payment") << "Payment" << int(LedgerEntry::Kind::Payment);
        // Types that are neither payment, return nor opening count as entries, the ones that raise
        // the balance; "Receipt" is one of them although it sounds like money coming in.
        QTest::newRow("receipt is an entry") << "Receipt" << int(LedgerEntry::Kind::Entry);
        QTest::newRow("sale return") << "Sale return" << int(LedgerEntry::Kind::Return);
        QTest::newRow("purchase return") << "Purchase Return" << int(LedgerEntry::Kind::Return);
        QTest::newRow("sale") << "Sale" << int(LedgerEntry::Kind::Entry);
        QTest::newRow("customer's opening") << "Opening Balance" << int(LedgerEntry::Kind::Opening);
        QTest::newRow("supplier's opening, in Pashto") << I18n::text("ps", "initial") << int(LedgerEntry::Kind::Opening);
        QTest::newRow("supplier's edit") << "Updated" << int(LedgerEntry::Kind::Opening);
        // The spaces are not trimmed, so this text does not match "Payment" and falls through to
        // an entry.
        QTest::newRow("padded, lower case: a customer's payment") << " payment " << int(LedgerEntry::Kind::Entry);
        QTest::newRow("an opening in capitals") << "OPENING BALANCE" << int(LedgerEntry::Kind::Opening);
    }
    // Checks that the kind worked out in C++ and the one worked out in SQL agree. If they drifted
    // apart, a row would be shown as one thing and added up as another.
    void kinds()
    {
        QFETCH(QString, type);
        LedgerEntry e;
        e.type = type;
        QTEST(int(e.kind()), "kind");
        // The totals tell the kinds apart in SQL, on the stored text: a
        // supplier's as it is shown, a customer's as shown capitalised.
        const auto sqlKind = [&type](PartyLedgerSql::Side side) {
            // kindSql may add parameters of its own, and its expression stands before the
            // subquery's placeholder in the statement. The type is therefore appended after that
            // call, to be bound last.
            sql::Params args;
            const QString kind = PartyLedgerSql::kindSql(side, args);
            return sql::scalar("SELECT " + kind + " FROM (SELECT ? AS payment_type)", args << type).toInt();
        };
        QCOMPARE(sqlKind(PartyLedgerSql::Side::Supplier), int(e.kind()));
        // The entry takes the capitalised text while the SQL still gets the raw one, since the
        // lambda refers to type and not to e.type. The customer side must reach the same kind from
        // the stored spelling.
        e.type = PartyFields::capitalised(type);
        QCOMPARE(sqlKind(PartyLedgerSql::Side::Customer), int(e.kind()));
    }

    void rowTexts()
    {
        LedgerEntry e;
        e.type = "Sale";
        e.description = "Credit sale";
        e.ino = 12;
        QCOMPARE(e.title(), "Sale Inv # 12\nCredit sale");
        // An ino of 0 stands for no invoice, so the "Inv #" part is left out.
        e.ino = 0;
        QCOMPARE(e.title(), "Sale\nCredit sale");
        // The sign comes from the amount that moved the balance: a payment of 30 reads -30.00,
        // whatever the sign of the balance beside it.
        e.raise = 0;
        e.payment = 30;
        e.balance = -5;
        QCOMPARE(LedgerHistoryModel::amountTexts(e), QStringList({"-30.00", "Balance: -5.00"}));
        // A line without values still gives a full text, with "Item" for the name and zeros for
        // the amounts.
        QCOMPARE(InvoiceLines::text({}, "PKR"), "Item:  PKR 0.00 \nQty : 0  X 0.00 PKR");
        // The fields are name, unit price, quantity and total. The figure after the X is the
        // total, 80.00, not the unit price of 40.00.
        QCOMPARE(InvoiceLines::text({"Soap", 40.0, 2.0, 80.0}, "PKR"), "Soap:  PKR 40.00 \nQty : 2.00000  X 80.00 PKR");
    }

    // An Arabic name in the English title stays one run: the title reads
    // "<name>'s Ledger" in either reading direction.
    void titleIsolatesTheName()
    {
        addCustomer(1, 0);
        CustomerLedgerScreen page(1, QString::fromUtf8("محمد الأفغاني"));
        // U+2068 opens a direction isolate and U+2069 closes it. Between them the name takes its
        // direction from its own first strong letter and cannot reorder the "'s Ledger" around it.
        QCOMPARE(page.findChild<QLabel*>("ledgerTitle")->text(),
                 QString::fromUtf8("\u2068محمد الأفغاني\u2069's Ledger"));
    }

    // A stored description joining fixed words and a name reads in its own
    // order on a right-to-left page: the words first, the phone's brackets last.
    void historyTitleReadsInItsOwnOrder()
    {
        LedgerEntry e;
        e.type = QStringLiteral("Payment");
        e.description = QString::fromUtf8("Cash payment from customer محمد الأفغاني ()");
        // The shown title is two lines, type and description; section 1 is the description.
        // Positions are looked up in this shown text, not in the stored one, because the shown one
        // may hold further characters.
        const QString line = LedgerHistoryDelegate::shownTitle(e).section(QLatin1Char('\n'), 1, 1);
        // Characters inside each run: a run's edges are where two runs meet.
        const int words = int(line.indexOf(QStringLiteral("ash")));
        const int name = int(line.indexOf(QString::fromUtf8("حمد")));
        const int brackets = int(line.indexOf(QLatin1Char(')')));
        // A smaller x is further left, so the words, the name and the brackets have to run from
        // left to right although the paragraph's direction is right to left.
        QVERIFY(Ink::drawnX(line, words, Qt::RightToLeft) < Ink::drawnX(line, name, Qt::RightToLeft));
        QVERIFY(Ink::drawnX(line, name, Qt::RightToLeft) < Ink::drawnX(line, brackets, Qt::RightToLeft));
    }

    void customerPageFilterSummaryAndDelete()
    {
        // The party's balance matches the last row's: the four rows run 0, 120, 20 and -20.
        addCustomer(1, -20);
        customerRow(1, "Opening Balance", 0, 0, 0, 0, 0, "03-04-2025");
        customerRow(2, "Sale", 120, 0, 0, 120, 5, "03-05-2025");
        customerRow(3, "Payment", 0, 100, 0, 20, 0, "03-07-2025");
        customerRow(4, "Sale Return", 0, 0, 40, -20, 0, "03-08-2025");
        CustomerLedgerScreen page(1, "Ali");
        QCOMPARE(page.bodyShown(), "list");
        QCOMPARE(page.countText(), "4 transactions");
        QTRY_COMPARE(page.summaryTexts(), QStringList({"Current Balance\nPKR -20.00", "Opening Balance\nPKR 0.00",
                                                       "Total Sales\nPKR 120.00", "Total Payments\nPKR 100.00",
                                                       "Total Returns\nPKR 40.00"}));

        page.chooseFrom(QDate(2025, 3, 5));
        // The pick is the controller's at once, without filtering the rows.
        QCOMPARE(Registry::find<CustomerLedgerController>()->fromDate().value_or(QDateTime()),
                 QDateTime(QDate(2025, 3, 5), QTime(0, 0)));
        QCOMPARE(page.countText(), "4 transactions");
        page.apply(); // one date only: nothing
        QCOMPARE(page.countText(), "4 transactions");
        page.chooseTo(QDate(2025, 3, 7));
        page.apply();
        // Both border days belong to the range: the sale of 03-05 and the payment of 03-07 stay,
        // the opening of 03-04 and the return of 03-08 go. That is why the sales total below stays
        // 120.00 and the returns total drops to 0.00.
        QCOMPARE(page.countText(), "2 transactions");
        QTRY_COMPARE(page.summaryTexts().at(2), "Total Sales\nPKR 120.00");
        QTRY_COMPARE(page.summaryTexts().at(4), "Total Returns\nPKR 0.00");

        // The dates carry over to the next ledger page.
        CustomerLedgerScreen next(1, "Ali");
        // The chosen dates are held by the shared controller and not by a page, so a page built
        // later starts out filtered.
        QCOMPARE(next.fromText(), "03-05-2025");
        QCOMPARE(next.countText(), "2 transactions");
        next.clear();
        QCOMPARE(next.countText(), "4 transactions");
        QCOMPARE(next.fromText(), QString());

        // Rows are listed newest first, so entry 0 is the return of 40, sno 4.
        next.showEntryDetails(0);
        auto* details = next.findChild<QDialog*>("entryDetails");
        QVERIFY(details);
        QCOMPARE(details->findChild<QLabel*>("detail_Return")->text(), "PKR 40.00");
        // An amount that is 0 in the row gets no label in the details.
        QVERIFY(!details->findChild<QLabel*>("detail_Sales"));
        details->findChild<QPushButton*>("deleteButton")->click();
        QTRY_COMPARE(next.countText(), "3 transactions");
        QCOMPARE(count("customer_ledger WHERE sno = 4 AND is_deleted = 0"), 0);
        // Deleting an entry takes it out of the ledger but leaves the customer's own balance as it
        // was.
        QCOMPARE(sql::scalar("SELECT balance FROM customers").toDouble(), -20.0);
        // The last notification found is taken as the newest one, so an earlier message still on
        // the page does not answer for a later one.
        const auto said = [&next] {
            const auto shown = next.findChildren<QWidget*>("notification");
            return shown.isEmpty() ? QString() : shown.last()->property("message").toString();
        };
        QCOMPARE(said(), "Ledger entry deleted");

        // A row gone behind the page's back: the failure is said.
        next.showEntryDetails(0);
        // Sno 3 is the first entry now that sno 4 is gone. It is marked deleted only after its
        // details are open, so the button acts on a row that no longer counts.
        sql::exec("UPDATE customer_ledger SET is_deleted = 1 WHERE sno = 3");
        next.findChild<QDialog*>("entryDetails")->findChild<QPushButton*>("deleteButton")->click();
        QTRY_VERIFY(said().startsWith("Error deleting customer ledger"));
    }

    // A customer's month booked as the shop books it: each row's amount
    // stands under what it is, the totals add up to the balance, the return
    // row lists the lines that came back; on the page and in the report.
    void customerLedgerAddsUp()
    {
        shopfx::openShop();
        // The opening balance is given as typed text; the comma is a thousands separator and the
        // party starts at 1000.
        const Result<CustomerModel> sara = PartyForms::storeCustomer({}, {"Sara", "03001234567", "Main Road", "1,000"});
        QVERIFY(sara);
        // Books a credit sale for Sara and gives its invoice number, or 0 when the booking failed,
        // which the QVERIFY around each call catches.
        const auto sell = [&](const QList<InvoiceItem>& items, double net, double paid) {
            SaleSnapshot sale = shopfx::creditSale(items, net, paid);
            sale.customerId = sara->id;
            sale.customerName = "Sara";
            const auto booked = SaleBooking::book(sale);
            return booked ? booked->invoiceNo : 0;
        };
        // Only the 200 owed counts as paid, so this sale raises the balance by 200 and lowers it
        // by 200.
        QVERIFY(sell({shopfx::line(shopfx::Rice, 2, 100)}, 200, 300)); // 100 handed back
        const qint64 second = sell({shopfx::line(shopfx::Sugar, 1, 250), shopfx::line(shopfx::Rice, 1, 100)}, 350, 0);
        QVERIFY(second);
        CustomerLedgerModel paid;
        paid.payment_type = "Payment";
        paid.payment = 500;
        // The first amount is the signed change of the balance in cents, -500.00; the model
        // carries the same payment as a positive number for the row.
        QVERIFY(PartyPostings::customer(sara->id, Money::fromCents(-50000), paid));
        auto* sales = Registry::find<SalesController>();
        ReturnBooking back(*sales->getSaleById(second), sales->lines()->getDetailsForInvoice(second));
        back.setReturnQuantity(1, 0); // the sugar only
        QVERIFY(back.book());
        // 1000 opening + 200 - 200 for the first sale + 350 for the second - 500 paid - 250 for
        // the returned sugar = 600.
        QCOMPARE(sql::scalar("SELECT balance FROM customers WHERE id = ?", {sara->id}).toDouble(), 600.0);

        CustomerLedgerScreen page(sara->id, "Sara");
        // The opening, two sales, the payment and the return. The 200 paid with the first sale
        // stands in that sale's own row, yet it counts in Total Payments: 200 + 500 = 700.
        QTRY_COMPARE(page.countText(), "5 transactions");
        QTRY_COMPARE(page.summaryTexts(), QStringList({"Current Balance\nPKR 600.00", "Opening Balance\nPKR 1000.00",
                                                       "Total Sales\nPKR 550.00", "Total Payments\nPKR 700.00",
                                                       "Total Returns\nPKR 250.00"}));
        QCOMPARE(page.history()->entry(0).kind(), LedgerEntry::Kind::Return);
        QCOMPARE(page.history()->lineTexts(0), QStringList({"Sugar:  PKR 250.00 \nQty : 1.00000  X 250.00 PKR"}));
        QCOMPARE(LedgerHistoryModel::amountTexts(page.history()->entry(4)), QStringList({"+1000.00", "Balance: 1000.00"}));

        const auto source = LedgerSource::customer(sara->id);
        // take() reads the ledger into a snapshot and build() lays the report out from that. The
        // PDF is saved and read back as text, so the figures are checked as printed.
        const QString pdf = PdfReadBack::save(PartyLedgerReport::build(PartyLedgerReport::take("Sara", *source)), "sara.pdf");
        const QString all = PdfReadBack::text(pdf);
        for (const QString part : {"Opening Balance: 1000.00", "Total Sales: 550.00", "Total Payments: 700.00",
                                   "Total Returns: 250.00", "Current Balance: 600.00"})
            QVERIFY2(all.contains(part), qPrintable(part));
    }

    void customerRowsShowSaleLines()
    {
        addCustomer(1, 80);
        // The second line belongs to invoice 6 and must not show under the ledger row of invoice
        // 5.
        sql::exec("INSERT INTO sales_details (branchId, ProductName, UnitPrice, Quantity, Total, InvoiceID) "
                  "VALUES (7, 'Soap', 40, 2, 80, 5), (7, 'Other sale', 1, 1, 1, 6)");
        customerRow(1, "Sale", 80, 0, 0, 80, 5);
        CustomerLedgerScreen page(1, "Ali");
        QCOMPARE(page.history()->lineTexts(0), QStringList({"Soap:  PKR 40.00 \nQty : 2.00000  X 80.00 PKR"}));
    }

    // Opening a page reads its rows and their lines once: a long ledger is
    // not drawn twice.
    void pageReadsItsLinesOnce()
    {
        addCustomer(1, 80);
        customerRow(1, "Sale", 80, 0, 0, 80, 5);
        sql::exec("INSERT INTO sales_details (branchId, ProductName, UnitPrice, Quantity, Total, InvoiceID) "
                  "VALUES (7, 'Soap', 40, 2, 80, 5)");
        const InvoiceLines::BatchReader registered = InvoiceLines::reader(InvoiceLines::Book::Sales);
        // The counting reader refers to this test's locals, so the registered one must come back
        // even when a failed comparison leaves the test early.
        const auto putBack = qScopeGuard([&] { InvoiceLines::setReader(InvoiceLines::Book::Sales, registered); });
        int reads = 0;
        InvoiceLines::setReader(InvoiceLines::Book::Sales, [&](const QList<qint64>& ids) {
            ++reads;
            return registered(ids);
        });
        CustomerLedgerScreen page(1, "Ali");
        QCOMPARE(page.countText(), "1 transactions");
        // Asks for the row's lines once more after the page is built; the count below shows that
        // this is answered without another read.
        QCOMPARE(page.history()->lineCount(0), 1);
        QCOMPARE(reads, 1);
    }

    void emptyStates()
    {
        addCustomer(1, 0);
        CustomerLedgerScreen page(1, "Ali");
        QCOMPARE(page.bodyShown(), "empty");
        QCOMPARE(page.emptyTexts(), QStringList({"No transactions found", "Add a new transaction to get started"}));
        // Written after the page read its rows, and dated outside the range chosen next, so the
        // list stays empty and only the advice under it changes with the filter.
        customerRow(1, "Sale", 10, 0, 0, 10, 0, "01-01-2020");
        page.chooseFrom(QDate(2025, 1, 1));
        page.chooseTo(QDate(2025, 1, 2));
        page.apply();
        QCOMPARE(page.emptyTexts().at(1), "Try adjusting your date filters");
        // The chosen dates would otherwise stay with the shared controller and filter the next
        // ledger page.
        page.clear();
    }

    // A failed re-read of the shown ledger (a sync's, a booking's) is said
    // on the page, once per new failure.
    void failedReloadShowsOnTheLedgerPage_data()
    {
        QTest::addColumn<bool>("customer");
        QTest::newRow("customer") << true;
        QTest::newRow("supplier") << false;
    }
    void failedReloadShowsOnTheLedgerPage()
    {
        QFETCH(bool, customer);
        std::unique_ptr<QWidget> page;
        // The common base type is enough here: keepReload is called in the same way for both
        // parties.
        Controller* ledger = nullptr;
        if (customer) {
            addCustomer(1, 0);
            page = std::make_unique<CustomerLedgerScreen>(1, "Ali");
            ledger = Registry::find<CustomerLedgerController>();
        } else {
            addSupplier(1, 0);
            page = std::make_unique<SupplierLedgerScreen>(1, "Haji");
            ledger = Registry::find<SupplierLedgerController>();
        }
        page->resize(1000, 700);
        page->show();
        const auto toasts = [&page] { return page->findChildren<QWidget*>(QStringLiteral("toast")).size(); };
        const int before = toasts();
        ledger->keepReload(Failure{QStringLiteral("Error reading the ledger: disk I/O error")});
        QCOMPARE(toasts(), before + 1);
        // The same failure text again brings no second toast, so a sync that keeps failing in one
        // way does not fill the page.
        ledger->keepReload(Failure{QStringLiteral("Error reading the ledger: disk I/O error")});
        QCOMPARE(toasts(), before + 1);
        ledger->keepReload({});
    }

    // The supplier page reads the lines of every listed invoice in one read.
    void supplierRowsShowInvoiceLines()
    {
        addSupplier(1, 500);
        purchaseLine(77, "Rice", 40.0, 2.0, 80.0);
        // A line that has only its invoice number; it is listed as "Item" with zeros instead of
        // being dropped.
        purchaseLine(77, QVariant(), QVariant(), QVariant(), QVariant());
        purchaseLine(78, "Elsewhere", 1.0, 1.0, 1.0);
        // The row stores a balance of 580 after a purchase of 80, so the balance before it is 500,
        // which the page gives as the opening although there is no opening row.
        sql::exec("INSERT INTO supplier_ledger (sno, server_id, branchId, ino, supplier_id, purchase, payment, "
                  "return_amount, balance, payment_type, description, date, time, is_deleted, sync_status, updated_at) "
                  "VALUES (1, 's1', 7, 77, 1, 80, 0, 0, 580, 'Purchase', 'Bought', '03-06-2025', '02:15:40 PM', 0, "
                  "'synced', '')");
        SupplierLedgerScreen page(1, "Haji Traders");
        QTRY_COMPARE(page.bodyShown(), "list");
        QCOMPARE(page.history()->lineTexts(0),
                 QStringList({"Rice:  PKR 40.00 \nQty : 2.00000  X 80.00 PKR", "Item:  PKR 0.00 \nQty : 0  X 0.00 PKR"}));
        QCOMPARE(page.history()->entry(0).time, "02:15:40 PM");
        // The balance before its first row stands as its opening.
        QTRY_COMPARE(page.summaryTexts().mid(1, 2), QStringList({"Opening Balance\nPKR 500.00", "Total Purcahses\nPKR 80.00"}));
    }

    // A long ledger is read a window at a time, by index: a row in a late page
    // shows the amounts and balance the whole ledger gives it, the totals add
    // up every row (aside: the window's connection never sums the ledger), and
    // a date filter keeps both its border days.
    void longLedgerPages_data()
    {
        QTest::addColumn<bool>("customer");
        QTest::newRow("customer") << true;
        QTest::newRow("supplier") << false;
    }
    void longLedgerPages()
    {
        QFETCH(bool, customer);
        const int n = 2100;
        // The ledger comes first because the party is then added with the last balance it worked
        // out, 10212 for these 2100 rows.
        const LongLedger l = writeLongLedger(customer, n);
        customer ? addCustomer(1, l.balance.last()) : addSupplier(1, l.balance.last());
        std::unique_ptr<PartyLedgerScreen> page;
        {
            // The block limits the trace to the construction of the page; statements run for the
            // later checks are not recorded.
            const WindowStatements onWindow;
            if (customer)
                page = std::make_unique<CustomerLedgerScreen>(1, "Ali");
            else
                page = std::make_unique<SupplierLedgerScreen>(1, "Haji");
            QVERIFY(!onWindow.any("SUM(CASE k"));
        }
        QCOMPARE(page->countText(), "2100 transactions");
        // SQLite names a temporary B-tree in its plan when it has to sort the rows itself. Its
        // absence means the rows come out of an index already in order, which keeps a late page as
        // quick as the first.
        QVERIFY2(!page->history()->window().pagePlan().contains("TEMP B-TREE"), qPrintable(page->history()->window().pagePlan()));
        for (const int sno : {110, 100, 1}) { // a sale, a return, the opening
            // Newest first, a sno stands at index n - sno: sno 110 at 1990, sno 100 at 2000 and
            // the opening at 2099, far behind the first rows read.
            const LedgerEntry e = page->history()->entry(n - sno);
            QCOMPARE(e.sno, qint64(sno));
            // The balance before the row must be right for any row reached by index, not only for
            // rows whose older neighbour was read with them.
            QCOMPARE(e.before, l.balance.at(sno - 1));
            const QString balance = "Balance: " + Money::fromDouble(l.balance.at(sno)).plain();
            QCOMPARE(LedgerHistoryModel::amountTexts(e),
                     sno == 110 ? QStringList({"+10.00", balance})
                     : sno == 100 ? QStringList({"-4.00", balance})
                                  : QStringList({"+100.00", balance}));
        }
        QTRY_COMPARE(page->summaryTexts(), summaryOf(customer, l.balance.last(), l.totals(1, n)));

        // Days 10 to 19: snos 101 to 200.
        page->chooseFrom(LongLedger::day(101));
        page->chooseTo(LongLedger::day(200));
        page->apply();
        QCOMPARE(page->countText(), "100 transactions");
        QCOMPARE(page->history()->entry(0).sno, qint64(200));
        QCOMPARE(page->history()->entry(99).sno, qint64(101));
        // The opening is now 567, the balance after sno 100, and the totals cover the hundred rows
        // in range. The current balance is still that of the whole ledger.
        QTRY_COMPARE(page->summaryTexts(), summaryOf(customer, l.balance.last(), l.totals(101, 200)));
        page->clear();
    }

    // A booking's new row comes in above the rows shown, in place: what the
    // view holds stays on its row.
    void aBookedRowComesInPlace()
    {
        addCustomer(1, 30);
        customerRow(1, "Sale", 10, 0, 0, 10);
        customerRow(2, "Sale", 20, 0, 0, 30);
        CustomerLedgerScreen page(1, "Ali");
        QCOMPARE(page.countText(), "2 transactions");
        // A persistent index follows its row only when the model announces an insertion; a model
        // reset would make it invalid.
        const QPersistentModelIndex held = page.history()->index(1, 0); // as a view holds a row it drew
        QCOMPARE(page.history()->entry(held.row()).sno, qint64(1));
        QSignalSpy resets(page.history(), &QAbstractItemModel::modelReset);
        // The older sale is tapped; its details open after the booking moved it.
        emit static_cast<LedgerHistoryDelegate*>(page.historyView()->itemDelegate())->triggered(1, LedgerHistoryDelegate::Details);
        CustomerLedgerModel paid;
        paid.payment_type = "Payment";
        paid.payment = 5;
        // -500 cents is -5.00, which takes the balance from 30 to 25.
        QVERIFY(PartyPostings::customer(1, Money::fromCents(-500), paid));
        QTRY_COMPARE(page.countText(), "3 transactions");
        QCOMPARE(page.history()->entry(0).kind(), LedgerEntry::Kind::Payment);
        QCOMPARE(LedgerHistoryModel::amountTexts(page.history()->entry(0)), QStringList({"-5.00", "Balance: 25.00"}));
        // The payment went in at row 0, so the row held at 1 is now 2 and still carries sno 1.
        QCOMPARE(held.row(), 2);
        QCOMPARE(page.history()->entry(held.row()).sno, qint64(1));
        QCOMPARE(resets.count(), 0);
        QTRY_VERIFY(page.findChild<QDialog*>("entryDetails"));
        // 10.00 is the amount of sno 1. Had the details gone by the row number tapped, they would
        // show the sale of 20, which has moved to row 1.
        QCOMPARE(page.findChild<QDialog*>("entryDetails")->findChild<QLabel*>("detail_Sales")->text(), "PKR 10.00");
    }

    // The customer page's menu: "Refresh Data" reads the ledger again,
    // "Export as CSV" is offered and changes nothing; the supplier page has none.
    void customerMenu()
    {
        addCustomer(1, 0);
        customerRow(1, "Sale", 50, 0, 0, 50);
        CustomerLedgerScreen page(1, "Ali");
        auto* more = page.findChild<QToolButton*>("ledgerMenu");
        QVERIFY(more && more->menu());
        const QList<QAction*> entries = more->menu()->actions();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0)->text(), "Refresh Data");
        QCOMPARE(entries.at(1)->text(), "Export as CSV");
        customerRow(2, "Payment", 0, 20, 0, 30); // written behind the page's back
        QCOMPARE(page.history()->rowCount(), 1);
        entries.at(1)->trigger();
        // One row still, so the export did not read the ledger again either; only the refresh
        // below brings the second row in.
        QCOMPARE(page.history()->rowCount(), 1);
        QCOMPARE(QDir(TestEnv::dir()).entryList({"*.csv"}, QDir::Files).size(), 0);
        entries.at(0)->trigger();
        QTRY_COMPARE(page.history()->rowCount(), 2);
        QCOMPARE(page.countText(), "2 transactions");

        addSupplier(2, 0);
        SupplierLedgerScreen supplier(2, "Haji");
        QVERIFY(!supplier.findChild<QToolButton*>("ledgerMenu"));
    }

    // While the supplier's rows load, a progress ring stands in for the history,
    // even over rows listed before.
    void supplierLoadShowsTheRing()
    {
        addSupplier(1, 0);
        sql::exec("INSERT INTO supplier_ledger (sno, server_id, branchId, ino, supplier_id, purchase, payment, "
                  "return_amount, balance, payment_type, description, date, time) "
                  "VALUES (1, 's-1', 7, 0, 1, 40, 0, 0, 40, 'Purchase', 'Row', '03-06-2025', '02:15:40 PM')");
        SupplierLedgerScreen page(1, "Haji");
        QCOMPARE(page.bodyShown(), "list");
        auto* ledger = Registry::find<SupplierLedgerController>();
        QStringList seen;
        // Connected after the page was built, so it runs after any slot the page connected to this
        // signal in its constructor, and bodyShown() is what the page made of the change. The page
        // as context ends the connection with it.
        connect(ledger, &SupplierLedgerController::ledgersChanged, &page,
                [&] { seen << (ledger->isLoading() ? "loading:" : "loaded:") + page.bodyShown(); });
        QVERIFY(ledger->fetchLedgerBySuppler(1).ok());
        // The first signal comes while the load is under way and the page has already put the ring
        // in place of the list; the last one finds the list back.
        QCOMPARE(seen.first(), "loading:loading");
        QCOMPARE(seen.last(), "loaded:list");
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
        // 70 rows, enough to run over to a second page. Odd numbers are sales and even ones
        // payments, 35 of each at 10, which gives the two totals of 350. The newest comes first,
        // so its balance of 170 is the report's current balance.
        for (int i = 70; i >= 1; --i) {
            LedgerEntry e;
            e.type = i % 2 ? "Sale" : "Payment";
            (i % 2 ? e.raise : e.payment) = 10;
            e.balance = 100 + i;
            // One row has no date and one has text that is not a date; the report must still be
            // built, and "someday" is printed as it stands.
            e.date = i == 70 ? "" : i == 69 ? "someday" : "03-06-2025";
            s.rows << e;
        }
        const QString pdf = PdfReadBack::save(PartyLedgerReport::build(s), "party.pdf");
        QVERIFY(PdfReadBack::pageSizes(pdf).size() >= 2);
        const QString all = PdfReadBack::text(pdf);
        // The same words are expected for each language, and only the party's kind changes them.
        // The snapshot has a from date but no to date, so the period ends in "End".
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
        // Looks for the table's heading line by three of its columns, as their order in that line
        // is what is checked next.
        for (const QString& line : PdfReadBack::text(pdf, 1, true).split('\n'))
            if (line.contains('#') && line.contains("Balance") && line.contains("Payment"))
                header = line;
        QVERIFY(!header.isEmpty());
        // "Balance" comes before "Payment" only for the customer in Pashto; the supplier's table
        // keeps its left-to-right order in Pashto too.
        QCOMPARE(header.indexOf("Balance") < header.indexOf("Payment"), customer && language == "ps");
    }

    // The worker lays the report out in the language taken with its rows,
    // whatever the window's thread switched to meanwhile.
    void reportKeepsTheLanguageTaken()
    {
        PartyLedgerReport::Snapshot s;
        s.party = "Ali";
        s.language = "en";
        s.today = QDate(2025, 3, 9);
        // Switched after the snapshot was given "en" and before the layout, as when the user
        // changes the language while a report is being made. The guard below puts the shared
        // setting back even if a check fails.
        I18n::setCurrentLanguage("ps");
        const auto english = qScopeGuard([] { I18n::setCurrentLanguage("en"); });
        const QString all = PdfReadBack::text(PdfReadBack::save(PartyLedgerReport::build(s), "taken.pdf"));
        QVERIFY2(all.contains("Customer : Ali"), qPrintable(all));
    }

    // Printed when a printer is installed, else saved where the user says (or
    // nothing when the dialog is cancelled); the page says what became of it.
    void reportHandOver_data()
    {
        QTest::addColumn<bool>("printer");
        QTest::addColumn<bool>("choosePath");
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("message");
        QTest::newRow("no printer, saved") << false << true << 1 << "Ledger report saved successfully";
        QTest::newRow("no printer, cancelled") << false << false << 0 << "";
        QTest::newRow("printer") << true << true << 0 << "";
    }
    void reportHandOver()
    {
        QFETCH(bool, printer);
        QFETCH(bool, choosePath);
        // The slash would split a file name into a folder and a file, so it becomes an underscore.
        QCOMPARE(LedgerReportHandOver::jobName("Ali/Khan", 5), "Ali_Khan_ledger_5");
        addCustomer(1, 0);
        customerRow(1, "Sale", 50, 0, 0, 50);
        bool printAsked = false;
        if (printer)
            Printing::setTestHooks([] { return QStringList{"Office"}; }, [&](QPrinter&, QWidget*) {
                // Notes that printing was asked for and declines it, so nothing is printed;
                // neither a file nor a message is expected then.
                printAsked = true;
                return false;
            });
        Dialogs::Answers a;
        // Filled only when the save dialog is asked for, so an empty caption shows that the
        // printer's way went without it.
        QString caption, suggested;
        a.saveFile = [&](const QString& title, const QString& name) -> QString {
            caption = title;
            suggested = name;
            // An empty path is the answer of a cancelled dialog.
            return choosePath ? TestEnv::dir() + "/report.pdf" : QString();
        };
        Dialogs::setTestAnswers(a);
        CustomerLedgerScreen page(1, "Ali");
        page.generateLedgerReport();
        // The printer or the save dialog is asked before the call above returns, so this needs no
        // waiting; only the writing of the file comes later.
        QCOMPARE(printAsked, printer);
        if (printer) {
            QVERIFY(caption.isEmpty()); // no save dialog
        } else {
            QCOMPARE(caption, "Save Ledger Report As");
            QVERIFY2(QRegularExpression("^Ali_ledger_\\d{13}\\.pdf$").match(QFileInfo(suggested).fileName()).hasMatch(),
                     qPrintable(suggested));
        }
        // The report is written on a worker: its file and message follow.
        const auto notes = [&page] {
            QStringList out;
            for (QWidget* w : page.findChildren<QWidget*>("notification"))
                out << w->property("message").toString();
            return out;
        };
        QFETCH(QString, message);
        // The wait is far longer than the default, as it covers laying out and writing the PDF.
        // Where no message is expected, the comparison holds as soon as the page has none.
        QTRY_COMPARE_WITH_TIMEOUT(notes(), message.isEmpty() ? QStringList() : QStringList{message}, 30000);
        QTEST(int(QDir(TestEnv::dir()).entryList({"*.pdf"}, QDir::Files).size()), "files");
        // The printer hook refers to a local of this test, so it is replaced before the test
        // returns.
        Printing::useNoPrinterForTests();
    }

    // The heading and footer come from the stored business record, with
    // stand-ins when there is none.
    void reportHeadingFromTheShop_data()
    {
        QTest::addColumn<bool>("record");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("record") << true << QStringList{"Noor Store", "Generated By: Noor Store", "0301-5556667"}
                                << QStringList{"Shop Name", "Generated By: User"};
        QTest::newRow("no record") << false << QStringList{"Shop Name", "Generated By: User"}
                                   << QStringList{"Noor Store", "0301-5556667"};
    }
    void reportHeadingFromTheShop()
    {
        QFETCH(bool, record);
        SessionShop shop;
        if (record) {
            shop.hasRecord = true;
            shop.name = "Noor Store";
            shop.phone = "0301-5556667";
        }
        // The shop is set before the report is taken, and it belongs to the session as a whole,
        // which is why the end of the test sets an empty one again.
        Session::instance().setShop(shop);
        addCustomer(1, 0);
        customerRow(1, "Sale", 50, 0, 0, 50);
        CustomerLedgerScreen page(1, "Ali");
        const QString all = PdfReadBack::text(
            PdfReadBack::save(PartyLedgerReport::build(PartyLedgerReport::take("Ali", page.source())), "shop.pdf"));
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        for (const QString& part : present)
            QVERIFY2(all.contains(part), qPrintable(part));
        for (const QString& part : absent)
            QVERIFY2(!all.contains(part), qPrintable(part));
        Session::instance().setShop({});
    }

    void purchaseDetailsReadOneInvoice()
    {
        purchaseLine(5, "Tea", 10.0, 1.0, 10.0);
        purchaseLine(6, "Milk", 5.0, 2.0, 10.0);
        // Two invoices have one line each; only that of invoice 5 may come back, and an invoice
        // without lines, such as 9, gives an empty list.
        const QList<PurchaseDetailsModel> lines = Registry::find<PurchaseDetailsController>()->getDetailsForInvoice(5);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().ProductName.value_or(""), "Tea");
        QVERIFY(Registry::find<PurchaseDetailsController>()->getDetailsForInvoice(9).isEmpty());
    }
};

// The test class is defined in a source file, so the code moc generates for it has to be included
// here, after the class.
DIRU_TEST_MAIN(TestPartyLedgers)
#include "tst_partyledgers.moc"
