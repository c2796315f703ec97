/*
 * Checks purchase and return records from the conversion of single values up to the stored rows.
 * The first tests feed values and maps to PurchaseValues, Fields and the fromMap readers and look
 * only at the result. The later ones write through PurchaseTable or a controller, then compare the
 * returned row, the table itself and what a list reads. A controller announces a change with
 * rowsChanged and a list window reads the table for itself, so the tests watch the signal and the
 * rows separately. Each test starts from a fresh state and a new sign-in.
 */
#include "PurchaseFixtures.h"

#include "core/Booking.h"
#include "core/Fields.h"
#include "core/ListWindow.h"
#include "products/InvoiceList.h"
#include "purchases/PurchaseColumns.h"
#include "purchases/PurchaseController.h"
#include "purchases/PurchaseDetailsController.h"
#include "purchases/PurchaseReturnController.h"
#include "purchases/PurchaseReturnDetailsController.h"
#include "purchases/PurchaseTable.h"
#include "purchases/PurchaseValues.h"

using namespace purchasefx;

// The purchase records: how rows and server maps are read and written, and the
// writes and look-ups of the four controllers.
class TestPurchaseRecords : public QObject {
    Q_OBJECT

    TestSyncServer server;

    // What a list page reads: the controller's table through its list query.
    static ListWindow listed(const PurchaseSyncController& c)
    {
        // The table name comes from the controller, so one helper serves purchases and returns;
        // both keep the supplier in SName.
        return ListWindow(InvoiceList::query(c.table().table, QStringLiteral("SName")));
    }

private slots:
    // One server serves the whole class. If it cannot start, the failed check here keeps Qt Test
    // from running the tests at all.
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    // Qt Test calls this before each test and again for each data row, so ids and numbers can be
    // reused freely between them.
    void init()
    {
        fixtures::freshStart(server);
        fixtures::signIn();
    }

    // The three number rules on the same inputs.
    void numberRules_data()
    {
        // The integer rule takes integers and whole-number text, but not a real, even 12.0. The
        // real rule also reads thousands separators, so 1,200 becomes 1200, while the plain rule
        // gives null for the same text. Leading zeros and a minus sign pass all three.
        QTest::addColumn<QVariant>("in");
        QTest::addColumn<QVariant>("integer"); // invalid: null
        QTest::addColumn<QVariant>("real");
        QTest::addColumn<QVariant>("plainReal");
        QTest::newRow("integer") << QVariant(qint64(12)) << QVariant(12) << QVariant(12.0) << QVariant(12.0);
        QTest::newRow("whole real") << QVariant(12.0) << QVariant() << QVariant(12.0) << QVariant(12.0);
        QTest::newRow("text 12.5") << QVariant("12.5") << QVariant() << QVariant(12.5) << QVariant(12.5);
        QTest::newRow("text 1,200") << QVariant("1,200") << QVariant() << QVariant(1200.0) << QVariant();
        QTest::newRow("text 1,250.50") << QVariant("1,250.50") << QVariant() << QVariant(1250.5) << QVariant();
        QTest::newRow("text 00123") << QVariant("00123") << QVariant(123) << QVariant(123.0) << QVariant(123.0);
        QTest::newRow("text -7") << QVariant("-7") << QVariant(-7) << QVariant(-7.0) << QVariant(-7.0);
        QTest::newRow("word") << QVariant("abc") << QVariant() << QVariant() << QVariant();
        QTest::newRow("null") << QVariant() << QVariant() << QVariant() << QVariant();
    }
    void numberRules()
    {
        QFETCH(QVariant, in);
        QFETCH(QVariant, integer);
        QFETCH(QVariant, real);
        QFETCH(QVariant, plainReal);
        const auto i = PurchaseValues::toInt(in);
        // Presence is compared first, and a failed QCOMPARE leaves the function, so the value is
        // dereferenced only where one is expected.
        QCOMPARE(i.has_value(), integer.isValid());
        if (i)
            QCOMPARE(*i, integer.toLongLong());
        const auto r = PurchaseValues::toReal(in);
        QCOMPARE(r.has_value(), real.isValid());
        if (r)
            QCOMPARE(*r, real.toDouble());
        const auto p = PurchaseValues::toPlainReal(in);
        QCOMPARE(p.has_value(), plainReal.isValid());
        if (p)
            QCOMPARE(*p, plainReal.toDouble());
    }

    // A whole number keeps one decimal, negative zero loses its sign, and a large value is written
    // out in full instead of with an exponent.
    void realTexts_data()
    {
        QTest::addColumn<double>("in");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 12.0 << "12.0";
        QTest::newRow("fraction") << 0.1 << "0.1";
        QTest::newRow("cents") << 1250.55 << "1250.55";
        QTest::newRow("negative zero") << -0.0 << "0.0";
        QTest::newRow("large") << 1e21 << "1000000000000000000000.0";
    }
    void realTexts()
    {
        QFETCH(double, in);
        QFETCH(QString, text);
        QCOMPARE(Fields::realText(in, "null"), text);
        QCOMPARE(Fields::realText(std::nullopt, "null"), QStringLiteral("null"));
    }

    // Which keys a header reads, and the returned mark's one accepted value.
    void headerReader_data()
    {
        QTest::addColumn<QVariantMap>("map");
        QTest::addColumn<QVariant>("sno");
        QTest::addColumn<QVariant>("branch");
        QTest::addColumn<QVariant>("paid");
        QTest::addColumn<bool>("returned");
        QTest::addColumn<int>("deleted");
        QTest::newRow("row") << QVariantMap{{"SNO", 5}, {"branchId", 7}, {"Paid", 10.5}, {"isReturned", 1}, {"is_deleted", 1}}
                             << QVariant(5) << QVariant(7) << QVariant(10.5) << true << 1;
        QTest::newRow("alternates") << QVariantMap{{"SNO", "00123"}, {"branch_id", "3"}, {"Paid", "1,250.50"}, {"isDeleted", 1}}
                                    << QVariant(123) << QVariant(3) << QVariant(1250.5) << false << 1;
        // The first key present with a value decides, even when that value is 0: isDeleted 0 beats
        // is_deleted 1. A null does not count as a value, so in the next row branch_id is used.
        QTest::newRow("first key wins") << QVariantMap{{"branchId", 2}, {"branch_id", 3}, {"isDeleted", 0}, {"is_deleted", 1}}
                                        << QVariant() << QVariant(2) << QVariant() << false << 0;
        QTest::newRow("null falls to alternate") << QVariantMap{{"branchId", QVariant()}, {"branch_id", 3}}
                                                 << QVariant() << QVariant(3) << QVariant() << false << 0;
        // 12.0 gives no number, because the header reads SNO by the integer rule. The mark must be
        // numerically 1: a bool true and the text 1 leave the purchase not returned, while 1.0
        // below is accepted.
        QTest::newRow("real number") << QVariantMap{{"SNO", 12.0}, {"isReturned", true}}
                                     << QVariant() << QVariant() << QVariant() << false << 0;
        QTest::newRow("returned as text") << QVariantMap{{"isReturned", "1"}}
                                          << QVariant() << QVariant() << QVariant() << false << 0;
        QTest::newRow("returned as real one") << QVariantMap{{"isReturned", 1.0}}
                                              << QVariant() << QVariant() << QVariant() << true << 0;
    }
    void headerReader()
    {
        QFETCH(QVariantMap, map);
        QFETCH(QVariant, sno);
        QFETCH(QVariant, branch);
        QFETCH(QVariant, paid);
        QFETCH(bool, returned);
        QFETCH(int, deleted);
        const PurchaseModel m = PurchaseModel::fromMap(map);
        QCOMPARE(m.SNO.has_value(), sno.isValid());
        if (m.SNO)
            QCOMPARE(*m.SNO, sno.toLongLong());
        QCOMPARE(m.branchId.has_value(), branch.isValid());
        if (m.branchId)
            QCOMPARE(*m.branchId, branch.toLongLong());
        QCOMPARE(m.Paid.has_value(), paid.isValid());
        if (m.Paid)
            QCOMPARE(*m.Paid, paid.toDouble());
        QCOMPARE(m.isReturned, returned);
        QCOMPARE(m.isDeleted, deleted);
        // None of the maps carries a sync status, so this is the reader's default.
        QCOMPARE(m.syncStatus, QStringLiteral("pending"));
    }

    void lineReader()
    {
        // One map goes through both line readers, and the results are compared as their common
        // PurchaseLine part. The real 12.0 is refused as a line number and leaves SNO at 0 instead
        // of null. The negative InvoiceID must survive, since returns are filed under it.
        const QVariantMap map{{"SNO", 12.0}, {"Total", "1,250.50"}, {"UnitPrice", "250"}, {"Quantity", 0.4},
                              {"InvoiceID", "-123"}, {"ProductName", 77}, {"server_id", "l-1"}};
        for (const PurchaseLine& l : {PurchaseLine(PurchaseDetailsModel::fromMap(map)),
                                      PurchaseLine(PurchaseReturnDetailsModel::fromMap(map))}) {
            QCOMPARE(l.SNO, 0);
            QVERIFY(!l.Total); // a thousands separator is not read in a line
            QCOMPARE(*l.UnitPrice, 250.0);
            QCOMPARE(*l.Quantity, 0.4);
            QCOMPARE(*l.InvoiceID, -123);
            QCOMPARE(*l.ProductName, QStringLiteral("77"));
            QCOMPARE(*l.serverId, QStringLiteral("l-1"));
        }
    }

    // A return also reads the lower-case key, but Date wins when both are there. A purchase knows
    // only Date, so the lower-case key leaves it without one.
    void returnDateFromEitherKey()
    {
        QCOMPARE(*PurchaseReturnModel::fromMap({{"date", "2026-01-05"}}).Date, QStringLiteral("2026-01-05"));
        QCOMPARE(*PurchaseReturnModel::fromMap({{"Date", "2026-01-06"}, {"date", "x"}}).Date, QStringLiteral("2026-01-06"));
        QVERIFY(!PurchaseModel::fromMap({{"date", "2026-01-05"}}).Date);
    }

    // Only the time and the server id refuse a value of the wrong kind.
    void wrongKindsRefused()
    {
        // A number as a time or server id throws BadField, under either spelling of the time key.
        // A number as a supplier name is turned into text instead.
        QVERIFY_THROWS_EXCEPTION(Fields::BadField, PurchaseModel::fromMap({{"updated_at", 5}}));
        QVERIFY_THROWS_EXCEPTION(Fields::BadField, PurchaseReturnModel::fromMap({{"server_id", 5}}));
        QVERIFY_THROWS_EXCEPTION(Fields::BadField, PurchaseDetailsModel::fromMap({{"updatedAt", 5}}));
        QCOMPARE(*PurchaseModel::fromMap({{"SName", 42}}).SName, QStringLiteral("42"));
    }

    // A purchase is stored with the table's defaults and read back as stored;
    // the lists are told and read it, and a second row with the same server
    // id is refused.
    void addPurchaseStoresAndReadsBack()
    {
        PurchaseController c;
        QSignalSpy changed(&c, &PurchaseSyncController::rowsChanged);
        PurchaseModel p;
        p.serverId = "p-1";
        p.SNO = 1234567;
        p.SID = 4;
        p.NetAmount = 150;
        // This mark and the synced status below are deliberately at odds with what is expected
        // back: a new purchase is stored as not returned and pending, whatever the caller set.
        p.isReturned = true;
        p.syncStatus = "synced";
        p.Date = "01-05-2026";
        const auto stored = c.addPurchase(p);
        QVERIFY2(stored.ok(), qPrintable(stored.error()));
        QVERIFY(stored->id != 0);
        QCOMPARE(*stored->branchId, 7);
        QCOMPARE(stored->syncStatus, QStringLiteral("pending"));
        QVERIFY(!stored->isReturned);
        QVERIFY(stored->updatedAt && !stored->updatedAt->isEmpty());
        QCOMPARE(value("SELECT Date FROM purchases WHERE server_id = 'p-1'").toString(), QStringLiteral("01-05-2026"));
        QVERIFY(!changed.isEmpty());
        QCOMPARE(listed(c).count(), 1);
        QVERIFY(!c.addPurchase(p).ok());
        QCOMPARE(value("SELECT COUNT(*) FROM purchases").toInt(), 1);
    }

    // The row an insert gives is the row a fresh read finds: the table's
    // defaults and its column types (a number given as text) included.
    void insertGivesTheStoredRow()
    {
        PurchaseModel bought;
        bought.SID = 4;
        bought.NetAmount = 150.5;
        bought.Date = QStringLiteral("01-05-2026");
        PurchaseReturnModel returned;
        // Assigning through the base reference copies just the fields that purchases and returns
        // share and leaves the return's own fields at their defaults. The lines below do the same.
        static_cast<PurchaseHeader&>(returned) = bought;
        PurchaseDetailsModel line;
        line.InvoiceID = 12;
        line.Quantity = 2.5;
        line.Total = 99.75;
        PurchaseReturnDetailsModel returnedLine;
        static_cast<PurchaseLine&>(returnedLine) = line;
        const QList<std::pair<const PurchaseTable*, sql::Row>> tables = {
            {&PurchaseTable::purchases(), Columns::row(PurchaseColumns::purchases(), bought)},
            {&PurchaseTable::purchaseDetails(), Columns::row(PurchaseColumns::lines(), line)},
            {&PurchaseTable::purchaseReturn(), Columns::row(PurchaseColumns::returns(), returned)},
            {&PurchaseTable::purchaseReturnDetails(), Columns::row(PurchaseColumns::returnLines(), returnedLine)},
        };
        for (const auto& [t, row] : tables) {
            sql::Row values = row;
            // The number is given as text so that the type check at the end means something: the
            // returned row must hold the integer the column stored, not an echo of the value
            // passed in.
            values.insert(QStringLiteral("SNO"), QStringLiteral("12"));
            const Result<sql::Row> stored = t->insert(values, std::nullopt);
            QVERIFY2(stored.ok(), qPrintable(stored.error()));
            // None of the models sets a server id, so the insert has to supply one; it is the key
            // for finding the same row again.
            const QList<sql::Row> read = t->select(QStringLiteral("server_id = ?"), {stored->value("server_id")});
            QCOMPARE(read.size(), 1);
            QCOMPARE(*stored, read.first());
            QCOMPARE(stored->value("SNO").typeId(), QMetaType::LongLong);
        }
    }

    // Inside a booking the change is told only after a commit.
    void changeFollowsCommit()
    {
        PurchaseDetailsController c;
        QSignalSpy changed(&c, &PurchaseSyncController::rowsChanged);
        PurchaseDetailsModel l;
        l.InvoiceID = 5;
        {
            // The add succeeds inside the booking, yet after the rollback there is neither a
            // signal nor a row. A signal sent at once would make lists read a row that then
            // disappears.
            Booking b;
            QVERIFY(c.addPurchaseDetail(l).ok());
            QCOMPARE(changed.count(), 0);
            b.rollback();
        }
        QCOMPARE(changed.count(), 0);
        QCOMPARE(value("SELECT COUNT(*) FROM purchase_details").toInt(), 0);
        {
            Booking b;
            QVERIFY(c.addPurchaseDetail(l).ok());
            b.commit();
        }
        QCOMPARE(changed.count(), 1);
        const QList<PurchaseDetailsModel> read = c.getDetailsForInvoice(5);
        QCOMPARE(read.size(), 1);
        // The line was given neither a number nor a server id; both are filled in when it is
        // stored.
        QVERIFY(read.first().SNO != 0);
        QVERIFY(read.first().serverId);
    }

    // No row is held: a reload (start-up, sign-in, a download) tells the
    // lists, which read the table as it is.
    void reloadTellsTheLists()
    {
        addHeader("purchases", 1, 500);
        PurchaseController c;
        QSignalSpy changed(&c, &PurchaseSyncController::rowsChanged);
        c.reloadFromDatabase();
        QCOMPARE(changed.count(), 1);
        // This row bypasses the controller and sends no signal by itself, so the count of 2 comes
        // from the two reloads alone.
        addHeader("purchases", 2, 501);
        c.reloadFromDatabase();
        QCOMPARE(changed.count(), 2);
        QCOMPARE(listed(c).count(), 2);
    }

    void byNumber()
    {
        // Both rows carry number 500, and the one with id 1 is marked deleted. A look-up that
        // skipped deleted rows would give id 2 instead.
        addHeader("purchases", 1, 500, "synced", 1);
        addHeader("purchases", 2, 500);
        PurchaseController c;
        QCOMPARE(c.getPurchaseById(500)->id, 1); // the first in table order, deleted ones included
        QVERIFY(!c.getPurchaseById(501));
        QCOMPARE(listed(c).count(), 2); // the list shows deleted ones too
    }

    // Two purchases sharing a number: the returned mark goes to the one given.
    void returnedMarkOneRow()
    {
        addHeader("purchases", 1, 500);
        addHeader("purchases", 2, 500);
        PurchaseController c;
        ListWindow list = listed(c);
        QSignalSpy changed(&c, &PurchaseSyncController::rowsChanged);
        // The second list row is the purchase with id 2. Its server id travels with the model and
        // picks the row to update; the number 500 would fit both.
        QVERIFY(c.markPurchaseAsReturned(PurchaseModel::fromMap(list.row(1))).ok());
        QCOMPARE(value("SELECT isReturned FROM purchases WHERE id = 2").toInt(), 1);
        QCOMPARE(value("SELECT sync_status FROM purchases WHERE id = 2").toString(), QStringLiteral("pending"));
        QVERIFY(value("SELECT updated_at FROM purchases WHERE id = 2").toString().endsWith('Z'));
        QCOMPARE(value("SELECT isReturned FROM purchases WHERE id = 1").toInt(), 0);
        QVERIFY(changed.count() >= 1);
        // The window was opened before the write, so it must be invalidated before its rows are
        // compared again.
        list.invalidate(); // the list reads again, as told
        QVERIFY(!PurchaseModel::fromMap(list.row(0)).isReturned);
        QVERIFY(PurchaseModel::fromMap(list.row(1)).isReturned);
        QCOMPARE(PurchaseModel::fromMap(list.row(1)).syncStatus, QStringLiteral("pending"));
        PurchaseModel unknown;
        unknown.serverId = "nowhere";
        QVERIFY(!c.markPurchaseAsReturned(unknown).ok());
        // Without a server id no row is touched, though others lack one too.
        sql::exec(QStringLiteral("UPDATE purchases SET server_id = '' WHERE id = 1"));
        PurchaseModel blank;
        blank.serverId = QString();
        QVERIFY(!c.markPurchaseAsReturned(blank).ok());
        QCOMPARE(value("SELECT isReturned FROM purchases WHERE id = 1").toInt(), 0);
    }

    // A return of invoice 123 is found under -123, header and lines.
    void returnsByNegativeNumber()
    {
        PurchaseReturnController returns;
        PurchaseReturnDetailsController lines;
        PurchaseReturnModel r;
        r.SNO = -123;
        r.Date = "2026-01-05";
        QVERIFY(returns.addPurchase(r).ok());
        PurchaseReturnDetailsModel l;
        l.InvoiceID = -123;
        QVERIFY(lines.addPurchaseDetail(l).ok());
        // The same line added twice makes two rows, since it has no server id of its own to clash.
        QVERIFY(lines.addPurchaseDetail(l).ok());
        QCOMPARE(*returns.getPurchaseById(-123)->Date, QStringLiteral("2026-01-05"));
        QCOMPARE(lines.getDetailsForInvoice(-123).size(), 2);
        // The sign is part of the key: looking up 123 must not find the lines of the return filed
        // under -123.
        QVERIFY(lines.getDetailsForInvoice(123).isEmpty());
        QCOMPARE(listed(returns).count(), 1);
    }

    void linesOfManyInvoices()
    {
        addLine("purchase_details", 3, 100);
        addLine("purchase_details", 1, 200);
        addLine("purchase_details", 2, 100, "synced", 1);
        PurchaseDetailsController c;
        QList<qint64> snos;
        for (const PurchaseDetailsModel& l : c.getDetailsForInvoice(100))
            snos << l.SNO;
        QCOMPARE(snos, (QList<qint64>{3, 2}));
        const auto many = c.getDetailsForInvoices({100, 200, 300});
        // Invoice 300 has no lines and gets no entry, so three requested numbers give two results.
        QCOMPARE(many.size(), 2);
        QCOMPARE(many.value(200).first().SNO, 1);
    }
};

// Qt Test runs the private slots and pairs each with its _data slot by name, so renaming one means
// renaming both.
DIRU_TEST_MAIN(TestPurchaseRecords)
#include "tst_purchaserecords.moc"
