/*
 * Drives ShopDetailsController against a fresh database and a scripted server, and checks how the
 * business record is read, saved, merged, downloaded and uploaded. Tests that expect a save, merge
 * or transfer to go through first sign in on branch 7, act through the controller, then read the
 * result back from shop_details or the controller's own copy. The one server object is shared and
 * emptied before each test, so replies must be scripted before the call that asks for them.
 * Transfers end later in the event loop, so tests wait for a callback or syncChanged before they
 * look.
 */
#include "TestEnv.h"
#include "TestSyncServer.h"

#include "core/Constants.h"
#include "core/Session.h"
#include "core/Sql.h"
#include "core/TextBounds.h"
#include "core/Registry.h"
#include "settings/ShopDetailsController.h"
#include "settings/ui/ShopSettingsScreen.h"
#include "sync/SyncState.h"

#include <QApplication>

// The business record: its maps, its save, the newer-wins download and the
// "bussinessSetting" upload against the test sync server.
class TestShopDetails : public QObject {
    Q_OBJECT

    TestSyncServer server;

    // Puts a user straight into the session. The branch ends up in saved rows and in the download
    // address, and the two tokens come back in the request's cookie, which the download test
    // compares literally.
    static void signIn(qint64 branch = 7)
    {
        SessionUser u;
        u.id = 1;
        u.email = QStringLiteral("owner@shop.example");
        u.branchId = branch;
        u.accessToken = QStringLiteral("acc-1");
        u.refreshToken = QStringLiteral("ref-1");
        Session::instance().setCurrent(u);
    }
    // Gives a record with no id, server_id, branch or logo, so a test can see what the controller
    // fills in. The currency set here is the record's own; settings.shopCurrency is a separate
    // field, and toMap writes that one.
    static ShopDetails record(const QString& name)
    {
        ShopDetails d;
        d.shopName = name;
        d.shopPhone = QStringLiteral("0300-1234567");
        d.shopAddress = QStringLiteral("Main Bazaar\nPeshawar");
        d.shopCurrency = QStringLiteral("AFN");
        d.settings.barcodeType = QStringLiteral("code39");
        d.settings.showText = true;
        return d;
    }
    static void insertRow(const QString& sid, const QString& name, const QString& status, const QVariant& updatedAt)
    {
        // The id is a large base plus the number of rows already there: it ends in 001 for the
        // first row and 002 for the second. Ids stay distinct as long as a test deletes no row
        // between two inserts.
        sql::exec("INSERT INTO shop_details (id, branchId, server_id, shop_name, sync_status, updated_at) "
                  "VALUES (?, 7, ?, ?, ?, ?)",
                  {qint64(1700000000000000001LL) + sql::scalar("SELECT COUNT(*) FROM shop_details").toLongLong(), sid,
                   name, status, updatedAt});
    }
    // A column name cannot be bound as an SQL parameter, so it is joined into the text and callers
    // pass fixed names; the server_id is bound. The value is returned as text, so branch 7 reads
    // as "7".
    static QString column(const QString& col, const QString& sid)
    {
        return sql::scalar(QStringLiteral("SELECT ") + col + QStringLiteral(" FROM shop_details WHERE server_id = ?"),
                           {sid})
            .toString();
    }
    // Keeps the event loop running while it waits, so replies and queued signals can arrive. It
    // returns as soon as the condition holds, and gives false once ms milliseconds have passed.
    static bool waitFor(const std::function<bool()>& cond, int ms = 10000) { return QTest::qWaitFor(cond, ms); }

private slots:
    void initTestCase()
    {
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        SyncState::idleDelayMs() = 200;
    }
    // Qt Test calls this before each test function and each data row. Tests count exact numbers of
    // rows, requests and frames, so nothing may be left over from the one before.
    void init()
    {
        TestEnv::freshDatabase();
        QVERIFY(server.reset());
        Constants::reload();
    }

    // With an empty table the record stays unset, yet shopSettingsOrDefault still gives usable
    // values. A changed default must be changed here too; the width 260 and "PKR" are also
    // expected by readsLeniently.
    void defaultsWithNoRecord()
    {
        ShopDetailsController c;
        c.loadShopDetails();
        QVERIFY(!c.shopDetails().has_value());
        QVERIFY(c.logoBytes().isEmpty());
        const ShopSettings s = c.shopSettingsOrDefault();
        QCOMPARE(s.barcodeType, QStringLiteral("code128"));
        QCOMPARE(s.barcodeWidth, 260);
        QCOMPARE(s.barcodeHeight, 60);
        QCOMPARE(s.showText, false);
        QCOMPARE(s.barcodeTextSize, 14);
        QCOMPARE(s.defaultPrinterType, QStringLiteral("thermal"));
        QCOMPARE(s.thermalPrinterSize, QStringLiteral("80mm"));
        QCOMPARE(s.a4PrinterSize, QStringLiteral("standard"));
        // No note is an unset optional here. That differs from an empty note, which is what a
        // record without one holds after it has been saved.
        QVERIFY(!s.purchaseInvoiceNote && !s.saleInvoiceNote);
        QCOMPARE(s.purchaseNoteSide, QStringLiteral("left"));
        QCOMPARE(s.saleNoteSide, QStringLiteral("left"));
        QCOMPARE(s.salaryAlertEnabled, false);
        QCOMPARE(s.salaryAlertDay, 1);
        QCOMPARE(s.shopCurrency, QStringLiteral("PKR"));
        QCOMPARE(c.isSyncing(), false);
        QCOMPARE(c.syncStatus(), QStringLiteral("idle"));
    }

    // Each row is one input shape for ShopDetails::fromMap with the values expected from it. A
    // missing or unreadable field must fall back to its default without spoiling the fields beside
    // it.
    void readsLeniently_data()
    {
        QTest::addColumn<QVariantMap>("map");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("showText");
        QTest::addColumn<int>("width");
        QTest::addColumn<QByteArray>("logo");
        // The same four bytes in two forms: 0x89 followed by the letters P, N, G is 0x89, 0x50,
        // 0x4E, 0x47. Rows give the logo in either form and expect the raw bytes back.
        const QByteArray png("\x89PNG", 4);
        const QVariantList bytes = {0x89, 0x50, 0x4E, 0x47};
        QTest::newRow("column keys, integer switch, blob")
            << QVariantMap{{"shop_name", "Dukan"}, {"barcode_show_text", 1}, {"barcode_width", 300}, {"shop_logo", png}}
            << "Dukan" << true << 300 << png;
        QTest::newRow("server keys, boolean switch, byte list")
            << QVariantMap{{"businessName", "Dukan"}, {"barcode_show_text", true}, {"barcode_width", "300"},
                           {"businessLogo", bytes}}
            << "Dukan" << true << 300 << png;
        // An object with "type" and "data" is how Node.js writes a Buffer as JSON. With both names
        // present, "A" from shop_name is taken over "B" from businessName, and the absent width
        // gives 260.
        QTest::newRow("column key wins, text switch, buffer object")
            << QVariantMap{{"shop_name", "A"}, {"businessName", "B"}, {"barcode_show_text", "1"},
                           {"shop_logo", QVariantMap{{"type", "Buffer"}, {"data", bytes}}}}
            << "A" << true << 260 << png;
        QTest::newRow("off, unreadable number, unreadable logo")
            << QVariantMap{{"barcode_show_text", 0}, {"barcode_width", "wide"}, {"shop_logo", "not bytes"}}
            << "" << false << 260 << QByteArray();
        // 300 does not fit in a byte. The whole list is refused: it is neither wrapped to 44 (300
        // - 256) nor cut down to the 1 that would fit.
        QTest::newRow("byte list out of range")
            << QVariantMap{{"shop_logo", QVariantList{1, 300}}} << "" << false << 260 << QByteArray();
    }
    void readsLeniently()
    {
        QFETCH(QVariantMap, map);
        QFETCH(QString, name);
        QFETCH(bool, showText);
        QFETCH(int, width);
        QFETCH(QByteArray, logo);
        const ShopDetails d = ShopDetails::fromMap(map);
        QCOMPARE(d.shopName, name);
        QCOMPARE(d.settings.showText, showText);
        QCOMPARE(d.settings.barcodeWidth, width);
        QCOMPARE(d.shopLogo.value_or(QByteArray()), logo);
        // The value_or above makes an unset logo and an empty one look alike; this check requires
        // an unreadable logo to leave the optional unset.
        QCOMPARE(d.shopLogo.has_value(), !logo.isEmpty());
        QCOMPARE(d.shopCurrency, QStringLiteral("PKR"));
        QCOMPARE(d.syncStatus, QStringLiteral("pending"));
    }

    // toMap gives switches as 0 or 1 and an unset note as null, toJson gives the form sent to the
    // server, and fromJson must rebuild an equal logo, name, id and settings from that form.
    void mapsBothWays()
    {
        ShopDetails d = record(QStringLiteral("Dukan"));
        d.id = QStringLiteral("1733011200123000001");
        d.branchId = QStringLiteral("7");
        d.serverId = QStringLiteral("srv-1");
        d.shopLogo = QByteArray("\x01\xff", 2);
        d.settings.salaryAlertEnabled = true;
        d.settings.shopCurrency = QStringLiteral("USD");
        const QVariantMap m = d.toMap();
        // Equal counts plus the loop below rule out both a missing and an extra key, given that
        // keys() repeats none. Adding a column means raising this number here and in
        // uploadSendsTheRecord.
        QCOMPARE(ShopDetails::keys().size(), 26);
        QCOMPARE(QStringList(m.keys()).size(), 26);
        for (const QString& k : ShopDetails::keys())
            QVERIFY2(m.contains(k), qPrintable(k));
        QCOMPARE(m.value("shop_currency").toString(), QStringLiteral("USD")); // the settings' value
        QCOMPARE(m.value("barcode_show_text").toInt(), 1);
        QCOMPARE(m.value("salary_alert_enabled").toInt(), 1);
        QCOMPARE(m.value("is_deleted").toInt(), 0);
        QVERIFY(m.value("sale_invoice_note").isNull());
        const QJsonObject wire = d.toJson();
        // Bytes travel as unsigned numbers: 0xff must become 255, where a signed char would give
        // -1.
        QCOMPARE(wire.value("shop_logo").toArray(), (QJsonArray{1, 255}));
        // The id goes out as text because a JSON number read as a double is exact only up to 2^53,
        // about 9.0e15. This 19-digit id would lose its last digits.
        QCOMPARE(wire.value("id").toString(), QStringLiteral("1733011200123000001"));
        const ShopDetails back = ShopDetails::fromJson(wire);
        QCOMPARE(back.shopLogo.value_or(QByteArray()), *d.shopLogo);
        QCOMPARE(back.settings, d.settings);
        QCOMPARE(back.shopName, d.shopName);
        QCOMPARE(back.id, d.id);
    }

    // The first save adds a row and fills in branch, id and server_id. The second starts from the
    // controller's copy, which carries those identifiers, and must change that same row.
    void firstSaveInsertsThenUpdatesInPlace()
    {
        signIn(7);
        ShopDetailsController c;
        QVERIFY(c.saveShopDetails(record(QStringLiteral("Dukan"))));
        QVERIFY(c.shopDetails().has_value());
        const sql::Row row = sql::queryOne("SELECT * FROM shop_details");
        QCOMPARE(row.value("branchId").toLongLong(), 7);
        QCOMPARE(row.value("sync_status").toString(), QStringLiteral("pending"));
        QCOMPARE(row.value("sale_invoice_note").toString(), QString("")); // none is stored as ""
        QCOMPARE(row.value("barcode_show_text").toInt(), 1);
        // Both identifiers are set by the time the save returns, before any server reply is
        // handled. Text that is no number would convert to 0 and fail here too.
        QVERIFY(row.value("id").toLongLong() > 1000000000000000000LL);
        QVERIFY(row.value("server_id").toLongLong() > 1000000000000000000LL);
        // The fallback "none" would show up if the note were unset, so getting "" proves that the
        // note is set and empty after the save.
        QCOMPARE(c.shopDetails()->settings.saleInvoiceNote.value_or("none"), QString(""));

        ShopDetails again = *c.shopDetails();
        again.shopName = QStringLiteral("Dukan 2");
        again.settings.saleInvoiceNote = QStringLiteral("Thanks");
        QVERIFY(c.saveShopDetails(again));
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM shop_details").toInt(), 1);
        const sql::Row after = sql::queryOne("SELECT * FROM shop_details");
        // upsertShopDetails finds the local row by server_id. If a save changed it, the next
        // download would add a second row instead of updating this one.
        QCOMPARE(after.value("server_id"), row.value("server_id"));
        QCOMPARE(after.value("id"), row.value("id"));
        QCOMPARE(after.value("shop_name").toString(), QStringLiteral("Dukan 2"));
        QCOMPARE(c.shopDetails()->settings.saleInvoiceNote.value_or(QString()), QStringLiteral("Thanks"));
    }

    // The areas that may not include settings read the shop from the session.
    void theSessionFollowsTheRecordInUse()
    {
        signIn(7);
        {
            // The inner block ends the controller's life before the last check: its destruction
            // must take the shop's name and logo out of the session again.
            ShopDetailsController c;
            QCOMPARE(Session::instance().shop(), SessionShop());
            ShopDetails d = record(QStringLiteral("Dukan"));
            d.settings.shopCurrency = QStringLiteral("AFN");
            d.settings.barcodeWidth = 300;
            QVERIFY(c.saveShopDetails(d));
            // Setting the logo after the save shows that it reaches the session by itself, without
            // a second save.
            c.setLogoBytes("png bytes");
            const SessionShop shop = Session::instance().shop();
            QCOMPARE(shop.name, QStringLiteral("Dukan"));
            QCOMPARE(shop.currency, QStringLiteral("AFN"));
            QCOMPARE(shop.logo, QByteArray("png bytes"));
            QCOMPARE(shop.barcodeType, QStringLiteral("code39"));
            QCOMPARE(shop.barcodeWidth, 300);
            QVERIFY(shop.barcodeText);
        }
        QCOMPARE(Session::instance().shop(), SessionShop()); // no controller: the defaults
    }

    // Texts longer than the invoices have room for are refused.
    void textsHaveABound()
    {
        signIn(7);
        ShopDetailsController c;
        const QString tooLong = QStringLiteral("%1 is too long: at most %2 characters");
        // One character over the bound is the shortest text that must be refused. The message
        // names the field by its label and gives that field's own bound.
        QCOMPARE(c.saveShopDetails(record(QString(TextBounds::name + 1, QLatin1Char('n')))).error(),
                 tooLong.arg("Business Name").arg(TextBounds::name));
        ShopDetails d = record(QStringLiteral("Dukan"));
        d.settings.saleInvoiceNote = QString(TextBounds::description + 1, QLatin1Char('s'));
        QCOMPARE(c.saveShopDetails(d).error(), tooLong.arg("Sale Note").arg(TextBounds::description));
        // The bounds are checked before anything is written, so a refused record leaves no row,
        // not even a shortened one.
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM shop_details").toInt(), 0);
    }

    // Earlier tests sign in, so this one counts on init() having left nobody signed in. Without a
    // user there is no branch to store, and the refusal must leave both the table and the
    // controller's record empty.
    void saveWithoutBranchIsRefused()
    {
        ShopDetailsController c;
        const Outcome saved = c.saveShopDetails(record(QStringLiteral("Dukan")));
        QVERIFY(!saved);
        QVERIFY(saved.error().contains(QStringLiteral("no signed-in user")));
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM shop_details").toInt(), 0);
        QVERIFY(!c.shopDetails());
    }

    // The status decides first: a pending local row stays although the server's is four days
    // newer. For a synced row a later server time wins, an equal time keeps the local row, and a
    // missing server time counts as newer.
    void mergeNewerWins_data()
    {
        QTest::addColumn<QString>("localStatus");
        QTest::addColumn<QString>("localTime");
        QTest::addColumn<QString>("serverTime");
        QTest::addColumn<QString>("expectedName");
        QTest::newRow("server newer") << "synced" << "2026-01-01T10:00:00.000Z" << "2026-01-02T10:00:00.000Z" << "Server";
        QTest::newRow("server older") << "synced" << "2026-01-02T10:00:00.000Z" << "2026-01-01T10:00:00.000Z" << "Local";
        QTest::newRow("same time") << "synced" << "2026-01-02T10:00:00.000Z" << "2026-01-02T10:00:00.000Z" << "Local";
        QTest::newRow("server sends no time") << "synced" << "2026-01-02T10:00:00.000Z" << "" << "Server";
        // 12:30 at +03:00 is 09:30 UTC, half an hour before the local 10:00, so the local row
        // stays. Compared as text, "12:30" would sort after "10:00" and the server's would win.
        QTest::newRow("zones compared as instants")
            << "synced" << "2026-01-02T10:00:00.000Z" << "2026-01-02T12:30:00+03:00" << "Local";
        QTest::newRow("pending local kept") << "pending" << "2026-01-01T10:00:00.000Z" << "2026-01-05T10:00:00.000Z"
                                            << "Local";
    }
    void mergeNewerWins()
    {
        QFETCH(QString, localStatus);
        QFETCH(QString, localTime);
        QFETCH(QString, serverTime);
        QFETCH(QString, expectedName);
        signIn(7);
        insertRow("srv-1", "Local", localStatus, localTime);
        ShopDetails incoming = record(QStringLiteral("Server"));
        incoming.id = QStringLiteral("99");
        incoming.serverId = QStringLiteral("srv-1");
        incoming.branchId = QStringLiteral("7");
        if (!serverTime.isEmpty())
            incoming.updatedAt = serverTime;
        ShopDetailsController c;
        QVERIFY(c.upsertShopDetails(incoming));
        QCOMPARE(column("shop_name", "srv-1"), expectedName);
        // Taking the server's record marks the row synced. A row that is kept also keeps its
        // status, so a pending change still counts as not uploaded.
        QCOMPARE(column("sync_status", "srv-1"), expectedName == "Server" ? QStringLiteral("synced") : localStatus);
        QVERIFY(column("id", "srv-1") != QStringLiteral("99")); // the local id stays
    }

    // A server_id not found in the table adds a row and leaves the existing one alone. The
    // incoming record has no branchId, so the branch comes from the session.
    void unknownServerRecordIsASecondRow()
    {
        signIn(7);
        insertRow("srv-1", "Local", "synced", "2026-01-01T10:00:00.000Z");
        ShopDetails incoming = record(QStringLiteral("Other"));
        incoming.id = QStringLiteral("42");
        incoming.serverId = QStringLiteral("srv-2");
        ShopDetailsController c;
        QVERIFY(c.upsertShopDetails(incoming));
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM shop_details").toInt(), 2);
        QCOMPARE(column("branchId", "srv-2"), QStringLiteral("7")); // the signed-in user's branch
        QCOMPARE(column("sync_status", "srv-2"), QStringLiteral("synced"));
        // Both rows now belong to branch 7, and loading must still give the one that was there
        // first.
        c.loadShopDetails();
        QCOMPARE(c.shopDetails()->shopName, QStringLiteral("Local"));
    }

    void downloadMergesTheBranchRecord()
    {
        signIn(7);
        // The reply mixes the server's forms: its own key names, numbers as text and a Buffer
        // object. It therefore passes through the same lenient reading as readsLeniently before it
        // is merged.
        server.addRest("GET", "/api/v1/business-setting/by-branchId/7", 200,
                       R"({"success":true,"data":{"id":5,"server_id":"srv-9","branchId":"7","businessName":"From Server",
                          "businessLogo":{"type":"Buffer","data":[137,80,78,71]},"barcode_width":"320",
                          "updated_at":"2026-02-01T00:00:00.000Z"}})");
        ShopDetailsController c;
        bool done = false, ok = false;
        // The callback comes after the merge, so once done is set the record and the logo can be
        // read without a further wait.
        c.downloadShopDetailsFromServer([&](const Outcome& r) {
            ok = r.ok();
            done = true;
        });
        QVERIFY(waitFor([&] { return done; }));
        QVERIFY(ok);
        QVERIFY(c.shopDetails().has_value());
        QCOMPARE(c.shopDetails()->shopName, QStringLiteral("From Server"));
        QCOMPARE(c.shopDetails()->settings.barcodeWidth, 320);
        QCOMPARE(c.logoBytes(), QByteArray("\x89PNG", 4));
        QCOMPARE(c.shopDetails()->syncStatus, QStringLiteral("synced"));
        const QJsonArray reqs = server.requests();
        QCOMPARE(reqs.size(), 1);
        QCOMPARE(reqs.first().toObject().value("headers").toObject().value("cookie").toString(),
                 QStringLiteral("accessToken=acc-1; refreshToken=ref-1"));
    }

    void downloadRefusedChangesNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::newRow("success false") << 200 << R"({"success":false,"message":"no"})";
        QTest::newRow("refused") << 401 << R"({"success":false})";
        QTest::newRow("list instead of record") << 200 << R"({"success":true,"data":[]})";
    }
    void downloadRefusedChangesNothing()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        signIn(7);
        server.addRest("GET", "/api/v1/business-setting/by-branchId/7", status, body);
        ShopDetailsController c;
        // ok starts as true, so only a callback that reports failure can make the check below
        // pass.
        bool done = false, ok = true;
        c.downloadShopDetailsFromServer([&](const Outcome& r) {
            ok = r.ok();
            done = true;
        });
        QVERIFY(waitFor([&] { return done; }));
        QVERIFY(!ok);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM shop_details").toInt(), 0);
    }

    // Either success true or status "ok" counts as accepted. After a refusal the row stays
    // pending, so the change is not mistaken for an uploaded one.
    void uploadSendsTheRecord_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("status");
        QTest::newRow("success") << R"({"success":true})" << "synced";
        QTest::newRow("status ok") << R"({"status":"ok"})" << "synced";
        QTest::newRow("refused") << R"({"success":false,"error":"bad"})" << "pending";
    }
    void uploadSendsTheRecord()
    {
        QFETCH(QString, reply);
        QFETCH(QString, status);
        signIn(7);
        // The path and event names are matched literally, so they must stay spelt exactly as they
        // are here, including the different spelling in the reply's name.
        server.script("/bussinessSetting", "syncBussinessSetting",
                      {TestSyncServer::replyEvent("bussinsessSettingSynced", reply)});
        ShopDetailsController c;
        bool finished = false;
        // The flag stays set once a syncChanged finds the controller idle, so later signals cannot
        // clear it. It is connected before the save because the save itself starts the upload.
        connect(&c, &ShopDetailsController::syncChanged, this, [&] { finished = finished || !c.isSyncing(); });
        ShopDetails d = record(QStringLiteral("Dukan"));
        d.shopLogo = QByteArray("\x89PNG", 4);
        QVERIFY(c.saveShopDetails(d)); // starts the upload
        QVERIFY(c.isSyncing());
        QVERIFY(waitFor([&] { return finished; }));
        QCOMPARE(sql::scalar("SELECT sync_status FROM shop_details").toString(), status);
        QCOMPARE(c.shopDetails()->syncStatus, status);

        const QStringList frames = server.eventFrames("/bussinessSetting", "syncBussinessSetting");
        QCOMPARE(frames.size(), 1);
        // A frame's text is the array of event arguments. The first argument is an object whose
        // "bussinessSetting" holds a list, here with the single record.
        const QJsonArray args = QJsonDocument::fromJson(frames.first().toUtf8()).array();
        const QJsonArray wrapped = args.first().toObject().value("bussinessSetting").toArray();
        QCOMPARE(wrapped.size(), 1);
        const QJsonObject sent = wrapped.first().toObject();
        QCOMPARE(sent.keys().size(), 26);
        QCOMPARE(sent.value("shop_name").toString(), QStringLiteral("Dukan"));
        QCOMPARE(sent.value("branchId").toString(), QStringLiteral("7"));
        // The record is sent with the status it has at that moment; only the reply turns the
        // stored row to synced.
        QCOMPARE(sent.value("sync_status").toString(), QStringLiteral("pending"));
        QCOMPARE(sent.value("shop_logo").toArray(), (QJsonArray{137, 80, 78, 71}));
    }

    // While one sync runs, a second must be refused through its own callback and must send
    // nothing, which the request count at the end confirms.
    void syncIsGuarded()
    {
        signIn(7);
        server.addRest("GET", "/api/v1/business-setting/by-branchId/7", 200, R"({"success":true,"data":{"id":5,"server_id":"srv-9","branchId":7,"shop_name":"S"}})",
                       {300, false, {}});
        ShopDetailsController c;
        QStringList seen;
        // Repeats of the same status are folded, because syncChanged may also fire when the text
        // has not changed. The exact list below then shows just the steps.
        connect(&c, &ShopDetailsController::syncChanged, this, [&] {
            if (seen.isEmpty() || seen.last() != c.syncStatus())
                seen << c.syncStatus();
        });
        bool done = false;
        c.syncWithServer([&](const Outcome&) { done = true; });
        QVERIFY(c.isSyncing());
        bool second = false, secondOk = true;
        c.syncWithServer([&](const Outcome& o) {
            second = true;
            secondOk = o.ok();
        });
        QVERIFY(second && !secondOk); // returned at once
        QVERIFY(waitFor([&] { return done; }));
        // The callback may come while the controller still counts as syncing. isSyncing() must
        // last until the status is idle again, since the next check does not wait.
        QVERIFY(waitFor([&] { return !c.isSyncing(); }));
        QCOMPARE(c.syncStatus(), QStringLiteral("idle"));
        QCOMPARE(seen, (QStringList{"syncing", "synced", "idle"}));
        QCOMPARE(server.requests().size(), 1);
    }

    void pageTellsAFailedSyncAsFailed()
    {
        signIn(7);
        server.addRest("GET", "/api/v1/business-setting/by-branchId/7", 401, R"({"success":false})");
        ShopSettingsScreen page; // registering the controller starts a sync
        auto* c = Registry::find<ShopDetailsController>();
        // The sync begun by the page has to end first. Otherwise the guard would refuse syncNow(),
        // and the message would not come from the server's 401.
        QVERIFY(waitFor([&] { return !c->isSyncing(); }));
        page.syncNow();
        QStringList notes;
        QVERIFY(waitFor([&] {
            // Each poll gathers the messages of the notifications present, found by object name,
            // so the list may hold repeats. The checks below search the joined text for that
            // reason.
            for (QWidget* w : page.findChildren<QWidget*>(QStringLiteral("notification")))
                notes << w->property("message").toString();
            return !notes.isEmpty();
        }));
        QVERIFY2(!notes.join('|').contains(QStringLiteral("updated")), qPrintable(notes.join('|')));
        QVERIFY2(notes.join('|').contains(QStringLiteral("failed")), qPrintable(notes.join('|')));
    }
};

DIRU_TEST_MAIN(TestShopDetails)
#include "tst_shopdetails.moc"
