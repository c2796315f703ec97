/*
 * Seeds the transaction table with direct inserts, then checks what a TransactionController lists,
 * totals, merges from the server and uploads. The row list and the totals are both computed from
 * the controller's current filter condition, so a filter field set just before the query takes
 * effect without a reload. A local test server, started once for the class and reset before each
 * test, supplies the scripted replies. The merge pairs seeded rows with server rows by server_id,
 * and the upload test reads back the frames the server received.
 */
#include "MoneyFixtures.h"

#include "banking/TransactionController.h"
#include "core/Booking.h"
#include "sync/SyncUploader.h"

using namespace fixtures;
using namespace money;

// The transaction journal: its page's rows and totals under the filter, and its sync.
class TestJournal : public QObject {
    Q_OBJECT

    TestSyncServer server;

    // Cash in is fixed at 10 and cash out at 0, so the income of n such rows is n times 10. The
    // server_id is derived from the id, 1 giving t-1, and merge() relies on that to pair its
    // replies with these rows. The defaults make a live, synced row of branch 7.
    static void addRow(qint64 id, const QString& type, const QString& entityType, const QString& name,
                       const QString& date, int deleted = 0, const QString& status = "synced",
                       const QString& updatedAt = "2026-01-01T00:00:00.000Z", qint64 branch = 7)
    {
        sql::exec("INSERT INTO transections (id, server_id, branchId, type, entity_type, entity_name, cash_in, cash_out, "
                  "date, shopId, is_deleted, sync_status, updated_at) VALUES (?, ?, ?, ?, ?, ?, 10, 0, ?, '0', ?, ?, ?)",
                  {id, QString(QStringLiteral("t-") + QString::number(id)), branch, type, entityType, name, date, deleted, status,
                   updatedAt});
    }
    // The journal's page: its rows under the filter, and the totals it sums aside.
    static QList<qint64> shownIds(const TransactionController& journal)
    {
        return pageIds(TransactionController::listQuery(), journal.filterCondition());
    }
    static TransactionController::Totals shownTotals(const TransactionController& journal)
    {
        return TransactionController::totalsOf(
            pageFigures(TransactionController::listQuery(), journal.filterCondition(), TransactionController::totalsFigures()));
    }

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init()
    {
        freshStart(server);
        signIn();
    }

    void filter_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QVariant>("start");
        QTest::addColumn<QList<qint64>>("expected");
        const QString today = QDate::currentDate().toString("MM-dd-yyyy");
        Q_UNUSED(today);
        // Row 4 is missing because it is deleted and row 7 because its date can't be read; row 5
        // belongs to branch 8 and still shows. Rows of one day come with the higher id first: 5
        // before 3, 2 before 1.
        QTest::newRow("all, newest first, other branches kept") << "" << "All" << "All" << QVariant() << QList<qint64>{6, 5, 3, 2, 1};
        QTest::newRow("search in any field and case") << "CASH" << "All" << "All" << QVariant() << QList<qint64>{5, 2, 1};
        QTest::newRow("type in any case") << "" << "purchase" << "All" << QVariant() << QList<qint64>{3};
        QTest::newRow("type is whole") << "" << "Expens" << "All" << QVariant() << QList<qint64>{};
        // Payment is a group, not an exact type: it takes Customer Payment and Supplier Cash
        // Payment, though neither equals the word.
        QTest::newRow("Payment takes every payment") << "" << "Payment" << "All" << QVariant() << QList<qint64>{2, 1};
        QTest::newRow("Transfer takes account transfers") << "" << "Transfer" << "All" << QVariant() << QList<qint64>{6};
        QTest::newRow("today") << "" << "All" << "Today" << QVariant() << QList<qint64>{6};
        // A stored date has no time and counts as midnight, so rows 3 and 5 of 6 January fall
        // before 15:00 and drop out along with the rows of the 5th.
        QTest::newRow("start after midnight drops its day")
            << "" << "All" << "All" << QVariant(QDateTime(QDate(2025, 1, 6), QTime(15, 0))) << QList<qint64>{6};
    }
    void filter()
    {
        QFETCH(QString, search);
        QFETCH(QString, type);
        QFETCH(QString, period);
        QFETCH(QVariant, start);
        QFETCH(QList<qint64>, expected);
        addRow(1, "Customer Payment", "Cash", "Payment from Ali", "01-05-2025");
        addRow(2, "Supplier Cash Payment", "Cash", "Paid Khan", "01-05-2025");
        addRow(3, "Purchase", "Purchase", "Invoice 12", "01-06-2025");
        addRow(4, "Purchase", "Purchase", "Deleted on the server", "01-06-2025", 1);
        addRow(5, "expense", "expense", "Cash for tea", "01-06-2025", 0, "synced", "", 8);
        addRow(6, "Bank To Bank", "Bank Transfer", "HBL to MCB", QDate::currentDate().toString("MM-dd-yyyy"));
        addRow(7, "Sale", "Exchange Payment", "Unreadable day", "someday");
        TransactionController journal;
        QVERIFY(journal.reloadLists());
        journal.searchText = search;
        journal.selectedType = type;
        journal.selectedPeriod = period;
        if (start.isValid())
            journal.startDate = start.toDateTime();
        QCOMPARE(shownIds(journal), expected);
        QCOMPARE(shownTotals(journal).count, expected.size());
    }

    // Each booked row is announced; the cards' totals take its amounts when
    // the filter takes it (income and expenses only above 0).
    void bookingReachesTheTotals()
    {
        addRow(1, "Customer Payment", "Cash", "Payment from Ali", "01-05-2025");
        addRow(2, "Purchase", "Purchase", "Invoice 12", "01-06-2025");
        TransactionController journal;
        journal.selectedType = "Payment";
        QCOMPARE(shownTotals(journal).income.cents(), 1000);
        QSignalSpy added(&journal, &TransactionController::transectionAdded);
        QSignalSpy changed(&journal, &TransactionController::transectionsChanged);
        const auto book = [&](const QString& type, double in, double out) {
            TransactionModel t;
            t.type = type;
            t.entity_type = "Cash";
            t.entity_name = "booked";
            t.cash_in = in;
            t.cash_out = out;
            t.date = "01-07-2025";
            return Booking::run([&] { return journal.addTransection(t); });
        };
        QVERIFY(book("Supplier Cash Payment", 0, 7.25));
        QVERIFY(book("Purchase", 0, 99)); // not a payment: not counted
        QVERIFY(book("Customer Payment", 2.5, 0));
        QVERIFY(book("Customer Payment", -4, 0)); // below 0: counted, no income
        // Both signals fire once per booking, also for the purchase that the filter hides.
        QCOMPARE(added.count(), 4);
        QCOMPARE(changed.count(), 4);
        const TransactionController::Totals t = shownTotals(journal);
        // 10 seeded plus 2.50 booked gives 12.50; the -4 is not subtracted. The expenses are the
        // supplier's 7.25 alone, as the purchase's 99 is filtered out.
        QCOMPARE(t.income.cents(), 1250);
        QCOMPARE(t.expenses.cents(), 725);
        QCOMPARE(t.count, 4);
        QCOMPARE(shownIds(journal).size(), 4);
    }

    void merge()
    {
        // Each row sets up one merge case: an older local stamp, a newer one, an unsent change, a
        // deletion, and a stamp in a form that can't be compared. The server rows 101 to 105
        // answer them by server_id; 106 and 107 have no local partner.
        addRow(1, "Purchase", "Purchase", "old", "01-05-2026", 0, "synced", "2026-01-01T00:00:00Z");
        addRow(2, "Purchase", "Purchase", "local newer", "01-05-2026", 0, "synced", "2026-03-01T00:00:00Z");
        addRow(3, "Purchase", "Purchase", "pending", "01-05-2026", 0, "pending", "2026-01-01T00:00:00Z");
        addRow(4, "Purchase", "Purchase", "to remove", "01-05-2026");
        addRow(5, "Purchase", "Purchase", "unreadable stamp", "01-05-2026", 0, "synced", "01-05-2026");
        server.addRest("GET", "/api/v1/transactions/by-branchId/7", 200, R"({"success":true,"data":[
            {"id":101,"server_id":"t-1","type":"Purchase","entity_name":"server","cash_out":"1,000.5","updated_at":"2026-02-01T00:00:00Z"},
            {"id":102,"server_id":"t-2","entity_name":"server","updated_at":"2026-02-01T00:00:00Z"},
            {"id":103,"server_id":"t-3","entity_name":"server","updated_at":"2027-02-01T00:00:00Z"},
            {"id":104,"server_id":"t-4","is_deleted":"1"},
            {"id":105,"server_id":"t-5","entity_name":"server","updated_at":"2020-02-01T00:00:00Z"},
            {"id":106,"server_id":"t-6","entity_name":"new","branchId":7,"cash_in":"oops"},
            {"id":107,"server_id":"t-7","entity_name":"new","branchId":7,"cash_in":5}]})");
        TransactionController journal;
        const auto [ok, why] = await([&](OkCallback cb) { journal.syncWithServer(cb); });
        QVERIFY2(ok, qPrintable(why));
        const auto name = [](const QString& sid) {
            return sql::scalar("SELECT entity_name FROM transections WHERE server_id = ?", {sid}).toString();
        };
        QCOMPARE(name("t-1"), QStringLiteral("server"));
        QCOMPARE(sql::scalar("SELECT id FROM transections WHERE server_id = 't-1'").toLongLong(), 101LL); // the server's id
        QCOMPARE(scalarReal("SELECT cash_out FROM transections WHERE server_id = 't-1'"), 1000.5);
        QCOMPARE(name("t-2"), QStringLiteral("local newer"));
        // A pending row is kept although the server's stamp is more than a year later: its change
        // has yet to be sent.
        QCOMPARE(name("t-3"), QStringLiteral("pending"));
        // The deletion came as the text 1 and without updated_at, and still removes the row.
        QCOMPARE(count("transections WHERE server_id = 't-4'"), 0);
        // The local stamp can't be read, so the server's row wins even with a stamp of 2020.
        QCOMPARE(name("t-5"), QStringLiteral("server"));
        // An amount that isn't a number keeps the whole row out, rather than being stored as 0;
        // the row after it is still taken.
        QCOMPARE(count("transections WHERE server_id = 't-6'"), 0);
        QCOMPARE(name("t-7"), QStringLiteral("new"));
        QCOMPARE(count("transections"), 5);
    }

    void upload_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("status");
        // A reply without success counts as accepted when its status is ok; success false leaves
        // the row pending.
        QTest::newRow("status ok") << R"({"status":"ok"})" << "synced";
        QTest::newRow("refused") << R"({"success":false,"status":"no"})" << "pending";
    }
    void upload()
    {
        QFETCH(QString, reply);
        QFETCH(QString, status);
        // The reply has to be scripted before the row is added, because addTransection() itself
        // sets off the upload; the spy is connected early for the same reason.
        server.script("/transection", "syncTransection", {TestSyncServer::replyEvent("syncResponse", reply)});
        TransactionController journal;
        QSignalSpy finished(&journal.uploader(), &SyncUploader::finished);
        TransactionModel t;
        t.type = "Customer Payment";
        t.entity_type = "Cash";
        t.entity_name = "Payment from Ali";
        t.cash_in = 12.5;
        t.date = "01-05-2026";
        QVERIFY(journal.addTransection(t));
        QCOMPARE(count("transections"), 1);
        // Sending runs through the event loop, so the wait must keep it turning. The signal comes
        // once for the refused reply too.
        QTRY_COMPARE(finished.count(), 1);
        const QList<QJsonArray> sent = sentGroups(server, "/transection", "syncTransection", "transection");
        QCOMPARE(sent.size(), 1);
        const QJsonObject row = sent.first().first().toObject();
        QCOMPARE(row.value("cash_in").toString(), QStringLiteral("12.5000"));
        QCOMPARE(row.value("cash_out").toString(), QStringLiteral("0.0000"));
        QVERIFY(row.value("is_deleted").isDouble());
        QCOMPARE(row.value("branchId").toString(), QStringLiteral("7"));
        QCOMPARE(row.value("shopId").toString(), QStringLiteral("0"));
        QVERIFY(row.value("server_id").toString().contains("_local_"));
        QVERIFY(row.value("updated_at").toString().endsWith('Z'));
        QVERIFY(!row.contains("sync_status"));
        // Checks the order of the keys in the raw frame, which a parsed QJsonObject can't show
        // since it sorts its keys. The first key is the wrapping group, the other twelve are the
        // row's fields.
        QCOMPARE(keysInOrder(server.eventFrames("/transection", "syncTransection").first()),
                 (QStringList{"transection", "id", "type", "branchId", "entity_type", "entity_name", "cash_in", "cash_out",
                              "date", "shopId", "is_deleted", "updated_at", "server_id"}));
        QCOMPARE(sql::scalar("SELECT sync_status FROM transections").toString(), status);
    }
};

DIRU_TEST_MAIN(TestJournal)
#include "tst_journal.moc"
