/*
 * Checks that opening a database adds the look-up indexes without altering what the file already
 * held, and that SQLite picks those indexes for common statements. The first test builds a file by
 * hand from the Schema tables, lets OfflineDB open it and compares the schema before and after.
 * The second asks SQLite for its query plan and looks for the index name in it.
 */
#include "TestEnv.h"

#include "core/database/OfflineDB.h"
#include "core/Schema.h"
#include "core/Sql.h"

#include <QApplication>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace {

// Lists the schema as type|name|table|sql, one entry per object. Ordering by rowid gives creation
// order here, so what a start adds shows up after the entries that were there before.
QStringList schema(SQLite::Database& db)
{
    QStringList out;
    SQLite::Statement st(db, "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY rowid");
    while (st.executeStep())
        out << QString::fromUtf8(st.getColumn(0).getText()) + QLatin1Char('|') + QString::fromUtf8(st.getColumn(1).getText())
                + QLatin1Char('|') + QString::fromUtf8(st.getColumn(2).getText()) + QLatin1Char('|')
                + QString::fromUtf8(st.getColumn(3).getText());
    return out;
}

// Gives the steps of SQLite's plan, one per line. EXPLAIN QUERY PLAN does not run the statement,
// so the UPDATE rows change nothing. One value is bound, so each statement passed in needs exactly
// one placeholder.
QString plan(const QString& statement)
{
    QStringList out;
    for (const auto& r : sql::query(QStringLiteral("EXPLAIN QUERY PLAN ") + statement, {1}))
        out << r.value(QStringLiteral("detail")).toString();
    return out.join(QLatin1Char('\n'));
}

// A file as another copy of the application leaves it: the tables and the
// server-identifier indexes only, and a product in it.
void writeForeignFile(SQLite::Database& raw)
{
    for (const Schema::Table& t : Schema::tables())
        raw.exec(std::string("CREATE TABLE ") + t.name + " (" + t.columns + ")");
    for (const QString& t : Schema::serverIdIndexTables())
        raw.exec(QStringLiteral("CREATE INDEX idx_%1_server_id ON %1 (server_id)").arg(t).toStdString());
    // This row lets the test tell whether the data survives the start.
    raw.exec("INSERT INTO products (id, item_code, branchId, server_id) VALUES (7, 70, 1, 'p7')");
}

} // namespace

// The application's own look-up indexes: added after the specified schema,
// which stays exactly as another copy of the application makes it.
class TestLookupIndexes : public QObject {
    Q_OBJECT

private slots:
    void areAddedToAForeignFileLeftAsItWas()
    {
        TestEnv::reset();
        QStringList foreign;
        {
            // The name is relative to the working directory and has to match the file that init()
            // opens. The inner block closes this connection before init() opens its own.
            SQLite::Database raw("dirudirevu.db", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            writeForeignFile(raw);
            foreign = schema(raw);
        }
        OfflineDB::init();
        const QStringList all = schema(OfflineDB::handle());
        // The comparison includes order and the SQL text, so an old entry that was moved,
        // rewritten or dropped fails here.
        QCOMPARE(all.mid(0, foreign.size()), foreign);
        // The file's states, present and past, then the look-up indexes.
        QStringList added = {QStringLiteral("table|file_states|file_states"),
                             QStringLiteral("table|past_file_states|past_file_states")};
        // The expected order follows Schema::indexes(), so the indexes must be created in the
        // order they are listed there.
        for (const Schema::Index& i : Schema::indexes())
            added << QStringLiteral("index|%1|%2").arg(QLatin1String(i.name), QLatin1String(i.table));
        QStringList got;
        // Fields 0 to 2 are type, name and table; the SQL text, the fourth, is left out because
        // the expected list does not spell it out.
        for (const QString& entry : all.mid(foreign.size()))
            got << entry.section(QLatin1Char('|'), 0, 2);
        QCOMPARE(got, added);
        QCOMPARE(sql::scalar("SELECT item_code FROM products WHERE id = 7").toInt(), 70);

        // A second start adds nothing more.
        OfflineDB::resetForTests();
        // The first connection's state has to be dropped for this to be a real second start on the
        // same file.
        OfflineDB::init();
        QCOMPARE(schema(OfflineDB::handle()), all);
    }

    void serveTheLookUps_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("index");
        QTest::newRow("product by id") << "UPDATE products SET quantity = 1 WHERE id = ?" << "idx_products_id";
        QTest::newRow("product by code") << "SELECT * FROM products WHERE item_code = ?" << "idx_products_item_code";
        QTest::newRow("ledger row by sno") << "UPDATE product_ledger SET margin = 1 WHERE sno = ?" << "idx_product_ledger_sno";
        QTest::newRow("a product's ledger") << "SELECT * FROM product_ledger WHERE item_code = ?" << "idx_product_ledger_item_code";
        // SQLite can serve an OR by index when every branch has one: three branches use
        // sync_status and the last uses sno. Without an index for sno, the whole table would be
        // scanned.
        QTest::newRow("pending ledger rows")
            << "SELECT * FROM product_ledger WHERE sync_status = 'pending' OR sync_status IS NULL OR sync_status = '' OR sno = ?"
            << "idx_product_ledger_sync_status";
        // Two conditions compete here, and the plan must name the index on sync_status, not one on
        // branchId.
        QTest::newRow("pending products")
            << "SELECT * FROM products WHERE sync_status = 'pending' AND branchId = ?" << "idx_products_sync_status";
        QTest::newRow("cash book entry by id") << "UPDATE cash_flow SET cash_in = 1 WHERE id = ?" << "idx_cash_flow_id";
        QTest::newRow("a bank account's ledger")
            << "SELECT * FROM bank_ledger WHERE bank_account_id = ? AND is_deleted = 0" << "idx_bank_ledger_account";
    }
    void serveTheLookUps()
    {
        QFETCH(QString, statement);
        QFETCH(QString, index);
        TestEnv::freshDatabase();
        // The index name has to appear somewhere in the plan; a full scan would not mention it.
        QVERIFY2(plan(statement).contains(index), qPrintable(plan(statement)));
    }
};

DIRU_TEST_MAIN(TestLookupIndexes)
#include "tst_lookupindexes.moc"
