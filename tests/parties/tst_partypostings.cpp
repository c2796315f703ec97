/*
 * Posts amounts to customers and suppliers through PartyPostings and checks that the stored
 * balance and the ledger row move together. Most tests run once per party kind: a data row carries
 * a flag, and small helpers turn it into the right table, model and controller. Some tests post on
 * their own, others inside a Booking, to show what a surrounding transaction changes. The last two
 * slots form a pair: one starts this program again as a child process, the other runs in that
 * child and is killed with its booking still open.
 */
#include "PartyFixtures.h"
#include "KilledChild.h"

#include "core/Booking.h"
#include "core/Money.h"
#include "core/database/OfflineDB.h"
#include "core/Registry.h"
#include "parties/CustomerController.h"
#include "parties/CustomerLedgerController.h"
#include "parties/PartyPostings.h"
#include "parties/SupplierController.h"
#include "parties/SupplierLedgerController.h"

#include <cmath>

using namespace parties;

// The party postings every booking calls: the stored balance moves by a signed
// delta in SQL, the ledger row records the balance after it, both or neither.
class TestPartyPostings : public QObject {
    Q_OBJECT

    TestSyncServer server;

    static QString table(bool customer) { return customer ? "customers" : "suppliers"; }
    static QString ledgerTable(bool customer) { return customer ? "customer_ledger" : "supplier_ledger"; }

    // Posts on either party kind with a row whose server_id is given (empty: a new one).
    static Result<Money> post(bool customer, qint64 id, double delta, const QString& sid = {})
    {
        // The row carries no party id and no balance. The posting fills both in, as posting()
        // checks on the stored row.
        if (customer) {
            CustomerLedgerModel row;
            row.payment_type = QStringLiteral("Sale");
            row.sales = delta;
            row.date = QStringLiteral("01-05-2026");
            row.time = QStringLiteral("10:00:00 AM");
            // Set only when given, so that an ordinary row gets a new server_id when it is posted.
            // Two posts with the same text collide on purpose in failedLedgerRowLeavesTheBalance.
            if (!sid.isEmpty())
                row.server_id = sid;
            return PartyPostings::customer(id, Money::fromDouble(delta), row);
        }
        SupplierLedger row;
        row.payment_type = QStringLiteral("Purchase");
        row.purchase = delta;
        row.date = QStringLiteral("01-05-2026");
        row.time = QStringLiteral("10:00:00 AM");
        if (!sid.isEmpty())
            row.server_id = sid;
        return PartyPostings::supplier(id, Money::fromDouble(delta), row);
    }
    // Party 1 is the one posted to, party 2 is marked deleted and party 3 is a second live one,
    // with the same ids and balances for both kinds.
    static void addParties(bool customer)
    {
        if (customer) {
            addCustomer(1, 1000);
            addCustomer(2, 1000, "synced", 1);
            addCustomer(3, 50);
        } else {
            addSupplier(1, 1000);
            addSupplier(2, 1000, "synced", 1);
            addSupplier(3, 50);
        }
    }
    static double balance(bool customer, qint64 id)
    {
        return value("SELECT balance FROM " + table(customer) + " WHERE id = ?", {id}).toDouble();
    }
    static void bothKinds()
    {
        QTest::addColumn<bool>("customer");
        QTest::newRow("customer") << true;
        QTest::newRow("supplier") << false;
    }

private slots:
    // The child process needs no server, as it works on its database alone.
    void initTestCase()
    {
        if (!KilledChild::isChild())
            QVERIFY2(server.start(), qPrintable(server.errorString()));
    }
    // In the child this must do nothing: childMovesAndWaits opens the database and signs in
    // itself.
    void init()
    {
        if (KilledChild::isChild())
            return;
        fixtures::freshStart(server);
        fixtures::signIn();
    }

    void posting_data()
    {
        QTest::addColumn<bool>("customer");
        QTest::addColumn<qint64>("party");
        QTest::addColumn<double>("delta");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("after"); // of party 1
        for (const bool customer : {true, false}) {
            const char* who = customer ? "customer" : "supplier";
            QTest::addRow("%s: raised", who) << customer << qint64(1) << 250.0 << true << 1250.0;
            QTest::addRow("%s: lowered below zero", who) << customer << qint64(1) << -1500.0 << true << -500.0;
            // Half a cent rounds away from zero to a whole one, so 1000 - 0.005 ends at 999.99 and
            // not at 1000.
            QTest::addRow("%s: cents, half away from zero", who) << customer << qint64(1) << -0.005 << true << 999.99;
            QTest::addRow("%s: unknown", who) << customer << qint64(99) << 10.0 << false << 1000.0;
            // The row of party 2 exists, yet the posting is refused just as for an unknown id. The
            // last column is still party 1's balance, which stays at 1000.
            QTest::addRow("%s: deleted", who) << customer << qint64(2) << 10.0 << false << 1000.0;
        }
    }
    void posting()
    {
        QFETCH(bool, customer);
        QFETCH(qint64, party);
        QFETCH(double, delta);
        QFETCH(bool, ok);
        QFETCH(double, after);
        addParties(customer);
        // No Booking is open around this call, so the posting has to keep balance and row together
        // by itself.
        const Result<Money> p = post(customer, party, delta);
        QCOMPARE(p.ok(), ok);
        QCOMPARE(balance(customer, 1), after);
        QCOMPARE(balance(customer, 2), 1000.0);
        QCOMPARE(count(ledgerTable(customer)), ok ? 1 : 0);
        if (!ok) {
            QVERIFY(!p.error().isEmpty());
            return;
        }
        // The returned balance, the party's row and the ledger row must agree, since callers may
        // use the returned one without reading again.
        QCOMPARE(p.value().toDouble(), after);
        const sql::Row row = sql::queryOne("SELECT * FROM " + ledgerTable(customer));
        QCOMPARE(row.value("balance").toDouble(), after);
        QCOMPARE(row.value(customer ? "customer_id" : "supplier_id").toLongLong(), party);
        QCOMPARE(row.value("sync_status").toString(), QStringLiteral("pending"));
        QVERIFY(!row.value("server_id").toString().isEmpty());
        // The move also marks the party's row as pending, like the new ledger row.
        QCOMPARE(value("SELECT sync_status FROM " + table(customer) + " WHERE id = 1").toString(), QStringLiteral("pending"));
    }

    // Postings carry Money; a double that is not a number still meets the
    // balance writer and is refused there.
    void balanceWriterRefusesNonFinite_data() { bothKinds(); }
    void balanceWriterRefusesNonFinite()
    {
        QFETCH(bool, customer);
        addParties(customer);
        // Calls the controllers directly, since a Money made from cents cannot carry NAN to them.
        const Result<double> moved = customer ? Registry::find<CustomerController>()->changeBalance(1, double(NAN))
                                              : Registry::find<SupplierController>()->changeBalance(1, double(NAN));
        QVERIFY(!moved.ok());
        QCOMPARE(balance(customer, 1), 1000.0);
    }

    // The balance is read from the stored row, not from a copy held since a
    // dialog opened.
    void twoBookingsBothCount_data() { bothKinds(); }
    void twoBookingsBothCount()
    {
        QFETCH(bool, customer);
        addParties(customer);
        // Both posts share one transaction, and the second must see the uncommitted result of the
        // first: 1000 + 100 = 1100, then 1100 - 30 = 1070.
        QVERIFY(Booking::run([&]() -> Outcome {
            const auto a = post(customer, 1, 100);
            const auto b = post(customer, 1, -30);
            if (!a || !b)
                return Failure{a.error() + b.error()};
            return {};
        }));
        // A third post after the commit goes on from 1070 and returns 1075.00, which is 107500
        // cents.
        QCOMPARE(post(customer, 1, 5).value(), Money::fromCents(107500));
        // The inner query sorts by rowid, the order of insertion, so the text lists the balance
        // after each posting in turn.
        QCOMPARE(value("SELECT group_concat(balance) FROM (SELECT balance FROM " + ledgerTable(customer) + " ORDER BY rowid)")
                     .toString(),
                 QStringLiteral("1100.0,1070.0,1075.0"));
    }

    void failedLedgerRowLeavesTheBalance_data() { bothKinds(); }
    void failedLedgerRowLeavesTheBalance()
    {
        QFETCH(bool, customer);
        addParties(customer);
        QVERIFY(post(customer, 1, 10, "dup").ok());
        // The second post moves the balance before its row is refused. Without the undo the
        // balance would read 1020 instead of 1010.
        const Result<Money> again = post(customer, 1, 10, "dup");
        QVERIFY(!again.ok());
        QVERIFY(again.error().contains("UNIQUE"));
        QCOMPARE(balance(customer, 1), 1010.0);
        QCOMPARE(count(ledgerTable(customer)), 1);
    }

    // Postings tell the page of the shown party only, after COMMIT; another
    // party's rows never enter its list.
    void keepsThePartyAScreenAskedFor_data() { bothKinds(); }
    void keepsThePartyAScreenAskedFor()
    {
        QFETCH(bool, customer);
        addParties(customer);
        // The two controllers are different types, so the cast to their shared base gives both
        // branches one pointer type.
        PartyLedgerController* ledger = customer ? static_cast<PartyLedgerController*>(Registry::find<CustomerLedgerController>())
                                                 : Registry::find<SupplierLedgerController>();
        const auto side = customer ? PartyLedgerSql::Side::Customer : PartyLedgerSql::Side::Supplier;
        if (customer)
            QVERIFY(Registry::find<CustomerLedgerController>()->fetchLedgerByCustomer(1).ok());
        else
            QVERIFY(Registry::find<SupplierLedgerController>()->fetchLedgerBySuppler(1).ok());
        // The spy starts after the fetch, so signals of the fetch itself are not counted.
        QSignalSpy told(ledger, &PartyLedgerController::ledgersChanged);
        QVERIFY(post(customer, 3, 10).ok());
        QCOMPARE(told.count(), 0);
        QVERIFY(ledgerPage(side, 1, *ledger).isEmpty());
        // Starts at -1, so that the comparison with 0 below also fails if the booking never got as
        // far as the count.
        int toldBeforeCommit = -1;
        QVERIFY(Booking::run([&]() -> Outcome {
            const auto r = post(customer, 1, 10);
            // The test macros return without a value and do not fit into this lambda, so the count
            // is carried out and compared afterwards.
            toldBeforeCommit = told.count();
            if (!r)
                return Failure{r.error()};
            return {};
        }));
        QCOMPARE(toldBeforeCommit, 0); // the page follows after COMMIT
        QVERIFY(told.count() > 0);
        QCOMPARE(ledgerPage(side, 1, *ledger).size(), 1);
    }

    // A process killed between the balance and the ledger row leaves neither.
    void killedBetweenBalanceAndRow()
    {
        addCustomer(1, 1000);
        // Runs the named slot in a child process and kills it once it has set its marker. The
        // checks below then read what the database kept.
        QVERIFY(KilledChild::killAtMarker(QStringLiteral("childMovesAndWaits")));
        QCOMPARE(balance(true, 1), 1000.0);
        QCOMPARE(count("customer_ledger"), 0);
    }

    // Runs only in the child of killedBetweenBalanceAndRow.
    void childMovesAndWaits()
    {
        // Qt Test calls every private slot, so the parent process reaches this one too and must
        // skip it.
        if (!KilledChild::isChild())
            QSKIP("runs in the child process only");
        KilledChild::open();
        fixtures::signIn();
        // Stays open until the process dies, so the move to 1500 is never committed and the parent
        // finds 1000.
        Booking booking;
        QVERIFY(Registry::find<CustomerController>()->changeBalance(1, 500).ok());
        KilledChild::markAndWait(); // killed before the ledger row
    }
};

DIRU_TEST_MAIN(TestPartyPostings)
#include "tst_partypostings.moc"
