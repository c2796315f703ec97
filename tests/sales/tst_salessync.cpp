/*
 * Runs the sales upload and download against a scripted test server, with the same cases for the
 * two header tables and the two line tables. Rows are planted by addRow with a chosen sync status,
 * then runUpload or runPull drives a controller made by controllerFor until it reports its end.
 * The checks look at both sides: the frames and request paths the server recorded, and the rows
 * left in the database. Server replies must be set up before the run starts, and init() gives each
 * case a fresh start and a signed-in user.
 */
#include "SalesFixtures.h"

#include "sales/SalesController.h"
#include "sales/SalesReturnController.h"
#include "core/TimeUtil.h"
#include "sync/SyncUploader.h"

using namespace fixtures;
using namespace salesfx;

// Satisfied by a controller that lets callers use syncWithServer() directly. The last test asserts
// at compile time that two of the sales controllers do not.
template <class C>
concept RunsTheWholeCycle = requires(C& c) { c.syncWithServer(); };

// The four sales tables against the test sync server: what each upload sends
// and marks, and how each download merges.
class TestSalesSync : public QObject {
    Q_OBJECT

    TestSyncServer server;

    // Makes the controller for a table name. Anything but the first three names falls through to
    // the return lines, so a new table needs its own branch here.
    static std::unique_ptr<SaleController> controllerFor(const QString& table)
    {
        if (table == "sales")
            return std::make_unique<SalesController>();
        if (table == "sales_details")
            return std::make_unique<SalesDetailsController>();
        if (table == "sales_return")
            return std::make_unique<SalesReturnController>();
        auto lines = std::make_unique<SalesReturnDetailsController>();
        // Without a download path this controller's pull fetches nothing, as the last test shows,
        // so the merge cases could not run.
        lines->setDownloadPath("/sale-return-details/by-branchId/");
        return lines;
    }
    // Holds for sales_details and sales_return_details, whose columns, keys and upload rules
    // differ from those of the headers.
    static bool isLine(const QString& table) { return table.endsWith("details"); }
    // The column that addRow's key lands in. For headers SNO holds the shared invoice number
    // instead, so it could not tell rows 1 and 2 apart.
    static QString keyColumn(const QString& table) { return isLine(table) ? "SNO" : "id"; }
    // The number becomes a header's SNO but a line's InvoiceID. The default timestamp is the
    // reference point for the newer, equal and older cases in merge_data.
    static void addRow(const QString& table, qint64 key, qint64 number, const QString& status, int deleted = 0,
                       const QString& updatedAt = QStringLiteral("2026-01-01T00:00:00.000Z"))
    {
        if (isLine(table))
            addLine(table, key, number, status, deleted, updatedAt);
        else
            addSale(table, key, number, status, deleted, table == "sales" ? 1 : 0, updatedAt);
    }
    // Table and column names cannot be bound as SQL parameters, so they are joined into the text
    // while the key is bound.
    static QString status(const QString& table, qint64 key)
    {
        return value("SELECT sync_status FROM " + table + " WHERE " + keyColumn(table) + " = ?", {key}).toString();
    }
    // The spy is attached before upload() starts, so a run that ends at once is still counted.
    void runUpload(SaleController& c)
    {
        QSignalSpy finished(c.sync().uploader(), &SyncUploader::finished);
        c.upload();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 15000);
    }
    // Turns the callback style of pull() into a plain result: whether it succeeded, and the reason
    // if not.
    std::pair<bool, QString> runPull(SaleController& c)
    {
        return await([&](OkCallback cb) { c.pull(cb); });
    }
    // For tests that need nothing but the table name; the name also labels the data row.
    static void tables()
    {
        QTest::addColumn<QString>("table");
        for (const char* t : {"sales", "sales_details", "sales_return", "sales_return_details"})
            QTest::newRow(t) << QString::fromLatin1(t);
    }

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init()
    {
        freshStart(server);
        signIn();
    }

    void upload_data()
    {
        // Each row gives the socket namespace, the event sent, the object key that wraps the
        // record, the event that answers, and the exact order of keys in the frame.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("ns");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("wrapper");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("keys");
        // The expected order of fields in a header frame. The wrapper's own key is put in front
        // below, and a sale adds isReturned at the end.
        const QStringList header{"id", "SNO", "CID", "branchId", "CName", "COldBalance", "TotalAmount", "Discount",
                                 "NetAmount", "Paid", "Balance", "date", "is_deleted", "updated_at", "server_id"};
        const QStringList line{"SNO", "ProductID", "ProductName", "UnitPrice", "Quantity", "Discount", "Total", "Margin",
                               "name", "InvoiceID", "branchId", "is_deleted", "updated_at", "server_id", "date", "time"};
        QTest::newRow("sales") << "sales" << "/sales" << "syncSale" << "sale" << "syncResponse"
                               << (QStringList{"sale"} + header + QStringList{"isReturned"});
        QTest::newRow("sale lines") << "sales_details" << "/saleDetails" << "syncSaleDetail" << "saleDetail"
                                    << "syncResponse" << (QStringList{"saleDetail"} + line);
        QTest::newRow("return records") << "sales_return" << "/saleReturns" << "syncSaleReturn" << "saleReturn"
                                        << "syncReturnResponse" << (QStringList{"saleReturn"} + header);
        QTest::newRow("return lines") << "sales_return_details" << "/saleReturnDetails" << "syncSaleReturnDetail"
                                      << "saleReturnDetail" << "syncReturnResponse" << (QStringList{"saleReturnDetail"} + line);
    }
    // One row per emit; a refused row stays pending and the next one goes; two
    // rows sharing a number are marked apart; headers offer live rows only.
    void upload()
    {
        QFETCH(QString, table);
        QFETCH(QString, ns);
        QFETCH(QString, event);
        QFETCH(QString, wrapper);
        QFETCH(QString, reply);
        QFETCH(QStringList, keys);
        // Rows 1 and 2 share number 500 to show that marking goes by row. Row 3 is already synced
        // and must not be sent; row 4 is deleted but still pending.
        addRow(table, 1, 500, "pending");
        addRow(table, 2, 500, "pending");
        addRow(table, 3, 600, "synced");
        addRow(table, 4, 700, "pending", 1);
        // The first emit is refused and the second accepted. Acceptance here is {"status":"ok"},
        // without a "success" field.
        server.script(ns, event, {TestSyncServer::replyEvent(reply, R"({"success":false})"),
                                  TestSyncServer::replyEvent(reply, R"({"status":"ok"})")});
        auto c = controllerFor(table);
        runUpload(*c);

        const QStringList frames = server.eventFrames(ns, event);
        // Lines send rows 1, 2 and 4; headers send rows 1 and 2, because the deleted row 4 is left
        // out.
        QCOMPARE(frames.size(), isLine(table) ? 3 : 2);
        // The order is read from the raw frame, since a QJsonObject sorts its keys and would lose
        // it.
        QCOMPARE(keysInOrder(frames.first()), keys);
        // The first frame carries row 1, the one that gets refused; its contents are checked all
        // the same.
        const QJsonObject first = sentGroups(server, ns, event, wrapper).first().first().toObject();
        // The first entry of keys is the wrapper, which is not a field of the record, so it is
        // skipped.
        for (const QString& k : keys.mid(1))
            QVERIFY2(first.value(k).isString(), qPrintable(k)); // every value a text
        QVERIFY(first.value("updated_at").toString().endsWith('Z'));
        QVERIFY(first.value("updated_at").toString() != "2026-01-01T00:00:00.000Z"); // the time of sending
        if (isLine(table)) {
            QCOMPARE(first.value("SNO").toString(), QStringLiteral("1"));
            // A real number sent as text keeps a decimal part even when whole: 250 goes out as
            // "250.0", while 0.4 stays "0.4".
            QCOMPARE(first.value("UnitPrice").toString(), QStringLiteral("250.0"));
            QCOMPARE(first.value("Quantity").toString(), QStringLiteral("0.4"));
            QCOMPARE(first.value("InvoiceID").toString(), QStringLiteral("500"));
        } else {
            QCOMPARE(first.value("SNO").toString(), QStringLiteral("500"));
            QCOMPARE(first.value("NetAmount").toString(), QStringLiteral("150.0"));
            QCOMPARE(first.value("CName").toString(), QStringLiteral("Cash Customer"));
        }
        if (table == "sales")
            QCOMPARE(first.value("isReturned").toString(), QStringLiteral("1"));
        // Row 1 was refused and row 2 accepted although both have number 500, so a mark made by
        // number would fail one of these two checks.
        QCOMPARE(status(table, 1), QStringLiteral("pending"));
        QCOMPARE(status(table, 2), QStringLiteral("synced"));
        // Lines are offered deleted or not; headers only live ones.
        QCOMPARE(status(table, 4), isLine(table) ? QStringLiteral("synced") : QStringLiteral("pending"));
    }

    void uploadTexts()
    {
        // A row with NULL in the number, customer and date columns. It names no sync_status and
        // must still be picked up for upload.
        sql::exec("INSERT INTO sales (id, server_id, branchId, SNO, CID, CName, COldBalance, TotalAmount, Discount, "
                  "NetAmount, Paid, Balance, date, isReturned) VALUES (5, 's-5', 7, NULL, NULL, NULL, 150, 0.3, 0, 0, 0, 0, NULL, 0)");
        SalesController c;
        runUpload(c);
        const QJsonObject sent = sentGroups(server, "/sales", "syncSale", "sale").first().first().toObject();
        // A missing number goes out as the text "null", while a missing name goes out as an empty
        // text.
        QCOMPARE(sent.value("SNO").toString(), QStringLiteral("null"));
        QCOMPARE(sent.value("CID").toString(), QStringLiteral("null"));
        QCOMPARE(sent.value("CName").toString(), QString());
        QCOMPARE(sent.value("COldBalance").toString(), QStringLiteral("150.0"));
        QCOMPARE(sent.value("TotalAmount").toString(), QStringLiteral("0.3"));
        // The stored date is NULL, so a ten-character date is filled in when the row is sent.
        QCOMPARE(sent.value("date").toString().size(), 10); // today
        QCOMPARE(sent.value("isReturned").toString(), QStringLiteral("0"));
    }

    void silentServerEndsTheRun()
    {
        addRow("sales", 1, 500, "pending");
        // The server takes the emit and does not answer, so the run can end only by its own time
        // limit.
        server.script("/sales", "syncSale", {TestSyncServer::silence()});
        SalesController c;
        UploadOutcome outcome;
        connect(c.sync().uploader(), &SyncUploader::finished, this, [&](const UploadOutcome& o) { outcome = o; });
        c.upload();
        QTRY_VERIFY_WITH_TIMEOUT(outcome.timedOut, 15000);
        // With no answer the row must not count as delivered; staying pending keeps it due for a
        // later upload.
        QCOMPARE(status("sales", 1), QStringLiteral("pending"));
    }

    void merge_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("local");  // the local row's sync status
        QTest::addColumn<QJsonValue>("stamp"); // the server's updated_at
        QTest::addColumn<int>("deleted");
        QTest::addColumn<QString>("outcome"); // "changed", "kept", "removed"
        for (const char* t : {"sales", "sales_details", "sales_return", "sales_return_details"}) {
            const QString table = QString::fromLatin1(t);
            // Local rows are stamped 2026-01-01T00:00:00.000Z by addRow, so this one is newer by a
            // single second.
            QTest::addRow("%s: newer", t) << table << "synced" << QJsonValue("2026-01-01T00:00:01.000Z") << 0 << "changed";
            // An equal stamp is not newer, so the local row stays as it is.
            QTest::addRow("%s: equal", t) << table << "synced" << QJsonValue("2026-01-01T00:00:00.000Z") << 0 << "kept";
            QTest::addRow("%s: older", t) << table << "synced" << QJsonValue("2025-12-31T23:59:59.000Z") << 0 << "kept";
            // A stamp that cannot be read, like a missing one in the next row, does not protect
            // the local copy: the server's version is taken.
            QTest::addRow("%s: unparsable", t) << table << "synced" << QJsonValue("yesterday") << 0 << "changed";
            QTest::addRow("%s: missing", t) << table << "synced" << QJsonValue() << 0 << "changed";
            // A local change not yet uploaded wins even over a stamp one year newer, otherwise the
            // download would lose it.
            QTest::addRow("%s: pending kept", t) << table << "pending" << QJsonValue("2027-01-01T00:00:00.000Z") << 0 << "kept";
            // A deletion does not compare times: this stamp is a year older than the local row,
            // and the row is still removed.
            QTest::addRow("%s: deleted", t) << table << "synced" << QJsonValue("2025-01-01T00:00:00.000Z") << 1 << "removed";
            QTest::addRow("%s: deleted, pending kept", t) << table << "pending" << QJsonValue() << 1 << "kept";
        }
    }
    void merge()
    {
        QFETCH(QString, table);
        QFETCH(QString, local);
        QFETCH(QJsonValue, stamp);
        QFETCH(int, deleted);
        QFETCH(QString, outcome);
        addRow(table, 1, 500, local);
        const bool line = isLine(table);
        // "l-1" and "s-1" are the keys the planted row already has, so this record meets it.
        // Branch 9 differs from the local 7 to show which one survives.
        QJsonObject changed{{"server_id", line ? "l-1" : "s-1"}, {"is_deleted", deleted}, {"branchId", 9}};
        changed.insert(line ? "SNO" : "id", 1);
        changed.insert(line ? "ProductName" : "CName", "Changed");
        changed.insert(line ? "Total" : "NetAmount", "1,234.567"); // stored in whole cents
        // For the "missing" cases the key is left out altogether instead of being sent as null.
        if (!stamp.isNull())
            changed.insert("updated_at", stamp);
        // No local row has this server_id, so the record must be inserted. It carries the fields
        // of headers and lines together, so one object serves the four tables.
        QJsonObject fresh{{"server_id", "new-1"}, {"SNO", 42}, {"id", 42}, {"isReturned", "1"}, {"InvoiceID", 42}};
        auto c = controllerFor(table);
        // The signed-in branch, 7, ends the path. It is built from the controller's own table
        // description, so the return lines use the path set in controllerFor.
        const QString path = QStringLiteral("/api/v1") + c->table().download.path + "7";
        server.addRest("GET", path, 200,
                       QJsonDocument(QJsonObject{{"success", true}, {"data", QJsonArray{changed, fresh}}}).toJson());
        const auto [ok, why] = runPull(*c);
        // Keeping a local row is a normal result, so the pull must succeed in the "kept" cases
        // too.
        QVERIFY2(ok, qPrintable(why));
        QVERIFY(requestPaths(server).contains(path));

        const QString nameColumn = line ? "ProductName" : "CName";
        const QString amountColumn = line ? "Total" : "NetAmount";
        // Looked up by server_id, the key shared with the server; an empty row means that nothing
        // is stored under it.
        const sql::Row row = sql::queryOne("SELECT * FROM " + table + " WHERE server_id = ?", {changed["server_id"].toString()});
        if (outcome == "removed") {
            QVERIFY(row.isEmpty());
        } else if (outcome == "kept") {
            QVERIFY(row.value(nameColumn).toString() != "Changed");
            QCOMPARE(row.value("sync_status").toString(), local);
        } else {
            QCOMPARE(row.value(nameColumn).toString(), QStringLiteral("Changed"));
            // "1,234.567" is read past its comma and then rounded to cents, giving 1234.57.
            QCOMPARE(row.value(amountColumn).toDouble(), 1234.57);
            QCOMPARE(row.value("sync_status").toString(), QStringLiteral("synced"));
            QCOMPARE(row.value("branchId").toInt(), 7); // the local branch stays
            QVERIFY(TimeUtil::parse(row.value("updated_at").toString()).isValid());
        }
        // Checked for each outcome: a first record that is kept or removed must not stop the
        // second from being stored.
        const sql::Row added = sql::queryOne("SELECT * FROM " + table + " WHERE server_id = 'new-1'");
        QCOMPARE(added.value("sync_status").toString(), QStringLiteral("synced"));
        QCOMPARE(added.value("branchId").toInt(), 7);
        if (table == "sales")
            QCOMPARE(added.value("isReturned").toInt(), 1);
    }

    void refusedDownloadChangesNothing_data() { tables(); }
    void refusedDownloadChangesNothing()
    {
        QFETCH(QString, table);
        addRow(table, 1, 500, "synced");
        auto c = controllerFor(table);
        // The HTTP status is 200, so the refusal is visible only in the body. Its data holds a new
        // record, which would raise the count to 2 if "success" were not looked at.
        server.addRest("GET", QStringLiteral("/api/v1") + c->table().download.path + "7", 200,
                       R"({"success":false,"message":"nope","data":[{"server_id":"x-1"}]})");
        (void)runPull(*c);
        QCOMPARE(count(table), 1);
    }

    // The return lines' path is named by the server; until then nothing is
    // fetched, and the sale lines' path is never used for them (no other
    // cycle may pass by that wait).
    void returnLinesWaitForTheirPath()
    {
        static_assert(!RunsTheWholeCycle<SalesReturnDetailsController> && !RunsTheWholeCycle<SalesController>);
        SalesReturnDetailsController lines;
        // No path is set here, unlike in controllerFor. Waiting is not an error, so the pull
        // reports success while the server sees no request.
        const auto [ok, why] = runPull(lines);
        QVERIFY(ok);
        QVERIFY(requestPaths(server).isEmpty());
        QCOMPARE(count("sales_return_details"), 0);
    }
};

DIRU_TEST_MAIN(TestSalesSync)
#include "tst_salessync.moc"
