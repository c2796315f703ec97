#include "SyncFixtures.h"

#include "core/Booking.h"
#include "core/Registry.h"
#include "core/Sql.h"
#include "payroll/EmployeeSalaryController.h"
#include "payroll/ui/EmployeeLedgerScreen.h"
#include "sync/SyncUploader.h"
#include "widgets/ListWindowModel.h"

using namespace fixtures;

namespace {

void addSalary(qint64 id, qint64 employee, const QString& paidOn)
{
    sql::exec("INSERT INTO employee_salaries (id, employee_id, amount, paid_on, payment_type, date, time, branchId, "
              "is_deleted, sync_status, updated_at, server_id) VALUES (?, ?, 100, ?, 'cash', ?, '10:00:00 AM', 7, 0, "
              "'pending', '2026-01-01T00:00:00', ?)",
              {id, employee, paidOn, paidOn, QStringLiteral("s-%1").arg(id)});
}

// The salary row of a payment, booked as the payment books it (its money
// left aside): the row, and the screens told once the booking committed.
Outcome book(const EmployeeSalaryModel& salary)
{
    return Booking::run([&]() -> Outcome {
        const Result<qint64> stored = EmployeeSalaryController::insertSalary(salary);
        if (!stored)
            return Failure{stored.error()};
        Booking::afterCommit([id = *stored] { Registry::find<EmployeeSalaryController>()->salaryWritten(id); });
        return {};
    });
}

QList<qint64> ids(const ListWindowModel& model)
{
    QList<qint64> out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.rowAt(row).value(QStringLiteral("id")).toLongLong();
    return out;
}

} // namespace

// A write of one salary payment reaches the employee's ledger in place: the
// list is read again in its order (newest paid first), never reset by it,
// and a rolled back write shows nothing.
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

    void writeShowsInPlace_data()
    {
        QTest::addColumn<QString>("write");   // add, delete, mark or a rolled back add
        QTest::addColumn<qint64>("employee"); // of an added payment
        QTest::addColumn<QString>("paidOn");  // of an added payment
        QTest::addColumn<qint64>("target");   // the payment deleted or marked
        QTest::addColumn<QList<qint64>>("after");

        QTest::newRow("add in paid order") << "add" << qint64(5) << "01-01-2024" << qint64(0) << QList<qint64>{1, 9, 2};
        QTest::newRow("add for someone else") << "add" << qint64(6) << "01-01-2024" << qint64(0) << QList<qint64>{1, 2};
        QTest::newRow("delete") << "delete" << qint64(0) << "" << qint64(1) << QList<qint64>{2};
        QTest::newRow("marked synced") << "mark" << qint64(0) << "" << qint64(1) << QList<qint64>{1, 2};
        QTest::newRow("rolled back add") << "rollback" << qint64(5) << "02-02-2024" << qint64(0) << QList<qint64>{1, 2};
    }
    void writeShowsInPlace()
    {
        QFETCH(QString, write);
        QFETCH(qint64, employee);
        QFETCH(QString, paidOn);
        QFETCH(qint64, target);
        QFETCH(QList<qint64>, after);

        auto* c = Registry::find<EmployeeSalaryController>();
        EmployeeLedgerScreen screen(5, QStringLiteral("Ali"));
        const ListWindowModel& model = *screen.model();
        QCOMPARE(ids(model), (QList<qint64>{1, 2}));
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

        EmployeeSalaryModel added;
        added.id = 9;
        added.employee_id = employee;
        added.amount = 50;
        added.paid_on = paidOn;
        if (write == "add")
            QVERIFY(book(added).ok());
        else if (write == "rollback")
            QVERIFY(!Booking::run([&]() -> Outcome {
                        if (const Outcome o = book(added); !o)
                            return o;
                        return Failure{QStringLiteral("a later step failed")};
                    })
                         .ok());
        else if (write == "delete")
            QVERIFY(c->deleteSalary(target).ok());
        else
            QVERIFY(uploadAccepted(server, c->uploader()).ok);

        QCOMPARE(reset.count(), 0);
        QCOMPARE(ids(model), after);
        if (write == "mark")
            QCOMPARE(model.rowAt(0).value(QStringLiteral("sync_status")).toString(), QStringLiteral("synced"));
    }
};

DIRU_TEST_MAIN(TestSalaryList)
#include "tst_salarylist.moc"
