/*
 * Checks what a cash book page gets from CashFlowController: which rows, in which order, with
 * which sums and period closing balances. The controller hands out a list query, a filter
 * condition and the totals figures, and the helpers below run these against the database as a page
 * would. Each test starts on a fresh database with a signed-in user, writes its rows, calls
 * reloadLists and then compares. The later tests write through Booking::run instead, to see that a
 * booking, a deletion and a failed booking reach the page correctly.
 */
#include "MoneyFixtures.h"

#include "banking/CashFlowController.h"
#include "core/Booking.h"

#include <QSignalSpy>

using namespace fixtures;
using namespace money;

// The cash book as its page reads it: order, filter, closing balances and totals.
class TestCashBook : public QObject {
    Q_OBJECT

    static QString day(int daysAgo) { return QDate::currentDate().addDays(-daysAgo).toString("MM-dd-yyyy"); }
    // Writes straight into the table, past the controller, so no change signal comes from it. Rows
    // count as synced and not deleted, and the id gives each a server_id of its own, such as
    // "f-3".
    static void addFlow(qint64 id, const QString& date, const QString& time, double balance, double in = 0,
                        double out = 0, const QString& description = "Sale", qint64 branch = 7)
    {
        sql::exec("INSERT INTO cash_flow (id, server_id, branchId, cash_in_hand, description, cash_in, cash_out, date, "
                  "time, updated_at, sync_status, is_deleted) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '', 'synced', 0)",
                  {id, QString(QStringLiteral("f-") + QString::number(id)), branch, balance, description, in, out, date, time});
    }
    // The book's page: its rows under the filter, and the totals it sums aside.
    static QList<qint64> shownIds(const CashFlowController& flows)
    {
        // The condition is asked for anew on each call, so tests can change a filter and read
        // again without another reloadLists.
        return pageIds(CashFlowController::listQuery(), flows.filterCondition());
    }
    static CashFlowController::Totals shownTotals(const CashFlowController& flows)
    {
        // Built on the same query and condition as shownIds, so the count and sums describe
        // exactly the rows listed there.
        return CashFlowController::totalsOf(
            pageFigures(CashFlowController::listQuery(), flows.filterCondition(), CashFlowController::totalsFigures()));
    }

private slots:
    void init()
    {
        // Tests reuse the ids 1, 2 and 3, so rows left over from an earlier test would spoil the
        // expected lists.
        TestEnv::freshDatabase();
        signIn();
    }

    void orderReadsDayThenTimeWithItsMarkThenId()
    {
        // As plain text "12-31-2024" sorts above "01-05-2025", and "12:30:00 PM" above "01:15:00
        // PM". The expected order holds only if the year counts first and the PM mark is read.
        // Rows 4 and 5 tie on both, so the higher id leads.
        addFlow(1, "12-31-2024", "11:00:00 PM", 1);
        addFlow(2, "01-05-2025", "12:30:00 PM", 2);
        addFlow(3, "01-05-2025", "01:15:00 PM", 3);
        addFlow(4, "01-05-2025", "09:00:00 AM", 4);
        addFlow(5, "01-05-2025", "09:00:00 AM", 5);
        addFlow(6, "", "09:00:00 AM", 6);
        CashFlowController flows;
        QVERIFY(flows.reloadLists());
        QCOMPARE(shownIds(flows), (QList<qint64>{3, 2, 5, 4, 1})); // an unreadable day is never shown
        // The totals leave out the row without a date as well: six rows go in, five are counted.
        QCOMPARE(shownTotals(flows).count, 5);
    }

    // Today's closing balance is the one after 01:15 PM, not after 12:30 PM.
    void closingBalances()
    {
        addFlow(1, day(0), "09:15:00 AM", 500);
        addFlow(2, day(0), "01:15:00 PM", 400);
        addFlow(3, day(0), "12:30:00 PM", 650);
        // Yesterday can lie in the previous month or year, but today's rows are newer, so the
        // monthly and yearly balances stay at 400.
        addFlow(4, day(1), "11:00:00 PM", 300);
        addFlow(5, QDate::currentDate().addYears(-1).toString("MM-dd-yyyy"), "10:00:00 AM", 90);
        CashFlowController flows;
        QVERIFY(flows.reloadLists());
        QCOMPARE(flows.periodBalances().value("today"), 400.0);
        QCOMPARE(flows.periodBalances().value("yesterday"), 300.0);
        QCOMPARE(flows.periodBalances().value("yearly"), 400.0);
        QCOMPARE(flows.periodBalances().value("monthly"), 400.0);
        QVERIFY(flows.periodBalances().contains("monthly"));
    }

    void noRowsGiveZeroBalances()
    {
        CashFlowController flows;
        QVERIFY(flows.reloadLists());
        // value() gives a default for a missing key too, so only the size shows that the four
        // periods are there.
        QCOMPARE(flows.periodBalances().size(), 4);
        QCOMPARE(flows.periodBalances().value("yearly"), 0.0);
    }

    void filter_data()
    {
        // The rows these cases filter are written in filter(). An invalid QVariant stands for a
        // bound that is not set.
        QTest::addColumn<QString>("search");
        QTest::addColumn<QVariant>("start");
        QTest::addColumn<QVariant>("end");
        QTest::addColumn<QList<qint64>>("expected");
        const QDateTime mon = QDateTime(QDate(2025, 1, 6), QTime(0, 0));
        QTest::newRow("everything") << "" << QVariant() << QVariant() << QList<qint64>{3, 2, 1};
        QTest::newRow("description in any case") << "RENT" << QVariant() << QVariant() << QList<qint64>{2};
        QTest::newRow("branch digits") << "17" << QVariant() << QVariant() << QList<qint64>{3};
        QTest::newRow("one day at midnight") << "" << QVariant(mon) << QVariant(mon) << QList<qint64>{2};
        // Row 2 was booked at 10 AM, before this 3 PM start, and still shows: the start takes in
        // its whole day.
        QTest::newRow("start in the afternoon keeps the day") << "" << QVariant(mon.addSecs(15 * 3600)) << QVariant()
                                                             << QList<qint64>{3, 2};
        // Unlike the start, the end's time of day matters. Midnight on the 6th stops after that
        // day, while 3 PM on the 6th also lets in row 3 of the 7th.
        QTest::newRow("end in the afternoon lets the next day in") << "" << QVariant() << QVariant(mon.addSecs(15 * 3600))
                                                                  << QList<qint64>{3, 2, 1};
    }
    void filter()
    {
        QFETCH(QString, search);
        QFETCH(QVariant, start);
        QFETCH(QVariant, end);
        QFETCH(QList<qint64>, expected);
        addFlow(1, "01-05-2025", "10:00:00 AM", 100, 100, 0, "Sale");
        addFlow(2, "01-06-2025", "10:00:00 AM", 50, 0, 50, "Shop rent");
        addFlow(3, "01-07-2025", "10:00:00 AM", 75, 25.5, 0, "Sale", 17);
        CashFlowController flows;
        QVERIFY(flows.reloadLists());
        flows.setSearchText(search);
        flows.setStartDate(start.isValid() ? std::optional<QDateTime>(start.toDateTime()) : std::nullopt);
        flows.setEndDate(end.isValid() ? std::optional<QDateTime>(end.toDateTime()) : std::nullopt);
        QCOMPARE(shownIds(flows), expected);
        QCOMPARE(shownTotals(flows).count, expected.size());
        // Whichever of the three filters the case had set, all rows must be back.
        flows.resetFilters();
        QCOMPARE(shownIds(flows).size(), 3);
    }

    void totalsInCents()
    {
        // As doubles 0.1 + 0.2 is slightly more than 0.3, so the sums are compared in whole cents:
        // 10 + 20 = 30 in, and 5 + 1000 = 1005 out.
        addFlow(1, "01-05-2025", "10:00:00 AM", 0, 0.1, 0);
        addFlow(2, "01-05-2025", "11:00:00 AM", 0, 0.2, 0.05);
        addFlow(3, "01-06-2025", "10:00:00 AM", 0, 0, 10);
        CashFlowController flows;
        QVERIFY(flows.reloadLists());
        const CashFlowController::Totals t = shownTotals(flows);
        QCOMPARE(t.in.cents(), 30);
        QCOMPARE(t.out.cents(), 1005);
        QCOMPARE((t.in - t.out).cents(), -975);
        flows.setSearchText("nothing like it");
        QCOMPARE(shownTotals(flows).in.cents(), 0);
    }

    // A booking tells the page once; its row comes into the page's rows and
    // totals when the filter takes it, and a deletion takes it out again.
    void bookingReachesThePage()
    {
        addFlow(1, "01-05-2025", "10:00:00 AM", 100, 100);
        addFlow(2, "01-07-2025", "10:00:00 AM", 100, 0, 40);
        CashFlowController flows;
        QVERIFY(flows.reloadLists());
        flows.setStartDate(QDateTime(QDate(2025, 1, 5), QTime(0, 0)));
        QCOMPARE(shownTotals(flows).in.cents(), 10000);
        // Created after the load and the filter change, so the spy counts only signals from the
        // bookings and the deletion.
        QSignalSpy changed(&flows, &CashFlowController::cashFlowsChanged);
        const auto book = [&](qint64 id, const QString& date, double in, double out) {
            CashFlowModel row;
            row.id = id;
            row.date = date;
            row.time = "08:00:00 PM";
            row.cash_in = in;
            row.cash_out = out;
            return Booking::run([&] { return flows.addCashFlow(row); });
        };
        QVERIFY(book(3, "01-06-2025", 5.25, 0));
        QVERIFY(book(4, "01-01-2025", 70, 0)); // before the start: not counted
        QVERIFY(book(5, "01-06-2025", 0, 1.5));
        QCOMPARE(changed.count(), 3); // once per booking
        const CashFlowController::Totals t = shownTotals(flows);
        // 10000 + 525 = 10525 in and 4000 + 150 = 4150 out; the 70 of row 4 is in neither.
        QCOMPARE(t.in.cents(), 10525);
        QCOMPARE(t.out.cents(), 4150);
        QCOMPARE(t.count, 4);
        // Rows 5 and 3 share day and time, so the higher id comes first.
        QCOMPARE(shownIds(flows), (QList<qint64>{2, 5, 3, 1}));
        // A booked row waits for upload, unlike the rows addFlow writes.
        QCOMPARE(sql::scalar("SELECT sync_status FROM cash_flow WHERE id = 3").toString(), QStringLiteral("pending"));

        QVERIFY(flows.softDeleteCashFlow(3));
        QCOMPARE(changed.count(), 4);
        QCOMPARE(shownTotals(flows).in.cents(), 10000);
        QCOMPARE(shownIds(flows), (QList<qint64>{2, 5, 1}));
    }

    // A failed booking leaves the page's totals as they were.
    void rolledBackRowCountsNowhere()
    {
        addFlow(1, "01-05-2025", "10:00:00 AM", 100, 100);
        CashFlowController flows;
        QVERIFY(flows.reloadLists());
        QCOMPARE(shownTotals(flows).in.cents(), 10000);
        CashFlowModel row;
        row.date = "01-06-2025";
        row.cash_in = 9;
        // The return type is spelled out because the lambda returns both an Outcome and a Failure,
        // which the compiler could not deduce to one type.
        QVERIFY(!Booking::run([&]() -> Outcome {
            if (const Outcome added = flows.addCashFlow(row); !added)
                return added;
            // Failing after the row was added makes the whole booking fail, so the insert must be
            // undone with it and one row remain.
            return Failure{QStringLiteral("the next posting failed")};
        }));
        QCOMPARE(shownTotals(flows).in.cents(), 10000);
        QCOMPARE(count("cash_flow"), 1);
    }
};

DIRU_TEST_MAIN(TestCashBook)
#include "tst_cashbook.moc"
