/*
 * Stores hand-made journal rows in the offline database and checks what the chart makes of them.
 * The tests of the sums fix the clock at kNow and call TransactionChartData directly: build()
 * reads the database into buckets, while add() moves a chart already built. The widget tests run
 * on the real current date and poll with QTRY, because the card's figures arrive later from
 * another thread. init() runs before each test and data row, so expected sums count only the rows
 * that test stores.
 */
#include "MoneyFixtures.h"

#include "banking/TransactionChartData.h"
#include "banking/TransactionController.h"
#include "banking/ui/TransactionBarChartWidget.h"
#include "core/database/OfflineDB.h"
#include "core/Registry.h"
#include "core/Sql.h"

#include <QBarSet>
#include <QPushButton>

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

using namespace fixtures;

namespace {

// Amounts are in currency units, so 50 is later expected as 5000 cents. The date is kept as the
// text given, which lets a test store dates that cannot be read.
TransactionModel row(const QString& date, double in, double out = 0, qint64 deleted = 0)
{
    TransactionModel m;
    m.is_deleted = deleted;
    m.date = date;
    m.cash_in = in;
    m.cash_out = out;
    return m;
}

using Rows = QList<TransactionModel>;
// Against this clock today is bucket 9 of the month and bucket 1 of the year, both counted from
// zero.
const QDateTime kNow(QDate(2024, 2, 10), QTime(15, 30)); // a leap February

void store(const Rows& rows)
{
    // The braces evaluate left to right, so ++n runs before arg(n) and the first row gets id 1
    // with "t-1". The counter must outlive the call because bookingMovesItsBucket() stores twice
    // into one database.
    static int n = 0; // server_id is unique across calls
    for (const TransactionModel& r : rows)
        sql::exec("INSERT INTO transections (id, server_id, branchId, type, cash_in, cash_out, date, is_deleted) "
                  "VALUES (?, ?, 7, 'Sale', ?, ?, ?, ?)",
                  {++n, QStringLiteral("t-%1").arg(n), r.cash_in, r.cash_out, r.date, r.is_deleted});
}

} // namespace

// Lets a QTest data column carry Rows. The macro specialises a Qt template, so it stands at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Rows)

// The home page's transactions chart: its buckets, labels and axis, and the legend.
class TestTransactionChart : public QObject {
    Q_OBJECT

    TestSyncServer server;

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init()
    {
        freshStart(server);
        signIn();
    }

    void buckets_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("emptyKey");
        QTest::addColumn<QStringList>("labels"); // first, second, last
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("bucket");
        QTest::addColumn<qint64>("inCents");
        QTest::addColumn<qint64>("outCents");

        // The amounts differ so that a row counted by mistake shows in the sum. Only MM-dd-yyyy
        // text, with or without a time, is expected to count: the ISO date (900), month 13 (800)
        // and February 30 (600) belong to no bucket, and the 400 lies in another year.
        const Rows mixed{row("02-10-2024", 50, 5), row("02-10-2024 09:15", 25), row("02-29-2024", 7, 3),
                         row("12-01-2024", 1000), row("02-10-2023", 400), row("2024-02-10T10:00:00", 900),
                         row("13-40-2024", 800), row("02-30-2024", 600)};
        QTest::newRow("empty journal, any period") << Rows() << "Yearly" << "no_transaction_data_available" << QStringList()
                                                   << 0 << 0 << 0LL << 0LL;
        // Rows without a time fall into hour 0: 50 + 10 gives 6000 cents, and yesterday's 99 stays
        // out.
        QTest::newRow("today by hour, undated hours at 0:00")
            << Rows{row("02-10-2024", 50, 5), row("02-10-2024", 10), row("02-09-2024", 99)} << "Today" << ""
            << QStringList{"0:00", "1:00", "23:00"} << 24 << 0 << 6000LL << 500LL;
        QTest::newRow("today reads an hour after a colon")
            << mixed << "Today" << "" << QStringList{"0:00", "1:00", "23:00"} << 24 << 9 << 2500LL << 0LL;
        // Counting the deleted row would give 8000 and 800 cents instead.
        QTest::newRow("deleted rows count nowhere")
            << Rows{row("02-10-2024", 50, 5), row("02-10-2024", 30, 3, 1)} << "Monthly" << ""
            << QStringList{"1", "2", "29"} << 29 << 9 << 5000LL << 500LL;
        QTest::newRow("only deleted rows: no data")
            << Rows{row("02-10-2024", 30, 3, 1)} << "Monthly" << "no_transaction_data_available" << QStringList() << 0 << 0
            << 0LL << 0LL;
        // A live row outside today gives a different key from a journal with no live rows at all.
        QTest::newRow("no rows today") << Rows{row("02-09-2024", 99)} << "Today" << "no_transactions_for_today"
                                       << QStringList() << 0 << 0 << 0LL << 0LL;
        QTest::newRow("leap February has 29 days") << mixed << "Monthly" << "" << QStringList{"1", "2", "29"} << 29 << 28
                                                   << 700LL << 300LL;
        // February 10 takes 50 + 25 = 75 in and 5 out; the 09:15 row joins its day whatever its
        // hour.
        QTest::newRow("month sums the day, unreadable dates nowhere")
            << mixed << "Monthly" << "" << QStringList{"1", "2", "29"} << 29 << 9 << 7500LL << 500LL;
        QTest::newRow("other text draws the month") << mixed << "Weekly" << "" << QStringList{"1", "2", "29"} << 29 << 9
                                                    << 7500LL << 500LL;
        // February takes 50 + 25 + 7 = 82 in and 5 + 3 = 8 out. December's 1000 lies after kNow
        // but has its own bucket.
        QTest::newRow("year by month, English names") << mixed << "Yearly" << "" << QStringList{"Jan", "Feb", "Dec"} << 12
                                                      << 1 << 8200LL << 800LL;
    }
    void buckets()
    {
        QFETCH(Rows, rows);
        QFETCH(QString, period);
        QFETCH(QStringList, labels);
        QFETCH(int, bucket);
        store(rows);
        const TransactionChartData::Chart chart = TransactionChartData::build(period, kNow);
        QTEST(chart.emptyKey, "emptyKey");
        QTEST(int(chart.buckets.size()), "count");
        // Charts without buckets end here, since the label and sum checks below index into the
        // list. The count was compared first, so a chart that is unexpectedly empty has already
        // failed.
        if (chart.buckets.isEmpty())
            return;
        QCOMPARE((QStringList{chart.buckets.at(0).label, chart.buckets.at(1).label, chart.buckets.last().label}), labels);
        QTEST(chart.buckets.at(bucket).cashIn.cents(), "inCents");
        QTEST(chart.buckets.at(bucket).cashOut.cents(), "outCents");
    }

    // The month's and the year's days are summed as the day index hands them
    // over, without sorting the period's rows first (the home page draws the
    // year each time it opens).
    void periodsSummedInTheDayIndexOrder_data()
    {
        QTest::addColumn<QString>("period");
        QTest::newRow("year") << "Yearly";
        QTest::newRow("month") << "Monthly";
    }
    void periodsSummedInTheDayIndexOrder()
    {
        QFETCH(QString, period);
        QStringList plan;
        // EXPLAIN QUERY PLAN describes the statement without running it. The bounds are day keys
        // in yyyyMMdd form; the year's serve both periods, as only the plan matters.
        for (const sql::Row& r : sql::query("EXPLAIN QUERY PLAN " + TransactionChartData::sumStatement(period),
                                            {"20240101", "20241231"}))
            plan << r.value("detail").toString();
        QVERIFY2(plan.join('\n').contains("idx_transections_chart_day"), qPrintable(plan.join('\n')));
        // SQLite reports a temporary B-tree when it has to sort or group rows itself, which can
        // happen even when the index is used, so both checks are needed.
        QVERIFY2(!plan.join('\n').contains("TEMP B-TREE"), qPrintable(plan.join('\n')));
    }

    // The expected values follow top = 1.2 × the larger of peak and 100, and step = top / 6: a
    // peak of 100.5 gives 120.6 and 20.1. A negative peak stands for cash paid out.
    void axis_data()
    {
        QTest::addColumn<double>("peak");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("step");
        QTest::newRow("nothing") << 0.0 << 120.0 << 20.0;
        QTest::newRow("exactly 100") << 100.0 << 120.0 << 20.0;
        QTest::newRow("just above 100") << 100.5 << 120.6 << 20.1;
        QTest::newRow("450 paid out") << -450.0 << 540.0 << 90.0;
    }
    void axis()
    {
        QFETCH(double, peak);
        // A peak of 0 still stores a live row, so the chart has buckets and an axis to check.
        store({peak < 0 ? row("02-03-2024", 0, -peak) : row("02-03-2024", peak)});
        const TransactionChartData::Chart chart = TransactionChartData::build(QStringLiteral("Monthly"), kNow);
        QTEST(chart.top, "top");
        QTEST(chart.step, "step");
    }

    // A booked row moves its own bucket (and no other), and the chart then
    // matches one summed afresh; a deleted or other period's row moves none.
    void bookingMovesItsBucket_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<int>("bucket");
        QTest::newRow("month: the day") << "Monthly" << 9;
        QTest::newRow("year: the month") << "Yearly" << 1;
        QTest::newRow("today: the hour") << "Today" << 0;
    }
    void bookingMovesItsBucket()
    {
        QFETCH(QString, period);
        QFETCH(int, bucket);
        // One row on the day, one elsewhere in its month and one in another month, so the bucket
        // starts at 50 for today and the month but 70 for the year.
        store({row("02-10-2024", 50, 5), row("02-01-2024", 20), row("01-10-2024", 30)});
        TransactionChartData::Chart chart = TransactionChartData::build(period, kNow);
        const Money before = chart.buckets.at(bucket).cashIn;
        QVERIFY(TransactionChartData::add(chart, row("02-10-2024", 12.25, 1), kNow));
        // add() returns true here too: the chart is still valid although the row changes nothing
        // in it.
        QVERIFY(TransactionChartData::add(chart, row("02-10-2024", 99, 0, 1), kNow)); // deleted
        QVERIFY(TransactionChartData::add(chart, row("02-10-2023", 99), kNow));       // last year
        QCOMPARE(chart.buckets.at(bucket).cashIn, before + Money::fromCents(1225));
        // Stored only after add(), so the moved figures cannot have come from the database. The
        // deleted row and last year's are left out, as they must make no difference.
        store({row("02-10-2024", 12.25, 1)});
        const TransactionChartData::Chart fresh = TransactionChartData::build(period, kNow);
        for (int i = 0; i < fresh.buckets.size(); ++i) {
            QCOMPARE(chart.buckets.at(i).cashIn, fresh.buckets.at(i).cashIn);
            QCOMPARE(chart.buckets.at(i).cashOut, fresh.buckets.at(i).cashOut);
        }
        QCOMPARE(chart.top, fresh.top);
        // False tells the caller that the chart belongs to another day and must be rebuilt.
        QVERIFY(!TransactionChartData::add(chart, row("02-11-2024", 1), kNow.addDays(1))); // a new day: built again
    }

    // The card follows the journal: labels as drawn, whole numbers after the
    // currency, the tooltip in the currency, a chip for its series only.
    void cardFollowsTheJournal()
    {
        auto* journal = Registry::find<TransactionController>();
        TransactionBarChartWidget card(QStringLiteral("Monthly"));
        QTRY_COMPARE(card.shown(), QStringLiteral("No transaction data available"));
        // Dated by the real clock, because the card is given no time of its own.
        TransactionModel m = row(QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy")), 100.5, 20);
        m.type = QStringLiteral("Sale");
        QVERIFY(journal->addTransection(m));
        QTRY_COMPARE(card.shown(), QStringLiteral("chart"));
        // The peak of 100.5 gives steps of 20.1 up to 120.6. Labels drop the fraction rather than
        // round it, so the top reads PKR120, not PKR121.
        QCOMPARE(card.valueLabels(),
                 (QStringList{"PKR0", "PKR20", "PKR40", "PKR60", "PKR80", "PKR100", "PKR120"}));
        // Every bucket keeps an entry, but the days between 1 and 6 are blank.
        QCOMPARE(card.bucketLabels().mid(0, 7), (QStringList{"1", "", "", "", "", "6", ""}));
        const int day = QDate::currentDate().day() - 1;
        QCOMPARE(card.tooltipText(day),
                 QStringLiteral("<b style='font-size:14px'>Day %1</b><br><span style='color:#4caf50'>In: PKR100.50</span><br>"
                                "<span style='color:#f44336'>Out: PKR20.00</span>")
                     .arg(day + 1));

        card.toggleSeries(0);
        QCOMPARE(card.selectedSeries(), std::optional<int>(0));
        QCOMPARE(card.touchedIndex(), -1);
        // Selecting one series fades the other instead of removing it.
        QVERIFY(card.series(1)->color().alphaF() < 0.5);
        QCOMPARE(card.series(0)->color().alphaF(), 1.0);
        card.touch(3, true);
        card.touch(3, false);
        QCOMPARE(card.selectedSeries(), std::optional<int>(0)); // the pointer leaves the chips alone
        card.chip(1)->click();
        QCOMPARE(card.selectedSeries(), std::optional<int>(1));
        // A click on the chip already selected clears the selection, and both series are drawn in
        // full again.
        card.chip(1)->click();
        QVERIFY(!card.selectedSeries());
        QCOMPARE(card.series(1)->color().alphaF(), 1.0);

        card.setTimeFrame(QStringLiteral("Yearly"));
        QTRY_COMPARE(card.bucketLabels().size(), 12);
    }

    // The card's sums are read off the window's thread: while it is made and
    // drawn, the window's connection reads none of the journal's figures.
    void cardReadsTheJournalOffTheWindowsConnection()
    {
        store({row(QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy")), 50)});
        QStringList journalReads;
        // Captures nothing, so it converts to the plain function pointer SQLite takes; the list
        // comes in through the context argument instead. For SQLITE_TRACE_STMT the third argument
        // is the prepared statement.
        const auto traced = [](unsigned, void* seen, void* statement, void*) {
            const QString text = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
            // A read counts only if its SQL contains this exact text, so a change to the wording
            // of the journal's query has to be made here too.
            if (text.contains(QLatin1String("FROM transections WHERE is_deleted = 0")))
                static_cast<QStringList*>(seen)->append(text);
            return 0;
        };
        // Tracing covers this one connection, so reads made through a worker's own connection do
        // not appear. It starts before the card is made, to catch its first read.
        sqlite3_trace_v2(OfflineDB::handle().getHandle(), SQLITE_TRACE_STMT, traced, &journalReads);
        {
            TransactionBarChartWidget card(QStringLiteral("Monthly"));
            QTRY_COMPARE(card.shown(), QStringLiteral("chart"));
            // Shows that the card really did read the stored 50, so an empty trace means the read
            // happened on another connection.
            QCOMPARE(card.data().buckets.at(QDate::currentDate().day() - 1).cashIn, Money::fromCents(5000));
        }
        sqlite3_trace_v2(OfflineDB::handle().getHandle(), 0, nullptr, nullptr);
        // Comparing the joined text, rather than a count, prints the offending statements on
        // failure.
        QCOMPARE(journalReads.join("\n"), QString());
    }
};

DIRU_TEST_MAIN(TestTransactionChart)
#include "tst_transactionchart.moc"
