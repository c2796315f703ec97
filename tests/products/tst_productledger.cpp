/*
 * Exercises the product ledger controller from end to end, against a local SQL table and a
 * scripted sync server. Tests place rows either through addItem, which goes through the
 * controller's own write path, or with direct SQL, which leaves the controller's lists unaware
 * until something reloads them. Assertions then compare several views of the same data: the stored
 * row, the list the page shows, the report's read and the frames the server received. The server
 * object is shared by all tests and set up again before each one. Download tests merge a scripted
 * REST reply into seeded rows, while upload tests wait for the uploader's finished signal before
 * looking at the result.
 */
#include "LedgerFixtures.h"
#include "ProductsFixtures.h"

#include "core/Booking.h"
#include "core/Registry.h"
#include "core/Sql.h"
#include "core/TimeUtil.h"
#include "users/UserController.h"
#include "core/Fields.h"
#include "products/ProductLedgerController.h"
#include "sync/SyncUploader.h"

#include <QApplication>
#include <QRegularExpression>

using namespace fixtures;

class TestProductLedger : public QObject {
    Q_OBJECT

    TestSyncServer server;

    // Builds a complete record so that a test need only state what matters to it. With no sid the
    // server id is derived from sno, so sno 4 gives "led-4"; this keeps ids distinct, which
    // matters because downloads match rows by server id. Pass sid explicitly when two rows must
    // share one, or when a scripted reply has to name it.
    static ProductLedgerModel movement(qint64 sno, qint64 code, const QString& description, const QString& date,
                                       const QString& sid = QString())
    {
        ProductLedgerModel m;
        m.sno = sno;
        m.invoice_no = 12;
        m.item_code = code;
        m.server_id = sid.isEmpty() ? QStringLiteral("led-") + QString::number(sno) : sid;
        m.available_quantity = 7;
        m.remaining_quantity = 7;
        m.sale_quantity = 3;
        m.purchase_quantity = 0;
        m.purchase_return = 0;
        m.sale_return = 0;
        m.margin = 1.5;
        m.description = description;
        m.date = date;
        m.time = QStringLiteral("09:05:03 PM");
        m.branchId = 7;
        return m;
    }
    // Looks up by the local sno, so it cannot find a row stored with a null sno. An absent row
    // comes back empty, which tests use to prove that nothing was stored.
    static sql::Row row(qint64 sno)
    {
        return sql::queryOne("SELECT * FROM product_ledger WHERE sno = ?", {sno});
    }
    // Rows written as if they came from the server earlier.
    static void seed(const QList<ProductLedgerModel>& rows, const QString& updatedAt = "2026-01-01T00:00:00.000Z")
    {
        using Fields::bind;
        // Bypasses the controller, so no upload is triggered and lists need reloadLists() before
        // they show these rows. The state is always 'synced' and not deleted, whatever the model
        // says; a test that wants another state must update the table afterwards. Columns not
        // named here, such as remaining_quantity and margin, are not taken from the model either.
        for (const ProductLedgerModel& m : rows) {
            sql::exec("INSERT INTO product_ledger (sno, invoice_no, item_code, sync_status, is_deleted, updated_at, "
                      "server_id, available_quantity, description, date, time, branchId) "
                      "VALUES (?,?,?, 'synced', 0, ?,?,?,?,?,?,?)",
                      {bind(m.sno), bind(m.invoice_no), bind(m.item_code), updatedAt, bind(m.server_id),
                       bind(m.available_quantity), bind(m.description), bind(m.date), bind(m.time), m.branchId});
        }
    }
    std::unique_ptr<ProductLedgerController> controller()
    {
        // The controller has to exist before signIn(); swapping the two lines would let the user
        // table load after the sign-in rather than before it.
        auto c = std::make_unique<ProductLedgerController>();
        signIn(); // after the user controller the ledger registered has loaded its (empty) table
        return c;
    }

private slots:
    // If the server cannot start, Qt Test runs none of the test functions, so the rest may rely on
    // it listening.
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    // Qt Test calls this before each test function and also before each data row, so rows and
    // server traffic from one case do not count in the next.
    void init() { freshStart(server); }

    void constructionBuildsTheUserController()
    {
        // The lookup must not build the controller itself, otherwise this first check would fail;
        // that is what makes the second check evidence that the ledger's constructor did it.
        QVERIFY(!Registry::findBuilt<UserController>());
        auto lc = controller();
        QVERIFY(Registry::findBuilt<UserController>());
    }

    // ---- writes --------------------------------------------------------------

    void addItemFillsDateAndTime_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::newRow("given") << "03-01-2024" << "09:05:03 PM";
        QTest::newRow("empty") << "" << "";
    }
    void addItemFillsDateAndTime()
    {
        QFETCH(QString, date);
        QFETCH(QString, time);
        auto lc = controller();
        // The record deliberately arrives as already synced and deleted. The insert must override
        // both, since a new local row stored as 'synced' would not be picked up for upload.
        ProductLedgerModel m = movement(1, 1001, "Sold 3.00 to Ali (Invoice #12)", date);
        m.time = time;
        m.sync_status = QStringLiteral("synced"); // the record's own state is not used
        m.is_deleted = 1;
        QVERIFY(lc->addItem(m));
        const sql::Row r = row(1);
        QCOMPARE(r.value("sync_status").toString(), QStringLiteral("pending"));
        QCOMPARE(r.value("is_deleted").toInt(), 0);
        QVERIFY(TimeUtil::parse(r.value("updated_at").toString()).isValid());
        // A blank date becomes today in month-day-year form, the same layout the date filter
        // parses. A blank time becomes three two-digit groups without AM or PM, whereas a given
        // time such as "09:05:03 PM" is stored unchanged.
        if (date.isEmpty()) {
            QCOMPARE(r.value("date").toString(), QDate::currentDate().toString("MM-dd-yyyy"));
            QVERIFY(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(r.value("time").toString()).hasMatch());
        } else {
            QCOMPARE(r.value("date").toString(), date);
            QCOMPARE(r.value("time").toString(), time);
        }
        QCOMPARE(lc->countItems(), 1);
        QCOMPARE(ledgerfix::listed().size(), 1);
    }

    void addItemReportsAFailedInsert()
    {
        auto lc = controller();
        // Removing the table after the controller is built makes the insert itself fail, so the
        // error reaches the caller through the returned Outcome with a fixed prefix in front of
        // the reason.
        sql::exec("DROP TABLE product_ledger");
        const Outcome added = lc->addItem(movement(1, 1001, "x", "03-01-2024"));
        QVERIFY(!added);
        QVERIFY2(added.error().startsWith("Error adding product ledger item: "), qPrintable(added.error()));
    }

    void rolledBackBookingLeavesNoRow()
    {
        auto lc = controller();
        // The insert takes place inside the booking, and the returned Failure then rolls it back.
        // The result of addItem is discarded because only the booking's own outcome decides what
        // stays.
        QVERIFY(!Booking::run([&]() -> Outcome {
            (void)lc->addItem(movement(1, 1001, "Sold", "03-01-2024"));
            return Failure{"undone"};
        }));
        QVERIFY(row(1).isEmpty());
        QCOMPARE(lc->countItems(), 0);
        // An upload would start asynchronously, so a connection count taken at once would be zero
        // even if one had been wrongly scheduled. The pause gives it time to show up.
        QTest::qWait(200);
        QCOMPARE(connects(server, "/productLedger"), 0);
    }

    // The page reads again once per booking, when it has settled either way;
    // what it lists follows the table, in table order.
    void listFollowsTheTableAfterEachWrite()
    {
        auto lc = controller();
        seed({movement(1, 1001, "first", "03-01-2024"), movement(2, 1001, "second", "03-01-2024")});
        QVERIFY(lc->reloadLists());
        // The spy is created after the reload so that only signals from the writes below are
        // counted.
        QSignalSpy changed(lc.get(), &ProductLedgerController::itemsChanged);
        const ProductLedgerModel edit = movement(5, 1001, "edited", "03-01-2024");
        QVERIFY(!Booking::run([&]() -> Outcome {
            (void)lc->addItem(edit);
            (void)lc->addItem(movement(4, 1001, "undone", "03-01-2024"));
            if (changed.count() != 0)
                return Failure{"read inside the booking"};
            return Failure{"undone"};
        }));
        // Two inserts in one booking give a single signal, and it comes even though the booking
        // was rolled back.
        QCOMPARE(changed.count(), 1);
        const auto seen = [] {
            QStringList out;
            for (const ProductLedgerModel& m : ledgerfix::listed())
                out << m.description.value_or(QString());
            return out;
        };
        // The undone rows 5 and 4 must not linger in the list after the rollback.
        QCOMPARE(seen(), QStringList({"first", "second"}));
        QVERIFY(lc->addItem(edit));
        QVERIFY(lc->addItem(movement(3, 1001, "third", "03-01-2024")));
        // Outside a booking each addItem settles by itself, so the count goes from 1 to 3.
        QCOMPARE(changed.count(), 3);
        // Row 5 was inserted before row 3 and is listed first, so the order is that of insertion
        // and not of sno.
        QCOMPARE(seen(), QStringList({"first", "second", "edited", "third"}));
    }

    // ---- filters -------------------------------------------------------------

    void filters_data()
    {
        QTest::addColumn<QVariant>("code");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QList<qint64>>("snos");
        QTest::newRow("item code") << QVariant(1001LL) << "" << "" << "" << QList<qint64>{1, 4};
        QTest::newRow("text in any case") << QVariant() << "Sold" << "" << "" << QList<qint64>{1, 2};
        // The text "10" is found inside item codes 1001 (rows 1 and 4) and 310 (row 3), although
        // none of the descriptions contains it.
        QTest::newRow("digits in codes") << QVariant() << "10" << "" << "" << QList<qint64>{1, 3, 4};
        // Both bounds are midnight, yet row 3, dated on the end day itself, is kept: the end
        // covers its whole day. Rows 1 and 4 lie one day outside on either side.
        QTest::newRow("whole days, both ends") << QVariant() << "" << "03-01-2024 00:00" << "03-05-2024 00:00"
                                               << QList<qint64>{2, 3};
        // Filters combine with "and": code 1001 selects rows 1 and 4, dated 02-29 and 03-06, and
        // the range then drops both.
        QTest::newRow("code and days") << QVariant(1001LL) << "" << "03-01-2024 00:00" << "03-05-2024 00:00"
                                       << QList<qint64>{};
        // Row 5 has an empty date and row 6 has "31-12-2024", where 31 cannot be a month. Both
        // drop out once a range is set but must stay visible without one.
        QTest::newRow("no filter keeps undated rows") << QVariant() << "" << "" << "" << QList<qint64>{1, 2, 3, 4, 5, 6};
    }
    void filters()
    {
        QFETCH(QVariant, code);
        QFETCH(QString, search);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QList<qint64>, snos);
        auto lc = controller();
        seed({movement(1, 1001, "Sold 3.00 to Ali", "02-29-2024"), movement(2, 77, "SOLD to Sara", "03-01-2024"),
              movement(3, 310, "Purchased 5.00", "03-05-2024"), movement(4, 1001, "Opening", "03-06-2024"),
              movement(5, 55, "Opening", ""), movement(6, 56, "Opening", "31-12-2024")});
        QVERIFY(lc->reloadLists());
        lc->setSearchText(search);
        // This call comes after setSearchText because it also puts the pending search text into
        // effect, even when it passes nullopt. The text-only cases depend on that, as nothing
        // later applies the filter for them.
        lc->setItemCodeFilter(code.isValid() ? std::optional<qint64>(code.toLongLong()) : std::nullopt);
        if (!from.isEmpty())
            lc->filterByDateRange(QDateTime::fromString(from, "MM-dd-yyyy HH:mm"),
                                  QDateTime::fromString(to, "MM-dd-yyyy HH:mm"));
        // The page's window and the report's read keep the same rows.
        QList<qint64> got;
        for (const ProductLedgerModel& m : ledgerfix::listed(lc->filter()))
            got << *m.sno;
        QCOMPARE(got, snos);
        QList<qint64> reported;
        // The report walks the rows through a callback instead of the list, and is held to the
        // same rows in the same order.
        ProductLedgerRows::each(lc->filter(), [&reported](const ProductLedgerModel& m) { reported << *m.sno; });
        QCOMPARE(reported, snos);
        // Dropping the date range can only widen the result. In the code-and-days case it goes
        // from no rows back to the two with code 1001.
        lc->resetDateFilter();
        QVERIFY(ledgerfix::listed(lc->filter()).size() >= snos.size());
    }

    // Typing only stores the text; the filter in force changes when filterItems() runs. Hence both
    // rows are listed first, and only "Opening" afterwards.
    void searchTextAloneDoesNotRefilter()
    {
        auto lc = controller();
        seed({movement(1, 1001, "Sold", "03-01-2024"), movement(2, 2002, "Opening", "03-01-2024")});
        QVERIFY(lc->reloadLists());
        lc->setSearchText("Opening");
        QCOMPARE(ledgerfix::listed(lc->filter()).size(), 2);
        lc->filterItems();
        QCOMPARE(ledgerfix::listed(lc->filter()).size(), 1);
    }

    // ---- download ------------------------------------------------------------

    void readsTheServersOlderKeys()
    {
        // The capitalised and misspelled keys are what the parser must accept, so their spelling
        // here has to stay. Numbers may arrive as text or as JSON numbers, and the empty "sno"
        // must not displace the value given under "SNO".
        const ProductLedgerModel m = ProductLedgerModel::fromJson(QJsonDocument::fromJson(
            R"({"SNO":"1733011200123000001","Item_Code":1001,"Avaliable_Quantity":"4.5","Remanaing_Quantity":4.5,
                "sno":"","Description":"Old"})").object());
        QCOMPARE(*m.sno, 1733011200123000001LL);
        QCOMPARE(*m.item_code, 1001LL);
        QCOMPARE(*m.available_quantity, 4.5);
        QCOMPARE(*m.remaining_quantity, 4.5);
        QCOMPARE(*m.description, QStringLiteral("Old"));
        // A missing branchId reads as 0, unlike the optional fields, which are dereferenced above.
        QCOMPARE(m.branchId, 0LL);
    }

    void downloadMerges()
    {
        auto lc = controller();
        // Each seeded row sets up one merge rule. This one was changed in June and the server's
        // copy in March, so the local version wins; the next is from January and is overwritten.
        seed({movement(1, 1, "newer here", "03-01-2024", "keep")}, "2026-06-01T00:00:00.000Z");
        seed({movement(2, 2, "older here", "03-01-2024", "take")}, "2026-01-01T00:00:00.000Z");
        // The server sends no updated_at for this row, and its version is then taken.
        seed({movement(3, 3, "no time from server", "03-01-2024", "notime")});
        seed({movement(4, 4, "pending here", "03-01-2024", "pend")});
        // Two local rows share one server id, so a single deletion from the server has to remove
        // both.
        seed({movement(5, 5, "twin a", "03-01-2024", "gone"), movement(6, 6, "twin b", "03-01-2024", "gone")});
        seed({movement(7, 7, "never given a state", "03-01-2024", "unset"),
              movement(8, 8, "never given a state either", "03-01-2024", "unsetgone")});
        // seed() stores everything as synced, so the unsent states are set here. Pending, NULL and
        // empty must all protect a row, even from a server copy dated 2027 or a deletion, or a
        // local change would be lost before its upload.
        sql::exec("UPDATE product_ledger SET sync_status = 'pending' WHERE sno = 4");
        sql::exec("UPDATE product_ledger SET sync_status = NULL WHERE sno = 7");
        sql::exec("UPDATE product_ledger SET sync_status = '' WHERE sno = 8");
        // The sno values differ from the local ones on purpose, so matching can succeed only by
        // server_id. The final bare 5 is not an object and must be passed over without failing the
        // download.
        server.addRest("GET", "/api/v1/product-ledger/by-branch/7", 200, R"({"success":true,"data":[
            {"sno":901,"server_id":"keep","description":"server","updated_at":"2026-03-01T00:00:00Z","branchId":7},
            {"sno":902,"server_id":"take","description":"server","updated_at":"2026-03-01T00:00:00Z","branchId":7},
            {"sno":903,"server_id":"notime","description":"server","branchId":7},
            {"sno":904,"server_id":"pend","description":"server","updated_at":"2027-01-01T00:00:00Z","branchId":7},
            {"sno":905,"server_id":"gone","is_deleted":1},
            {"sno":907,"server_id":"unset","description":"server","updated_at":"2027-01-01T00:00:00Z","branchId":7},
            {"sno":908,"server_id":"unsetgone","is_deleted":1},
            {"sno":906,"server_id":"new","description":"new","updated_at":"2026-03-01T00:00:00Z","branchId":7},
            5]})");
        const auto [ok, why] = await([&](OkCallback cb) { lc->syncProductLedgersWithServer(cb); });
        QVERIFY2(ok, qPrintable(why));
        QVERIFY(requestPaths(server).contains("/api/v1/product-ledger/by-branch/7"));
        const auto description = [](const QString& sid) {
            return sql::scalar("SELECT description FROM product_ledger WHERE server_id = ?", {sid}).toString();
        };
        QCOMPARE(description("keep"), QStringLiteral("newer here"));
        QCOMPARE(description("take"), QStringLiteral("server"));
        // Overwriting a row keeps its local sno: 2 stays, and the server's 902 is not adopted.
        QCOMPARE(sql::scalar("SELECT sno FROM product_ledger WHERE server_id = 'take'").toLongLong(), 2LL);
        QCOMPARE(description("notime"), QStringLiteral("server"));
        QCOMPARE(description("pend"), QStringLiteral("pending here"));
        // A row stored without a sync state still waits for its upload.
        QCOMPARE(description("unset"), QStringLiteral("never given a state"));
        QCOMPARE(description("unsetgone"), QStringLiteral("never given a state either"));
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM product_ledger WHERE server_id = 'gone'").toInt(), 0);
        QCOMPARE(sql::scalar("SELECT sync_status FROM product_ledger WHERE server_id = 'new'").toString(),
                 QStringLiteral("synced"));
        // Eight seeded rows, less the two twins, plus the one new row make seven.
        QCOMPARE(lc->countItems(), 7);
        QVERIFY(!lc->isSyncing());
    }

    // A row the server changed, then deleted, reaches the stored row by its
    // server id; a deletion without one removes nothing.
    void serverRowsReachTheStoredOne()
    {
        auto lc = controller();
        seed({movement(1, 1, "old", "03-01-2024", "s1")});
        const QString path = "/api/v1/product-ledger/by-branch/7";
        // Scripts the reply for the same path again and waits for the sync to finish, so each call
        // below acts on the table the previous one left. Only the success flag is returned.
        const auto download = [&](const QString& elements) {
            server.addRest("GET", path, 200, QStringLiteral(R"({"success":true,"data":[%1]})").arg(elements));
            return await([&](OkCallback cb) { lc->syncProductLedgersWithServer(cb); }).first;
        };
        QVERIFY(download(R"({"sno":50,"server_id":"s1","description":"pushed","updated_at":"2027-01-01T00:00:00Z","branchId":7})"));
        QCOMPARE(row(1).value("description").toString(), QStringLiteral("pushed"));
        QVERIFY(row(50).isEmpty()); // the local sno stays
        QCOMPARE(ledgerfix::listed().size(), 1);
        QCOMPARE(ledgerfix::listed().first().description, QStringLiteral("pushed"));
        // The empty server_id must not be treated as a match for anything, so the stored row
        // survives.
        QVERIFY(download(R"({"sno":51,"server_id":"","is_deleted":1})"));
        QCOMPARE(lc->countItems(), 1);
        // No local row has sno 50, so this deletion can find its target only through "s1".
        QVERIFY(download(R"({"sno":50,"server_id":"s1","is_deleted":1})"));
        QCOMPARE(lc->countItems(), 0);
    }

    // ---- upload --------------------------------------------------------------

    void uploadShape()
    {
        auto lc = controller();
        ProductLedgerModel sale = movement(1733011200123000001LL, 1001, "Sold", "03-01-2024");
        // Clearing the optional lets the test see how an absent number is sent; below it arrives
        // as the text "null".
        sale.invoice_no.reset();
        sale.sale_quantity = 0.125;
        ProductLedgerModel noSno = movement(0, 1002, "Broken", "03-01-2024");
        noSno.sno.reset();
        server.script("/productLedger", "syncProductLedger",
                      {TestSyncServer::replyEvent("syncResponse", R"({"status":"ok"})")});
        QSignalSpy finished(&lc->uploader(), &SyncUploader::finished);
        // Storing both rows in one booking leaves a single upload run, so one finished signal is
        // enough to wait for.
        QVERIFY(Booking::run([&]() -> Outcome {
            if (Outcome added = lc->addItem(sale); !added)
                return added;
            return lc->addItem(noSno);
        }));
        QTRY_COMPARE(finished.count(), 1);

        const QStringList raw = server.eventFrames("/productLedger", "syncProductLedger");
        QCOMPARE(raw.size(), 1); // the row without sno never leaves
        // Checked in the raw frame text, because an odd number this far above 2^53 has no exact
        // double and a numeric comparison could hide the rounding.
        QVERIFY(raw.first().contains(R"("sno":1733011200123000001)")); // 19 digits, exact
        const QJsonObject sent = sentGroups(server, "/productLedger", "syncProductLedger", "products")
                                     .first().first().toObject();
        // Whole-number fields travel as text while quantities stay JSON numbers, so changing
        // either form changes what the server receives.
        QCOMPARE(sent.value("invoice_no").toString(), QStringLiteral("null"));
        QCOMPARE(sent.value("item_code").toString(), QStringLiteral("1001"));
        QCOMPARE(sent.value("branchId").toString(), QStringLiteral("7"));
        QCOMPARE(sent.value("sale_quantity").toDouble(), 0.125);
        QCOMPARE(sent.value("sync_status").toString(), QStringLiteral("pending"));
        QCOMPARE(sent.value("server_id").toString(), QStringLiteral("led-1733011200123000001"));
        // The reply moves the stored row and the listed one to synced, while the row without sno
        // stays pending.
        QCOMPARE(row(1733011200123000001LL).value("sync_status").toString(), QStringLiteral("synced"));
        QCOMPARE(ledgerfix::listed().first().sync_status, QStringLiteral("synced"));
        QCOMPARE(sql::scalar("SELECT sync_status FROM product_ledger WHERE sno IS NULL").toString(),
                 QStringLiteral("pending"));
    }

    // The column has no default, so a row stored without a state still goes up.
    void rowWithoutStateIsSent()
    {
        auto lc = controller();
        sql::exec("INSERT INTO product_ledger (sno, item_code, server_id, branchId) VALUES (5, 1001, 'led-5', 7)");
        server.script("/productLedger", "syncProductLedger",
                      {TestSyncServer::replyEvent("syncResponse", R"({"success":true})")});
        QSignalSpy finished(&lc->uploader(), &SyncUploader::finished);
        // The row was inserted behind the controller's back, so the upload has to be started by
        // hand.
        lc->uploadPendingItemsViaSocket();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(server.eventFrames("/productLedger", "syncProductLedger").size(), 1);
        QCOMPARE(row(5).value("sync_status").toString(), QStringLiteral("synced"));
    }

    // Ten seconds per reply; a reply after that is ignored and the run ends.
    void lateReplyEndsTheRun()
    {
        QCOMPARE(ProductLedgerController::uploadPlan().replyTimeoutMs, 10000);
        auto lc = controller();
        seed({movement(1, 1, "a", "03-01-2024"), movement(2, 2, "b", "03-01-2024")});
        sql::exec("UPDATE product_ledger SET sync_status = 'pending'");
        // The reply is held back for 11 seconds, one second past the limit checked above.
        server.script("/productLedger", "syncProductLedger",
                      {TestSyncServer::replyEvent("syncResponse", R"({"success":true})", 11000)});
        UploadOutcome outcome;
        connect(&lc->uploader(), &SyncUploader::finished, this, [&](const UploadOutcome& o) { outcome = o; });
        QElapsedTimer t;
        t.start();
        lc->uploadPendingItemsViaSocket();
        // Waiting for sent > 0 as well avoids passing before the run has reported, since the
        // uploader may not count as running yet. The 14 seconds leave room beyond the 10-second
        // limit.
        QTRY_VERIFY_WITH_TIMEOUT(!lc->uploader().isRunning() && outcome.sent > 0, 14000);
        // The 500 ms of slack is 5% of the limit, the tolerance Qt gives for coarse timers.
        QVERIFY(t.elapsed() >= 9500);
        QVERIFY(outcome.timedOut);
        QCOMPARE(outcome.sent, 1);
        QTest::qWait(2000); // the late reply arrives and changes nothing
        // The wait carries the test past the 11-second mark. Both rows are still pending and only
        // one frame was sent, so the timeout ended the run instead of moving on to the remaining
        // work.
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM product_ledger WHERE sync_status = 'pending'").toInt(), 2);
        QCOMPARE(server.eventFrames("/productLedger", "syncProductLedger").size(), 1);
    }
};

// The class uses Q_OBJECT inside a source file, so its generated moc code has to be included here,
// after the class definition; without it the meta-object that Qt Test uses to find the slots would
// not link.
DIRU_TEST_MAIN(TestProductLedger)
#include "tst_productledger.moc"
