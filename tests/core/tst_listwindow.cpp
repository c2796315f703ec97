#include "GoneOn.h"
#include "TestEnv.h"

#include "core/ListRead.h"
#include "core/ListWindow.h"
#include "core/SqlDates.h"

namespace {

// n rows; several share a date, so the order needs its key to be total.
void fillItems(int n)
{
    sql::exec(QStringLiteral("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, date TEXT, kind TEXT)"));
    sql::Prepared insert(QStringLiteral("INSERT INTO items (id, name, date, kind) VALUES (?, ?, ?, ?)"));
    for (int i = 1; i <= n; ++i)
        insert.exec({i, QStringLiteral("item %1").arg(i), QDate(2024, 1, 1).addDays(i / 3).toString(QStringLiteral("MM-dd-yyyy")),
                     i % 2 ? QStringLiteral("odd") : QStringLiteral("even")});
}

ListQuery newestFirst()
{
    ListQuery q;
    q.columns = QStringLiteral("id, name, date, kind, ") + SqlDates::sortable(QStringLiteral("date")) + QStringLiteral(" AS day");
    q.from = QStringLiteral("items");
    q.searchColumns = {QStringLiteral("name"), QStringLiteral("kind")};
    q.order = {{SqlDates::sortable(QStringLiteral("date")), QStringLiteral("day"), true}, {QStringLiteral("id"), QStringLiteral("id"), true}};
    q.key = QStringLiteral("id");
    return q;
}

QList<int> ids(ListWindow& w)
{
    QList<int> out;
    for (int i = 0; i < w.count(); ++i)
        out << w.keyAt(i).toInt();
    return out;
}

} // namespace

// A list screen's rows read from SQL a page at a time: count, order, search,
// filter and in-place changes after a write.
class TestListWindow : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        TestEnv::freshDatabase();
    }

    void readsEveryRowInOrderAcrossPages()
    {
        fillItems(95);
        ListWindow w(newestFirst(), 10);
        QCOMPARE(w.count(), 95);
        // Forward (each page after the one before it), then back to the start
        // once the first pages were dropped, then one far page alone.
        QList<int> expected;
        for (int id = 95; id >= 1; --id)
            expected << id;
        QCOMPARE(ids(w), expected);
        QCOMPARE(w.keyAt(3).toInt(), 92);
        ListWindow cold(newestFirst(), 10);
        QCOMPARE(cold.row(57).value(QStringLiteral("name")).toString(), QStringLiteral("item 38"));
        QVERIFY(cold.row(95).isEmpty());
    }

    void searchesAndFiltersInSql_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("percent is a character") << QStringLiteral("50%") << QString() << QList<int>{3};
        QTest::newRow("underscore is a character") << QStringLiteral("a_b") << QString() << QList<int>{2};
        QTest::newRow("any search column") << QStringLiteral("ODD") << QString() << QList<int>{3, 1};
        QTest::newRow("filter and search") << QStringLiteral("a") << QStringLiteral("kind = ?") << QList<int>{2};
        QTest::newRow("nothing") << QStringLiteral("zzz") << QString() << QList<int>{};
        QTest::newRow("letters beyond ASCII in any case") << QStringLiteral("ÖMER") << QString() << QList<int>{4};
        QTest::newRow("blanks as typed") << QStringLiteral("b ") << QString() << QList<int>{1};
    }
    void searchesAndFiltersInSql()
    {
        QFETCH(QString, search);
        QFETCH(QString, filter);
        QFETCH(QList<int>, expected);
        sql::exec(QStringLiteral("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, date TEXT, kind TEXT)"));
        sql::exec(QStringLiteral("INSERT INTO items VALUES (1, 'axb 500', '01-01-2024', 'odd'), "
                                 "(2, 'a_b', '01-01-2024', 'even'), (3, 'rice 50%', '01-01-2024', 'odd'), "
                                 "(4, 'ömer', '01-01-2024', 'none')"));
        ListWindow w(newestFirst());
        w.setSearch(search);
        if (!filter.isEmpty())
            w.setFilter(filter, {QStringLiteral("even")});
        QCOMPARE(ids(w), expected);
        QCOMPARE(w.aggregate(QStringLiteral("COUNT(*) AS n")).value(QStringLiteral("n")).toInt(), expected.size());
    }

    void filtersByPeriod()
    {
        fillItems(30); // 01-01-2024 .. 01-11-2024
        ListWindow w(newestFirst());
        sql::Params args;
        const QString period = SqlDates::between(QStringLiteral("date"), QDate(2024, 1, 3), QDate(2024, 1, 2), args);
        w.setFilter(period, args);
        QCOMPARE(ids(w), (QList<int>{8, 7, 6, 5, 4, 3}));
    }

    void showsAWriteAfterInvalidateAndFindsRowsByKey()
    {
        fillItems(45);
        ListWindow w(newestFirst(), 10);
        QCOMPARE(w.row(20).value(QStringLiteral("id")).toInt(), 25);
        sql::exec(QStringLiteral("INSERT INTO items VALUES (100, 'new', '12-31-2025', 'odd')"));
        sql::exec(QStringLiteral("UPDATE items SET name = 'renamed' WHERE id = 25"));
        QCOMPARE(w.count(), 45); // cached until told
        w.invalidate();
        QCOMPARE(w.count(), 46);
        QCOMPARE(w.keyAt(0).toInt(), 100);
        QCOMPARE(w.rowOfKey(25, 20), 21);
        QCOMPARE(w.row(21).value(QStringLiteral("name")).toString(), QStringLiteral("renamed"));
        // Far from the pages read: found by its place in the order.
        ListWindow cold(newestFirst(), 10);
        QCOMPARE(cold.rowOfKey(1, 0), 45);
        QCOMPARE(cold.rowOfKey(999, 0), -1);
    }

    // A read aside (on a worker's connection) searches as the window does,
    // and gives the count, the figures and where held keys stand now.
    void readsAsideAsAtHome()
    {
        fillItems(45);
        sql::exec(QStringLiteral("UPDATE items SET name = 'Ömer' WHERE id IN (5, 30)"));
        ListWindow w(newestFirst(), 10);
        w.setSearch(QStringLiteral("ömer"));
        auto read = std::make_shared<ListRead>(w);
        read->figures = QStringLiteral("SUM(id) AS ids");
        read->pages = {0}; // short: it tells the count, and the sums are of its keys
        read->keys = {5, 99};
        read->near = {0, 0};
        QObject receiver;
        std::shared_ptr<ListRead> got;
        ListReads::aside(read, &receiver, [&got](std::shared_ptr<ListRead> r) { got = std::move(r); });
        QTRY_VERIFY(got);
        QCOMPARE(got->failure, QString());
        QCOMPARE(got->window.count(), 2);
        QCOMPARE(got->sums.value(QStringLiteral("ids")).toInt(), 35);
        QVERIFY(got->anyRow);
        QCOMPARE(got->rows, (QList<int>{1, -1}));
    }

    // A read aside hands its answer back whole: the callback, with what it
    // holds, goes on the window's thread, also when the window, waiting for
    // it and turning its loop without pause, runs it before the worker has
    // let go of the call.
    void anAnswerAsideGoesOnTheWindowThread()
    {
        constexpr int kReads = 300;
        fillItems(3);
        const ListWindow w(newestFirst(), 10);
        GoneOn goneOn;
        int answered = 0;
        QObject receiver;
        for (int i = 0; i < kReads; ++i) {
            ListReads::aside(std::make_shared<ListRead>(w), &receiver,
                             [witness = goneOn.witness(), &answered](std::shared_ptr<ListRead> r) {
                                 answered += r->window.count() == 3;
                             });
            QVERIFY(GoneOn::turnUntil([&] { return goneOn.gone() > i; }));
        }
        QCOMPARE(answered, kReads);
        QCOMPARE(goneOn.elsewhere(), 0);
    }
};

DIRU_TEST_MAIN(TestListWindow)
#include "tst_listwindow.moc"
