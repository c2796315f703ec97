/*
 * Runs the expense type controller against a scripted test server and checks what ends up in
 * tbl_expenses. The server is started once and handed to freshStart before every test, followed by
 * a sign-in. A test seeds rows with addType where it needs them, lets the controller add, download
 * or upload, and reads the table back with column and rows. The download and upload tests are
 * table driven: their _data methods give the server's answer and the state expected afterwards.
 */
#include "SyncFixtures.h"

#include "core/Sql.h"
#include "payroll/ExpensesTypeController.h"
#include "sync/SyncUploader.h"

using namespace fixtures;

namespace {

// The server_id is built from the id, so addType(3, ...) makes the row that later lookups find as
// "t-3". The branch is 7, the same one kPath asks for.
void addType(qint64 id, const QString& name, const QString& status = "synced")
{
    sql::exec("INSERT INTO tbl_expenses (id, expense, branchId, server_id, sync_status, updated_at) "
              "VALUES (?, ?, 7, ?, ?, '2026-01-01T00:00:00Z')",
              {id, name, QStringLiteral("t-%1").arg(id), status});
}

// The column name is joined into the text because a placeholder can bind a value but not an
// identifier; pass literal names. A server_id without a row must read as an empty string, which
// the "nothing kept" case counts on.
QVariant column(const QString& column, const QString& sid)
{
    return sql::scalar("SELECT " + column + " FROM tbl_expenses WHERE server_id = ?", {sid});
}

int rows()
{
    return sql::scalar("SELECT COUNT(*) FROM tbl_expenses").toInt();
}

const QString kPath = "/api/v1/expenditure/by-branchId/7";

} // namespace

// Expense types: new names, the list, and their sync (bare records, acknowledged, paced).
class TestExpenseTypes : public QObject {
    Q_OBJECT

    TestSyncServer server;

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init()
    {
        freshStart(server);
        signIn();
    }

    void newTypesTrimmedAndListedOnce()
    {
        ExpensesTypeController c;
        QVERIFY(c.addExpenseType("  Rent ").ok());
        QVERIFY(c.addExpenseType("Fuel").ok());
        QVERIFY(c.addExpenseType("Rent").ok()); // a name may come twice
        QCOMPARE(c.addExpenseType("   ").error(), QStringLiteral("Expense type cannot be empty"));
        // The blank name was refused and left no row, so four calls give three rows, and the two
        // Rent rows give one name.
        QCOMPARE(rows(), 3);
        QCOMPARE(c.distinctNames(), (QStringList{"Rent", "Fuel"}));
        // The highest id is the second Rent. A new type starts as pending, which makes it due for
        // upload, and carries the branch of the signed-in user.
        const sql::Row newest = sql::queryOne("SELECT * FROM tbl_expenses ORDER BY id DESC LIMIT 1");
        QCOMPARE(newest.value("sync_status").toString(), QStringLiteral("pending"));
        QCOMPARE(newest.value("branchId").toLongLong(), qint64(7));
    }

    void download_data()
    {
        QTest::addColumn<QString>("localStatus");
        QTest::addColumn<QString>("elements");
        QTest::addColumn<QString>("nameOfT1"); // "" when there is no such row
        QTest::addColumn<int>("rowsAfter");
        // %1 stands without quotes so that a case can put null there as well as a number.
        const QString row = R"({"id":%1,"server_id":"%2","expense":"%3","branchId":7})";
        QTest::newRow("new") << "" << row.arg("1", "t-1", "Fuel") << "Fuel" << 1;
        QTest::newRow("synced replaced") << "synced" << row.arg("1", "t-1", "Fuel") << "Fuel" << 1;
        QTest::newRow("pending kept") << "pending" << row.arg("1", "t-1", "Fuel") << "Rent" << 1;
        // The element to be skipped comes first, so the case also shows that skipping does not
        // stop the good one after it.
        QTest::newRow("no server_id: skipped") << "" << R"({"id":3,"expense":"Tea","branchId":7},)" + row.arg("1", "t-1", "Fuel")
                                               << "Fuel" << 1;
        QTest::newRow("no id: a local one") << "" << row.arg("null", "t-1", "Fuel") << "Fuel" << 1;
        // The second element has no expense name. The good one before it must go too, hence no
        // rows at all.
        QTest::newRow("one bad map: nothing kept")
            << "" << row.arg("1", "t-1", "Fuel") + R"(,{"id":2,"server_id":"t-2","branchId":7})" << "" << 0;
    }
    void download()
    {
        QFETCH(QString, localStatus);
        QFETCH(QString, elements);
        QFETCH(QString, nameOfT1);
        QFETCH(int, rowsAfter);
        if (!localStatus.isEmpty())
            addType(1, "Rent", localStatus);
        server.addRest("GET", kPath, 200, QStringLiteral(R"({"success":true,"data":[%1]})").arg(elements));
        ExpensesTypeController c;
        (void)await([&](OkCallback cb) { c.syncExpensesTypes(cb); });
        QCOMPARE(column("expense", "t-1").toString(), nameOfT1);
        QCOMPARE(rows(), rowsAfter);
        // A null id would read as 0 here, so this proves that the row was given an id of its own.
        if (!nameOfT1.isEmpty())
            QVERIFY(column("id", "t-1").toLongLong() != 0);
        QCOMPARE(c.distinctNames().size(), rowsAfter);
    }

    // A refused download keeps the pending types home until the next new type.
    void refusedDownloadHoldsTheUpload()
    {
        addType(1, "Rent", "pending");
        server.addRest("GET", kPath, 500, R"({"success":false})");
        ExpensesTypeController c;
        c.onInit();
        QTRY_COMPARE(requestPaths(server).size(), 1);
        // An absence cannot be waited for, so a fixed half second gives an unwanted upload time to
        // connect before the connections are counted.
        QTest::qWait(500);
        QCOMPARE(connects(server, "/expenses"), 0);
    }

    // ack is what the server answers to the records sent; after is the status the three pending
    // rows must then have.
    void upload_data()
    {
        QTest::addColumn<QString>("ack");
        QTest::addColumn<QString>("after");
        QTest::newRow("success") << R"({"success":true})" << "synced";
        QTest::newRow("status ok") << R"({"status":"ok"})" << "synced";
        QTest::newRow("refused") << R"({"success":false})" << "pending";
    }
    void upload()
    {
        QFETCH(QString, ack);
        QFETCH(QString, after);
        addType(1, "Rent", "pending");
        // Already synced, so it must not be sent: four rows give three frames.
        addType(2, "Fuel", "synced");
        addType(3, "Tea", "pending");
        addType(4, "Misc", "pending");
        server.script("/expenses", "syncExpenses", {TestSyncServer::ack(ack)});
        ExpensesTypeController c;
        // The spy has to be in place before the upload starts, or an early signal would be missed.
        QSignalSpy finished(&c.uploader(), &SyncUploader::finished);
        c.uploadPendingExpensesTypesViaSocket();
        QTRY_COMPARE(finished.count(), 1);
        const QStringList frames = server.eventFrames("/expenses", "syncExpenses");
        QCOMPARE(frames.size(), 3);
        // The order is read from the frame's raw text because a QJsonObject sorts its keys and
        // would hide it.
        QCOMPARE(keysInOrder(frames.first()), (QStringList{"id", "expense", "branchId", "server_id", "sync_status", "updated_at"}));
        QStringList sent;
        for (const QString& f : frames) {
            const QJsonObject record = QJsonDocument::fromJson(f.toUtf8()).array().first().toObject();
            sent << record.value("server_id").toString();
            // branchId is stored as a number but sent as a string; toString() on a JSON number
            // would give an empty string and fail here.
            QCOMPARE(record.value("branchId").toString(), QStringLiteral("7"));
        }
        QCOMPARE(sent, (QStringList{"t-4", "t-3", "t-1"})); // the list's order, newest first
        // Each record waits for its acknowledgement and then 100 ms.
        QList<double> times;
        for (const QJsonValue& f : server.frames())
            if (f.toObject().value("event").toString() == "syncExpenses" && f.toObject().value("type").toString() == "event")
                times << f.toObject().value("t").toDouble();
        QCOMPARE(times.size(), 3);
        // The bound of 95 leaves 5 ms for timer rounding: sends at 0, 98 and 197 pass, while 0, 60
        // and 160 fail.
        QVERIFY2(times[1] - times[0] >= 95 && times[2] - times[1] >= 95, qPrintable(QString::number(times[1] - times[0])));
        // In the refused case the rows stay pending, yet three frames were counted above: a
        // refusal does not stop the records after it.
        for (const char* sid : {"t-1", "t-3", "t-4"})
            QCOMPARE(column("sync_status", sid).toString(), after);
        QCOMPARE(column("sync_status", "t-2").toString(), QStringLiteral("synced"));
    }
};

DIRU_TEST_MAIN(TestExpenseTypes)
#include "tst_expensetypes.moc"
