/*
 * Drives the bank, cash and account bookings against a real database and then compares balances,
 * ledger rows, cash-flow rows and journal rows with worked figures. Most tests seed their books,
 * call one process() or save(), and query the tables directly, so a wrong write shows even when
 * the returned message is right. Triggers make a chosen insert fail to prove that earlier steps
 * are undone. The last group checks how ledger rows are read as money in or out, both in C++ and
 * in the SQL totals, through the ledger controller shared by way of the Registry.
 */
#include "MoneyFixtures.h"

#include "banking/BankAccountForm.h"
#include "banking/BankController.h"
#include "banking/BankBooking.h"
#include "banking/BankLedgerController.h"
#include "banking/BankLedgerFlow.h"
#include "banking/CashManagement.h"
#include "banking/MoneyPostings.h"
#include "core/Registry.h"
#include "core/WithReason.h"
#include "i18n/I18n.h"

#include <QElapsedTimer>
#include <QSignalSpy>

using namespace fixtures;
using namespace money;

namespace {

// Account 1 holds 1000, account 3 holds 50, both at branch 7; the till 200.
void standardBooks()
{
    // The seeded amounts are the base of the expected figures below: a cash debit of 250 leaves
    // 1000 - 250 = 750 in account 1 and 200 + 250 = 450 in the till. Changing one of them means
    // reworking those tables.
    addAccount(1, 1000);
    addAccount(3, 50);
    setCash(200);
}

// Reads the stored amount, not a controller's copy, so a balance changed only in memory wouldn't
// pass.
double balanceOf(qint64 account)
{
    return scalarReal("SELECT amount FROM bank_accounts WHERE id = ?", {account});
}

// Returns the first value of a query as text. Many callers give no WHERE clause, which works
// because their test leaves a single row in that table.
QString column(const QString& statement)
{
    return sql::scalar(statement).toString();
}

// A step of every attempt fails until the test lifts it.
void failInserts(const QString& table)
{
    // The trigger runs before the insert and RAISE(ABORT) fails that statement with the given
    // text, which the cash test expects to find again in the error. The trigger name is fixed, so
    // a second call in the same database would clash until fail_step is dropped.
    sql::exec(QStringLiteral("CREATE TRIGGER fail_step BEFORE INSERT ON ") + table
              + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
}

// Builds a request on account 1. The target, account 3, is filled in for a transfer only, so a
// test of a missing target has to clear it afterwards.
BankBooking::Request request(const QString& method, bool debit, const QString& amount, const QString& cheque = {})
{
    BankBooking::Request r;
    r.accountId = 1;
    r.method = method;
    r.debit = debit;
    r.amountText = amount;
    r.chequeDetails = cheque;
    if (method == BankBooking::kTransfer)
        r.targetId = 3;
    return r;
}

// Leaves the account and the date unset. Callers that store the row through addLedger() set
// bank_account_id first, while MoneyPostings::bank() is given the account as its own argument.
BankLedgerModel ledgerRow(const QString& type, double amount, const QString& description = {})
{
    BankLedgerModel r;
    r.transaction_type = type;
    r.amount = amount;
    r.description = description;
    return r;
}

// The page's credits and debits: its figures over the rows the shown account
// and dates let through.
BankLedgerFlow::Totals shownTotals(const BankLedgerController& ledger)
{
    // The condition comes from the controller's current state, so fetchLedgerByBankId() has to run
    // first, and applyDateFilters() too where dates matter. The sums are taken in SQL over the
    // rows that pass, and totalsOf() turns that one result row into in and out.
    return BankLedgerFlow::totalsOf(pageFigures(BankLedgerController::listQuery(), ledger.listCondition(), BankLedgerFlow::totalsSql()));
}

} // namespace

// The bank dialog's, cash dialog's and account dialog's bookings: what each
// writes, all of it or nothing.
class TestBankBooking : public QObject {
    Q_OBJECT

    TestSyncServer server;

private slots:
    // Runs once, before the first test. If the server doesn't start, the failed check here makes
    // Qt Test skip the test functions, so the reason is reported once instead of as a series of
    // unrelated failures.
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    // Qt Test calls this before each test function and again before each data row, so every row of
    // a table starts from its own books. The checks that count whole tables rely on this.
    void init()
    {
        freshStart(server);
        signIn();
    }

    // ---- the bank dialog ----------------------------------------------------------

    void bookings_data()
    {
        // A debit takes money out of the account and puts it in the till; a credit does the
        // reverse. The till may go below zero: a credit of 250 against a till of 200 is accepted
        // and leaves -50. A transfer moves 250 from account 1 to account 3, so 50 becomes 300, and
        // the till stays at 200.
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("debit");
        QTest::addColumn<QString>("cheque");
        QTest::addColumn<double>("account");  // account 1 after
        QTest::addColumn<double>("target");   // account 3 after
        QTest::addColumn<double>("cash");     // the till after
        QTest::addColumn<QString>("ledger");  // types, oldest first
        QTest::addColumn<QString>("description"); // of the first ledger row
        QTest::addColumn<QString>("flow");    // the cash-flow description, empty: none
        QTest::addColumn<int>("journal");
        QTest::addColumn<QString>("message");
        QTest::newRow("cash debit") << "Cash" << true << "" << 750.0 << 50.0 << 450.0 << "debit"
                                    << "Cash Transaction\n" << "Cash Withdrawl From Bank" << 0 << "Transaction completed";
        QTest::newRow("cash credit") << "Cash" << false << "" << 1250.0 << 50.0 << -50.0 << "credit"
                                     << "Cash Transaction\n" << "Cash Credit To Bank" << 0 << "Transaction completed";
        QTest::newRow("cheque debit") << "Cheque" << true << "CHQ 17" << 750.0 << 50.0 << 450.0 << "debit"
                                      << "Cheque: \nCHQ 17" << "CHQ 17" << 0 << "Transaction completed";
        QTest::newRow("cheque credit") << "Cheque" << false << "CHQ 18" << 1250.0 << 50.0 << -50.0 << "credit"
                                       << "Cheque: \nCHQ 18" << "CHQ 18" << 0 << "Transaction completed";
        QTest::newRow("transfer: no cash step") << "Bank Transfer" << true << "" << 750.0 << 300.0 << 200.0
                                                << "Bank Transfer Out,Bank Transfer In" << "To: Bank 3 (AC-3)\n"
                                                << "" << 1 << "Transfer completed";
    }
    void bookings()
    {
        QFETCH(QString, method);
        QFETCH(bool, debit);
        QFETCH(QString, cheque);
        standardBooks();
        // The amount is 250 for every row, which is what the expected balances in the data table
        // are worked out from.
        const Result<QString> r = BankBooking::process(request(method, debit, QStringLiteral("250"), cheque));
        QVERIFY2(r.ok(), qPrintable(r.error()));
        // QTEST fetches the named column of the current data row itself, so these columns need no
        // QFETCH. Only values used in the logic are fetched by hand.
        QTEST(r.value(), "message");
        QTEST(balanceOf(1), "account");
        QTEST(balanceOf(3), "target");
        QTEST(scalarReal("SELECT cash_in_hand FROM cash_in_hand"), "cash");
        // The inner query puts the rows in insertion order before group_concat joins them, so a
        // transfer must write its Out row before its In row to match the expected text.
        QTEST(column("SELECT group_concat(transaction_type) FROM (SELECT transaction_type FROM bank_ledger ORDER BY rowid)"),
              "ledger");
        QTEST(column("SELECT description FROM bank_ledger ORDER BY rowid LIMIT 1"), "description");
        QFETCH(QString, flow);
        // An empty expected description stands for no cash-flow row at all, as with a transfer,
        // which doesn't touch the till.
        QCOMPARE(count("cash_flow"), flow.isEmpty() ? 0 : 1);
        if (!flow.isEmpty()) {
            QCOMPARE(column("SELECT description FROM cash_flow"), flow);
            // The sum gives 250 whichever of the two columns holds the amount. The direction is
            // settled by the till balance compared on the next line, 450 after a debit and -50
            // after a credit.
            QCOMPARE(scalarReal("SELECT cash_in + cash_out FROM cash_flow"), 250.0);
            QTEST(scalarReal("SELECT cash_in_hand FROM cash_flow"), "cash");
        }
        QTEST(count("transections"), "journal");
        // Each ledger row records the balance it left on its own account.
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM bank_ledger l JOIN bank_accounts a ON a.id = l.bank_account_id "
                             "WHERE l.balance != a.amount")
                     .toInt(),
                 0);
    }

    void transferRowsShareOneServerId()
    {
        standardBooks();
        // Transfers the whole 1000, the upper edge of what is allowed; the refusal table has
        // 1000.01, one cent more, turned down.
        QVERIFY(BankBooking::process(request(BankBooking::kTransfer, true, QStringLiteral("1000"))).ok());
        QCOMPARE(balanceOf(1), 0.0); // exactly the balance passes
        // The Out row and the journal row carry the same server id, while the In row has a
        // different one. Code that looks up ledger rows by server id therefore finds one side of
        // the transfer, not both.
        const QString outSid = column("SELECT server_id FROM bank_ledger WHERE transaction_type = 'Bank Transfer Out'");
        QCOMPARE(column("SELECT server_id FROM transections"), outSid);
        QVERIFY(column("SELECT server_id FROM bank_ledger WHERE transaction_type = 'Bank Transfer In'") != outSid);
        QCOMPARE(sql::scalar("SELECT COUNT(DISTINCT id) FROM bank_ledger").toInt(), 2);
        QCOMPARE(column("SELECT type || '|' || entity_type || '|' || entity_name FROM transections"),
                 QStringLiteral("Bank To Bank|Bank Transfer|Online Transfer To Bank 3 (AC-3)   From: Bank 1 (AC-1)\n"));
    }

    void refusalsWriteNothing_data()
    {
        // Each row is wrong in one way, so the message shows which check answered. Text that
        // doesn't parse, such as "2,5" with its decimal comma, gets the same answer as zero or a
        // negative amount, while 1e300 parses as a number and is turned down for its size.
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("withTarget");
        QTest::addColumn<QString>("why");
        QTest::newRow("empty") << "Cash" << "" << false << "Please enter a valid amount";
        QTest::newRow("zero") << "Cheque" << "0" << false << "Please enter a valid amount";
        QTest::newRow("negative") << "Cash" << "-5" << false << "Please enter a valid amount";
        QTest::newRow("not a number") << "Cash" << "ten" << false << "Please enter a valid amount";
        QTest::newRow("decimal comma") << "Cash" << "2,5" << false << "Please enter a valid amount";
        QTest::newRow("beyond the limit") << "Cheque" << "1e300" << false
                                          << "\"1e300\" is beyond the largest number a field takes (999,999,999,999.99)";
        QTest::newRow("transfer without target") << "Bank Transfer" << "10" << false << "Please select a bank to transfer to";
        QTest::newRow("transfer above the balance") << "Bank Transfer" << "1000.01" << true
                                                    << "Insufficient balance for transfer";
    }
    void refusalsWriteNothing()
    {
        QFETCH(QString, method);
        QFETCH(QString, amount);
        QFETCH(bool, withTarget);
        standardBooks();
        BankBooking::Request r = request(method, true, amount);
        // request() has already set account 3 for a transfer, so it is cleared here to reach the
        // missing-target check. The row above the balance keeps its target, as it would otherwise
        // stop at that check instead of the balance one.
        if (!withTarget)
            r.targetId.reset();
        const Result<QString> out = BankBooking::process(r);
        QVERIFY(!out.ok());
        QTEST(out.error(), "why");
        // Counts can't be negative, so a sum of 0 proves that all three tables are empty.
        QCOMPARE(count("bank_ledger") + count("cash_flow") + count("transections"), 0);
        QCOMPARE(balanceOf(1), 1000.0);
    }

    // The check reads the stored balance, not the one the dialog read at opening.
    void transferChecksTheStoredBalance()
    {
        standardBooks();
        // Lowers the balance behind the booking code's back. A check against the seeded 1000 would
        // let 250 through; against the stored 100 it must refuse.
        sql::exec("UPDATE bank_accounts SET amount = 100 WHERE id = 1");
        const Result<QString> r = BankBooking::process(request(BankBooking::kTransfer, true, QStringLiteral("250")));
        QCOMPARE(r.error(), QStringLiteral("Insufficient balance for transfer"));
    }

    void failingStepLeavesNothing_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("table");
        // The two rows fail at different depths. In the transfer the journal row comes last, so
        // the ledger rows and both balance changes before it have to be rolled back as well.
        QTest::newRow("payment: ledger row") << "Cash" << "bank_ledger";
        QTest::newRow("transfer: journal row last") << "Bank Transfer" << "transections";
    }
    void failingStepLeavesNothing()
    {
        QFETCH(QString, method);
        QFETCH(QString, table);
        standardBooks();
        failInserts(table);
        const Result<QString> r = BankBooking::process(request(method, true, QStringLiteral("250")));
        QVERIFY(!r.ok());
        QVERIFY2(r.error().startsWith(QStringLiteral("Transaction failed: ")), qPrintable(r.error()));
        QCOMPARE(count("bank_ledger") + count("cash_flow") + count("transections"), 0);
        // Balances are compared as well as row counts, because an UPDATE that survived the failure
        // would leave no extra row behind.
        QCOMPARE(balanceOf(1), 1000.0);
        QCOMPARE(balanceOf(3), 50.0);
        QCOMPARE(scalarReal("SELECT cash_in_hand FROM cash_in_hand"), 200.0);
    }

    // A failed booking says so (it is not retried on the window's thread);
    // confirming again books one set of rows.
    void failureAnswersAtOnceAndTheNextConfirmBooksOnce()
    {
        standardBooks();
        failInserts(QStringLiteral("bank_ledger"));
        QVERIFY(!BankBooking::process(request(QStringLiteral("Cash"), true, QStringLiteral("250"))).ok());
        // Lifting the trigger leaves the same request as the only thing repeated. One ledger row
        // and a balance of 750 afterwards show that the first attempt left nothing behind; a
        // leftover debit would have given 500.
        sql::exec("DROP TRIGGER fail_step");
        QCOMPARE(BankBooking::process(request(QStringLiteral("Cash"), true, QStringLiteral("250"))).valueOr(QString()),
                 QStringLiteral("Transaction completed"));
        QCOMPARE(count("bank_ledger"), 1);
        QCOMPARE(count("cash_flow"), 1);
        QCOMPARE(balanceOf(1), 750.0);
        QCOMPARE(scalarReal("SELECT cash_in_hand FROM cash_in_hand"), 450.0);
    }

    void previewFollowsDirection_data()
    {
        // The preview starts from 100.00, or 10000 cents. A debit of 250 gives 100 - 250 =
        // -150.00, so it may go negative without an error. A transfer counts as money out even
        // with debit false, giving 100 - 100 = 0, and text that isn't a number leaves the balance
        // as it was.
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("debit");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<qint64>("cents");
        QTest::newRow("debit") << "Cash" << true << "250" << qint64(-15000);
        QTest::newRow("credit by cheque") << "Cheque" << false << "250" << qint64(35000);
        QTest::newRow("transfer is out") << "Bank Transfer" << false << "100" << qint64(0);
        QTest::newRow("not a number is 0") << "Cash" << false << "x" << qint64(10000);
    }
    void previewFollowsDirection()
    {
        QFETCH(QString, method);
        QFETCH(bool, debit);
        QFETCH(QString, amount);
        QTEST(BankBooking::preview(Money::fromCents(10000), request(method, debit, amount)).cents(), "cents");
    }

    // ---- cash management -----------------------------------------------------------

    void cashMovements_data()
    {
        // The till starts at 1200: a deposit of 500 gives 1700, and a withdrawal of 1500 gives
        // -300, which is accepted. With no note, the journal and the cash flow each fall back to a
        // different translated text; a typed note goes into both with its outer spaces kept.
        QTest::addColumn<bool>("deposit");
        QTest::addColumn<QString>("note");
        QTest::addColumn<double>("after");
        QTest::addColumn<QString>("entityName");
        QTest::addColumn<QString>("flowDescription");
        QTest::newRow("deposit, no note") << true << "" << 1700.0 << I18n::text("cash_deposit")
                                          << I18n::text("opening_balance");
        QTest::newRow("withdrawal below zero") << false << "" << -300.0 << I18n::text("cash_withdrawal")
                                               << I18n::text("closing_balance");
        QTest::newRow("note used as typed") << true << " float " << 1700.0 << " float " << " float ";
    }
    void cashMovements()
    {
        QFETCH(bool, deposit);
        QFETCH(QString, note);
        sql::exec("INSERT INTO cash_in_hand (server_id, branchId, cash_in_hand, sync_status) VALUES ('c', 7, 1200, 'synced')");
        const Result<Money> r = CashManagement::save({deposit, deposit ? QStringLiteral("500") : QStringLiteral("1500"), note});
        QVERIFY2(r.ok(), qPrintable(r.error()));
        // The same figure must appear in three places: the returned Money, the till row and the
        // balance recorded on the cash-flow row.
        QTEST(r.value().toDouble(), "after");
        QTEST(scalarReal("SELECT cash_in_hand FROM cash_in_hand"), "after");
        QTEST(scalarReal("SELECT cash_in_hand FROM cash_flow"), "after");
        QTEST(column("SELECT entity_name FROM transections"), "entityName");
        QTEST(column("SELECT description FROM cash_flow"), "flowDescription");
        QCOMPARE(column("SELECT entity_type FROM transections"), I18n::text(QStringLiteral("cash_management")));
        // Taking cash_out from cash_in checks the direction too: a withdrawal of 1500 must come
        // out as -1500 in both tables.
        QCOMPARE(scalarReal("SELECT cash_in - cash_out FROM transections"), deposit ? 500.0 : -1500.0);
        QCOMPARE(scalarReal("SELECT cash_in - cash_out FROM cash_flow"), deposit ? 500.0 : -1500.0);
    }

    void cashRefusalsAndFailures_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("failingTable"); // empty: none
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("reason");
        // Refused amounts carry no reason, since nothing was tried. In the failing case the
        // trigger's text reaches the user behind the translated message, prefixed with the step
        // that broke.
        QTest::newRow("empty") << "" << "" << "please_enter_valid_amount" << "";
        QTest::newRow("zero") << "0" << "" << "please_enter_valid_amount" << "";
        QTest::newRow("negative") << "-3" << "" << "please_enter_valid_amount" << "";
        QTest::newRow("not a number") << "abc" << "" << "please_enter_valid_amount" << "";
        QTest::newRow("cash-flow row fails: journal row goes too")
            << "5" << "cash_flow" << "failed_to_update_cash" << "Error adding cash flow: disk I/O error";
    }
    void cashRefusalsAndFailures()
    {
        QFETCH(QString, amount);
        QFETCH(QString, failingTable);
        QFETCH(QString, key);
        QFETCH(QString, reason);
        setCash(100);
        if (!failingTable.isEmpty())
            failInserts(failingTable);
        const Result<Money> r = CashManagement::save({true, amount, {}});
        // The expected text is built with withReason() and I18n, so the comparison holds in
        // whichever language the tests run.
        QCOMPARE(r.error(), withReason(I18n::text(key), reason));
        QCOMPARE(count("transections") + count("cash_flow"), 0);
        QCOMPARE(scalarReal("SELECT cash_in_hand FROM cash_in_hand"), 100.0);
    }

    // ---- the account dialog ---------------------------------------------------------

    void saveAccount_data()
    {
        // An add writes an "Initial" ledger row with the whole balance, even when that is 0. An
        // edit writes an "Update" row with the difference only: 150 - 100 = 50, next to the new
        // balance of 150.
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("ledger"); // type|amount|balance|description
        QTest::newRow("add") << false << "1500.5" << "Bank Account Added" << "Initial|1500.5|1500.5|Account Opening";
        QTest::newRow("add, empty balance is 0") << false << "" << "Bank Account Added" << "Initial|0.0|0.0|Account Opening";
        QTest::newRow("edit 100 to 150") << true << "150" << "Bank Account Updated" << "Update|50.0|150.0|Account Updated";
    }
    void saveAccount()
    {
        QFETCH(bool, edit);
        QFETCH(QString, balance);
        // Account 1 exists in the add cases too, so the new account is found by the highest id. It
        // brings no ledger row, which leaves the one written by save() as the only row to compare.
        addAccount(1, 100);
        std::optional<BanksModel> edited;
        if (edit)
            edited = Registry::find<BankController>()->fetchBankById(1).value();
        const BankAccountForm::Fields f{QStringLiteral("Meezan"), QStringLiteral("0042"), balance,
                                        edit ? edited->opening_date.value_or(QString()) : QString()};
        // The optional account decides the mode: empty adds a new account, filled edits the one it
        // holds.
        const Result<QString> r = BankAccountForm::save(f, edited);
        QVERIFY2(r.ok(), qPrintable(r.error()));
        QTEST(r.value(), "message");
        QTEST(column("SELECT transaction_type || '|' || amount || '|' || balance || '|' || description FROM bank_ledger"),
              "ledger");
        const QString account = edit ? QStringLiteral("1") : QStringLiteral("(SELECT MAX(id) FROM bank_accounts)");
        QCOMPARE(column("SELECT bank_name || '|' || account_no FROM bank_accounts WHERE id = " + account),
                 QStringLiteral("Meezan|0042"));
        // The row has a server id of its own: a download never takes it for the account's.
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM bank_ledger l JOIN bank_accounts a ON a.id = l.bank_account_id "
                             "AND a.server_id = l.server_id")
                     .toInt(),
                 0);
        QVERIFY(!column("SELECT server_id FROM bank_ledger").isEmpty());
        if (edit) // the stored opening date stays when the field is untouched
            QCOMPARE(column("SELECT opening_date FROM bank_accounts WHERE id = 1"), QStringLiteral("01-01-2026"));
    }

    // Opened at -500, a receipt of 30 booked while the dialog is open: the edit
    // moves the stored balance by what its field changed and keeps the receipt;
    // every row has its own server id and the ledger adds up to the balance.
    void editKeepsWhatWasBookedMeanwhile_data()
    {
        // With 500 owed and 30 received, the stored balance is -470. Leaving the field at
        // "-500.00" is a change of 0 and keeps -470; typing "-400" is a change of +100 and gives
        // -470 + 100 = -370. Storing the typed figure itself would lose the receipt.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("balance");
        QTest::addColumn<double>("update");
        QTest::newRow("balance untouched") << "-500.00" << -470.0 << 0.0;
        QTest::newRow("balance raised by 100") << "-400" << -370.0 << 100.0;
    }
    void editKeepsWhatWasBookedMeanwhile()
    {
        QFETCH(QString, typed);
        QVERIFY(BankAccountForm::save({QStringLiteral("HBL"), QStringLiteral("1"), QStringLiteral("-500"), {}}).ok());
        // Has to be read before the receipt is posted. It stands for the dialog's copy from
        // opening time, still at -500, and save() needs that figure to work out what the user
        // changed.
        const BanksModel opened
            = Registry::find<BankController>()->fetchBankById(sql::scalar("SELECT id FROM bank_accounts").toLongLong()).value();
        // The signed change to the balance and the ledger row are passed separately, so the caller
        // keeps the two in step: 3000 cents here and 30 in the row.
        QVERIFY(MoneyPostings::bank(opened.id, Money::fromCents(3000), ledgerRow(QStringLiteral("credit"), 30)).ok());

        const Result<QString> r = BankAccountForm::save({QStringLiteral("HBL Main"), QStringLiteral("1"), typed, {}}, opened);
        QVERIFY2(r.ok(), qPrintable(r.error()));
        QTEST(balanceOf(opened.id), "balance");
        QCOMPARE(column("SELECT bank_name FROM bank_accounts"), QStringLiteral("HBL Main"));
        QTEST(scalarReal("SELECT amount FROM bank_ledger WHERE transaction_type = 'Update'"), "update");
        // Three rows are expected, Initial, credit and Update. Two that shared a server id, or one
        // that had the account's, would bring the number below 3.
        QCOMPARE(sql::scalar("SELECT COUNT(DISTINCT server_id) FROM bank_ledger WHERE server_id NOT IN "
                             "(SELECT server_id FROM bank_accounts)")
                     .toInt(),
                 3);
        auto* ledger = Registry::find<BankLedgerController>();
        QVERIFY(ledger->fetchLedgerByBankId(opened.id));
        const BankLedgerFlow::Totals t = shownTotals(*ledger);
        // For the untouched case the ledger gives 30 in and 500 out, hence -470. The Update row
        // has to hold the difference, since a row holding the full balance would be counted twice.
        QCOMPARE((t.in - t.out).toDouble(), balanceOf(opened.id));
    }

    void saveAccountRefusesOrRollsBack_data()
    {
        QTest::addColumn<QString>("balance");
        QTest::addColumn<bool>("failLedger");
        QTest::newRow("balance not a number") << "12abc" << false;
        QTest::newRow("balance beyond the limit") << "1e300" << false;
        QTest::newRow("ledger row fails: no account either") << "10" << true;
    }
    void saveAccountRefusesOrRollsBack()
    {
        QFETCH(QString, balance);
        QFETCH(bool, failLedger);
        if (failLedger)
            failInserts(QStringLiteral("bank_ledger"));
        const BankAccountForm::Fields f{QStringLiteral("HBL"), QStringLiteral("1"), balance, {}};
        // The field check passes exactly in the case where the database is made to fail. That ties
        // the first two rows to validation and the third to the rollback of an account already
        // inserted.
        QCOMPARE(BankAccountForm::balanceError(f).isEmpty(), failLedger);
        const Result<QString> r = BankAccountForm::save(f);
        QVERIFY(r.error().startsWith(QStringLiteral("Error saving bank: ")));
        QCOMPARE(count("bank_accounts") + count("bank_ledger"), 0);
    }

    // ---- which way a ledger row moved money ----------------------------------------

    void direction_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("shown");
        // For known types the type decides the direction and the stored sign doesn't matter: a
        // salary stored as 300 is still money out. Initial and update rows, like unknown types, go
        // by sign, with 0 shown as plus. For an online transfer the description decides, "from"
        // meaning in and "to" meaning out.
        QTest::newRow("credit") << "credit" << 250.0 << "" << "+ 250.00";
        QTest::newRow("debit stored negative") << "debit" << -250.0 << "" << "- 250.00";
        QTest::newRow("transfer in") << "bank transfer in" << 250.0 << "" << "+ 250.00";
        QTest::newRow("transfer out") << "bank transfer out" << -250.0 << "" << "- 250.00";
        QTest::newRow("initial") << "initial" << 100.0 << "" << "+ 100.00";
        QTest::newRow("initial overdraft") << "initial" << -500.0 << "" << "- 500.00";
        QTest::newRow("update down") << "update" << -20.0 << "" << "- 20.00";
        QTest::newRow("update of 0") << "update" << 0.0 << "" << "+ 0.00";
        QTest::newRow("customer online") << "onlinetransfer" << 80.0 << "Online Transfer from Ali" << "+ 80.00";
        QTest::newRow("supplier online") << "onlinetransfer" << 80.0 << "Online Transfer to Bilal" << "- 80.00";
        QTest::newRow("salary") << "salary_payment" << 300.0 << "" << "- 300.00";
        QTest::newRow("expense") << "expense transaction" << 40.0 << "" << "- 40.00";
        QTest::newRow("unknown, by sign: out") << "refund" << -12.5 << "" << "- 12.50";
        QTest::newRow("unknown, by sign: in") << "refund" << 12.5 << "" << "+ 12.50";
    }
    void direction()
    {
        QFETCH(QString, type);
        QFETCH(double, amount);
        QFETCH(QString, description);
        QFETCH(QString, shown);
        BankLedgerModel row = ledgerRow(type, amount, description);
        // The text is made from the row alone, so this part needs no database. The account is
        // added afterwards for the SQL half.
        QCOMPARE(BankLedgerFlow::signedText(row), shown);
        // The page's totals, summed by SQL, read the direction the same way.
        addAccount(1, 0);
        row.bank_account_id = 1;
        QVERIFY(Registry::find<BankLedgerController>()->addLedger(row));
        auto* ledger = Registry::find<BankLedgerController>();
        QVERIFY(ledger->fetchLedgerByBankId(1));
        const BankLedgerFlow::Totals t = shownTotals(*ledger);
        // The leading sign of the expected text picks the side that must hold the amount without
        // its sign; the other side must be exactly zero, so a row counted on both sides fails.
        QCOMPARE((shown.startsWith('+') ? t.in : t.out), BankLedgerFlow::magnitude(row));
        QCOMPARE((shown.startsWith('+') ? t.out : t.in), Money());
    }

    // A booking on the shown account redraws its page once and its sums take the
    // row; one on another account or outside the dates does neither.
    void bookingRedrawsTheShownAccount()
    {
        standardBooks();
        // The dates are text with the month first: "01-05-2026" is 5 January, which is why that
        // row passes a filter starting at QDate(2026, 1, 5).
        const auto dated = [](const QString& type, double amount, const QString& day) {
            BankLedgerModel r = ledgerRow(type, amount);
            r.transaction_date = day;
            r.transaction_time = QStringLiteral("10:00:00 AM");
            return r;
        };
        QVERIFY(MoneyPostings::bank(1, Money::fromCents(10000), dated(QStringLiteral("credit"), 100, QStringLiteral("01-05-2026"))).ok());
        auto* ledger = Registry::find<BankLedgerController>();
        QVERIFY(ledger->fetchLedgerByBankId(1));
        // Only a start date is given, so the range is open at the end and the row of 6 January is
        // let through.
        ledger->applyDateFilters(QDate(2026, 1, 5), std::nullopt);
        QCOMPARE(shownTotals(*ledger).in.cents(), 10000);
        // Created after the fetch and the filter, so signals sent by those calls aren't counted.
        QSignalSpy changed(ledger, &BankLedgerController::ledgersChanged);
        QVERIFY(MoneyPostings::bank(1, Money::fromCents(-4000), dated(QStringLiteral("debit"), -40, QStringLiteral("01-06-2026"))).ok());
        QVERIFY(MoneyPostings::bank(1, Money::fromCents(700), dated(QStringLiteral("credit"), 7, QStringLiteral("01-01-2026"))).ok());
        QVERIFY(MoneyPostings::bank(3, Money::fromCents(500), dated(QStringLiteral("credit"), 5, QStringLiteral("01-06-2026"))).ok());
        QCOMPARE(changed.count(), 2);
        // Of the three later bookings only the debit of 40.00 joins the sums. The 7.00 is dated 1
        // January, before the start, and the 5.00 belongs to account 3, so money in stays at
        // 100.00.
        const BankLedgerFlow::Totals t = shownTotals(*ledger);
        QCOMPARE(t.in.cents(), 10000);
        QCOMPARE(t.out.cents(), 4000);
        QCOMPARE(pageRows(BankLedgerController::listQuery(), ledger->listCondition()).size(), 2);
    }

    void totalsSumMoneyInAndOut()
    {
        addAccount(1, 0);
        // Money in is 100 + 50 = 150.00 and money out is 250 + 30 = 280.00. The debit is stored
        // negative and the salary positive, so the sums must add magnitudes; adding the stored
        // values would cancel one against the other.
        for (BankLedgerModel row : {ledgerRow(QStringLiteral("credit"), 100), ledgerRow(QStringLiteral("debit"), -250),
                                    ledgerRow(QStringLiteral("bank transfer in"), 50), ledgerRow(QStringLiteral("salary_payment"), 30)}) {
            row.bank_account_id = 1;
            QVERIFY(Registry::find<BankLedgerController>()->addLedger(row));
        }
        auto* ledger = Registry::find<BankLedgerController>();
        QVERIFY(ledger->fetchLedgerByBankId(1));
        const BankLedgerFlow::Totals t = shownTotals(*ledger);
        QCOMPARE(t.in.cents(), 15000);
        QCOMPARE(t.out.cents(), 28000);
    }
};

// The .moc include after this is needed because the Q_OBJECT class is defined in a .cpp file.
// Without it the class's meta-object code would be missing at link time.
DIRU_TEST_MAIN(TestBankBooking)
#include "tst_bankbooking.moc"
