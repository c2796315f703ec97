/*
 * Runs UnitController against a scripted local server and the units table, covering the list,
 * local writes, download and upload. Tests seed rows directly in SQL where they need a chosen
 * state, call the controller, then read both its list and the stored rows, since the two could
 * drift apart. The shared state is sync_status: a local write sets it to pending, an accepted
 * upload batch turns it to synced, and a download leaves pending rows untouched. Downloads report
 * through a callback and uploads through SyncUploader::finished, so those tests wait on the event
 * loop before they compare anything.
 */
#include "ProductsFixtures.h"

#include "core/Sql.h"
#include "core/TimeUtil.h"
#include "products/UnitController.h"
#include "sync/SyncUploader.h"

#include <QApplication>

using namespace fixtures;

class TestUnits : public QObject {
    Q_OBJECT

    TestSyncServer server;

    // An empty sid becomes "u-" and the id, so row 3 gets "u-3"; pass one explicitly when a server
    // reply has to match the row.
    static void addRow(qint64 id, const QString& name, const QString& status = "synced", qint64 branch = 7,
                       const QString& sid = QString(), const QString& updatedAt = "2026-01-01T00:00:00.000Z")
    {
        // Inserting past the controller lets a test pick sync_status and updatedAt freely, which
        // addUnit would not: it stores new rows as pending.
        sql::exec("INSERT INTO units (id, server_id, branchId, unit_name, sync_status, updatedAt) VALUES (?,?,?,?,?,?)",
                  {id, sid.isEmpty() ? QString(QStringLiteral("u-") + QString::number(id)) : sid, branch, name,
                   status, updatedAt});
    }
    static QString statusOf(qint64 id)
    {
        return sql::scalar("SELECT sync_status FROM units WHERE id = ?", {id}).toString();
    }
    static QStringList names(const QList<UnitModel>& units)
    {
        QStringList out;
        for (const UnitModel& u : units)
            out << u.unit_name;
        return out;
    }

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    // Qt Test runs init before each test function and again for each data row, so no case sees the
    // rows of the one before.
    void init() { freshStart(server); }

    void listAndSearch()
    {
        addRow(1, "kg");
        addRow(2, "Kgs");
        addRow(3, "box");
        // Litre belongs to branch 8, so its absence from the list below shows that the fetch
        // filters by branch.
        addRow(4, "Litre", "synced", 8);
        UnitController uc;
        QVERIFY(uc.fetchUnitsByBranch(7));
        QCOMPARE(names(uc.units()), (QStringList{"Kgs", "box", "kg"})); // byte order: capitals first
        // The spy is created after the fetch, so the single signal counted is the one from the
        // search.
        QSignalSpy changed(&uc, &UnitController::unitsChanged);
        uc.setSearchQuery("KG");
        QCOMPARE(changed.count(), 1);
        // "KG" is in neither name as typed; both match because the search ignores case, and the
        // byte order of the full list is kept.
        QCOMPARE(names(uc.filteredUnits()), (QStringList{"Kgs", "kg"}));
    }

    void writes()
    {
        UnitController uc;
        UnitModel u;
        u.id = 10;
        u.branchId = 7;
        u.unit_name = QStringLiteral("dozen");
        QVERIFY(uc.addUnit(u));
        const QString sid = sql::scalar("SELECT server_id FROM units WHERE id = 10").toString();
        QVERIFY(sid.contains("_local_")); // made when the record had none
        QCOMPARE(statusOf(10), QStringLiteral("pending"));
        QCOMPARE(names(uc.units()), QStringList{"dozen"});

        // Puts the row back to synced; otherwise the pending status checked after updateUnit could
        // be left over from addUnit.
        sql::exec("UPDATE units SET sync_status = 'synced'");
        u.unit_name = QStringLiteral("dz");
        QVERIFY(uc.updateUnit(u));
        QCOMPARE(names(uc.units()), QStringList{"dz"});
        QCOMPARE(statusOf(10), QStringLiteral("pending"));

        QVERIFY(uc.deleteUnit(10));
        QVERIFY(uc.units().isEmpty());
        // A deletion keeps the row and flags it, while the controller's list drops it. The row has
        // to survive because the upload also carries deletions to the server.
        QCOMPARE(sql::scalar("SELECT is_deleted FROM units WHERE id = 10").toInt(), 1);

        QVERIFY(uc.deleteUnit(999)); // nothing to delete
        // A fresh id keeps the refusal from being a clash with row 10, which is still stored.
        u.id = 11;
        u.is_deleted = 2;
        const Outcome refused = uc.addUnit(u); // the table's check refuses it
        QVERIFY(!refused);
        QVERIFY(refused.error().startsWith("❌ Error adding unit: "));
    }

    // ---- download ------------------------------------------------------------

    void downloadMerges()
    {
        signIn();
        addRow(1, "old name", "synced", 7, "s-1");
        addRow(2, "local edit", "pending", 7, "s-2");
        addRow(3, "to delete", "synced", 7, "s-3");
        // The five elements cover the merge rules: s-1 updates a synced row, s-2 meets a pending
        // one, s-3 is a deletion, s-4 is new and lacks a branch, and the last has no server_id.
        // Ids, branches and flags arrive as text or as numbers, so both forms must be read.
        server.addRest("GET", "/api/v1/units/get-unit-by-branch/7", 200, R"({"success":true,"data":[
            {"id":"501","server_id":"s-1","branchId":"7","unit_name":"new name","updated_at":"2026-02-01T00:00:00Z"},
            {"id":502,"server_id":"s-2","branchId":7,"unit_name":"server name"},
            {"server_id":"s-3","is_deleted":"1"},
            {"id":504,"server_id":"s-4","unit_name":"no branch"},
            {"id":505,"unit_name":"no server id"}]})");
        UnitController uc;
        const auto [ok, why] = await([&](OkCallback cb) { uc.syncUnits(cb); });
        QVERIFY2(ok, qPrintable(why));
        QVERIFY(requestPaths(server).contains("/api/v1/units/get-unit-by-branch/7"));
        const auto name = [](const QString& sid) {
            return sql::scalar("SELECT unit_name FROM units WHERE server_id = ?", {sid}).toString();
        };
        QCOMPARE(name("s-1"), QStringLiteral("new name"));
        QCOMPARE(sql::scalar("SELECT id FROM units WHERE server_id = 's-1'").toLongLong(), 1LL); // local id stays
        QCOMPARE(sql::scalar("SELECT updatedAt FROM units WHERE server_id = 's-1'").toString(),
                 QStringLiteral("2026-02-01T00:00:00Z"));
        QCOMPARE(name("s-2"), QStringLiteral("local edit")); // pending: left to its upload
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM units WHERE server_id = 's-3'").toInt(), 0);
        // The element named no branch, so it took the 7 that the request asked for.
        QCOMPARE(sql::scalar("SELECT branchId FROM units WHERE server_id = 's-4'").toLongLong(), 7LL);
        // s-1, s-2 and s-4 remain: s-3 was removed for good, unlike a local deletion, and the
        // element without a server_id was skipped.
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM units").toInt(), 3);
        QCOMPARE(names(uc.units()), (QStringList{"local edit", "new name", "no branch"}));
        QVERIFY(!uc.isLoading());
    }

    void downloadIsAllOrNothing_data()
    {
        QTest::addColumn<QString>("body");
        // Four good elements come before the bad one, so storing them one by one without a
        // rollback would leave 4 rows instead of 0.
        QTest::newRow("fifth element is not a map")
            << R"({"success":true,"data":[{"server_id":"a"},{"server_id":"b"},{"server_id":"c"},{"server_id":"d"},5]})";
        // The data here is well formed; the success flag alone makes the download fail.
        QTest::newRow("success false") << R"({"success":false,"data":[{"server_id":"a"}]})";
    }
    void downloadIsAllOrNothing()
    {
        QFETCH(QString, body);
        signIn();
        server.addRest("GET", "/api/v1/units/get-unit-by-branch/7", 200, body);
        UnitController uc;
        const auto [ok, why] = await([&](OkCallback cb) { uc.sync().pull(cb); });
        QVERIFY(!ok);
        QVERIFY(why.startsWith("❌ Error "));
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM units").toInt(), 0);
    }

    // ---- upload --------------------------------------------------------------

    void uploadOptions()
    {
        const UploadPlan s = UnitController::uploadPlan();
        QCOMPARE(s.socket.reconnectionAttempts, 3);
        QCOMPARE(s.socket.reconnectionDelay, 1000);
        // In milliseconds, so 15 seconds; silentServerTimesOut has to wait longer than this.
        QCOMPARE(s.replyTimeoutMs, 15000);
        QCOMPARE(s.batchSize, 10);
    }

    // 25 pending units: batches of 10, 10 and 5; a refusal stops the upload.
    void acknowledgedBatches_data()
    {
        // acks are the server's replies in order, emits the batches it should receive, and synced
        // the rows marked afterwards. "all accepted" scripts one reply yet expects three batches
        // to succeed.
        QTest::addColumn<QStringList>("acks");
        QTest::addColumn<int>("emits");
        QTest::addColumn<int>("synced");
        QTest::newRow("all accepted") << QStringList{R"({"success":true})"} << 3 << 25;
        // The first 10 rows stay synced although the second batch is refused, and the third batch
        // is not sent: 2 emits, 10 synced.
        QTest::newRow("second refused")
            << QStringList{R"({"success":true})", R"({"success":false,"error":"db"})"} << 2 << 10;
        QTest::newRow("status ok is not enough") << QStringList{R"({"status":"ok"})"} << 1 << 0;
        QTest::newRow("no data") << QStringList{QString()} << 1 << 0;
    }
    void acknowledgedBatches()
    {
        QFETCH(QStringList, acks);
        QFETCH(int, emits);
        QFETCH(int, synced);
        // The time falls as the id grows: id 25 gets 75 seconds past midnight and id 1 gets 99, so
        // the upload order is the reverse of the id order.
        for (int i = 1; i <= 25; ++i) // oldest change first; another branch's go too
            addRow(i, QStringLiteral("u") + QString::number(i), "pending", i == 3 ? 8 : 7, QString(),
                   QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).addSecs(100 - i).toString(Qt::ISODate));
        sql::exec("UPDATE units SET is_deleted = 1 WHERE id = 1"); // the newest change
        QJsonArray replies;
        for (const QString& a : acks)
            replies << (a.isEmpty() ? TestSyncServer::ack(QString()) : TestSyncServer::ack(a));
        server.script("/units", "syncUnits", replies);
        UnitController uc;
        // Connected before the upload starts, so the finished signal can't be missed.
        QSignalSpy finished(&uc.uploader(), &SyncUploader::finished);
        uc.uploadPendingUnitsViaSocket();
        QTRY_COMPARE(finished.count(), 1);
        const QList<QJsonArray> groups = sentGroups(server, "/units", "syncUnits", "units");
        QCOMPARE(groups.size(), emits);
        QCOMPARE(groups.first().size(), 10);
        const QJsonObject first = groups.first().first().toObject();
        // The id travels as text, not as a JSON number, and so does branchId below.
        QCOMPARE(first.value("id").toString(), QStringLiteral("25")); // the oldest change
        QCOMPARE(first.value("branchId").toString(), QStringLiteral("7"));
        QCOMPARE(first.value("unit_name").toString(), QStringLiteral("u25"));
        QCOMPARE(first.value("is_deleted").toInt(), 0);
        QCOMPARE(first.value("sync_status").toString(), QStringLiteral("pending"));
        QVERIFY(TimeUtil::parse(first.value("updated_at").toString()).isValid());
        if (emits == 3) {
            QCOMPARE(groups.at(2).size(), 5);
            // Id 1 is the newest change, so it closes the last batch, and its deletion flag goes
            // with it.
            QCOMPARE(groups.at(2).last().toObject().value("is_deleted").toInt(), 1);
        }
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM units WHERE sync_status = 'synced'").toInt(), synced);
    }

    void silentServerTimesOut()
    {
        addRow(1, "kg", "pending");
        server.script("/units", "syncUnits", {TestSyncServer::silence()});
        UnitController uc;
        UploadOutcome outcome;
        connect(&uc.uploader(), &SyncUploader::finished, this, [&](const UploadOutcome& o) { outcome = o; });
        uc.uploadPendingUnitsViaSocket();
        // The 20 second limit leaves room for the 15 second reply timeout to expire first.
        QTRY_VERIFY_WITH_TIMEOUT(outcome.sent == 1 && !uc.uploader().isRunning(), 20000);
        QVERIFY(outcome.timedOut);
        // Without an acknowledgement the row stays pending, so a later upload can still pick it
        // up.
        QCOMPARE(statusOf(1), QStringLiteral("pending"));
    }
};

DIRU_TEST_MAIN(TestUnits)
#include "tst_units.moc"
