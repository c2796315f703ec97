/*
 * Checks that money postings change cash and bank balances, record the resulting balance in the
 * flow or ledger row, and vanish together when a booking fails. The helpers build rows with fixed
 * texts, each slot seeds its own balances, and results are read back from SQLite as well as from
 * the controllers' copies. One slot needs a second process: killedBetweenPostings starts this
 * binary again to run childPostsAndWaits. For that reason the setup slots behave differently in a
 * child.
 */
#include "MoneyFixtures.h"
#include "KilledChild.h"

#include "banking/BankController.h"
#include "banking/BankLedgerController.h"
#include "banking/CashInHandController.h"
#include "banking/MoneyPostings.h"
#include "core/Booking.h"
#include "core/Money.h"
#include "core/database/OfflineDB.h"
#include "core/Registry.h"

#include <cmath>

using namespace fixtures;
using namespace money;

// The postings every booking calls: signed deltas applied by SQLite, the
// balance after them recorded in the row, all or nothing inside a booking.
class TestPostings : public QObject {
    Q_OBJECT

    TestSyncServer server;


    static CashFlowModel flow(double in, double out)
    {
        CashFlowModel f;
        f.description = QStringLiteral("Cash sale");
        f.cash_in = in;
        f.cash_out = out;
        f.date = QStringLiteral("01-05-2026");
        f.time = QStringLiteral("10:00:00 AM");
        return f;
    }
    // The amount keeps the sign it is given, so a debit is passed as negative; the type does not
    // alter it.
    static BankLedgerModel ledger(double amount, const QString& type = QStringLiteral("credit"))
    {
        BankLedgerModel l;
        l.transaction_type = type;
        l.amount = amount;
        l.description = QStringLiteral("Deposit");
        l.transaction_date = QStringLiteral("01-05-2026");
        l.transaction_time = QStringLiteral("10:00:00 AM");
        return l;
    }
    // The server id is left to the caller because the journal table holds it unique: reusing one
    // is how the tests make a posting fail.
    static TransactionModel journalRow(const QString& sid)
    {
        TransactionModel t;
        t.type = QStringLiteral("Customer Payment");
        t.entity_type = QStringLiteral("Cash");
        t.entity_name = QStringLiteral("Payment from Ali");
        t.cash_in = 100;
        t.date = QStringLiteral("01-05-2026");
        t.server_id = sid;
        return t;
    }

private slots:
    void initTestCase()
    {
        if (!KilledChild::isChild())
            QVERIFY2(server.start(), qPrintable(server.errorString()));
    }
    void init()
    {
        // The child skips this reset and sign-in and does its own opening and sign-in in
        // childPostsAndWaits.
        if (KilledChild::isChild())
            return;
        freshStart(server);
        signIn();
    }

    // ---- cash ------------------------------------------------------------------

    void cashChanges_data()
    {
        QTest::addColumn<QVariant>("start"); // null: an empty table
        QTest::addColumn<double>("delta");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("after");
        QTest::newRow("received") << QVariant(100.0) << 250.0 << true << 350.0;
        QTest::newRow("paid below zero") << QVariant(100.0) << -400.0 << true << -300.0;
        QTest::newRow("empty table makes the record") << QVariant() << 50.0 << true << 50.0;
        QTest::newRow("cents: 0.1 + 0.2") << QVariant(0.1) << 0.2 << true << 0.3;
        // Rounding goes by magnitude, so -1.005 becomes -1.01 and not -1.00.
        QTest::newRow("half a cent away from zero") << QVariant(0.0) << -1.005 << true << -1.01;
    }
    void cashChanges()
    {
        QFETCH(QVariant, start);
        QFETCH(double, delta);
        QFETCH(bool, ok);
        QFETCH(double, after);
        // Validity is tested and not the value, since a start of 0.0 is a real record while null
        // leaves the table empty for the posting to fill.
        if (start.isValid())
            setCash(start.toDouble());
        // The row always gets the size of the change as cash_in, even when the delta is negative.
        // The balance must follow the delta alone: 100 with -400 gives -300, although the row says
        // 400 came in.
        const Result<Money> p = MoneyPostings::cash(Money::fromDouble(delta), flow(std::fabs(delta), 0));
        QCOMPARE(p.ok(), ok);
        // The condition groups as (valid or ok) ? 1 : 0. An existing record is updated in place
        // and a missing one is created, so there is never a second.
        QCOMPARE(count("cash_in_hand"), start.isValid() || ok ? 1 : 0);
        if (count("cash_in_hand"))
            QCOMPARE(scalarReal("SELECT cash_in_hand FROM cash_in_hand"), after);
        QCOMPARE(count("cash_flow"), ok ? 1 : 0);
        if (ok) {
            QCOMPARE(p.value().toDouble(), after);
            // The flow row must carry the balance after the change, and the controller's copy must
            // match it without another load by the caller.
            QCOMPARE(scalarReal("SELECT cash_in_hand FROM cash_flow"), after);
            QCOMPARE(sql::scalar("SELECT sync_status FROM cash_in_hand").toString(), QStringLiteral("pending"));
            QVERIFY(!sql::scalar("SELECT server_id FROM cash_flow").toString().isEmpty());
            QCOMPARE(Registry::find<CashInHandController>()->cashInHand()->cash_in_hand, after);
        } else {
            QVERIFY(!p.error().isEmpty());
        }
    }

    void cashWithoutRowAddsNone()
    {
        setCash(10);
        // Without a flow row only the balance moves: 10.00 less 500 cents leaves 5.00.
        QCOMPARE(MoneyPostings::cash(Money::fromCents(-500)).value(), Money::fromCents(500));
        QCOMPARE(count("cash_flow"), 0);
    }

    // Postings carry Money; a double that is not a number still meets the
    // balance writers and is refused there, the stored balance untouched.
    void balanceWritersRefuseNonFinite_data()
    {
        QTest::addColumn<double>("delta");
        QTest::newRow("not a number") << double(NAN);
        QTest::newRow("infinite") << double(INFINITY);
    }
    void balanceWritersRefuseNonFinite()
    {
        QFETCH(double, delta);
        setCash(100);
        addAccount(1, 1000);
        // Both controllers are called directly because a posting takes Money, and Money::finite
        // gives none for such values. The two reads that follow show that neither refusal touched
        // a balance.
        QVERIFY(!Registry::find<CashInHandController>()->updateCashInHand(delta).ok());
        QVERIFY(!Registry::find<BankController>()->changeBankBalanceById(1, delta).ok());
        QCOMPARE(scalarReal("SELECT cash_in_hand FROM cash_in_hand"), 100.0);
        QCOMPARE(scalarReal("SELECT amount FROM bank_accounts WHERE id = 1"), 1000.0);
    }

    // The balance is read from the stored row, not from a copy the caller held.
    void twoCashBookingsBothCount()
    {
        setCash(100);
        auto* cash = Registry::find<CashInHandController>();
        // Loads 100 into the controller first, so that the direct update to 130 leaves its copy
        // out of date. Starting from that copy, the first posting would give 120 instead of 150
        // and the other booking's 30 would be lost.
        QVERIFY(cash->initializeCashInHand());
        QCOMPARE(cash->cashInHand()->cash_in_hand, 100.0);
        sql::exec("UPDATE cash_in_hand SET cash_in_hand = 130"); // another booking's change
        QCOMPARE(MoneyPostings::cash(Money::fromCents(2000), flow(20, 0)).value(), Money::fromCents(15000));
        QCOMPARE(MoneyPostings::cash(Money::fromCents(-5000), flow(0, 50)).value(), Money::fromCents(10000));
        // The inner select fixes the insertion order before the values are joined, so the text
        // proves the sequence 130 + 20 = 150, then 150 - 50 = 100.
        QCOMPARE(sql::scalar("SELECT group_concat(cash_in_hand) FROM (SELECT cash_in_hand FROM cash_flow ORDER BY rowid)")
                     .toString(),
                 QStringLiteral("150.0,100.0"));
    }

    // ---- bank ------------------------------------------------------------------

    void bankChanges_data()
    {
        QTest::addColumn<qint64>("account");
        QTest::addColumn<double>("delta");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("after");
        QTest::newRow("deposit") << qint64(1) << 250.0 << true << 1250.0;
        // The delta is rounded to -250.56 before it is applied: 1000 - 250.56 = 749.44.
        QTest::newRow("debit rounded half away") << qint64(1) << -250.555 << true << 749.44;
        QTest::newRow("below zero") << qint64(1) << -1500.0 << true << -500.0;
        // For a refused posting, the last column is the balance that account 1 must still have.
        QTest::newRow("unknown account") << qint64(99) << 10.0 << false << 1000.0;
        QTest::newRow("deleted account") << qint64(2) << 10.0 << false << 1000.0;
    }
    void bankChanges()
    {
        QFETCH(qint64, account);
        QFETCH(double, delta);
        QFETCH(bool, ok);
        QFETCH(double, after);
        addAccount(1, 1000);
        // The last argument marks account 2 as deleted. Its row still exists, so the refusal has
        // to come from the mark and not from a failed lookup by id.
        addAccount(2, 1000, "synced", 1);
        const Result<Money> p = MoneyPostings::bank(account, Money::fromDouble(delta), ledger(delta, "Bank Transfer"));
        QCOMPARE(p.ok(), ok);
        QCOMPARE(count("bank_ledger"), ok ? 1 : 0);
        // Account 99 has no row to read, so after a refusal the untouched account 1 is checked
        // instead.
        QCOMPARE(scalarReal("SELECT amount FROM bank_accounts WHERE id = ?", {ok ? account : qint64(1)}), after);
        QCOMPARE(scalarReal("SELECT amount FROM bank_accounts WHERE id = 2"), 1000.0);
        if (ok) {
            QCOMPARE(p.value().toDouble(), after);
            const sql::Row row = sql::queryOne("SELECT * FROM bank_ledger");
            QCOMPARE(row.value("balance").toDouble(), after);
            // The ledger row was built with the raw delta, so -250.555 must be stored as -250.56,
            // the same cents that moved the balance.
            QCOMPARE(row.value("amount").toDouble(), Money::finite(delta)->toDouble()); // as the writer signed it
            // The type is stored with its capitals, although reading a ledger row from JSON
            // lower-cases it.
            QCOMPARE(row.value("transaction_type").toString(), QStringLiteral("Bank Transfer"));
            QCOMPARE(row.value("bank_account_id").toLongLong(), account);
            QCOMPARE(sql::scalar("SELECT sync_status FROM bank_accounts WHERE id = 1").toString(), QStringLiteral("pending"));
        }
    }

    void twoBankBookingsBothCount()
    {
        addAccount(1, 1000);
        // Both postings run inside one booking, so the second must see the first one's uncommitted
        // balance: 1000 + 100 = 1100, then 1100 - 30 = 1070.
        QVERIFY(Booking::run([]() -> Outcome {
            const auto a = MoneyPostings::bank(1, Money::fromCents(10000), ledger(100));
            const auto b = MoneyPostings::bank(1, Money::fromCents(-3000), ledger(-30, "debit"));
            if (!a || !b)
                return Failure{a.error() + b.error()};
            return {};
        }));
        QCOMPARE(scalarReal("SELECT amount FROM bank_accounts WHERE id = 1"), 1070.0);
        QCOMPARE(sql::scalar("SELECT group_concat(balance) FROM (SELECT balance FROM bank_ledger ORDER BY rowid)").toString(),
                 QStringLiteral("1100.0,1070.0"));
    }

    // ---- journal and rollback ------------------------------------------------------

    void journalRefusesAStoredServerId()
    {
        QVERIFY(MoneyPostings::journal(journalRow("j-1")).ok());
        const Outcome again = MoneyPostings::journal(journalRow("j-1"));
        QVERIFY(!again.ok());
        // SQLite's own constraint message has to reach the caller, so the refusal comes from the
        // unique index and the first row stays alone.
        QVERIFY(again.error().contains("UNIQUE"));
        QCOMPARE(count("transections"), 1);
    }

    void failedLastPostingUndoesTheBooking()
    {
        setCash(500);
        addAccount(1, 1000);
        QVERIFY(MoneyPostings::journal(journalRow("j-1")).ok());
        // Keeps the event loop running until the first journal row settles at pending. Only then
        // can the server's records be cleared without frames from that upload arriving later.
        QTRY_COMPARE(sql::scalar("SELECT sync_status FROM transections").toString(), QStringLiteral("pending"));
        server.reset(); // forget the first journal upload's frames
        auto* ledgers = Registry::find<BankLedgerController>();
        // Selects account 1 for the ledger list, so listCondition() further down describes the
        // list a user would have open.
        QVERIFY(ledgers->fetchLedgerByBankId(1));
        const Outcome committed = Booking::run([]() -> Outcome {
            const auto a = MoneyPostings::cash(Money::fromCents(10000), flow(100, 0));
            const auto b = MoneyPostings::bank(1, Money::fromCents(5000), ledger(50));
            // Placed last on purpose: cash and bank have already succeeded inside the booking when
            // the repeated "j-1" is refused. Returning a Failure from the function is what makes
            // Booking::run undo them.
            const auto c = MoneyPostings::journal(journalRow("j-1"));
            if (!a || !b || !c)
                return Failure{c.error()};
            return {};
        });
        QVERIFY(!committed.ok());
        QVERIFY(!committed.error().isEmpty());
        // Inside the booking the balances had reached 600 and 1050; afterwards the starting values
        // must be back. The single journal row is the one stored before the booking.
        QCOMPARE(scalarReal("SELECT cash_in_hand FROM cash_in_hand"), 500.0);
        QCOMPARE(scalarReal("SELECT amount FROM bank_accounts WHERE id = 1"), 1000.0);
        QCOMPARE(count("cash_flow"), 0);
        QCOMPARE(count("bank_ledger"), 0);
        QCOMPARE(count("transections"), 1);
        // Rolling back the database is not enough: the controller's copy must return to 500 too,
        // or the screen would show money that was never booked.
        QCOMPARE(Registry::find<CashInHandController>()->cashInHand()->cash_in_hand, 500.0);
        QVERIFY(pageRows(BankLedgerController::listQuery(), ledgers->listCondition()).isEmpty());
        // Uploads start from the event loop, so an absence can be checked only after giving them
        // time. The counts are summed, so zero means that none of the three channels was opened.
        QTest::qWait(500);
        QCOMPARE(connects(server, "/cashinhand") + connects(server, "/bankLedgers") + connects(server, "/cashflow"), 0);
    }

    // A process killed between two postings of one booking leaves none of them.
    void killedBetweenPostings()
    {
        setCash(500);
        addAccount(1, 1000);
        // Names the slot the child has to run. The starting balances are set beforehand, so what
        // is read afterwards can differ from them only if something of the unfinished booking was
        // kept.
        QVERIFY(KilledChild::killAtMarker(QStringLiteral("childPostsAndWaits")));
        QCOMPARE(scalarReal("SELECT cash_in_hand FROM cash_in_hand"), 500.0);
        QCOMPARE(scalarReal("SELECT amount FROM bank_accounts WHERE id = 1"), 1000.0);
        QCOMPARE(count("cash_flow"), 0);
        QCOMPARE(count("bank_ledger"), 0);
    }

    // Runs only in the child of killedBetweenPostings.
    void childPostsAndWaits()
    {
        // QtTest runs every private slot, so an ordinary run reaches this one too and has to skip
        // it, or it would wait at the marker.
        if (!KilledChild::isChild())
            QSKIP("runs in the child process only");
        KilledChild::open();
        signIn();
        // The booking stays open for as long as this object lives. It is never committed here, so
        // both postings below are still pending when the process ends.
        Booking booking;
        QVERIFY(MoneyPostings::cash(Money::fromCents(10000), flow(100, 0)).ok());
        QVERIFY(MoneyPostings::bank(1, Money::fromCents(5000), ledger(50)).ok());
        // Has to be the last step with the booking still in scope: the marker tells the parent
        // that both postings have been made, and the kill must arrive before the booking's
        // destructor can run.
        KilledChild::markAndWait();
    }
};

DIRU_TEST_MAIN(TestPostings)
#include "tst_postings.moc"
