/*
 * Follows employee records through local writes, list searches, downloads and uploads. Rows come
 * either from direct SQL or through EmployeeController, the test server plays the remote side, and
 * the checks read the table back by server_id. The sync state decides the direction: a pending row
 * goes up and is shielded from downloads, while a synced one stays home and may be replaced. One
 * server is shared by the tests, so init resets it and signs in before each of them, and a reply
 * must be set before the sync that needs it.
 */
#include "SyncFixtures.h"

#include "core/Sql.h"
#include "payroll/EmployeeController.h"
#include "sync/SyncUploader.h"

using namespace fixtures;

namespace {

void addEmployee(qint64 id, const QString& sid, const QString& status, int active = 1, const QString& name = "Ali Raza")
{
    // The branch is fixed at 7, the one in kPath and in the expected rows. updated_at is stored
    // without a zone, which lets the upload test see that the sent text gains its Z.
    sql::exec("INSERT INTO employees (id, server_id, name, cnic, contact, designation, salary, branchId, joining_date, "
              "status, sync_status, updated_at) VALUES (?, ?, ?, '35202', '0300-1', 'Clerk', 25000, 7, '01-05-2026', ?, ?, "
              "'2026-01-01T00:00:00')",
              {id, sid, name, active, status});
}

QVariant column(const QString& column, const QString& sid)
{
    // The column name is joined into the text because a placeholder can stand for a value only,
    // not for an identifier. A row that is gone reads as empty text, which the download cases use
    // to check a removal.
    return sql::scalar("SELECT " + column + " FROM employees WHERE server_id = ?", {sid});
}

const QString kPath = "/api/v1/employee/get-employee-byBranchId/7";

} // namespace

// Employees: local writes and search, and their sync against the test server.
class TestEmployees : public QObject {
    Q_OBJECT

    TestSyncServer server;

private slots:
    // Runs once before the tests. If it fails, Qt Test skips them, so none waits for a server that
    // did not start.
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init()
    {
        freshStart(server);
        signIn();
    }

    void writesKeepTheListAndPendingState()
    {
        EmployeeController c;
        EmployeeModel m;
        m.name = "Sara Khan";
        m.cnic = "0000";
        m.contact = "0300-9";
        m.salary = 30000;
        m.joiningDate = "02-01-2026";
        // A spy records only what is emitted after it is built, so it has to exist before the
        // write.
        QSignalSpy changed(&c, &EmployeeController::employeesChanged);
        QVERIFY(c.addEmployee(m).ok());
        QCOMPARE(changed.count(), 1);
        ListWindow list(EmployeeController::listQuery());
        QCOMPARE(list.count(), 1);
        EmployeeModel added = *c.fetchEmployeeById(list.keyAt(0).toLongLong());
        // The model sets no branch, server id or sync state, so these three checks show what the
        // add itself fills in.
        QCOMPARE(added.branchId, qint64(7));
        QVERIFY(added.serverId && !added.serverId->isEmpty());
        QCOMPARE(added.syncStatus.value_or(""), QStringLiteral("pending"));

        added.designation = "Cashier";
        QVERIFY(c.updateEmployee(added).ok());
        QCOMPARE(c.fetchEmployeeById(added.id)->designation, QStringLiteral("Cashier"));
        // An update stamps today's date as text and must leave serverId alone, because that id
        // ties the row to its copy on the server.
        QCOMPARE(c.fetchEmployeeById(added.id)->updatedAt.value_or(""), Constants::formatDate(QDate::currentDate()));
        QCOMPARE(c.fetchEmployeeById(added.id)->serverId, added.serverId);

        QVERIFY(c.deleteEmployee(added.id).ok());
        // The window has already counted one row, so it is told to read again before the count can
        // show the deletion.
        list.invalidate();
        QCOMPARE(list.count(), 0);
        const auto deleted = c.fetchEmployeeById(added.id);
        QVERIFY(deleted);
        // Deleting sets status to 0, which takes the row out of the list but leaves it readable by
        // id. isDeleted stays 0; the fallback of -1 keeps a missing value from passing as that 0.
        QCOMPARE(deleted->status, 0);
        QCOMPARE(deleted->isDeleted.value_or(-1), qint64(0));
        QVERIFY(!c.deleteEmployee(424242).ok());
        QVERIFY(!c.fetchEmployeeById(424242));
    }

    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("empty: all") << "" << QStringList{"Ali Raza", "Sara Khan"};
        QTest::newRow("name in any case") << "SARA" << QStringList{"Sara Khan"};
        QTest::newRow("contact") << "0300-1" << QStringList{"Ali Raza", "Sara Khan"};
        // Seeded rows share the cnic 35202 and the contact 0300-1, so both active employees match.
        // Here 3520 also shows that part of a value is enough.
        QTest::newRow("cnic") << "3520" << QStringList{"Ali Raza", "Sara Khan"};
        QTest::newRow("nothing") << "zz" << QStringList{};
    }
    void search()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, names);
        addEmployee(1, "e-1", "synced");
        addEmployee(2, "e-2", "synced", 1, "Sara Khan");
        // Inactive, so it must be missing even from the empty query, which finds the other two.
        addEmployee(3, "e-3", "synced", 0, "Gone Away");
        ListWindow list(EmployeeController::listQuery());
        list.setSearch(query);
        QStringList got;
        for (int i = 0; i < list.count(); ++i)
            got << list.row(i).value("name").toString();
        QCOMPARE(got, names);
    }

    void download_data()
    {
        QTest::addColumn<QString>("localStatus");
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("sid");
        QTest::addColumn<QString>("nameAfter"); // "" when no row is left
        // %1 stands without quotes so that a case can pass a number or a quoted text as the id,
        // and %3 sits before the closing brace to take extra fields.
        const QString row = R"({"id":%1,"server_id":"%2","name":"Server Name","cnic":"1","contact":"2",)"
                            R"("designation":"Cook","salary":"41000.5","branch_id":7,"joining_date":"03-01-2026"%3})";
        QTest::newRow("new") << "" << row.arg("900", "e-new", "") << "e-new" << "Server Name";
        QTest::newRow("synced replaced") << "synced" << row.arg("1", "e-1", "") << "e-1" << "Server Name";
        QTest::newRow("pending kept") << "pending" << row.arg("1", "e-1", "") << "e-1" << "Ali Raza";
        // The type of is_deleted matters. The number 1 makes the merge ignore the element and keep
        // the local row as it was, while the text "1" in the next case removes that row, unless it
        // is pending.
        QTest::newRow("deleted as number: dropped") << "synced" << row.arg("1", "e-1", R"(,"is_deleted":1)") << "e-1" << "Ali Raza";
        QTest::newRow("deleted as text: removed") << "synced" << row.arg("1", "e-1", R"(,"is_deleted":"1")") << "e-1" << "";
        QTest::newRow("pending not removed") << "pending" << row.arg("1", "e-1", R"(,"is_deleted":"1")") << "e-1" << "Ali Raza";
        // The replace cuts out the whole field, so the element arrives without the key rather than
        // with an empty value.
        QTest::newRow("no server_id: skipped") << "" << row.arg("900", "", "").replace(R"("server_id":"",)", "") << "" << "";
        QTest::newRow("no id: a local one") << "" << row.arg("\"x\"", "e-new", "") << "e-new" << "Server Name";
    }
    void download()
    {
        QFETCH(QString, localStatus);
        QFETCH(QString, element);
        QFETCH(QString, sid);
        QFETCH(QString, nameAfter);
        if (!localStatus.isEmpty())
            addEmployee(1, "e-1", localStatus);
        server.addRest("GET", kPath, 200, QStringLiteral(R"({"success":true,"data":[%1]})").arg(element));
        EmployeeController c;
        const auto [ok, why] = await([&](OkCallback cb) { c.syncEmployees(cb); });
        QVERIFY2(ok, qPrintable(why));
        QCOMPARE(column("name", sid).toString(), nameAfter);
        // Checked only where the server's values won. The salary came as the text "41000.5" and
        // must be stored as that number, and the id must be set even when the server sent "x". The
        // element has no status, yet the employee must show up in the list.
        if (nameAfter == "Server Name") {
            QCOMPARE(column("salary", sid).toDouble(), 41000.5);
            QCOMPARE(column("sync_status", sid).toString(), QStringLiteral("synced"));
            QVERIFY(column("id", sid).toLongLong() != 0);
            QCOMPARE(ListWindow(EmployeeController::listQuery()).count(), 1);
        }
    }

    void upload_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("after");
        QTest::newRow("success") << R"({"success":true})" << "synced";
        QTest::newRow("status ok") << R"({"status":"ok"})" << "synced";
        // A refused row keeps its pending state, so it still counts as unsent.
        QTest::newRow("refused") << R"({"success":false})" << "pending";
    }
    void upload()
    {
        QFETCH(QString, reply);
        QFETCH(QString, after);
        // Inactive and pending: a local deletion has to reach the server too, here as status "0".
        // The synced second row must not be sent.
        addEmployee(1, "e-1", "pending", 0);
        addEmployee(2, "e-2", "synced");
        server.script("/employee", "syncEmployee", {TestSyncServer::replyEvent("syncResponse", reply)});
        EmployeeController c;
        QSignalSpy finished(&c.uploader(), &SyncUploader::finished);
        c.uploadPendingEmployeesViaSocket();
        QTRY_COMPARE(finished.count(), 1);
        const QList<QJsonArray> sent = sentGroups(server, "/employee", "syncEmployee", "employee");
        QCOMPARE(sent.size(), 1);
        const QJsonObject row = sent.first().first().toObject();
        // The order is taken from the frame because a QJsonObject sorts its keys, so row could not
        // show it.
        QCOMPARE(keysInOrder(server.eventFrames("/employee", "syncEmployee").first()),
                 (QStringList{"employee", "id", "name", "cnic", "contact", "designation", "salary", "branch_id",
                              "joining_date", "status", "is_deleted", "updated_at", "server_id"}));
        // Money goes up as text with two decimals: the stored 25000 becomes "25000.00".
        QCOMPARE(row.value("salary").toString(), QStringLiteral("25000.00"));
        QCOMPARE(row.value("status").toString(), QStringLiteral("0"));
        QCOMPARE(row.value("branch_id").toString(), QStringLiteral("7"));
        QCOMPARE(row.value("is_deleted").toDouble(), 0.0);
        QVERIFY(row.value("updated_at").toString().endsWith('Z'));
        QCOMPARE(column("sync_status", "e-1").toString(), after);
    }

    // A row with no sync state at all has never been sent: it goes up too.
    void uploadSendsRowsWithoutState()
    {
        addEmployee(1, "e-1", "pending");
        addEmployee(2, "e-2", "synced");
        addEmployee(3, "e-3", "synced");
        // NULL is neither equal nor unequal to a text in SQL, so a plain comparison with 'pending'
        // or 'synced' would pass over this row.
        sql::exec("UPDATE employees SET sync_status = NULL WHERE id = 3");
        server.script("/employee", "syncEmployee", {TestSyncServer::replyEvent("syncResponse", R"({"success":true})")});
        EmployeeController c;
        QSignalSpy finished(&c.uploader(), &SyncUploader::finished);
        c.uploadPendingEmployeesViaSocket();
        QTRY_COMPARE(finished.count(), 1);
        QStringList sent;
        for (const QJsonArray& group : sentGroups(server, "/employee", "syncEmployee", "employee"))
            sent << group.first().toObject().value("server_id").toString();
        // Each employee travels in a group of its own. If both shared one, first() would yield e-1
        // alone and the comparison would fail.
        QCOMPARE(sent, (QStringList{"e-1", "e-3"}));
        QCOMPARE(column("sync_status", "e-3").toString(), QStringLiteral("synced"));
    }
};

DIRU_TEST_MAIN(TestEmployees)
#include "tst_employees.moc"
