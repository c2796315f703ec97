#include "TestEnv.h"

#include "core/InvoiceNumberAllocator.h"
#include "core/database/OfflineDB.h"
#include "core/Sql.h"

#include <sqlite3.h>

// Invoice numbers never repeat, and finding one takes a few indexed reads
// however many numbers in a row are held.
class TestInvoiceNumbers : public QObject {
    Q_OBJECT

    static int traced(unsigned, void* count, void*, void*)
    {
        ++*static_cast<int*>(count);
        return 0;
    }

    // Sales numbered first..last, and return records holding the negated numbers of some.
    static void holdRun(qint64 first, qint64 last)
    {
        sql::exec("WITH RECURSIVE n(x) AS (SELECT ? UNION ALL SELECT x + 1 FROM n WHERE x < ?) "
                  "INSERT INTO sales (id, SNO, server_id, branchId) SELECT x, x, 's' || x, 1 FROM n",
                  {first, last});
    }

private slots:
    void init() { TestEnv::freshDatabase(); }

    void aFreeCandidateIsTaken_data()
    {
        QTest::addColumn<qint64>("candidate");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("free") << qint64(50) << qint64(50);
        QTest::newRow("held: the next free one") << qint64(1000) << qint64(1003);
        QTest::newRow("held negated by a return record") << qint64(2000) << qint64(2001);
    }
    void aFreeCandidateIsTaken()
    {
        QFETCH(qint64, candidate);
        QFETCH(qint64, expected);
        holdRun(1000, 1002);
        sql::exec("INSERT INTO sales_return (id, SNO, server_id, branchId) VALUES (1, -2000, 'r1', 1)");
        QCOMPARE(InvoiceNumberAllocator::forSales().allocate(candidate), expected);
    }

    // A long run of held numbers (numbers given in order elsewhere): one past
    // the highest held, returns included, in a few reads, not one a number.
    void aLongRunCostsAFewReads()
    {
        holdRun(100, 20100);
        sql::exec("INSERT INTO sales_return (id, SNO, server_id, branchId) VALUES (1, -30000, 'r1', 1)");
        sql::exec("INSERT INTO sales (id, SNO, server_id, branchId) VALUES (999999, 'text', 't', 1)"); // a number kept as text
        int statements = 0;
        sqlite3_trace_v2(OfflineDB::handle().getHandle(), SQLITE_TRACE_STMT, &TestInvoiceNumbers::traced, &statements);
        const qint64 number = InvoiceNumberAllocator::forSales().allocate(150);
        sqlite3_trace_v2(OfflineDB::handle().getHandle(), 0, nullptr, nullptr);
        QCOMPARE(number, qint64(30001));
        QVERIFY2(statements < 60, qPrintable(QString::number(statements)));
    }
};

DIRU_TEST_MAIN(TestInvoiceNumbers)
#include "tst_invoicenumbers.moc"
