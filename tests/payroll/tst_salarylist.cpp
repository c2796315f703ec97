#include "SyncFixtures.h"

#include "core/Booking.h"
#include "core/Sql.h"
#include "payroll/EmployeeSalaryController.h"
#include "sync/SyncUploader.h"

using namespace fixtures;

namespace {

void addSalary(qint64 id, qint64 employee, const QString& paidOn)
{
    sql::exec("INSERT INTO employee_salaries (id, employee_id, amount, paid_on, payment_type, date, time, branchId, "
              "is_deleted, sync_status, updated_at, server_id) VALUES (?, ?, 100, ?, 'cash', ?, '10:00:00 AM', 7, 0, "
              "'pending', '2026-01-01T00:00:00', ?)",
              {id, employee, paidOn, paidOn, QStringLiteral("s-%1").arg(id)});
}

QList<qint64> ids(const QList<EmployeeSalaryModel>& rows)
{
    QList<qint64> out;
    for (const EmployeeSalaryModel& s : rows)
        out << s.id;
    return out;
}

// The first row of each signal's emissions, -1 for none.
int firstRow(const QSignalSpy& spy, int argument)
{
    if (spy.isEmpty())
        return -1;
    const QVariant v = spy.first().at(argument);
    return v.canConvert<QModelIndex>() ? v.value<QModelIndex>().row() : v.toInt();
}

} // namespace

// A write of one salary payment changes that one row of the loaded list in
// place: inserted where the list's order puts it, removed, or changed; the
// list is never reset by it.
class TestSalaryList : public QObject {
    Q_OBJECT

    TestSyncServer server;

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init()
    {
        freshStart(server);
        signIn();
        addSalary(1, 5, "01-10-2024");
        addSalary(2, 5, "12-05-2023");
        addSalary(3, 6, "03-01-2025");
    }

    void writeChangesOnlyItsRow_data()
    {
        QTest::addColumn<qint64>("shown");    // the employee loaded, 0 for every live row
        QTest::addColumn<QString>("write");   // add, delete, mark or a rolled back add
        QTest::addColumn<qint64>("employee"); // of an added payment
        QTest::addColumn<QString>("paidOn");  // of an added payment
        QTest::addColumn<qint64>("target");   // the payment deleted or marked
        QTest::addColumn<QString>("change");  // inserted, removed, changed or none
        QTest::addColumn<int>("row");
        QTest::addColumn<QList<qint64>>("after");

        QTest::newRow("add to every row") << qint64(0) << "add" << qint64(5) << "02-02-2024" << qint64(0) << "inserted"
                                          << 3 << QList<qint64>{1, 2, 3, 9};
        QTest::newRow("add in paid order") << qint64(5) << "add" << qint64(5) << "01-01-2024" << qint64(0) << "inserted"
                                           << 1 << QList<qint64>{1, 9, 2};
        QTest::newRow("add for someone else") << qint64(5) << "add" << qint64(6) << "01-01-2024" << qint64(0) << "none"
                                              << -1 << QList<qint64>{1, 2};
        QTest::newRow("delete") << qint64(0) << "delete" << qint64(0) << "" << qint64(2) << "removed" << 1
                                << QList<qint64>{1, 3};
        QTest::newRow("delete from one employee's") << qint64(5) << "delete" << qint64(0) << "" << qint64(1) << "removed"
                                                    << 0 << QList<qint64>{2};
        QTest::newRow("marked synced") << qint64(0) << "mark" << qint64(0) << "" << qint64(3) << "changed" << 2
                                       << QList<qint64>{1, 2, 3};
        QTest::newRow("rolled back add") << qint64(0) << "rollback" << qint64(5) << "02-02-2024" << qint64(0) << "none"
                                         << -1 << QList<qint64>{1, 2, 3};
    }
    void writeChangesOnlyItsRow()
    {
        QFETCH(qint64, shown);
        QFETCH(QString, write);
        QFETCH(qint64, employee);
        QFETCH(QString, paidOn);
        QFETCH(qint64, target);
        QFETCH(QString, change);
        QFETCH(int, row);
        QFETCH(QList<qint64>, after);

        EmployeeSalaryController c;
        QVERIFY(shown ? c.fetchSalariesByEmployee(shown).ok() : c.fetchAllSalaries().ok());
        const QAbstractItemModel* model = c.salaryModel();
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);

        EmployeeSalaryModel added;
        added.id = 9;
        added.employee_id = employee;
        added.amount = 50;
        added.paid_on = paidOn;
        if (write == "add")
            QVERIFY(c.addSalary(added).ok());
        else if (write == "rollback")
            QVERIFY(!Booking::run([&]() -> Outcome {
                        if (const Outcome o = c.addSalary(added); !o)
                            return o;
                        return Failure{QStringLiteral("a later step failed")};
                    })
                         .ok());
        else if (write == "delete")
            QVERIFY(c.deleteSalary(target).ok());
        else
            QVERIFY(c.uploader().markSynced(target));

        QCOMPARE(reset.count(), 0);
        QCOMPARE(inserted.count(), change == "inserted" ? 1 : 0);
        QCOMPARE(removed.count(), change == "removed" ? 1 : 0);
        QCOMPARE(changed.count(), change == "changed" ? 1 : 0);
        const QSignalSpy& spy = change == "inserted" ? inserted : change == "removed" ? removed : changed;
        QCOMPARE(firstRow(spy, change == "changed" ? 0 : 1), row);
        QCOMPARE(ids(c.salaries()), after);
        QCOMPARE(model->rowCount(), int(after.size()));
        if (change == "changed")
            QCOMPARE(c.salaries().at(row).sync_status, QStringLiteral("synced"));
    }
};

DIRU_TEST_MAIN(TestSalaryList)
#include "tst_salarylist.moc"
