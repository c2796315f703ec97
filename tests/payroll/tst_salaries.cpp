/*
 * Checks employee salary payments from three sides: the figures and lists read from
 * employee_salaries, local writes through SalaryPayment and EmployeeSalaryController, and the sync
 * of rows with a server. Tests insert rows straight into the table, call the controller, then read
 * the table back by server_id or look at the frames the server received. A single TestSyncServer
 * serves the whole class, so its REST replies and scripted socket answers have to be set before
 * the call that uses them. Finished work is seen through signals or a callback, which is why spies
 * are connected first.
 */
#include "SyncFixtures.h"

#include "core/ListWindow.h"
#include "core/Registry.h"
#include "core/Sql.h"
#include "payroll/EmployeeSalaryController.h"
#include "payroll/SalaryPayment.h"
#include "sync/SyncUploader.h"

using namespace fixtures;

namespace {

// Stores a row without going through the controller, so no signal is sent and sync_status is just
// what the test asks for. The server_id follows from the id: id 2 gives "s-2", the key column()
// looks rows up by.
void addSalary(qint64 id, qint64 employee, const QString& paidOn, const QString& status = "synced", int deleted = 0,
               double amount = 1000)
{
    // paidOn is bound twice, for paid_on and for date. updated_at is a fixed time without a zone,
    // which upload() relies on when it looks for the Z added on sending.
    sql::exec("INSERT INTO employee_salaries (id, employee_id, amount, paid_on, payment_type, bank_info, notes, date, time, "
              "branchId, is_deleted, sync_status, updated_at, server_id) VALUES (?, ?, ?, ?, 'cash', NULL, NULL, ?, "
              "'10:00:00 AM', 7, ?, ?, '2026-01-01T00:00:00', ?)",
              {id, employee, amount, paidOn, paidOn, deleted, status, QStringLiteral("s-%1").arg(id)});
}

// The column name is joined into the SQL text because a placeholder can bind only values; pass
// literal column names. download() takes a null id from here to mean that the row is gone.
QVariant column(const QString& column, const QString& sid)
{
    return sql::scalar("SELECT " + column + " FROM employee_salaries WHERE server_id = ?", {sid});
}

QList<qint64> ids(const QList<EmployeeSalaryModel>& rows)
{
    QList<qint64> out;
    for (const EmployeeSalaryModel& s : rows)
        out << s.id;
    return out;
}

// addMonths() falls back to the last day of a shorter month, so 31 March less one month is the end
// of February and not a day in March. The result is therefore in the month meant, whatever today's
// day is.
QString monthsAgo(int months)
{
    return Constants::formatDate(QDate::currentDate().addMonths(-months));
}

// The 7 at the end is the branch that addSalary() stores and that the download and write tests
// expect in branchId.
const QString kPath = "/api/v1/employee-salaries/salary-by-branchId/7";

} // namespace

// Salary payments: the questions asked of them, local writes and their sync.
class TestSalaries : public QObject {
    Q_OBJECT

    TestSyncServer server;

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    // Qt Test runs this before each test function and again before each data row, so ids such as 1
    // can be used anew every time.
    void init()
    {
        freshStart(server);
        signIn();
    }

    // Start-up holds no salary list (a busy shop's thousands): the screens
    // read what they show when they open; a download only tells them to look
    // again.
    void startUpAndADownloadLoadNoList()
    {
        addSalary(1, 5, "01-10-2024");
        addSalary(2, 6, "01-11-2024");
        // The empty list makes the download succeed without bringing a row, so a signal can't be
        // put down to changed data.
        server.addRest("GET", kPath, 200, R"({"success":true,"data":[]})");
        EmployeeSalaryController c;
        QSignalSpy told(&c, &EmployeeSalaryController::salariesChanged);
        c.onInit();
        QTRY_VERIFY(!c.isLoading());
        // Exactly one signal: the two rows already stored cause none of their own.
        QCOMPARE(told.count(), 1);
    }

    // An employee card's last payment is the newest across years, deleted
    // ones left out; the ledger lists the payments newest first.
    void lastPaymentAcrossYears()
    {
        // Dates are text with the month first, so plain text order would put "12-05-2023" after
        // "01-10-2024". Expecting row 1 as the newest shows that the year has to count before the
        // month.
        addSalary(1, 5, "01-10-2024", "synced", 0, 900);
        addSalary(2, 5, "12-05-2023");
        // Paid later than row 1, so this row would become the last payment if deleted rows were
        // counted.
        addSalary(3, 5, "02-01-2024", "synced", 1); // deleted: not a payment
        addSalary(4, 6, "03-01-2025");
        EmployeeSalaryController c;
        const auto figures = c.cardFigures();
        QCOMPARE(figures.value(5).lastPaidOn, std::optional<QString>("01-10-2024"));
        // An employee without payments has no entry at all, rather than an entry with an empty
        // date.
        QVERIFY(!figures.contains(8));
        QCOMPARE(ids(*EmployeeSalaryController::readSalaries(5)), (QList<qint64>{1, 2}));
    }

    void paidThisMonth_data()
    {
        QTest::addColumn<QString>("paidOn");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<bool>("paid");
        QTest::newRow("this month") << monthsAgo(0) << 0 << true;
        QTest::newRow("deleted this month") << monthsAgo(0) << 1 << false;
        QTest::newRow("last month") << monthsAgo(1) << 0 << false;
        // Catches a comparison that looks at the month number and forgets the year.
        QTest::newRow("same month last year") << monthsAgo(12) << 0 << false;
    }
    void paidThisMonth()
    {
        QFETCH(QString, paidOn);
        QFETCH(int, deleted);
        QFETCH(bool, paid);
        addSalary(1, 5, paidOn, "synced", deleted);
        EmployeeSalaryController c;
        const auto figures = c.cardFigures();
        QCOMPARE(figures.value(5).paidThisMonth, paid);
        // Employee 6 has no rows, so value() hands back a default entry, and its flag has to read
        // false.
        QVERIFY(!figures.value(6).paidThisMonth);
    }

    // The cards read every employee at once.
    void cardFiguresOfEveryEmployee()
    {
        addSalary(1, 5, monthsAgo(0), "synced", 0, 900);
        addSalary(2, 5, monthsAgo(2));
        addSalary(3, 6, monthsAgo(1));
        // Newer than employee 6's payment of last month but deleted, so it may change neither the
        // flag nor the date.
        addSalary(4, 6, monthsAgo(0), "synced", 1);
        addSalary(5, 7, "01-10-2024");
        addSalary(6, 7, "12-05-2023");
        EmployeeSalaryController c;
        const auto figures = c.cardFigures();
        QCOMPARE(figures.size(), 3);
        // Ordered by employee: id - 5 is the index, so employee 6 is checked against entry 1, not
        // paid this month and last paid a month ago.
        const QList<std::pair<bool, QString>> expected{{true, monthsAgo(0)}, {false, monthsAgo(1)}, {false, "01-10-2024"}};
        for (qint64 id : {5, 6, 7}) {
            QCOMPARE(figures.value(id).paidThisMonth, expected.at(id - 5).first);
            QCOMPARE(figures.value(id).lastPaidOn, std::optional<QString>(expected.at(id - 5).second));
        }
        QVERIFY(!figures.contains(8));
    }

    // The ledger's range (its list's filter and its report's rows) covers
    // whole days; a first day needs a last one.
    void rangeCoversWholeDays()
    {
        addSalary(1, 5, "12-31-2023");
        addSalary(2, 5, "01-01-2024");
        addSalary(3, 5, "01-31-2024");
        addSalary(4, 5, "02-01-2024");
        addSalary(5, 5, "01-15-2024", "synced", 1);
        using Range = EmployeeSalaryController::Range;
        // Rows 2 and 3 lie on the first and last day and belong to the range; rows 1 and 4 miss it
        // by one day each. Row 5 is inside but deleted, which leaves 3 and 2, newest first.
        const Range january{QDate(2024, 1, 1), QDate(2024, 1, 31)};
        QCOMPARE(ids(*EmployeeSalaryController::readSalaries(5, january)), (QList<qint64>{3, 2}));
        QCOMPARE(ids(*EmployeeSalaryController::readSalaries(5)), (QList<qint64>{4, 3, 2, 1}));
        // A range with a first day and no last one gives a failed result, not an open-ended list.
        QVERIFY(!EmployeeSalaryController::readSalaries(5, Range{QDate(2024, 1, 1), std::nullopt}));
        // The same range, now as an SQL condition with its values in args, has to pick the same
        // two rows as readSalaries() did, with row 3 on top.
        ListWindow list(EmployeeSalaryController::salaryList(5));
        sql::Params args;
        list.setFilter(EmployeeSalaryController::rangeCondition(january, args), args);
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.row(0).value("id").toLongLong(), 3);
    }

    // A write tells the screens, which read the stored row.
    void addAndDelete()
    {
        // The registered controller is watched, since confirm() is given no controller and a
        // separate one made here would not be the one it tells.
        EmployeeSalaryController& c = *Registry::find<EmployeeSalaryController>();
        QSignalSpy told(&c, &EmployeeSalaryController::salariesChanged);
        EmployeeModel ali;
        ali.id = 5;
        ali.name = QStringLiteral("Ali");
        ali.salary = 250;
        // No amount is entered: the payment starts out with the employee's salary as its amount,
        // so confirm() can book it at once.
        SalaryPayment payment(ali);
        QVERIFY(payment.confirm().ok());
        QCOMPARE(told.count(), 1);
        const QList<EmployeeSalaryModel> listed = *EmployeeSalaryController::readSalaries(5);
        QCOMPARE(listed.size(), 1);
        const EmployeeSalaryModel added = listed.first();
        QCOMPARE(added.branchId, qint64(7));
        // The row has a server_id as soon as it is stored, before any upload.
        QVERIFY(added.server_id && !added.server_id->isEmpty());
        QVERIFY(c.deleteSalary(added.id).ok());
        QCOMPARE(told.count(), 2);
        QVERIFY(EmployeeSalaryController::readSalaries(5)->isEmpty());
        // Deleting hides the row from readSalaries() but keeps it in the table as pending, so that
        // the next upload can tell the server about the deletion.
        QCOMPARE(sql::scalar("SELECT sync_status FROM employee_salaries").toString(), QStringLiteral("pending"));
        // An id with no row is reported as a failure instead of passing silently.
        QVERIFY(!c.deleteSalary(424242).ok());
    }

    void download_data()
    {
        QTest::addColumn<QString>("localStatus");
        QTest::addColumn<QString>("elements");
        QTest::addColumn<QString>("sid");
        QTest::addColumn<double>("amountAfter"); // -1 when no row is left
        // %1 is the id, %2 the server_id and %3 further fields, which must bring their own leading
        // comma. Amount and employee_id come as text on purpose; download() expects them stored as
        // the numbers 750.5 and 5.
        const QString row = R"({"id":%1,"server_id":"%2","employee_id":"5","amount":"750.5","paid_on":"03-01-2026",)"
                            R"("payment_type":"cash","branch_id":7%3})";
        QTest::newRow("new") << "" << row.arg("900", "s-new", "") << "s-new" << 750.5;
        QTest::newRow("synced replaced") << "synced" << row.arg("1", "s-1", "") << "s-1" << 750.5;
        // 1000 is the amount addSalary() stores by default, so finding it again means the local
        // row won. A pending row holds a change the server has not received, and a download must
        // not overwrite it.
        QTest::newRow("pending kept") << "pending" << row.arg("1", "s-1", "") << "s-1" << 1000.0;
        // The type of is_deleted decides: the number 1 makes the element be passed over and the
        // local row stays as it was, while the text "1" in the next case removes the row.
        QTest::newRow("deleted as number: dropped") << "synced" << row.arg("1", "s-1", R"(,"is_deleted":1)") << "s-1" << 1000.0;
        QTest::newRow("deleted as text: removed") << "synced" << row.arg("1", "s-1", R"(,"is_deleted":"1")") << "s-1" << -1.0;
        QTest::newRow("pending not removed") << "pending" << row.arg("1", "s-1", R"(,"is_deleted":"1")") << "s-1" << 1000.0;
        // replace() cuts the server_id key out of the first element altogether. The second element
        // must still be stored, so one unusable element doesn't end the merge.
        QTest::newRow("no server_id skipped, rest merged")
            << "" << row.arg("2", "", "").replace(R"("server_id":"",)", "") + "," + row.arg("900", "s-new", "") << "s-new"
            << 750.5;
        // Two ids share one server_id; download() counts the rows and accepts just one.
        QTest::newRow("same server_id twice") << "" << row.arg("900", "s-new", "") + "," + row.arg("901", "s-new", "")
                                              << "s-new" << 750.5;
        // A null id from the server must still end in a usable local id, which download() checks
        // as not 0.
        QTest::newRow("no id: a local one") << "" << row.arg("null", "s-new", "") << "s-new" << 750.5;
    }
    void download()
    {
        QFETCH(QString, localStatus);
        QFETCH(QString, elements);
        QFETCH(QString, sid);
        QFETCH(double, amountAfter);
        // An empty status means the case begins with no local row.
        if (!localStatus.isEmpty())
            addSalary(1, 5, "02-01-2026", localStatus);
        server.addRest("GET", kPath, 200, QStringLiteral(R"({"success":true,"data":[%1]})").arg(elements));
        EmployeeSalaryController c;
        const auto [ok, why] = await([&](OkCallback cb) { c.syncSalaries(cb); });
        QVERIFY2(ok, qPrintable(why));
        if (amountAfter < 0) {
            QVERIFY(column("id", sid).isNull());
            return;
        }
        QCOMPARE(column("amount", sid).toDouble(), amountAfter);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM employee_salaries WHERE server_id = ?", {sid}).toInt(), 1);
        QVERIFY(column("id", sid).toLongLong() != 0);
        // 750.5 occurs only in the server's elements, so this amount marks a row written by the
        // download, and only then do the other columns have to match the server's.
        if (amountAfter == 750.5) {
            QCOMPARE(column("sync_status", sid).toString(), QStringLiteral("synced"));
            QCOMPARE(column("employee_id", sid).toLongLong(), qint64(5));
            QCOMPARE(column("branchId", sid).toLongLong(), qint64(7));
        }
    }

    void upload_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("after");
        QTest::newRow("success") << R"({"success":true})" << "synced";
        // Either form of reply counts as acceptance, "success":true or "status":"ok".
        QTest::newRow("status ok") << R"({"status":"ok"})" << "synced";
        QTest::newRow("refused") << R"({"success":false,"error":"bad row"})" << "pending";
    }
    void upload()
    {
        QFETCH(QString, reply);
        QFETCH(QString, after);
        // Deleted and pending: it has to be sent like the others, or the server would go on
        // showing the payment. Row 3 is already synced and must stay out of the message.
        addSalary(1, 5, "02-01-2026", "pending", 1);
        addSalary(2, 5, "02-02-2026", "pending");
        addSalary(3, 5, "02-03-2026", "synced");
        sql::exec("UPDATE employee_salaries SET bank_info = 'AC-9', notes = 'Feb', payment_type = 'onlineTransfer' WHERE id = 2");
        server.script("/employeeSalaries", "syncEmployeeSalaries",
                      {TestSyncServer::replyEvent("employeeSalariesSynced", reply)});
        EmployeeSalaryController c;
        QSignalSpy finished(&c.uploader(), &SyncUploader::finished);
        c.uploadPendingSalariesViaSocket();
        QTRY_COMPARE(finished.count(), 1);
        const QList<QJsonArray> sent = sentGroups(server, "/employeeSalaries", "syncEmployeeSalaries", "employeeSalaries");
        QCOMPARE(sent.size(), 1); // every pending row in one message
        QCOMPARE(sent.first().size(), 2);
        // The first name is the wrapper, the next 13 are the keys of one row, and the fifteenth is
        // the "id" that opens the second row. The check pins the order as well as the names.
        QCOMPARE(keysInOrder(server.eventFrames("/employeeSalaries", "syncEmployeeSalaries").first()).mid(0, 15),
                 (QStringList{"employeeSalaries", "id", "employee_id", "amount", "paid_on", "payment_type", "bank_info",
                              "notes", "date", "time", "branch_id", "is_deleted", "updated_at", "server_id", "id"}));
        const QJsonObject deleted = sent.first().at(0).toObject();
        // Ids travel as text, while amount and is_deleted travel as numbers.
        QCOMPARE(deleted.value("id").toString(), QStringLiteral("1"));
        QCOMPARE(deleted.value("amount").toDouble(), 1000.0);
        // bank_info is NULL in this row, yet "cash" is sent in its place; NULL notes read as empty
        // text.
        QCOMPARE(deleted.value("bank_info").toString(), QStringLiteral("cash"));
        QCOMPARE(deleted.value("notes").toString(), QString());
        QCOMPARE(deleted.value("is_deleted").toDouble(), 1.0);
        QCOMPARE(deleted.value("branch_id").toString(), QStringLiteral("7"));
        QVERIFY(deleted.value("updated_at").toString().endsWith('Z'));
        QVERIFY(!deleted.contains("sync_status"));
        const QJsonObject online = sent.first().at(1).toObject();
        QCOMPARE(online.value("bank_info").toString(), QStringLiteral("AC-9"));
        QCOMPARE(online.value("notes").toString(), QStringLiteral("Feb"));
        // A refusal leaves both rows pending, so a later upload can pick them up again.
        QCOMPARE(column("sync_status", "s-1").toString(), after);
        QCOMPARE(column("sync_status", "s-2").toString(), after);
        // An accepted deletion only changes the sync status; the row itself stays in the table,
        // still flagged as deleted.
        QCOMPARE(column("is_deleted", "s-1").toInt(), 1);
    }

    // A row changed while its message was out stays pending; the others are marked.
    void onlyUnchangedRowsAreMarked()
    {
        addSalary(1, 5, "02-01-2026", "pending");
        addSalary(2, 5, "02-02-2026", "pending");
        // The reply is held back so that the test has time to change a row between sending and
        // marking.
        server.script("/employeeSalaries", "syncEmployeeSalaries",
                      {TestSyncServer::replyEvent("employeeSalariesSynced", R"({"success":true})", 800)});
        EmployeeSalaryController c;
        QSignalSpy finished(&c.uploader(), &SyncUploader::finished);
        c.uploadPendingSalariesViaSocket();
        // Waits until the server has the message. An earlier change would simply be sent along and
        // prove nothing.
        QTRY_COMPARE(server.eventFrames("/employeeSalaries", "syncEmployeeSalaries").size(), 1);
        // This statement touches neither updated_at nor sync_status, so the changed notes alone
        // must keep the row pending.
        sql::exec("UPDATE employee_salaries SET notes = 'changed' WHERE id = 2");
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(column("sync_status", "s-1").toString(), QStringLiteral("synced"));
        QCOMPARE(column("sync_status", "s-2").toString(), QStringLiteral("pending"));
    }

    // No reply within ten seconds: the socket closes and every row stays pending.
    void silentServerLeavesRowsPending()
    {
        addSalary(1, 5, "02-01-2026", "pending");
        server.script("/employeeSalaries", "syncEmployeeSalaries", {TestSyncServer::silence()});
        EmployeeSalaryController c;
        std::optional<UploadOutcome> outcome;
        connect(&c.uploader(), &SyncUploader::finished, this, [&](const UploadOutcome& o) { outcome = o; });
        QElapsedTimer clock;
        clock.start();
        c.uploadPendingSalariesViaSocket();
        // The usual QTRY limit of five seconds would end before the ten-second wait for a reply
        // does.
        QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), 15000);
        // Half a second of slack for timers, while still showing that the upload did not give up
        // early.
        QVERIFY(clock.elapsed() >= 9500);
        QVERIFY(outcome->timedOut);
        QCOMPARE(column("sync_status", "s-1").toString(), QStringLiteral("pending"));
        const auto closed = [&] {
            for (const QJsonValue& f : server.frames())
                if (f.toObject().value("type").toString() == "disconnect"
                    && f.toObject().value("namespace").toString() == "/employeeSalaries")
                    return true;
            return false;
        };
        // Polled, because the disconnect frame may reach the server only after finished was
        // emitted.
        QTRY_VERIFY(closed());
    }

    void nothingPendingSendsNothing()
    {
        addSalary(1, 5, "02-01-2026", "synced");
        EmployeeSalaryController c;
        std::optional<UploadOutcome> outcome;
        connect(&c.uploader(), &SyncUploader::finished, this, [&](const UploadOutcome& o) { outcome = o; });
        // finished comes even when there is nothing to send, so a caller waiting for it isn't left
        // hanging. The connection is made first in case the signal is sent during the call.
        c.uploadPendingSalariesViaSocket();
        QTRY_VERIFY(outcome.has_value());
        QVERIFY(outcome->noPending);
        QVERIFY(server.eventFrames("/employeeSalaries", "syncEmployeeSalaries").isEmpty());
    }
};

// The .moc include comes after the class because a Q_OBJECT class defined in a .cpp file needs its
// generated code compiled in the same file.
DIRU_TEST_MAIN(TestSalaries)
#include "tst_salaries.moc"
