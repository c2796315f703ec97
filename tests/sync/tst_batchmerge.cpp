#include "CountedRows.h"
#include "TestEnv.h"

#include "core/Booking.h"
#include "core/Fields.h"
#include "core/database/OfflineDB.h"
#include "core/Sql.h"
#include "sync/RowMerger.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>

#include <algorithm>
#include <optional>
#include <QTimer>

// Large downloads merge off the window's thread in batches, each batch in a
// transaction of its own, without giving up the merge rules.
class TestBatchMerge : public QObject {
    Q_OBJECT

    static MergePlan plan(MergePlan::OnFailure onFailure = MergePlan::OnFailure::SkipElement)
    {
        MergePlan m;
        m.name = QStringLiteral("customers");
        m.table = QStringLiteral("customers");
        m.rule = MergePlan::Rule::ServerReplacesSynced;
        m.onFailure = onFailure;
        m.toRow = [](const QJsonObject& o) {
            if (o.value("name").toString() == QLatin1String("bad"))
                throw std::runtime_error("bad element");
            sql::Row r;
            r["id"] = Fields::fromJson(o.value("id"));
            r["name"] = o.value("name").toString();
            return r;
        };
        return m;
    }
    static QJsonArray elements(int n, int badAt = -1)
    {
        QJsonArray a;
        for (int i = 0; i < n; ++i)
            a.append(QJsonObject{{"id", i}, {"server_id", QStringLiteral("c%1").arg(i)},
                                 {"name", i == badAt ? QStringLiteral("bad") : QStringLiteral("server %1").arg(i)}});
        return a;
    }

    struct Outcome {
        MergeStats stats;
        QList<QList<qint64>> batches;
        bool mergedOffWindow = true; // no element was merged on the window's thread
        bool reportedOnWindow = true; // every batch and the totals came back to it
        bool done = false;
    };
    static Outcome run(const MergePlan& p, const QJsonArray& list)
    {
        Outcome out;
        QObject context;
        MergePlan watched = p;
        QThread* window = QThread::currentThread();
        auto offWindow = std::make_shared<std::atomic_bool>(true);
        watched.toRow = [toRow = p.toRow, window, offWindow](const QJsonObject& o) {
            if (QThread::currentThread() == window)
                *offWindow = false;
            return toRow(o);
        };
        RowMerger::mergeInBatches(
            watched, list, &context,
            [&out, window](const QList<qint64>& rowids) {
                out.reportedOnWindow = out.reportedOnWindow && QThread::currentThread() == window;
                out.batches << rowids;
            },
            [&out, window](const MergeStats& s) {
                out.reportedOnWindow = out.reportedOnWindow && QThread::currentThread() == window;
                out.stats = s;
                out.done = true;
            });
        if (!QTest::qWaitFor([&out] { return out.done; }, 60000))
            qWarning("the merge did not end");
        out.mergedOffWindow = *offWindow;
        return out;
    }

    // The rows of the batches after the first of a merge on a slow machine:
    // each row costs 0.2 ms, and every turn 100 ms (a window slow to take
    // it); the merge ends after a few.
    static QList<int> costlyTurnBatches()
    {
        TestEnv::freshDatabase();
        auto context = std::make_unique<QObject>();
        QList<int> sizes;
        MergePlan slow = plan();
        slow.toRow = [toRow = slow.toRow](const QJsonObject& o) {
            QThread::usleep(200);
            return toRow(o);
        };
        RowMerger::mergeInBatches(
            slow, elements(60000), context.get(),
            [&sizes](const QList<qint64>& rowids) {
                sizes << int(rowids.size());
                QThread::msleep(100);
            },
            {});
        if (!QTest::qWaitFor([&sizes] { return sizes.size() >= 8; }, 60000))
            qWarning("the merge took fewer batches");
        context.reset();
        return sizes.mid(1);
    }
    static int medianBatch(QList<int> sizes)
    {
        std::sort(sizes.begin(), sizes.end());
        return sizes.value(sizes.size() / 2);
    }

private slots:
    void init() { TestEnv::freshDatabase(); }

    void leavesTheWindowThreadFree()
    {
        const int n = 30000;
        const Outcome out = run(plan(), elements(n));
        QVERIFY(out.done);
        QCOMPARE(out.stats.inserted, n);
        QVERIFY2(out.batches.size() > 1, "a list this long takes more than one batch");
        QVERIFY(out.mergedOffWindow);
        QVERIFY(out.reportedOnWindow);
        QSet<qint64> rowids;
        for (const QList<qint64>& b : out.batches)
            rowids.unite(QSet<qint64>(b.cbegin(), b.cend()));
        QCOMPARE(rowids.size(), n);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers WHERE sync_status = 'synced'").toInt(), n);
    }

    void keepsPendingRowsAndReportsWhatChanged()
    {
        sql::exec("INSERT INTO customers (id, server_id, name, sync_status) VALUES (1, 'c1', 'mine', 'pending')");
        sql::exec("INSERT INTO customers (id, server_id, name, sync_status) VALUES (2, 'c2', 'old', 'synced')");
        const qint64 rowid2 = sql::scalar("SELECT rowid FROM customers WHERE server_id = 'c2'").toLongLong();
        const Outcome out = run(plan(), elements(3));
        QCOMPARE(sql::scalar("SELECT name FROM customers WHERE server_id = 'c1'").toString(), QStringLiteral("mine"));
        QCOMPARE(sql::scalar("SELECT name FROM customers WHERE server_id = 'c2'").toString(), QStringLiteral("server 2"));
        QCOMPARE(out.stats.skippedPending, 1);
        QCOMPARE(out.stats.updated, 1);
        QCOMPARE(out.stats.inserted, 1);
        QVERIFY(out.batches.value(0).contains(rowid2));
        QCOMPARE(out.batches.value(0).size(), 2);
    }

    void failuresFollowThePlan_data()
    {
        QTest::addColumn<int>("onFailure");
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("stopped");
        QTest::newRow("skip the element") << int(MergePlan::OnFailure::SkipElement) << 9 << false;
        QTest::newRow("stop there") << int(MergePlan::OnFailure::Stop) << 4 << true;
        QTest::newRow("all or nothing") << int(MergePlan::OnFailure::RollbackAll) << 0 << false;
    }
    void failuresFollowThePlan()
    {
        QFETCH(int, onFailure);
        QFETCH(int, stored);
        QFETCH(bool, stopped);
        const Outcome out = run(plan(MergePlan::OnFailure(onFailure)), elements(10, 4));
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers").toInt(), stored);
        QCOMPARE(out.stats.failed, 1);
        QCOMPARE(out.stats.stopped, stopped);
    }

    // A row the database refuses fails alone: the rows after it go through
    // the same prepared statements and are stored.
    void aRefusedRowLeavesTheNextRowsStored()
    {
        sql::exec("CREATE TRIGGER refuse_bad BEFORE INSERT ON customers WHEN NEW.name = 'bad' "
                  "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        MergePlan p = plan();
        p.toRow = [](const QJsonObject& o) {
            sql::Row r;
            r["id"] = Fields::fromJson(o.value("id"));
            r["name"] = o.value("name").toString();
            return r;
        };
        const Outcome out = run(p, elements(10, 4));
        QCOMPARE(out.stats.failed, 1);
        QCOMPARE(out.stats.inserted, 9);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers").toInt(), 9);
    }

    void waitsForAnOpenBooking()
    {
        QObject context;
        bool done = false;
        {
            Booking booking;
            RowMerger::mergeInBatches(plan(), elements(5), &context, {}, [&done](const MergeStats&) { done = true; });
            QTest::qWait(50); // a nested event loop inside the booking
            QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers").toInt(), 0);
            booking.rollback();
        }
        QTRY_VERIFY(done);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers").toInt(), 5);
    }

    // The merge writes on a connection of its own: a sale booked at the same
    // time waits for the batch's commit instead of failing on a locked file.
    void aBookingMeanwhileWaitsForTheBatch()
    {
        QObject context;
        bool done = false;
        RowMerger::mergeInBatches(plan(), elements(30000), &context, {}, [&done](const MergeStats&) { done = true; });
        for (int i = 0; i < 5; ++i) {
            Booking booking;
            sql::exec("INSERT INTO customers (id, server_id, name, sync_status) VALUES (?, ?, 'till', 'pending')",
                      {100000 + i, QStringLiteral("t%1").arg(i)});
            booking.commit();
            QTest::qWait(5);
        }
        QTRY_VERIFY_WITH_TIMEOUT(done, 60000);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers").toInt(), 30005);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers WHERE name = 'till'").toInt(), 5);
    }

    // Closing the file (an import replacing it) ends a running merge first and
    // keeps what its batches committed; the merge says it stored only part.
    void closingTheFileEndsTheMerge()
    {
        QObject context;
        std::optional<MergeStats> stats;
        RowMerger::mergeInBatches(plan(), elements(60000), &context, {}, [&stats](const MergeStats& s) { stats = s; });
        QTRY_VERIFY(sql::scalar("SELECT COUNT(*) FROM customers").toInt() > 0); // under way
        OfflineDB::close();
        OfflineDB::reopen();
        QCoreApplication::processEvents();
        const int stored = sql::scalar("SELECT COUNT(*) FROM customers").toInt();
        QTRY_VERIFY(stats.has_value());
        QVERIFY(stats->stopped);
        QCOMPARE(stats->inserted, stored);
        QVERIFY(stored < 60000);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers").toInt(), stored);
    }

    // The file closing while a row's statement runs interrupts it: the merge
    // stops, and what it says it stored is what the file holds.
    void closingTheFileInterruptsARowUnderWay()
    {
        CountedRows::insert("INSERT INTO customers (id, server_id, name, sync_status) "
                            "SELECT i, 'local' || i, 'local', 'synced' FROM n",
                            100000, 100999);
        // Seconds of work for one row named so: the statement is under way when the file closes.
        sql::exec("CREATE TRIGGER slow_row AFTER INSERT ON customers WHEN NEW.name = 'slow' BEGIN "
                  "SELECT count(*) FROM customers a, customers b, customers c; END");
        QJsonArray list = elements(50);
        list[0] = QJsonObject{{"id", 0}, {"server_id", "c0"}, {"name", "slow"}};
        QObject context;
        std::optional<MergeStats> stats;
        RowMerger::mergeInBatches(plan(), list, &context, {}, [&stats](const MergeStats& s) { stats = s; });
        QTest::qWait(300);
        QElapsedTimer closing;
        closing.start();
        OfflineDB::close();
        QVERIFY2(closing.elapsed() < 2000, "the row's statement ran on after the stop");
        OfflineDB::reopen();
        QTRY_VERIFY(stats.has_value());
        QVERIFY(stats->stopped);
        QVERIFY(!stats->rolledBack);
        QCOMPARE(stats->inserted, 0);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers WHERE name <> 'local'").toInt(), 0);
    }

    // A download that comes back while the file is closed (an import replacing
    // it) still ends, as a merge that stored nothing.
    void aClosedFileEndsTheMergeAsFailed()
    {
        OfflineDB::close();
        QObject context;
        std::optional<MergeStats> stats;
        RowMerger::mergeInBatches(plan(), elements(5), &context, {}, [&stats](const MergeStats& s) { stats = s; });
        QTRY_VERIFY(stats.has_value());
        QVERIFY(stats->rolledBack);
        QCOMPARE(stats->inserted, 0);
        OfflineDB::reopen();
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers").toInt(), 0);
    }

    // On a slow machine or disk a batch's commit and the window's turn after
    // it cost more: the batches grow, so that those stay a small part of the
    // merge instead of the merge going on in ever smaller steps, up to their
    // cap (a booking meanwhile waits for one short batch).
    void costlyTurnsMakeBatchesGrowToTheirCap()
    {
        const int cap = RowMerger::maxSliceMs();
        RowMerger::maxSliceMs() = 5; // batches that can't grow
        const int fixed = medianBatch(costlyTurnBatches());
        RowMerger::maxSliceMs() = 50;
        const int grown = medianBatch(costlyTurnBatches());
        RowMerger::maxSliceMs() = cap;
        const QString sizes = QStringLiteral("%1 rows a batch, then %2").arg(fixed).arg(grown);
        QVERIFY2(grown >= 3 * fixed, qPrintable(sizes));
        QVERIFY2(grown <= 30 * fixed, qPrintable(sizes));
    }

    void endsWithItsContext()
    {
        auto context = std::make_unique<QObject>();
        bool done = false;
        RowMerger::mergeInBatches(plan(), elements(30000), context.get(), {},
                                  [&done](const MergeStats&) { done = true; });
        QCoreApplication::processEvents(); // a first batch at most
        context.reset();
        QTest::qWait(100);
        QVERIFY(!done);
        QVERIFY(sql::scalar("SELECT COUNT(*) FROM customers").toInt() < 30000);
    }
};

DIRU_TEST_MAIN(TestBatchMerge)
#include "tst_batchmerge.moc"
