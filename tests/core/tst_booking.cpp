/*
 * Runs bookings against a fresh database and checks both the rows they leave and the work queued
 * with them. Work given to afterCommit runs only once its booking is committed, while afterSettle
 * work also runs after a rollback. Nested bookings can be undone alone, but what they commit still
 * depends on the outer one. With SettleInSlices the transaction is finished at once and the queued
 * work follows in later turns of the event loop.
 */
#include "TestEnv.h"

#include "core/Booking.h"
#include "core/database/OfflineDB.h"
#include "core/SettleInSlices.h"
#include "core/Sql.h"

#include <QApplication>

class TestBooking : public QObject {
    Q_OBJECT

    static int count(const char* table) { return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table)).toInt(); }

private slots:
    void init() { TestEnv::freshDatabase(); }

    void failureRollsBackEveryWrite()
    {
        QStringList ran;
        // The lambda never returns a Failure itself: the insert that breaks the constraint is what
        // makes run report an error, carrying the database's own message.
        const Outcome booked = Booking::run([&]() -> Outcome {
            sql::exec("INSERT INTO sales (id, server_id, branchId) VALUES (1, 's1', 1)");
            sql::exec("INSERT INTO sales_details (SNO, server_id, branchId) VALUES (1, 'd1', 1)");
            Booking::afterCommit([&] { ran << "upload"; }, "sales");
            Booking::afterSettle([&] { ran << "reload"; });
            // a second detail with the same server id violates UNIQUE
            sql::exec("INSERT INTO sales_details (SNO, server_id, branchId) VALUES (2, 'd1', 1)");
            return {};
        });
        QVERIFY(!booked);
        QVERIFY(booked.error().contains(QStringLiteral("UNIQUE")));
        QCOMPARE(count("sales"), 0);
        QCOMPARE(count("sales_details"), 0);
        // The upload waited for a commit that never came and is dropped; the reload runs although
        // the booking failed.
        QCOMPARE(ran, QStringList{"reload"});
        // A booking left open would make later afterCommit calls queue their work instead of
        // running it at once.
        QVERIFY(!Booking::active());
    }

    void refusalRollsBackToo()
    {
        const Outcome booked = Booking::run([]() -> Outcome {
            sql::exec("INSERT INTO sales (id, server_id, branchId) VALUES (1, 's1', 1)");
            // A returned Failure undoes the insert just as a failing statement does, and its text
            // reaches the caller unchanged.
            return Failure{"Not enough stock"};
        });
        QCOMPARE(booked.error(), QStringLiteral("Not enough stock"));
        QCOMPARE(count("sales"), 0);
    }

    void uploadsWaitForCommitAndRunOncePerKey()
    {
        int uploads = 0;
        QVERIFY(Booking::run([&]() -> Outcome {
            sql::exec("INSERT INTO sales (id, server_id, branchId) VALUES (1, 's1', 1)");
            Booking::afterCommit([&] { ++uploads; }, "products");
            // The same key as the line above, so the two requests collapse into one and uploads
            // ends at 1, not 2.
            Booking::afterCommit([&] { ++uploads; }, "products");
            // inside the booking nothing has run yet
            if (uploads != 0)
                return Failure{"ran before COMMIT"};
            return {};
        }));
        QCOMPARE(uploads, 1);
        QCOMPARE(count("sales"), 1);
        Booking::afterCommit([&] { ++uploads; });
        QCOMPARE(uploads, 2); // no booking open: at once
    }

    void nestedFailureUndoesOnlyWhenOuterRollsBack()
    {
        {
            // Used as a scoped object, a booking that is destroyed without commit rolls back.
            Booking outer;
            sql::exec("INSERT INTO sales (id, server_id, branchId) VALUES (1, 's1', 1)");
            {
                Booking inner;
                sql::exec("INSERT INTO sales (id, server_id, branchId) VALUES (2, 's2', 1)");
                // Takes back row 2 only; row 1 of the outer booking stays, hence the count of 1
                // below.
                inner.rollback();
            }
            QCOMPARE(count("sales"), 1);
            {
                Booking inner;
                sql::exec("INSERT INTO sales (id, server_id, branchId) VALUES (3, 's3', 1)");
                // This commit is provisional: row 3 goes together with row 1 when the outer
                // booking rolls back, leaving 0.
                inner.commit();
            }
            // outer goes out of scope without commit
        }
        QCOMPARE(count("sales"), 0);
    }

    void undoneInnerBookingDropsItsAfterCommitWork()
    {
        QStringList ran;
        // Starts as true so that the check at the end fails if the inner result is never assigned.
        bool innerCommitted = true;
        QVERIFY(Booking::run([&]() -> Outcome {
            Booking::afterCommit([&] { ran << "outer"; }, "products");
            innerCommitted = Booking::run([&]() -> Outcome {
                Booking::afterCommit([&] { ran << "inner upload"; }, "sales");
                Booking::afterCommit([&] { ran << "inner toast"; });
                // Drops both pieces queued inside, the keyed and the unkeyed one. The outer lambda
                // doesn't pass this failure on, so its own booking still commits.
                return Failure{"undone"};
            }).ok();
            // The key of the undone upload is free again.
            Booking::afterCommit([&] { ran << "retried"; }, "sales");
            return {};
        }));
        QVERIFY(!innerCommitted);
        QCOMPARE(ran, QStringList({"outer", "retried"}));
    }

    // A booking made at the window: its transaction now, the work after it a
    // piece a turn, in order, and a later booking's pieces behind them.
    void slicedSettlingRunsAPieceATurn()
    {
        QStringList ran;
        {
            // Needs to live only while the booking is made; the pieces it put off keep waiting
            // after this scope ends.
            const SettleInSlices sliced;
            QVERIFY(Booking::run([&]() -> Outcome {
                sql::exec("INSERT INTO sales (id, server_id, branchId) VALUES (1, 's1', 1)");
                Booking::afterCommit([&] { ran << "list"; });
                Booking::afterCommit([&] { ran << "upload"; }, "sales");
                Booking::afterSettle([&] { ran << "reload"; });
                return {};
            }));
            // The row is already there while none of the three pieces has run: only the work after
            // the commit is put off.
            QCOMPARE(count("sales"), 1);
            QVERIFY(ran.isEmpty());
        }
        // Made without slicing, yet its work has to queue as well, because running it at once
        // would overtake the three pieces still waiting.
        QVERIFY(Booking::run([&]() -> Outcome {
            Booking::afterCommit([&] { ran << "second"; });
            return {};
        }));
        QVERIFY(ran.isEmpty());
        // Waiting here lets the event loop turn, which is what runs the pieces.
        QTRY_COMPARE(ran, QStringList({"list", "upload", "reload", "second"}));
        // Nothing waiting: a booking's work runs at once again.
        QVERIFY(Booking::run([&]() -> Outcome {
            Booking::afterCommit([&] { ran << "at once"; });
            return {};
        }));
        QCOMPARE(ran.last(), QStringLiteral("at once"));
    }

    void committedRowsSurviveReopen()
    {
        QVERIFY(Booking::run([]() -> Outcome {
            sql::exec("INSERT INTO sales (id, server_id, branchId) VALUES (1, 's1', 1)");
            return {};
        }));
        // Opening the database anew shows that the row was really stored by the commit and not
        // merely visible to the connection that wrote it.
        OfflineDB::resetForTests();
        OfflineDB::init();
        QCOMPARE(count("sales"), 1);
    }
};

DIRU_TEST_MAIN(TestBooking)
#include "tst_booking.moc"
