/*
 * Drives the bank, ledger and cash widgets without a user and reads the results back from their
 * labels, tables, printed PDFs and the database. Tests seed rows by SQL, build a widget, and then
 * act through its fields or through the controllers in the Registry, which the widgets listen to
 * as well. Because those controllers are shared, init() resets the state and signs in before each
 * test. Sums and syncs finish later than the call that starts them, so such checks wait with the
 * QTRY macros instead of comparing at once.
 */
#include "InLanguage.h"
#include "Ink.h"
#include "MoneyFixtures.h"
#include "PdfReadBack.h"

#include "banking/BankController.h"
#include "banking/BankLedgerController.h"
#include "banking/CashInHandController.h"
#include "banking/ui/BankAccountDialog.h"
#include "banking/ui/BankAccountWidget.h"
#include "banking/ui/BankDisplay.h"
#include "banking/ui/BankLedgerReport.h"
#include "banking/ui/LedgerReportHandOver.h"
#include "banking/ui/BankLedgerScreen.h"
#include "banking/ui/BankPaymentDialog.h"
#include "banking/ui/BankScreen.h"
#include "banking/ui/BankSyncStatusWidgets.h"
#include "banking/ui/CashWidgets.h"
#include "banking/ui/PaymentMethodSelector.h"
#include "core/Registry.h"
#include "core/WithReason.h"
#include "core/Wording.h"
#include "core/database/OfflineDB.h"
#include "sync/SyncState.h"
#include "documents/Printing.h"
#include "i18n/I18n.h"
#include "widgets/Dialogs.h"
#include "widgets/ViewToggle.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QToolButton>

using namespace fixtures;
using namespace money;

namespace {

// Writes the row straight into the table, past BankLedgerController, so no page is told of it and
// the account's own amount stays as it was. Debits are passed with a minus. The date is text with
// the month first: "01-05-2026" is the fifth of January.
void addLedger(qint64 account, const QString& type, double amount, double balance, const QString& date)
{
    // Counts on through the whole run and does not restart with a test, so ids and server ids stay
    // unique, but a test can't expect its first row to have id 1.
    static int n = 0;
    sql::exec("INSERT INTO bank_ledger (id, server_id, branchId, bank_account_id, transaction_type, amount, balance, "
              "description, transaction_date, transaction_time) VALUES (?, ?, 7, ?, ?, ?, ?, 'Row', ?, '10:00:00 AM')",
              {++n, QStringLiteral("l-%1").arg(n), account, type, amount, balance, date});
}

// The account has to exist and not be deleted: the result is dereferenced unchecked, and the
// lookup gives nothing for a deleted account.
BanksModel account(qint64 id)
{
    return *Registry::find<BankController>()->fetchBankById(id);
}

} // namespace

// The bank and cash pages offscreen: what they show and what their buttons allow.
class TestBankScreens : public QObject {
    Q_OBJECT

    TestSyncServer server;

private slots:
    // One server serves the whole class. If it can't start, Qt Test runs none of the tests, since
    // a failure here ends the run.
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init()
    {
        // The reset comes before the sign-in, because signing in already makes the controllers
        // read the database and start their syncs.
        freshStart(server);
        signIn();
        Printing::useNoPrinterForTests();
    }
    // The scripted answers are shared state. Qt Test calls this after a failed test too, so one
    // test's "yes" can't confirm a question in the next.
    void cleanup() { Dialogs::clearTestAnswers(); }

    void masks_data()
    {
        // A QVariant rather than a QString, so that an invalid one can stand for an account
        // without a number.
        QTest::addColumn<QVariant>("number");
        QTest::addColumn<QString>("shown");
        QTest::newRow("eight digits") << QVariant(QStringLiteral("12345678")) << "•••• 5678";
        QTest::newRow("four digits") << QVariant(QStringLiteral("1234")) << "•••• 1234";
        // Four characters are the least that get the dots; a shorter number comes back as it is.
        QTest::newRow("three digits") << QVariant(QStringLiteral("123")) << "123";
        QTest::newRow("none") << QVariant() << "N/A";
    }
    void masks()
    {
        QFETCH(QVariant, number);
        // Turns the invalid variant into nullopt, the input that has to read "N/A".
        const std::optional<QString> no = number.isValid() ? std::optional(number.toString()) : std::nullopt;
        QTEST(BankDisplay::maskedAccount(no), "shown");
    }

    void balanceColours_data()
    {
        // Whole cents put the cases right beside zero, with no rounding of a double between them.
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QColor>("color");
        QTest::newRow("zero grey") << qint64(0) << BankDisplay::zero;
        QTest::newRow("a cent green") << qint64(1) << BankDisplay::positive;
        QTest::newRow("a cent below red") << qint64(-1) << BankDisplay::negative;
    }
    void balanceColours()
    {
        QFETCH(qint64, cents);
        QTEST(BankDisplay::balanceColor(Money::fromCents(cents)), "color");
    }

    void openingDates()
    {
        BanksModel b;
        b.opening_date = QStringLiteral("2024-03-05 14:30:00");
        QCOMPARE(BankDisplay::openingDate(b, QStringLiteral("dd MMM yyyy")), QStringLiteral("05 Mar 2024"));
        QCOMPARE(BankDisplay::openingDate(b, QStringLiteral("dd MMM yyyy, hh:mm AP")), QStringLiteral("05 Mar 2024, 02:30 PM"));
        // This text doesn't read as a year-first date, so it comes back unchanged whatever format
        // is asked for.
        b.opening_date = QStringLiteral("03-05-2024");
        QCOMPARE(BankDisplay::openingDate(b, QStringLiteral("dd MMM yyyy")), QStringLiteral("03-05-2024"));
    }

    // A re-read that fails reaches the page through the controller, once per
    // new failure; one that works again clears it.
    void failedReloadShowsOnTheBankPage()
    {
        addAccount(1, 50);
        auto* banks = Registry::find<BankController>();
        BankScreen screen;
        screen.resize(1000, 700);
        screen.show();
        // Searches anew at each call, so it sees toasts made after the lambda was.
        const auto toasts = [&screen] { return screen.findChildren<QWidget*>(QStringLiteral("toast")).size(); };
        // Without a user the next reload fails, and the row in the table stays untouched.
        Session::instance().clear();
        banks->reloadFromDatabase();
        QCOMPARE(banks->reloadFailure(), QStringLiteral("Error fetching banks: no signed-in user"));
        QCOMPARE(toasts(), 1);
        // The same failure a second time: the count stays at one because the page speaks only when
        // the failure is new.
        banks->reloadFromDatabase();
        QCOMPARE(toasts(), 1);
        // Signing in takes away the cause, and the reload then lists the account that was in the
        // table all along.
        signIn();
        banks->reloadFromDatabase();
        QVERIFY(banks->reloadFailure().isEmpty());
        QCOMPARE(screen.list()->rowCount(), 1);
    }

    // A failure kept before the page shows (its own first read, or a reload from
    // settings while another page was open) is said once the page shows.
    void failureKeptBeforeShowingIsSaidOnShow()
    {
        auto* banks = Registry::find<BankController>();
        // Makes the controller hold a failure before there is a page to hear its signal.
        Session::instance().clear();
        banks->reloadFromDatabase();
        QVERIFY(!banks->reloadFailure().isEmpty());
        BankScreen screen;
        const auto toasts = [&screen] { return screen.findChildren<QWidget*>(QStringLiteral("toast")).size(); };
        // Building the page says nothing yet; a toast made now would belong to a page that isn't
        // on the screen.
        QCOMPARE(toasts(), 0);
        screen.resize(1000, 700);
        screen.show();
        QCOMPARE(toasts(), 1);
        // Showing the page again must not repeat a failure it has already told.
        screen.hide();
        screen.show();
        QCOMPARE(toasts(), 1);
    }

    // The page starts with no search in force, lists, searches, switches view.
    void bankScreenListsSearchesAndSwitches()
    {
        addAccount(1, 1234.5);
        addAccount(2, -10);
        auto* banks = Registry::find<BankController>();
        banks->setSearchText(QStringLiteral("zzz")); // left from an earlier visit
        BankScreen screen;
        QCOMPARE(screen.bodyShown(), QStringLiteral("list"));
        // Neither account matches "zzz", so two rows prove that the constructor dropped the old
        // search.
        QCOMPARE(screen.list()->rowCount(), 2);
        // Name, number, opening date, balance and actions share the width 3:1:1:1:2.
        screen.resize(1000, 600);
        screen.show();
        const auto width = [&screen](int column) { return screen.list()->columnWidth(column); };
        // The columns get their widths with the layout after show(), so the shares can't be
        // compared before column 1 has one.
        QTRY_VERIFY(width(1) > 0);
        // The shares add up to 8, so of 1000 pixels one share is at most 125 and the name gets at
        // most 375. Eight pixels of slack take up rounding.
        for (const auto& [column, share] : std::initializer_list<std::pair<int, int>>{{0, 3}, {2, 1}, {3, 1}, {4, 2}})
            QVERIFY2(qAbs(width(column) - share * width(1)) <= 8, qPrintable(QString::number(column)));
        // Bank amounts have a space after the currency and no thousands separator, unlike the cash
        // card's "PKR1,200.00" further down.
        QCOMPARE(screen.list()->item(0, 3)->text(), QStringLiteral("PKR 1234.50"));
        screen.searchField()->setText(QStringLiteral("nothing like it"));
        QCOMPARE(screen.bodyShown(), QStringLiteral("empty"));
        // The search has to go first: while nothing matches, the body is "empty" and neither view
        // is up.
        screen.searchField()->clear();
        emit screen.viewToggle()->requested(true);
        QCOMPARE(screen.bodyShown(), QStringLiteral("grid"));
        QCOMPARE(screen.cardCount(), 2);
    }

    // Deleting an account keeps its ledger rows as history.
    void deleteKeepsLedgerRows()
    {
        addAccount(1, 100);
        addLedger(1, QStringLiteral("credit"), 100, 100, QStringLiteral("01-05-2026"));
        Dialogs::Answers a;
        // Answers the question in place of a user, so confirmDeleteBank() runs through to the
        // deletion.
        a.confirm = [](const QString&, const QString&) { return true; };
        Dialogs::setTestAnswers(a);
        BankScreen screen;
        screen.confirmDeleteBank(account(1));
        // Deleting only marks the account: its row stays with is_deleted = 1, and the mark is not
        // passed on to the ledger row.
        QCOMPARE(sql::scalar("SELECT is_deleted FROM bank_accounts WHERE id = 1").toInt(), 1);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM bank_ledger WHERE is_deleted = 0").toInt(), 1);
        QCOMPARE(screen.bodyShown(), QStringLiteral("empty"));
    }

    void accountDialogRefusesUnderTheField()
    {
        BankAccountDialog dialog;
        dialog.nameField()->setText(QStringLiteral("HBL"));
        dialog.accountField()->setText(QStringLiteral("42"));
        // The middle character is the letter O, not a zero, so the text looks like 100 but is no
        // number.
        dialog.balanceField()->setText(QStringLiteral("1O0"));
        dialog.save();
        // The errors are looked up by position, and 2 is the balance field. Nothing may reach the
        // table while one stands.
        QCOMPARE(dialog.fieldErrors().at(2), QStringLiteral("Enter a number"));
        QCOMPARE(count("bank_accounts"), 0);
        // The same dialog goes on after the refusal: with the field corrected, the next save() is
        // accepted and writes the one account.
        dialog.balanceField()->setText(QStringLiteral("100"));
        dialog.save();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(count("bank_accounts"), 1);
    }

    // ---- the payment dialog ----------------------------------------------------------

    void paymentDialogSwitches()
    {
        addAccount(1, 100);
        addAccount(3, 50);
        // The first argument is the account the dialog books on, the list holds the accounts a
        // transfer may go to.
        BankPaymentDialog dialog(account(1), {account(3)});
        dialog.show();
        QVERIFY(dialog.selector()->methodBox()->findText(QStringLiteral("Bank Transfer")) >= 0);
        dialog.setDebit(false);
        // A transfer takes money out of this account, so the method is offered for a debit only;
        // findText() gives -1 when the entry is missing.
        QCOMPARE(dialog.selector()->methodBox()->findText(QStringLiteral("Bank Transfer")), -1);
        dialog.amountField()->setText(QStringLiteral("25"));
        dialog.selector()->setSelectedMethod(QStringLiteral("Cheque"));
        // A credit is added to the balance: 100 + 25 = 125.
        QVERIFY(dialog.previewLabel()->text().endsWith(QStringLiteral("PKR 125.00")));
        // Debit has to be set before the method, since "Bank Transfer" isn't in the box while the
        // dialog stands on credit.
        dialog.setDebit(true);
        dialog.selector()->setSelectedMethod(QStringLiteral("Bank Transfer"));
        // A transfer can only be a debit, so there is no direction left to choose.
        QVERIFY(!dialog.directionSwitch()->isVisible());
        QCOMPARE(dialog.confirmButton()->text(), QStringLiteral("Confirm Transfer"));
        // 100 - 150 = -50: the preview warns by its colour that the account would go below zero.
        dialog.amountField()->setText(QStringLiteral("150"));
        QVERIFY(dialog.previewLabel()->styleSheet().contains(BankDisplay::negative.name()));
        dialog.selector()->setSelectedMethod(QStringLiteral("Cash"));
        QVERIFY(dialog.isDebit()); // leaving a transfer keeps Debit
        QCOMPARE(dialog.confirmButton()->text(), QStringLiteral("Confirm Payment"));
    }

    void paymentDialogStaysOpenOnRefusal()
    {
        addAccount(1, 100);
        addAccount(3, 50);
        BankPaymentDialog dialog(account(1), {account(3)});
        dialog.show();
        dialog.selector()->setSelectedMethod(QStringLiteral("Bank Transfer"));
        dialog.amountField()->setText(QStringLiteral("10"));
        // No target has been picked yet, so this is refused; the dialog stays open and keeps the
        // amount for another try.
        dialog.confirm();
        QCOMPARE(dialog.lastMessage(), QStringLiteral("Please select a bank to transfer to"));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.amountField()->text(), QStringLiteral("10"));
        // QComboBox sends activated() only when a user picks an entry, not when code sets the
        // index, so the pick is made by sending the signal. Entry 0 is account 3, the only one
        // offered.
        emit dialog.selector()->targetBox()->activated(0);
        QCOMPARE(dialog.request().targetId, std::optional<qint64>(3));
        dialog.confirm();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // One transfer makes two ledger rows. A row written by the refused confirm() would raise
        // the count.
        QCOMPARE(count("bank_ledger"), 2);
    }

    void selectorEmptiesTheTargetOnLeavingTransfer()
    {
        addAccount(3, 50);
        PaymentMethodSelector selector;
        selector.setTargetBanks({account(3)});
        selector.setSelectedMethod(QStringLiteral("Bank Transfer"));
        // The error stands from the moment the method is chosen, before anything is confirmed.
        QCOMPARE(selector.targetError(), QStringLiteral("Please select a bank"));
        emit selector.targetBox()->activated(0);
        QCOMPARE(selector.bankText(), QStringLiteral("Bank 3 (AC-3)"));
        // Leaving the transfer drops the chosen bank, so a cash payment can't carry a target left
        // from before.
        selector.setSelectedMethod(QStringLiteral("Cash"));
        QCOMPARE(selector.bankText(), QString());
        QVERIFY(!selector.target());
    }

    // ---- the ledger page ---------------------------------------------------------------

    void ledgerFiltersAndEmptyTexts()
    {
        addAccount(1, 400);
        // One cent below zero is the smallest balance that has to show red. The ledger is still
        // empty here, which gives the texts for a new account, not those for a filter.
        BankLedgerScreen empty(1, QStringLiteral("Bank 1"), Money::fromCents(-1));
        QCOMPARE(empty.emptyTexts(),
                 (QStringList{QStringLiteral("No transactions found"), QStringLiteral("Add a new transaction to get started")}));
        // The sums arrive after the constructor has returned, hence the waiting compare.
        QTRY_COMPARE(empty.creditsLabel()->text(), QStringLiteral("PKR 0.00"));
        QVERIFY(empty.balanceLabel()->styleSheet().contains(BankDisplay::red.name()));

        // Two rows fall on 5 and 6 January and the third on 1 February, so a filter on January
        // leaves the transfer out.
        addLedger(1, QStringLiteral("credit"), 500, 500, QStringLiteral("01-05-2026"));
        addLedger(1, QStringLiteral("debit"), -250, 250, QStringLiteral("01-06-2026"));
        addLedger(1, QStringLiteral("Bank Transfer In"), 150, 400, QStringLiteral("02-01-2026"));
        BankLedgerScreen screen(1, QStringLiteral("Bank 1"), Money::fromCents(40000));
        QCOMPARE(screen.countLabel()->text(), QStringLiteral("3 transactions"));
        // An incoming transfer counts as a credit: 500 + 150 = 650. The debits are summed without
        // their sign.
        QTRY_COMPARE(screen.creditsLabel()->text(), QStringLiteral("PKR 650.00"));
        QCOMPARE(screen.debitsLabel()->text(), QStringLiteral("PKR 250.00"));
        // The debit is the middle one of three rows, so it is at index 1 whichever end the list
        // starts from.
        QVERIFY(screen.history()->model()->index(1, 2).data().toString().contains(QStringLiteral("- 250.00")));

        // The filter fields take the day first, unlike the stored dates: "31-01-2026" below is the
        // last of January.
        screen.fromField()->setText(QStringLiteral("01-01-2026"));
        screen.apply(); // one field empty: nothing changes
        QCOMPARE(screen.countLabel()->text(), QStringLiteral("3 transactions"));
        screen.toField()->setText(QStringLiteral("31-01-2026"));
        screen.apply();
        QCOMPARE(screen.countLabel()->text(), QStringLiteral("2 transactions"));
        QTRY_COMPARE(screen.creditsLabel()->text(), QStringLiteral("PKR 500.00")); // the period's own sums
        QCOMPARE(screen.debitsLabel()->text(), QStringLiteral("PKR 250.00"));
        // The end is still 31 January, so the range runs from March back to January and matches
        // nothing. The hint then speaks of the filters, not of adding a first transaction.
        screen.fromField()->setText(QStringLiteral("01-03-2026"));
        screen.apply();
        QCOMPARE(screen.emptyTexts().value(1), QStringLiteral("Try adjusting your date filters"));
        // Takes off both bounds; otherwise the booking of 2 February below would fall outside the
        // period and not show.
        screen.clear();
        QCOMPARE(screen.countLabel()->text(), QStringLiteral("3 transactions"));

        // A booking on the account shown comes into its rows and its sums.
        BankLedgerModel booked;
        booked.bank_account_id = 1;
        booked.transaction_type = QStringLiteral("credit");
        booked.amount = 25;
        booked.balance = 425;
        booked.transaction_date = QStringLiteral("02-02-2026");
        booked.transaction_time = QStringLiteral("11:00:00 AM");
        // Goes through the controller, unlike addLedger() above, so the open page hears of it: 650
        // + 25 = 675.
        QVERIFY(Registry::find<BankLedgerController>()->addLedger(booked));
        QTRY_COMPARE(screen.creditsLabel()->text(), QStringLiteral("PKR 675.00"));
        QCOMPARE(screen.countLabel()->text(), QStringLiteral("4 transactions"));
    }

    // The amount column fits its lines, and the sign reads in front on a
    // right-to-left page too.
    void ledgerAmountsRead_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::RightToLeft;
    }
    void ledgerAmountsRead()
    {
        QFETCH(Qt::LayoutDirection, direction);
        addAccount(1, 400);
        addLedger(1, QStringLiteral("Initial"), -500, -500, QStringLiteral("01-05-2026"));
        // Continues from the row before: -500 + 123456.78 = 122956.78. The long amount is there to
        // test the column's width.
        addLedger(1, QStringLiteral("credit"), 123456.78, 122956.78, QStringLiteral("01-06-2026"));
        BankLedgerScreen screen(1, QStringLiteral("Bank 1"), Money::fromDouble(122956.78));
        screen.setLayoutDirection(direction);
        screen.resize(1000, 700);
        screen.show();
        // Column widths are settled only once the window is on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QTableView* history = screen.history();
        for (int row = 0; row < 2; ++row) {
            const QString text = history->model()->index(row, 2).data().toString();
            // The cell holds several lines, and the first one carries the signed amount.
            QVERIFY2(Ink::signLeftOfDigits(text.section(QLatin1Char('\n'), 0, 0), direction), qPrintable(text));
            // The widest line is measured in the table's own font. The column must be wider than
            // that, not just equal, to leave room for the cell's margins.
            int widest = 0;
            for (const QString& line : text.split(QLatin1Char('\n')))
                widest = qMax(widest, history->fontMetrics().horizontalAdvance(line));
            QVERIFY2(history->columnWidth(2) > widest, qPrintable(QString::number(history->columnWidth(2))));
        }
    }

    // Opening the page sends the rows left pending and downloads the branch's.
    void ledgerPageUploadsAndSyncs()
    {
        addAccount(1, 400);
        addLedger(1, QStringLiteral("credit"), 500, 500, QStringLiteral("01-05-2026"));
        sql::exec("UPDATE bank_ledger SET sync_status = 'pending'");
        // The replies are in place before the page opens, since opening it starts the upload and
        // the download at once.
        server.script("/bankLedgers", "syncBankLedger", {TestSyncServer::replyEvent("syncResponse", R"({"success":true})")});
        server.addRest("GET", "/api/v1/bank-ledger/bankLedger-by-branch/7", 200, R"({"success":true,"data":[]})");
        // The start hook's download ends first.
        QTRY_COMPARE(Registry::find<BankLedgerController>()->syncState().syncStatus(), QStringLiteral("idle"));
        // Counts the branch downloads the server has seen so far; the end of the path tells them
        // from other requests.
        const auto downloads = [this] {
            int n = 0;
            for (const QJsonValue& r : server.requests())
                n += r.toObject().value("path").toString().endsWith("/bankLedger-by-branch/7");
            return n;
        };
        // Taken only after the earlier download has ended, so the one request more can come from
        // nothing but the page.
        const int before = downloads();
        BankLedgerScreen screen(1, QStringLiteral("Bank 1"), Money::fromCents(50000));
        QTRY_COMPARE(sql::scalar("SELECT sync_status FROM bank_ledger").toString(), QStringLiteral("synced"));
        QTRY_COMPARE(downloads(), before + 1);
    }

    void ledgerReportReadsBack()
    {
        addAccount(1, 400);
        // Odd rows are credits of 10 and even rows debits of 5, thirty of each: 300 and 150. The
        // day is i % 28 + 1, so it stays between 01 and 28: row 1 gets 02, row 28 gets 01.
        for (int i = 1; i <= 60; ++i)
            addLedger(1, i % 2 ? QStringLiteral("credit") : QStringLiteral("debit"), i % 2 ? 10 : -5, i,
                      QStringLiteral("01-%1-2026").arg(i % 28 + 1, 2, 10, QLatin1Char('0')));
        // Adds 1 to the credits when no period is set, so 301.00 against 300.00 tells whether this
        // row was counted.
        addLedger(1, QStringLiteral("credit"), 1, 1, QStringLiteral("not a date"));
        auto* ledger = Registry::find<BankLedgerController>();
        QVERIFY(ledger->fetchLedgerByBankId(1));
        // Without bounds every row prints, a day that doesn't read as stored.
        const QString unbounded = PdfReadBack::text(PdfReadBack::save(
            BankLedgerReport::build(BankLedgerReport::take(QStringLiteral("HBL"), *ledger)), QStringLiteral("all.pdf")));
        QVERIFY(unbounded.contains(QStringLiteral("not a date")));
        QVERIFY(unbounded.contains(QStringLiteral("Total Credits: 301.00")));
        // With a bound set, a row whose date can't be read belongs to no period and drops out. The
        // open end prints as "End".
        ledger->applyDateFilters(QDate(2026, 1, 1), std::nullopt);
        // The snapshot takes the rows and the period as the controller has them now, so the filter
        // has to be set before it. The right-to-left name checks that such text can be read back
        // from the PDF.
        const BankLedgerReport::Snapshot s = BankLedgerReport::take(QStringLiteral("بینک الفلاح"), *ledger);
        const QString pdf = PdfReadBack::save(BankLedgerReport::build(s), QStringLiteral("ledger.pdf"));
        QVERIFY(PdfReadBack::pageSizes(pdf).size() >= 2);
        const QString all = PdfReadBack::text(pdf);
        for (const char* part : {"BANK LEDGER REPORT", "Shop Name", "Generated By: User", "Period: 01/01/2026 - End",
                                 "Total Credits: 300.00", "Total Debits: 150.00", "Thank you for your business!"})
            QVERIFY2(all.contains(QString::fromUtf8(part)), part);
        QVERIFY(!all.contains(QStringLiteral("not a date")));
        QVERIFY(all.contains(QStringLiteral("الفلاح")));
        QVERIFY(PdfReadBack::text(pdf, 2).contains(QStringLiteral("Balance"))); // the heading again
        // The slash becomes an underscore, as it would split a file name into folders.
        QCOMPARE(LedgerReportHandOver::jobName(QStringLiteral("HBL/Main"), 5), QStringLiteral("HBL_Main_ledger_5"));
    }

    // Offline, the page shows its sync state in its pill, as the other pages
    // do, not as an error toast at each opening.
    void failedSyncIsNoToast()
    {
        server.addRest("GET", "/api/v1/bank-ledger/bankLedger-by-branch/7", 500, R"({"success":false})");
        // The spy listens before the page is built, so it can't miss a failure of the sync the
        // page starts.
        QSignalSpy failed(Registry::find<BankLedgerController>(), &BankLedgerController::syncFailed);
        BankLedgerScreen screen(1, QStringLiteral("Bank 1"), Money());
        screen.show();
        // Until the failure has arrived, finding no toast would prove nothing.
        QVERIFY(failed.wait());
        QCOMPARE(screen.findChildren<QWidget*>(QStringLiteral("toast")).size(), 0);
    }

    void cancelledReportWritesNothing()
    {
        addAccount(1, 400);
        Dialogs::Answers a;
        // An empty name is what a file dialog gives when it is cancelled.
        a.saveFile = [](const QString&, const QString&) { return QString(); };
        Dialogs::setTestAnswers(a);
        BankLedgerScreen screen(1, QStringLiteral("Bank 1"), Money());
        screen.generateLedgerReport();
        QCOMPARE(QDir(TestEnv::dir()).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 0);
    }

    // ---- cash ----------------------------------------------------------------------------

    void cashDialogPreviewsAndBooks()
    {
        setCash(1200);
        // The controller has to read the new amount before the card is built, as setCash() comes
        // after the sign-in.
        QVERIFY(Registry::find<CashInHandController>()->initializeCashInHand());
        CashDisplayWidget card;
        QCOMPARE(card.balanceLabel()->text(), QStringLiteral("PKR1,200.00"));
        CashManagementWidget dialog;
        dialog.show();
        // With no amount typed there is nothing to preview.
        QVERIFY(dialog.previewLabel()->isHidden());
        // The amount carries the currency after it; the heading closes the dialog.
        QCOMPARE(dialog.amountField()->findChild<QLabel*>("currencySuffix")->text(), QStringLiteral("PKR"));
        {
            // A second dialog in its own block, so closing it doesn't touch the one under test and
            // it is gone before the booking.
            CashManagementWidget other;
            other.show();
            other.findChild<QToolButton*>("closeButton")->click();
            QCOMPARE(other.result(), int(QDialog::Rejected));
            QVERIFY(!other.isVisible());
        }
        dialog.setDeposit(false);
        // More than the cash at hand: 1200 - 2000 = -800. Going below zero is allowed and shown in
        // red, here and on the card after saving.
        dialog.amountField()->setText(QStringLiteral("2000"));
        QVERIFY(dialog.previewLabel()->text().endsWith(QStringLiteral("PKR -800.00")));
        QVERIFY(dialog.previewLabel()->styleSheet().contains(BankDisplay::red.name()));
        // Zero is refused: the dialog stays open and no booking is written.
        dialog.amountField()->setText(QStringLiteral("0"));
        dialog.save();
        QVERIFY(dialog.isVisible());
        QCOMPARE(count("transections"), 0);
        dialog.amountField()->setText(QStringLiteral("2000"));
        dialog.save();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The card follows the booking by itself; nothing here tells it to read again.
        QCOMPARE(card.balanceLabel()->text(), QStringLiteral("PKR-800.00"));
        QVERIFY(card.balanceLabel()->styleSheet().contains(BankDisplay::red.name()));
    }

    // The dialog's refusal shows whole over it, in English and in Arabic
    // (right to left): its text lies inside the dialog, on as many lines as
    // it needs.
    void cashRefusalShowsWhole_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en";
        QTest::newRow("Arabic") << "ar";
    }
    void cashRefusalShowsWhole()
    {
        QFETCH(QString, language);
        // Needs a name: an unnamed object would be destroyed at the end of this line instead of at
        // the end of the test.
        const InLanguage speaking(language);
        QWidget home;
        home.resize(1200, 800);
        home.show();
        CashManagementWidget dialog(&home);
        // open() returns at once, where exec() would hold the test until the dialog closes.
        dialog.open();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.save(); // no amount
        QWidget* card = dialog.findChild<QWidget*>(QStringLiteral("notification"));
        QVERIFY(card);
        QCOMPARE(card->property("message").toString(), I18n::text(language, QStringLiteral("please_enter_valid_amount")));
        auto* text = card->findChild<QLabel*>(QStringLiteral("notificationText"));
        // The label sits inside the card, so its corner is first mapped into the dialog's
        // coordinates.
        QVERIFY(dialog.rect().contains(QRect(text->mapTo(&dialog, QPoint()), text->size())));
        // The visible region equals the whole label only if no parent clips it.
        QCOMPARE(text->visibleRegion(), QRegion(text->rect()));
        // heightForWidth() gives the height the wrapped text needs at this width; a lower label
        // would cut off its last lines.
        QVERIFY(text->height() >= text->heightForWidth(text->width()));
    }

    // Refused because the database file was moved away, the dialog says why,
    // in the language chosen, and keeps what was entered.
    void cashRefusalSaysWhy_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en";
        QTest::newRow("Pashto") << "ps";
        QTest::newRow("Arabic") << "ar";
    }
    void cashRefusalSaysWhy()
    {
        QFETCH(QString, language);
        // I18n::text has one overload for the key alone and one with a language before it; the
        // cast picks the first.
        Wording::install(static_cast<QString (*)(const QString&)>(&I18n::text)); // as the start does
        setCash(100);
        const InLanguage speaking(language);
        CashManagementWidget dialog;
        dialog.show();
        dialog.amountField()->setText(QStringLiteral("500"));
        // Moved only after the dialog is built and filled in, so it is the save that meets the
        // missing file.
        QVERIFY(QFile::rename(OfflineDB::_getDatabasePath(), TestEnv::dir() + QStringLiteral("/moved.db")));
        dialog.save();
        QWidget* card = dialog.findChild<QWidget*>(QStringLiteral("notification"));
        QVERIFY(card);
        // The message has two parts, what failed and why, and both have to be in the chosen
        // language.
        QCOMPARE(card->property("message").toString(),
                 withReason(I18n::text(language, QStringLiteral("failed_to_update_cash")),
                            I18n::text(language, QStringLiteral("database_refused_moved"))));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.amountField()->text(), QStringLiteral("500"));
    }

    // The start-up's failure from before anyone signed in is overcome once
    // someone does: the cash card then has nothing to say.
    void cashFailureBeforeSignInGoesAtSignIn()
    {
        auto* cash = Registry::find<CashInHandController>();
        // With the row gone, the sign-in below has to make a new one, which the count of 1
        // confirms.
        sql::exec("DELETE FROM cash_in_hand"); // a new shop
        Session::instance().clear();
        cash->reloadFromDatabase();
        QVERIFY(!cash->reloadFailure().isEmpty());
        // The sign-in alone has to clear the failure; the test asks for no reload after it.
        signIn();
        QVERIFY(cash->reloadFailure().isEmpty());
        QCOMPARE(count("cash_in_hand"), 1);
        CashDisplayWidget card;
        card.show();
        QCOMPARE(card.findChildren<QWidget*>(QStringLiteral("toast")).size(), 0);
    }

    void bankCardCountsAccounts()
    {
        BankAccountWidget card;
        QCOMPARE(card.totalLabel()->text(), QStringLiteral("PKR 0.00"));
        // No account takes the plural word, one account the singular, as checked below.
        QVERIFY(card.countLabel()->text().endsWith(I18n::text(QStringLiteral("accounts"))));
        addAccount(1, 10.5);
        addAccount(2, 99, QStringLiteral("synced"), 1); // deleted
        // The rows were inserted behind the controller's back, so the card shows them only after
        // this read. The deleted account adds neither its 99 to the total nor one to the count.
        QVERIFY(Registry::find<BankController>()->fetchBanks());
        QCOMPARE(card.totalLabel()->text(), QStringLiteral("PKR 10.50"));
        QVERIFY(card.countLabel()->text().endsWith(QStringLiteral(" 1 ") + I18n::text(QStringLiteral("account"))));
    }

    // Staff who sign in at the login window (no remembered user at start) see
    // their branch's accounts on the home card; signing out empties it.
    void bankCardFollowsSignIn()
    {
        addAccount(1, 10.5);
        Session::instance().setCurrent(std::nullopt);
        BankAccountWidget card;
        // With nobody signed in the read fails and leaves the list empty, rather than showing the
        // accounts of whoever was there before.
        QVERIFY(!Registry::find<BankController>()->fetchBanks());
        QVERIFY(Registry::find<BankController>()->banks().isEmpty());
        signIn();
        QCOMPARE(card.totalLabel()->text(), QStringLiteral("PKR 10.50"));
        QVERIFY(Registry::find<BankController>()->reloadFailure().isEmpty());
        // Made after the first sign-in, so it counts only what the second one sets off: the same
        // user again must not cause another read.
        QSignalSpy reread(Registry::find<BankController>(), &BankController::banksChanged);
        signIn(); // a token renewal publishes the same user again
        QCOMPARE(reread.count(), 0);
        Session::instance().setCurrent(std::nullopt);
        QCOMPARE(card.totalLabel()->text(), QStringLiteral("PKR 0.00"));
    }

    // Each indicator follows its own controller's sync; the ledger's button runs what its page gave it.
    void syncIndicatorsFollowTheirSync()
    {
        // The button's callback holds a reference to this counter, so it is declared before the
        // widget and outlives it.
        int ledgerSyncs = 0;
        BankSyncStatusWidget banks;
        BankLedgerSyncStatusWidget ledger([&] { ++ledgerSyncs; }, 4);
        SyncState& bankSync = Registry::find<BankController>()->syncState();
        const SyncState& ledgerSync = Registry::find<BankLedgerController>()->syncState();
        // The syncs of signing in, each shown until its own idle delay has passed.
        QTRY_VERIFY_WITH_TIMEOUT(!bankSync.isSyncing() && !ledgerSync.isSyncing(), 10000);
        QCOMPARE(banks.state(), QStringLiteral("button"));
        // The state is switched by hand, without a sync over the network, so each step can be
        // checked at once. The ledger's indicator must not move with the bank's.
        QVERIFY(bankSync.begin());
        QCOMPARE(banks.state(), QStringLiteral("syncing"));
        QCOMPARE(ledger.state(), QStringLiteral("button"));
        bankSync.end(false);
        QCOMPARE(banks.state(), QStringLiteral("error"));
        // Only the callback given to the constructor can raise the counter, so 1 means the button
        // ran it once.
        ledger.findChild<QToolButton*>()->click();
        QCOMPARE(ledgerSyncs, 1);
        QCOMPARE(ledger.bankId(), 4);
    }
};

// The class is declared in a .cpp file, so its moc output has to be included here, after the
// class, for its slots to be found.
DIRU_TEST_MAIN(TestBankScreens)
#include "tst_bankscreens.moc"
