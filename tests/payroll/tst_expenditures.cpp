/*
 * Follows expense records from lenient reading through listing, local writes, download and upload.
 * Rows are seeded by SQL or written through ExpenditureController, then read back through the list
 * or by server_id. Deletion only marks a row: the list drops it, but it stays in the table so that
 * the mark can be uploaded, and a mark from the server is stored the same way. A pending row wins
 * over the server's version. The tests share one server, which init resets before each of them,
 * and replies are set before the sync starts.
 */
#include "SyncFixtures.h"

#include "core/ListWindow.h"
#include "core/Sql.h"
#include "payroll/ExpenditureController.h"
#include "sync/SyncUploader.h"

using namespace fixtures;

namespace {

void addExpense(qint64 id, const QString& date, const QString& time, const QString& status = "synced")
{
    // The server id follows from the row id: 1 becomes x-1, the key that the download cases send
    // and the checks look up.
    sql::exec("INSERT INTO tbl_expenditure (id, expense, amount, date, time, given_by, details, type, bank, branchId, "
              "server_id, sync_status, updated_at) VALUES (?, 'Rent', 12.5, ?, ?, 'Ali', '', 'Rent', 'Cash', 7, ?, ?, "
              "'2026-01-01T00:00:00Z')",
              {id, date, time, QStringLiteral("x-%1").arg(id), status});
}

QVariant column(const QString& column, const QString& sid)
{
    return sql::scalar("SELECT " + column + " FROM tbl_expenditure WHERE server_id = ?", {sid});
}

// The expenses list as the screen reads it, a page at a time.
QList<qint64> ids()
{
    // Two rows to a page make longer lists cross page borders: the six rows of the order test need
    // three pages, so a row lost or repeated between pages would show.
    ListWindow list(ExpenditureController::listQuery(), 2);
    QList<qint64> out;
    for (int i = 0; i < list.count(); ++i)
        out << list.keyAt(i).toLongLong();
    return out;
}

} // namespace

// Expenses: the record's readings, the list order, local writes and their sync.
class TestExpenditures : public QObject {
    Q_OBJECT

    TestSyncServer server;

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init()
    {
        freshStart(server);
        signIn();
    }

    void readsRowsLeniently_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("givenBy");
        QTest::newRow("amount as text") << QVariantMap{{"amount", "12.5"}, {"given_by", "Ali"}} << 12.5 << "Ali";
        // Text that is no number reads as 0 instead of failing the whole record, and a missing
        // giver reads as empty.
        QTest::newRow("amount not a number") << QVariantMap{{"amount", "n/a"}} << 0.0 << "";
        QTest::newRow("givenBy stands in") << QVariantMap{{"amount", 5}, {"givenBy", "Sara"}} << 5.0 << "Sara";
    }
    void readsRowsLeniently()
    {
        QFETCH(QVariantMap, row);
        QFETCH(double, amount);
        QFETCH(QString, givenBy);
        const ExpenditureModel m = ExpenditureModel::fromJson(row);
        QCOMPARE(m.amount, amount);
        QCOMPARE(m.givenBy, givenBy);
        // None of the rows has a date, so the reading falls back to today.
        QCOMPARE(m.date, Constants::formatDate(QDate::currentDate()));
    }

    void serverJsonTexts()
    {
        // As the upload sends a stored row.
        const OrderedJson sent = ExpenditureController::uploadPlan().toPayload({{"amount", 12.5}, {"branchId", 7}});
        const QJsonObject o = QJsonDocument::fromJson(sent.text().toUtf8()).object();
        QCOMPARE(o.value("amount").toString(), QStringLiteral("12.50"));
        // The input has no is_deleted, so the plan itself supplies "0". The numbers 12.5 and 7 go
        // out as the texts "12.50" and "7".
        QCOMPARE(o.value("is_deleted").toString(), QStringLiteral("0"));
        QCOMPARE(o.value("branchId").toString(), QStringLiteral("7"));
    }

    void newestFirstAcrossYearsAndWithinADay()
    {
        // Dates are month first and times run on a 12-hour clock, so sorting the stored text would
        // go wrong: 12-31-2025 would come out newer than 01-10-2026, and 12:30 PM later than 01:00
        // PM.
        addExpense(1, "12-31-2025", "11:00:00 PM");
        addExpense(2, "01-02-2026", "12:30:00 PM");
        addExpense(3, "01-02-2026", "01:00:00 PM");
        // 12:15 AM is a quarter past midnight, the earliest moment of that day, so this row comes
        // after the 12:30 PM one in a newest-first list.
        addExpense(4, "01-02-2026", "12:15:00 AM");
        addExpense(5, "01-10-2026", "09:00:00 AM");
        addExpense(6, "01-02-2026", "01:00:00 PM"); // the same moment: the later id first
        // January 10 leads with 5. January 2 follows with 6 and 3 at 13:00, 2 at 12:30 and 4 at
        // 00:15. Row 1, from the year before, is last.
        QCOMPARE(ids(), (QList<qint64>{5, 6, 3, 2, 4, 1}));
        // A page comes by the list's index, in its order: no sort of the table.
        ListWindow list(ExpenditureController::listQuery());
        const QString plan = list.pagePlan();
        // SQLite names a TEMP B-TREE in its plan when it has to sort rows itself. Its absence,
        // together with the index name, shows that the rows already come in list order.
        QVERIFY2(plan.contains("idx_tbl_expenditure_newest") && !plan.contains("TEMP B-TREE"), qPrintable(plan));
    }

    void insertAndDeleteStayPending()
    {
        ExpenditureController c;
        ExpenditureModel m;
        m.expense = "Rent";
        m.amount = 40;
        m.date = "01-02-2026";
        m.time = "10:00:00 AM";
        QSignalSpy changed(&c, &ExpenditureController::expendituresChanged);
        QVERIFY(c.insertExpenditure(m).ok());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(ids().size(), 1);
        const ExpenditureModel added = *ExpenditureController::expenditureById(ids().first());
        // The model was given neither a branch nor a server id, so the insert must supply both.
        QCOMPARE(added.branchId.value_or(0), qint64(7));
        QVERIFY(added.serverId && !added.serverId->isEmpty());
        QVERIFY(c.deleteExpenditure(added.id).ok());
        QVERIFY(ids().isEmpty()); // the list hides it; the row stays, marked
        const ExpenditureModel deleted = *ExpenditureController::expenditureById(added.id);
        QCOMPARE(deleted.isDeleted, 1);
        // The deletion has to be pending, or the upload would pass it by and the server would keep
        // the expense.
        QCOMPARE(deleted.syncStatus, QStringLiteral("pending"));
        QVERIFY(!c.deleteExpenditure(424242).ok());
    }

    void download_data()
    {
        QTest::addColumn<QString>("localStatus");
        QTest::addColumn<QString>("elements");
        QTest::addColumn<QString>("expenseAfter"); // of x-1
        QTest::addColumn<int>("deletedAfter");
        QTest::addColumn<int>("rows");
        const QString row = R"({"id":%1,"server_id":"%2","expense":"Fuel","amount":"30","date":"01-03-2026",)"
                            R"("time":"10:00:00 AM","given_by":"Sara","branchId":7%3})";
        QTest::newRow("new") << "" << row.arg("1", "x-1", "") << "Fuel" << 0 << 1;
        QTest::newRow("synced replaced") << "synced" << row.arg("1", "x-1", "") << "Fuel" << 0 << 1;
        // The server says deleted, but the unsent local row wins: it stays "Rent" and unmarked.
        QTest::newRow("pending kept") << "pending" << row.arg("1", "x-1", R"(,"is_deleted":1)") << "Rent" << 0 << 1;
        // Unlike the pending case, the synced row takes the server's values along with the mark,
        // so one row remains with is_deleted 1.
        QTest::newRow("deletion stored") << "synced" << row.arg("1", "x-1", R"(,"is_deleted":1)") << "Fuel" << 1 << 1;
        // The element without a key comes first, to show that skipping it does not end the merge.
        QTest::newRow("no server_id skipped, rest merged")
            << "" << row.arg("2", "", "").replace(R"("server_id":"",)", "") + "," + row.arg("1", "x-1", "") << "Fuel" << 0 << 1;
        // The ids 1 and 2 differ but the server id is the same, and that is what identifies an
        // expense, so a single row may remain.
        QTest::newRow("same server_id twice") << "" << row.arg("1", "x-1", "") + "," + row.arg("2", "x-1", "") << "Fuel" << 0 << 1;
        // The text null lands unquoted in the JSON, so the id is a real null and the row needs a
        // local id other than 0.
        QTest::newRow("no id: a local one") << "" << row.arg("null", "x-1", "") << "Fuel" << 0 << 1;
    }
    void download()
    {
        QFETCH(QString, localStatus);
        QFETCH(QString, elements);
        QFETCH(QString, expenseAfter);
        QFETCH(int, deletedAfter);
        QFETCH(int, rows);
        // The local row gets x-1, the server id the elements carry, so the merge meets an existing
        // expense. An empty status seeds nothing.
        if (!localStatus.isEmpty())
            addExpense(1, "01-02-2026", "10:00:00 AM", localStatus);
        server.addRest("GET", "/api/v1/expenditure/by-BranchId/7", 200,
                       QStringLiteral(R"({"success":true,"data":[%1]})").arg(elements));
        ExpenditureController c;
        // The sync reports through a callback; await waits for it and hands back the result and
        // the reason as a pair.
        const auto [ok, why] = await([&](OkCallback cb) { c.syncExpenditures(cb); });
        QVERIFY2(ok, qPrintable(why));
        QCOMPARE(column("expense", "x-1").toString(), expenseAfter);
        QCOMPARE(column("is_deleted", "x-1").toInt(), deletedAfter);
        QVERIFY(column("id", "x-1").toLongLong() != 0);
        // Counts the whole table, so a duplicate stored under another server id would be noticed
        // as well.
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM tbl_expenditure").toInt(), rows);
    }

    void upload_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("after");
        QTest::newRow("success") << R"({"success":true})" << "synced";
        QTest::newRow("status ok") << R"({"status":"ok"})" << "synced";
        QTest::newRow("refused") << R"({"success":false})" << "pending";
    }
    void upload()
    {
        QFETCH(QString, reply);
        QFETCH(QString, after);
        addExpense(1, "01-02-2026", "10:00:00 AM", "pending");
        addExpense(2, "01-02-2026", "10:00:00 AM", "synced");
        // The deleted row must still be sent, now with is_deleted "1", although the list no longer
        // shows it.
        sql::exec("UPDATE tbl_expenditure SET is_deleted = 1 WHERE id = 1");
        server.script("/expenditure", "syncExpenditure", {TestSyncServer::replyEvent("syncResponse", reply)});
        ExpenditureController c;
        // Built before the upload starts, so that an early finish is not missed. QTRY_COMPARE
        // below keeps the event loop running until the signal arrives.
        QSignalSpy finished(&c.uploader(), &SyncUploader::finished);
        c.uploadPendingExpendituresViaSocket();
        QTRY_COMPARE(finished.count(), 1);
        const QList<QJsonArray> sent = sentGroups(server, "/expenditure", "syncExpenditure", "expenditure");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(keysInOrder(server.eventFrames("/expenditure", "syncExpenditure").first()),
                 (QStringList{"expenditure", "id", "expense", "amount", "date", "time", "given_by", "details", "type",
                              "bank", "branchId", "server_id", "sync_status", "is_deleted", "updated_at"}));
        const QJsonObject row = sent.first().first().toObject();
        QCOMPARE(row.value("amount").toString(), QStringLiteral("12.50"));
        QCOMPARE(row.value("is_deleted").toString(), QStringLiteral("1"));
        QCOMPARE(row.value("branchId").toString(), QStringLiteral("7"));
        // The stored time already ends in Z and must go out unchanged.
        QCOMPARE(row.value("updated_at").toString(), QStringLiteral("2026-01-01T00:00:00Z"));
        QCOMPARE(column("sync_status", "x-1").toString(), after);
    }
};

DIRU_TEST_MAIN(TestExpenditures)
#include "tst_expenditures.moc"
