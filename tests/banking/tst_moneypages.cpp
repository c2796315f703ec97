/*
 * Drives the journal and cash book screens, their period dialog and their PDF reports against rows
 * inserted straight into the tables. Such rows bypass the controllers, so many tests call
 * reloadLists() before building a screen, while a booking made through a controller reaches an
 * open screen by itself. Card totals are summed aside and generated reports are written by a
 * worker, which is why those checks poll. Reports are read back from the PDF as text. Filters, the
 * save asker and renamed tables outlast a single step, so they are put back.
 */
#include "Ink.h"
#include "MoneyFixtures.h"
#include "PdfReadBack.h"
#include "TestEnv.h"

#include "banking/CashFlowController.h"
#include "banking/QuickPeriods.h"
#include "banking/TransactionController.h"
#include "banking/ui/CashFlowReport.h"
#include "banking/ui/CashFlowScreen.h"
#include "banking/ui/DateRangeDialog.h"
#include "banking/ui/TransactionReport.h"
#include "banking/ui/TransactionScreen.h"
#include "core/Booking.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "documents/Printing.h"
#include "documents/ReportProgress.h"

#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace fixtures;
using namespace money;

namespace {

// The counter is static and runs on through the whole program, so ids and server_ids stay unique
// even though each test starts afresh; no test may count on a row having id 1. Entity type is Cash
// whatever the type given, and the branch is 7.
void journalRow(const QString& type, double in, double out, const QString& date, const QString& name = QStringLiteral("Row"))
{
    static int n = 0;
    ++n;
    sql::exec("INSERT INTO transections (id, server_id, branchId, type, entity_type, entity_name, cash_in, cash_out, date, "
              "shopId) VALUES (?, ?, 7, ?, 'Cash', ?, ?, ?, ?, '0')",
              {n, QStringLiteral("t-%1").arg(n), type, name, in, out, date});
}

// The balance is stored as given and not worked out from the amounts, so the caller keeps it
// consistent where a test depends on it. The time is fixed at 10:00:00 AM, so rows of one day tie
// on date and time.
void flowRow(double in, double out, double balance, const QString& date, const QString& description)
{
    static int n = 0;
    ++n;
    sql::exec("INSERT INTO cash_flow (id, server_id, branchId, cash_in_hand, description, cash_in, cash_out, date, time) "
              "VALUES (?, ?, 7, ?, ?, ?, ?, ?, '10:00:00 AM')",
              {n, QStringLiteral("f-%1").arg(n), balance, description, in, out, date});
}

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy"));
}

} // namespace

// The cash book and journal pages and their reports.
class TestMoneyPages : public QObject {
    Q_OBJECT

    TestSyncServer server;

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    // Filters are held by the registered controllers, so a period left by one test would hide rows
    // from the next. The journal's fields are cleared one by one, the cash book's through
    // resetFilters().
    void init()
    {
        freshStart(server);
        signIn();
        auto* journal = Registry::find<TransactionController>();
        journal->searchText.clear();
        journal->selectedType = QStringLiteral("All");
        journal->selectedPeriod = QStringLiteral("All");
        journal->startDate.reset();
        journal->endDate.reset();
        Registry::find<CashFlowController>()->resetFilters();
    }

    void transactionTypes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("rows");
        QTest::newRow("All") << "All" << 6;
        QTest::newRow("Payment: every payment") << "Payment" << 3;
        QTest::newRow("Transfer: between accounts") << "Transfer" << 1;
        // Sale Return has to stay out, so a prefix match would fail here with 2 rows.
        QTest::newRow("Sale: the whole type") << "Sale" << 1;
    }
    void transactionTypes()
    {
        QFETCH(QString, type);
        for (const char* t : {"Customer Payment", "Supplier Cash Payment", "Salary Payment", "Bank To Bank", "Sale", "Sale Return"})
            journalRow(QString::fromLatin1(t), 10, 0, today());
        QVERIFY(Registry::find<TransactionController>()->reloadLists());
        TransactionScreen screen;
        screen.setType(type);
        QTEST(screen.rowCount(), "rows");
        QCOMPARE(screen.typeButton()->text(), QStringLiteral("Type: ") + type);
    }

    void transactionCardsAndDates()
    {
        TransactionScreen empty;
        QCOMPARE(empty.shown(), QStringLiteral("empty"));
        QTRY_COMPARE(empty.cardTexts(), (QStringList{"+PKR0.00", "+PKR0.00", "+PKR0.00"}));
        journalRow(QStringLiteral("Sale"), 100, 0, today());
        journalRow(QStringLiteral("expense"), 0, 250, QStringLiteral("2025-12-13T10:00:00"));
        QVERIFY(Registry::find<TransactionController>()->reloadLists());
        TransactionScreen screen;
        // 100 in less 250 out gives -150. The expense counts although its date is stored in the
        // ISO form, not the dashed one.
        QTRY_COMPARE(screen.cardTexts(), (QStringList{"+PKR100.00", "+PKR250.00", "-PKR150.00"}));
        // The rows' signed amounts keep their sign in front on a right-to-left page.
        for (int row = 0; row < 2; ++row)
            QVERIFY(Ink::signLeftOfDigits(screen.table()->model()->index(row, 3).data().toString(), Qt::RightToLeft));
        QCOMPARE(TransactionScreen::formatDate(QStringLiteral("12-13-2025")), QStringLiteral("12-13-2025"));
        QCOMPARE(TransactionScreen::formatDate(QStringLiteral("2025-12-13T10:00:00")), QStringLiteral("Dec 13, 2025"));
        // The expense of 2025-12-13 is not today's, so one row stays; All brings it back and
        // leaves the range button with its placeholder text.
        screen.handleTimeFilterSelection(QStringLiteral("Today"));
        QCOMPARE(screen.rowCount(), 1);
        screen.handleTimeFilterSelection(QStringLiteral("All"));
        QCOMPARE(screen.rowCount(), 2);
        QCOMPARE(screen.rangeButton()->text(), QStringLiteral("Start Date - End Date"));
    }

    void cashFlowQuickPeriods()
    {
        flowRow(500, 0, 500, today(), QStringLiteral("Opening"));
        flowRow(0, 50, 450, QStringLiteral("01-01-2020"), QStringLiteral("Old CASH out"));
        QVERIFY(Registry::find<CashFlowController>()->reloadLists());
        CashFlowScreen screen;
        QCOMPARE(screen.shown(), QStringLiteral("table"));
        QCOMPARE(screen.model()->rowCount(), 2);
        screen.handleTimeFilterSelection(QStringLiteral("Today"));
        QCOMPARE(screen.model()->rowCount(), 1);
        QCOMPARE(screen.selectedChip(), QStringLiteral("Today"));
        // The opening row alone is inside the period: 500 in, nothing out. The 50 of 2020 must not
        // reach the cards.
        QTRY_COMPARE(screen.cardTexts().mid(0, 3), (QStringList{"PKR 500.00", "PKR 0.00", "PKR 500.00"}));
        screen.handleTimeFilterSelection(QStringLiteral("All"));
        QCOMPARE(screen.rangeButton()->text(), QStringLiteral("Start Date - End Date"));
        screen.setSearching(true);
        // The search ignores case: cash finds Old CASH out, while Opening doesn't match. Ending
        // the search drops its text from the filter, so both rows return.
        screen.searchField()->setText(QStringLiteral("cash"));
        QCOMPARE(screen.model()->rowCount(), 1);
        screen.setSearching(false);
        QCOMPARE(screen.model()->rowCount(), 2);
        screen.deleteRow(0);
        QCOMPARE(screen.model()->rowCount(), 1);
    }

    // The cash book reads its rows a page at a time, in the book's order, and
    // a booking joins the list in place: a row held in view stays the same row.
    void cashBookPagesAndUpdatesInPlace()
    {
        sql::exec("BEGIN");
        // Row i gets the date 1 January 2025 plus i days and an amount and balance of i, so a
        // row's place, name and amount can be worked out from each other.
        for (int i = 0; i < 450; ++i)
            flowRow(i, 0, i, QDate(2025, 1, 1).addDays(i).toString("MM-dd-yyyy"), QStringLiteral("Row %1").arg(i));
        sql::exec("COMMIT");
        CashFlowScreen screen;
        QAbstractItemModel* model = screen.model();
        QCOMPARE(model->rowCount(), 450);
        // The description is isolated for right-to-left pages; compare what it reads.
        const auto text = [model](int row) {
            return model->index(row, 1).data().toString().remove(QRegularExpression(QStringLiteral("[\\x{2066}-\\x{2069}]")));
        };
        QCOMPARE(text(0), QStringLiteral("Row 449")); // newest first
        QCOMPARE(text(449), QStringLiteral("Row 0"));
        // Newest first puts Row 449 - r at place r, so place 250 holds Row 199. The places read
        // jump from the first to the last and then to the middle, so rows are asked for out of
        // sequence.
        QCOMPARE(text(250), QStringLiteral("Row 199"));
        // A persistent index moves with its row only when the model announces an insertion; a
        // model reset would leave it invalid, with row() at -1. It holds Row 149 at place 300 here
        // and must hold it at 301 after the booking.
        const QPersistentModelIndex held = model->index(300, 1);
        CashFlowModel row;
        row.date = today();
        row.time = "11:00:00 PM";
        row.description = "Booked";
        row.cash_in = 5;
        // The booking goes through the controller and no reload is called, so the open model has
        // to pick the new row up itself.
        QVERIFY(Booking::run([&] { return Registry::find<CashFlowController>()->addCashFlow(row); }));
        QCOMPARE(model->rowCount(), 451);
        QCOMPARE(text(0), QStringLiteral("Booked"));
        QCOMPARE(held.row(), 301);
        QCOMPARE(text(held.row()), QStringLiteral("Row 149"));
        screen.setSearching(true);
        screen.searchField()->setText(QStringLiteral("row 44"));
        QCOMPARE(model->rowCount(), 11); // Row 44, Row 440 .. 449
        // The amounts of the eleven rows: 440 to 449 sum to 4445, and 44 more makes 4489. The row
        // count is there at once, while the card has to be polled.
        QTRY_COMPARE(screen.cardTexts().value(0), QStringLiteral("PKR 4489.00")); // summed aside
    }

    // A period begins at midnight of its first day, so the rows of that morning
    // belong to it; the week begins on Monday.
    void quickPeriodsStartAtMidnight_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QDate>("first");
        // Wednesday 17 December 2025, in the afternoon.
        QTest::newRow("today") << "Today" << QDate(2025, 12, 17);
        // Two days back from that Wednesday; a week begun on Sunday would give the 14th.
        QTest::newRow("this week") << "This Week" << QDate(2025, 12, 15);
        QTest::newRow("this month") << "This Month" << QDate(2025, 12, 1);
        QTest::newRow("this year") << "This Year" << QDate(2025, 1, 1);
        QTest::newRow("last 30 days") << "Last 30 Days" << QDate(2025, 11, 17);
    }
    void quickPeriodsStartAtMidnight()
    {
        QFETCH(QString, label);
        QFETCH(QDate, first);
        // start() returns an optional. If it holds nothing, value_or() gives an invalid QDateTime,
        // which fails the comparison instead of reading an empty optional.
        QCOMPARE(QuickPeriods::start(label, QDateTime(QDate(2025, 12, 17), QTime(15, 30))).value_or(QDateTime()),
                 QDateTime(first, QTime(0, 0)));
    }

    void dateRangeAppliesOnlyBothEnds()
    {
        DateRangeDialog dialog(std::nullopt, std::nullopt, {QStringLiteral("Today")});
        dialog.pickFrom(QDate(2025, 12, 1));
        dialog.apply();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // A quick period fills both ends, so the same apply() that left the dialog unaccepted with
        // a start alone now accepts.
        dialog.quick(QStringLiteral("Today"));
        QCOMPARE(dialog.pendingStart()->time(), QTime(0, 0));
        dialog.apply();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // Stored descriptions read in their own order on a right-to-left page:
    // "1234567 Sale Transaction" keeps its number first, a name its place.
    void descriptionsReadInTheirOwnOrder()
    {
        // The text mixes a number, Latin words, an Arabic-script name and brackets. Laid out
        // plainly on a right-to-left page, the number would end up to the right of the words.
        const QString text = QString::fromUtf8("1234567 Sale Transaction محمد ()");
        journalRow(QStringLiteral("Sale"), 100, 0, today(), text);
        flowRow(100, 0, 100, today(), text);
        QVERIFY(Registry::find<TransactionController>()->reloadLists());
        QVERIFY(Registry::find<CashFlowController>()->reloadLists());
        TransactionScreen journal;
        CashFlowScreen flows;
        for (const QString& shown : {journal.table()->model()->index(0, 2).data().toString(),
                                     flows.table()->model()->index(0, 1).data().toString()}) {
            // Characters inside each run: a run's edges are where two runs meet.
            const int number = int(shown.indexOf(QStringLiteral("23")));
            const int words = int(shown.indexOf(QStringLiteral("ale")));
            const int name = int(shown.indexOf(QString::fromUtf8("حمد")));
            const int brackets = int(shown.indexOf(QLatin1Char(')')));
            // Compares where the characters are drawn, from left to right: number, words, name,
            // closing bracket. The string is printed on failure because the loop runs over both
            // pages.
            QVERIFY2(Ink::drawnX(shown, number, Qt::RightToLeft) < Ink::drawnX(shown, words, Qt::RightToLeft), qPrintable(shown));
            QVERIFY(Ink::drawnX(shown, words, Qt::RightToLeft) < Ink::drawnX(shown, name, Qt::RightToLeft));
            QVERIFY(Ink::drawnX(shown, name, Qt::RightToLeft) < Ink::drawnX(shown, brackets, Qt::RightToLeft));
        }
    }

    // A quick period shows in the calendars, as a pick would.
    void quickPeriodShownInCalendars_data()
    {
        QTest::addColumn<QString>("label");
        QTest::newRow("today") << "Today";
        QTest::newRow("this week") << "This Week";
    }
    void quickPeriodShownInCalendars()
    {
        QFETCH(QString, label);
        DateRangeDialog dialog(std::nullopt, std::nullopt, {label});
        // quick() must move both calendars, not just the pending dates: the first to the period's
        // start, the second to today. For This Week that is Monday to today.
        dialog.quick(label);
        QCOMPARE(dialog.fromCalendar()->selectedDate(),
                 QuickPeriods::start(label, QDateTime::currentDateTime())->date());
        QCOMPARE(dialog.toCalendar()->selectedDate(), QDate::currentDate());
    }

    // Deleting and loading say how they went; a failed load keeps the rows shown.
    void cashFlowOutcomesAreSaid()
    {
        flowRow(500, 0, 500, today(), QStringLiteral("Opening"));
        flowRow(0, 50, 450, today(), QStringLiteral("Tea"));
        auto* flows = Registry::find<CashFlowController>();
        QVERIFY(flows->reloadLists());
        CashFlowScreen screen;
        const auto said = [&screen] {
            auto* bar = screen.findChild<QWidget*>(QStringLiteral("messageBar"));
            return bar ? bar->property("message").toString() : QString();
        };
        screen.deleteRow(0);
        QCOMPARE(said(), QStringLiteral("Cash flow deleted"));
        // Renaming the table makes the next delete and load fail in the database itself.
        sql::exec("ALTER TABLE cash_flow RENAME TO cash_flow_away");
        screen.deleteRow(0);
        QCOMPARE(said(), QStringLiteral("Failed to delete cash flow"));
        QVERIFY(!flows->reloadLists());
        QCOMPARE(said(), QStringLiteral("Failed to load cash flows"));
        // One of the two rows was deleted before the failures; the row left must still be shown
        // after the failed load, rather than an emptied list.
        QCOMPARE(screen.model()->rowCount(), 1);
        sql::exec("ALTER TABLE cash_flow_away RENAME TO cash_flow");
    }

    void reportsReadBack()
    {
        // 70 sales of 10 come to PKR700.00, and the transfer with no amounts raises the count to
        // 71. That many rows need a second page, which the repeated heading is checked on.
        for (int i = 0; i < 70; ++i)
            journalRow(QStringLiteral("Sale"), 10, 0, today(), QStringLiteral("Sale %1").arg(i));
        journalRow(QStringLiteral("Bank To Bank"), 0, 0, today(), QStringLiteral("پیسے منتقل"));
        auto* journal = Registry::find<TransactionController>();
        QVERIFY(journal->reloadLists());
        // A fixed moment makes the printed date and the 20251213 of the file name predictable;
        // rows dated today still appear because no period is set.
        const QDateTime now(QDate(2025, 12, 13), QTime(9, 0));
        const QString pdf = PdfReadBack::save(TransactionReport::build(*journal, now), QStringLiteral("journal.pdf"));
        QVERIFY(PdfReadBack::pageSizes(pdf).size() >= 2);
        const QString all = PdfReadBack::text(pdf);
        for (const char* part : {"TRANSACTION REPORT", "Period: All Time - Now", "Total Transactions: 71", "PKR700.00",
                                 "-PKR0.00", "Generated by Business", "December 13, 2025", "منتقل"})
            QVERIFY2(all.contains(QString::fromUtf8(part)), part);
        QVERIFY(PdfReadBack::text(pdf, 2).contains(QStringLiteral("Description")));
        QCOMPARE(TransactionReport::suggestedName(now), QStringLiteral("Business_Transactions_20251213"));

        // No cash flow was inserted, so this also shows that a report without rows still builds,
        // with zero totals.
        const QString flows = PdfReadBack::save(CashFlowReport::build(*Registry::find<CashFlowController>(), now),
                                                QStringLiteral("flows.pdf"));
        const QString text = PdfReadBack::text(flows);
        for (const char* part : {"CASH FLOW REPORT", "Total Records: 0", "PKR0.00", "Generated by Business"})
            QVERIFY2(text.contains(QString::fromUtf8(part)), part);
        QCOMPARE(CashFlowReport::suggestedName(now), QStringLiteral("Business_CashFlow_20251213"));
    }

    // With no printer, both reports ask where to save under one caption and
    // suggest their own file name.
    void reportsSaveAsReport()
    {
        Printing::useNoPrinterForTests();
        QStringList asked;
        Printing::setSaveAsker([&asked](QWidget*, const QString& caption, const QString& suggested) {
            // Keeps the first two parts between underscores, so a name such as
            // Business_Transactions_20251213 is noted as Business_Transactions and the check
            // doesn't depend on the day.
            asked << caption + QStringLiteral(" | ") + QFileInfo(suggested).fileName().section(QLatin1Char('_'), 0, 1);
            return QString();
        });
        QWidget parent;
        TransactionReport::generate(*Registry::find<TransactionController>(), &parent);
        CashFlowReport::generate(*Registry::find<CashFlowController>(), &parent);
        // The asker holds a reference to the local list, so it has to be replaced before the test
        // returns.
        Printing::setSaveAsker({});
        QCOMPARE(asked, (QStringList{"Save Report As | Business_Transactions", "Save Report As | Business_CashFlow"}));
    }

    // The heading names the period and the business; with no business record
    // the reports say "Business".
    void reportHeadings_data()
    {
        QTest::addColumn<bool>("journal"); // else the cash book
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<QString>("business"); // "": no record
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("name");
        const QDateTime dec1(QDate(2025, 12, 1), QTime(0, 0));
        const QDateTime dec13(QDate(2025, 12, 13), QTime(23, 59));
        // An invalid QDateTime stands for an open end: it prints as All Time at the start and as
        // Now at the end. The date in the file name comes from the moment of the build, not from
        // the period.
        QTest::newRow("journal, all time") << true << QDateTime() << QDateTime() << "" << "Period: All Time - Now"
                                           << "Business_Transactions_20251213";
        QTest::newRow("journal, from a day") << true << dec1 << QDateTime() << "Ali Traders"
                                             << "Period: Dec 01, 2025 - Now" << "Ali Traders_Transactions_20251213";
        QTest::newRow("cash book, both ends") << false << dec1 << dec13 << "Ali Traders"
                                              << "Period: Dec 01, 2025 - Dec 13, 2025" << "Ali Traders_CashFlow_20251213";
        QTest::newRow("cash book, until a day") << false << QDateTime() << dec13 << ""
                                                << "Period: All Time - Dec 13, 2025" << "Business_CashFlow_20251213";
    }
    void reportHeadings()
    {
        QFETCH(bool, journal);
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(QString, business);
        // The controllers take an optional, so an invalid date has to become nullopt; passed as it
        // is, it would count as a limit that is set.
        const auto at = [](const QDateTime& d) { return d.isValid() ? std::optional(d) : std::nullopt; };
        SessionShop shop = Session::instance().shop();
        shop.hasRecord = !business.isEmpty();
        shop.name = business;
        Session::instance().setShop(shop);
        const QDateTime now(QDate(2025, 12, 13), QTime(9, 0));
        Document report;
        if (journal) {
            auto* rows = Registry::find<TransactionController>();
            rows->startDate = at(from);
            rows->endDate = at(to);
            report = TransactionReport::build(*rows, now);
            QTEST(TransactionReport::suggestedName(now), "name");
        } else {
            auto* flows = Registry::find<CashFlowController>();
            flows->setStartDate(at(from));
            flows->setEndDate(at(to));
            report = CashFlowReport::build(*flows, now);
            QTEST(CashFlowReport::suggestedName(now), "name");
        }
        const QString text = PdfReadBack::text(PdfReadBack::save(report, QStringLiteral("heading.pdf")));
        QFETCH(QString, period);
        QVERIFY2(text.contains(period), qPrintable(text.left(300)));
        QVERIFY(text.contains(QStringLiteral("Generated by ") + (business.isEmpty() ? QStringLiteral("Business") : business)));
    }

    // Written on a worker, both reports read as the one built whole (rows of
    // several days, the journal's in both directions); a report whose rows
    // can't be read says so and leaves no file.
    void reportsOnTheWorker_data()
    {
        QTest::addColumn<bool>("journal");
        QTest::newRow("journal") << true;
        QTest::newRow("cash book") << false;
    }
    void reportsOnTheWorker()
    {
        QFETCH(bool, journal);
        // Days run from 1 to 28 November and start over, so rows share days and aren't inserted in
        // date order: i = 30 lands on the 3rd. In the journal every third row is an expense of 5
        // and the others are sales of 10 + i; in the cash book every fourth row has 3 going out
        // besides what comes in.
        for (int i = 0; i < 90; ++i) {
            const QString day = QDate(2025, 11, 1 + i % 28).toString(QStringLiteral("MM-dd-yyyy"));
            if (journal)
                journalRow(i % 3 ? QStringLiteral("Sale") : QStringLiteral("Expense"), i % 3 ? 10 + i : 0, i % 3 ? 0 : 5, day,
                           QStringLiteral("Row %1").arg(i));
            else
                flowRow(10 + i, i % 4 ? 0 : 3, 100.0 + i, day, QStringLiteral("Deposit %1").arg(i));
        }
        auto* flows = Registry::find<CashFlowController>();
        auto* rows = Registry::find<TransactionController>();
        QVERIFY(flows->reloadLists() && rows->reloadLists());
        const QString path = QDir(TestEnv::dir()).filePath(QStringLiteral("worker.pdf"));
        Printing::useNoPrinterForTests();
        Printing::setSaveAsker([path](QWidget*, const QString&, const QString&) { return path; });
        QWidget parent;
        const auto said = [&parent] {
            auto* bar = parent.findChild<QWidget*>(QStringLiteral("messageBar"));
            return bar ? bar->property("message").toString() : QString();
        };
        const auto generate = [&] {
            if (journal)
                TransactionReport::generate(*rows, &parent);
            else
                CashFlowReport::generate(*flows, &parent);
        };
        generate();
        // The window's thread is back at once, showing the progress (its result comes queued).
        QVERIFY(parent.findChild<ReportProgress*>());
        QTRY_VERIFY_WITH_TIMEOUT(said().contains(QStringLiteral("saved successfully")), 30000);
        // The whole build is stamped with the same minute as the job's.
        const QDateTime now = QDateTime::currentDateTime();
        const Document whole = journal ? TransactionReport::build(*rows, now) : CashFlowReport::build(*flows, now);
        const QString reference = PdfReadBack::save(whole, QStringLiteral("whole.pdf"));
        QCOMPARE(PdfReadBack::pageSizes(path), PdfReadBack::pageSizes(reference));
        QVERIFY(PdfReadBack::pageSizes(path).size() >= 2);
        // The two files are stamped at different moments, so the rest of each Generated line is
        // cut before comparing; otherwise a turn of the minute between them would fail the test.
        const QRegularExpression stamp(QStringLiteral("Generated: [^\n]*"));
        // Comparing page by page also catches a row that moved over a page break, which the joined
        // text could hide.
        for (int p = 1; p <= PdfReadBack::pageSizes(path).size(); ++p)
            QCOMPARE(PdfReadBack::text(path, p).remove(stamp), PdfReadBack::text(reference, p).remove(stamp));

        // Without this the file of the first run would still be there, and the last exists() check
        // would say nothing about the failed one.
        QVERIFY(QFile::remove(path));
        // The second run queries its rows afresh, so taking the table away breaks the report
        // although the controllers have already loaded their lists.
        sql::exec(journal ? "ALTER TABLE transections RENAME TO away" : "ALTER TABLE cash_flow RENAME TO away");
        generate();
        QTRY_VERIFY_WITH_TIMEOUT(said().startsWith(QStringLiteral("Failed to generate report: ")), 30000);
        QVERIFY(said().contains(QStringLiteral("no such table")));
        QVERIFY(!QFile::exists(path));
        sql::exec(journal ? "ALTER TABLE away RENAME TO transections" : "ALTER TABLE away RENAME TO cash_flow");
        Printing::setSaveAsker({});
    }

    // The cash book continues on further pages with its heading repeated.
    void cashBookReportBreaksPages()
    {
        for (int i = 0; i < 70; ++i)
            flowRow(10, 0, 10.0 * (i + 1), today(), QStringLiteral("Deposit %1").arg(i));
        auto* flows = Registry::find<CashFlowController>();
        QVERIFY(flows->reloadLists());
        const QString pdf = PdfReadBack::save(CashFlowReport::build(*flows, QDateTime::currentDateTime()),
                                              QStringLiteral("book.pdf"));
        QVERIFY(PdfReadBack::pageSizes(pdf).size() >= 2);
        QVERIFY(PdfReadBack::text(pdf, 2).contains(QStringLiteral("Description")));
        const QString all = PdfReadBack::text(pdf);
        // The first and the last row bound the list. Deposit 0 can't be matched by accident in
        // Deposit 10, because a 1 follows the space there.
        QVERIFY(all.contains(QStringLiteral("Deposit 0")) && all.contains(QStringLiteral("Deposit 69")));
        QVERIFY(PdfReadBack::text(pdf).contains(QStringLiteral("Total Records: 70")));
    }
};

// The moc output is included below because the Q_OBJECT class is declared in a .cpp and not in a
// header; without it the class's meta-object would be undefined at link time.
DIRU_TEST_MAIN(TestMoneyPages)
#include "tst_moneypages.moc"
