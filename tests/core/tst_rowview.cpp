/*
 * Compares two ways of reading the same rows: sql::query(), which copies each row into a map, and
 * sql::eachRow(), which hands a RowView to a callback. The seeded table mixes types, nulls and
 * edge values so that a difference in conversion shows. The remaining tests look at how a column
 * is found by name, and at a view laid over a map instead of a statement.
 */
#include "TestEnv.h"

#include "core/RowView.h"
#include "core/Sql.h"

namespace {

// The table has no column called "missing"; view and map have to agree on that too.
const char* const kColumns[] = {"n", "r", "t", "b", "z", "missing"};

void seed()
{
    sql::exec("CREATE TABLE kinds (n INTEGER, r REAL, t TEXT, b BLOB, z)");
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a detour through one would
    // show. The blob starts with a zero byte, which would cut it short if it were read as a C
    // string.
    sql::exec("INSERT INTO kinds VALUES (9007199254740993, 1.5, '1,200', x'00ff', NULL)");
    sql::exec("INSERT INTO kinds VALUES (NULL, -2, 'Soap', NULL, 'x')");
    // An empty blob here and a NULL one in the row above let the test tell the two apart.
    sql::exec("INSERT INTO kinds VALUES (-1, NULL, NULL, x'', 3.25)");
}

} // namespace

// A row read straight from the statement gives what the row's map holds.
class TestRowView : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        TestEnv::freshDatabase();
        seed();
    }

    void readsWhatAMapHolds_data()
    {
        QTest::addColumn<bool>("shuffled");
        QTest::newRow("same order every row") << false;
        QTest::newRow("order changing between rows") << true;
    }
    void readsWhatAMapHolds()
    {
        QFETCH(bool, shuffled);
        const QString select = QStringLiteral("SELECT * FROM kinds ORDER BY rowid");
        const QList<sql::Row> maps = sql::query(select);
        int row = 0;
        sql::eachRow(select, {}, [&](const sql::RowView& view) {
            const int n = int(std::size(kColumns));
            for (int i = 0; i < n; ++i) {
                // When shuffled, odd rows are read backwards: in row 1, i = 0 picks index 5,
                // "missing". A lookup that counts on the order of the previous row would return
                // the wrong column.
                const char* column = kColumns[shuffled && row % 2 ? n - 1 - i : i];
                const QVariant read = view.value(column);
                // The type is compared separately because QVariant's equality converts between
                // number types, so an integer 1 equals a double 1.0.
                QCOMPARE(read.typeId(), maps.at(row).value(QString::fromLatin1(column)).typeId());
                QCOMPARE(read, maps.at(row).value(QString::fromLatin1(column)));
            }
            ++row;
        });
        // Checks inside the callback do not run if no row arrives, so the count proves that all
        // three were visited.
        QCOMPARE(row, 3);
    }

    // The same name from another place (another buffer) finds the same column.
    void nameFromAnotherBuffer()
    {
        QByteArray name("t");
        QStringList texts;
        sql::eachRow(QStringLiteral("SELECT t FROM kinds ORDER BY rowid"), {}, [&](const sql::RowView& view) {
            texts << view.value("t").toString() + QLatin1Char('|') + view.value(name.constData()).toString();
        });
        QCOMPARE(texts, (QStringList{"1,200|1,200", "Soap|Soap", "|"}));
    }

    // One buffer holding one name, then another, reads each its own column.
    void reusedBufferReadsTheNewName()
    {
        QStringList texts;
        sql::eachRow(QStringLiteral("SELECT 'x' AS a, 'y' AS b"), {}, [&](const sql::RowView& view) {
            char name[2] = "a";
            texts << view.value(name).toString();
            // The address stays the same while the name changes, so a lookup that compared only
            // pointers would give "x" twice.
            name[0] = 'b';
            texts << view.value(name).toString();
        });
        QCOMPARE(texts, (QStringList{"x", "y"}));
    }

    void mapViewReadsTheMap()
    {
        const sql::Row map{{QStringLiteral("a"), 1}};
        const sql::RowView view(map);
        QCOMPARE(view.value("a"), QVariant(1));
        QVERIFY(!view.value("b").isValid());
    }
};

DIRU_TEST_MAIN(TestRowView)
#include "tst_rowview.moc"
