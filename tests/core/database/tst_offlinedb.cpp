#include "FileFaults.h"
#include "KilledChild.h"
#include "TestEnv.h"

#include "core/Booking.h"
#include "core/database/BusyWaits.h"
#include "core/database/DatabaseCheck.h"
#include "core/OffThreadRead.h"
#include "core/database/OfflineDB.h"
#include "core/database/DatabaseVfs.h"
#include "core/database/PacedSync.h"
#include "core/database/SoleConnection.h"
#include "core/database/Wal.h"
#include "core/Session.h"
#include "core/Sql.h"
#include "core/Wording.h"
#include "core/database/WorkerDb.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QThread>

#include <optional>
#include <thread>

#include <sqlite3.h>

#include <SQLiteCpp/Exception.h>

class TestOfflineDB : public QObject {
    Q_OBJECT

    static QStringList names(const QString& type)
    {
        QStringList out;
        for (const auto& r : sql::query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = ? ORDER BY rowid"), {type}))
            out << r.value(QStringLiteral("name")).toString();
        return out;
    }
    static QString schemaDump()
    {
        QStringList out;
        for (const auto& r : sql::query(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY rowid")))
            out << r.value(QStringLiteral("sql")).toString();
        return out.join(QLatin1Char('\n'));
    }

    // The customers in a copy of the file alone, its log left aside (the
    // backup many shops make by hand); -1 when the copy can't be read.
    static int customersInTheFileAlone()
    {
        const QString copy = QStringLiteral("alone.db");
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(copy + suffix);
        if (!QFile::copy(OfflineDB::_getDatabasePath(), copy))
            return -1;
        try {
            SQLite::Database db("alone.db", SQLite::OPEN_READWRITE);
            return db.execAndGet("SELECT COUNT(*) FROM customers").getInt();
        } catch (const std::exception&) {
            return -1;
        }
    }

    // A shop's file with a customer, left as the application leaves it at exit.
    static QByteArray soundShopFile()
    {
        sql::exec("INSERT INTO customers (id, name, branchId, server_id) VALUES (1, 'Zarmina', 1, 'c1')");
        OfflineDB::close();
        QFile f(OfflineDB::_getDatabasePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
    }

    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void init() { TestEnv::freshDatabase(); }

    void createsEveryTableInOrder()
    {
        QVERIFY(QFile::exists(OfflineDB::_getDatabasePath()));
        QVERIFY(OfflineDB::_getDatabasePath().endsWith(QStringLiteral("/dirudirevu.db")));
        const QStringList expected = {
            "users", "customers", "customer_ledger", "suppliers", "supplier_ledger", "bank_accounts", "bank_ledger",
            "shop_details", "products", "transections", "sales", "sales_details", "sales_return",
            "sales_return_details", "purchases", "purchase_return", "purchase_return_details", "purchase_details",
            "tbl_expenditure", "tbl_expenses", "employees", "employee_salaries", "units", "cash_in_hand", "cash_flow",
            "product_ledger", "category", "brand", "manufacturer",
            // and the file's own states, which tell whether a log belongs to it
            "file_states", "past_file_states"};
        QCOMPARE(names(QStringLiteral("table")), expected);
    }

    void createsEveryServerIdIndex()
    {
        const QStringList order = {"users", "customers", "customer_ledger", "suppliers", "supplier_ledger",
                                   "bank_accounts", "bank_ledger", "shop_details", "products", "transections", "sales",
                                   "sales_return", "sales_return_details", "sales_details", "purchases",
                                   "purchase_details", "tbl_expenditure", "tbl_expenses", "employee_salaries",
                                   "employees", "units", "cash_in_hand", "cash_flow", "purchase_return",
                                   "purchase_return_details", "product_ledger", "category", "manufacturer", "brand"};
        QStringList expected;
        for (const QString& t : order)
            expected << QStringLiteral("idx_") + t + QStringLiteral("_server_id");
        // The key, foreign-key and sync_status indexes come after them.
        expected << "idx_cash_flow_id" << "idx_cash_flow_sync_status" << "idx_cash_in_hand_sync_status"
                 << "idx_transections_id" << "idx_transections_sync_status" << "idx_bank_accounts_id"
                 << "idx_bank_accounts_branch" << "idx_bank_accounts_sync_status" << "idx_bank_ledger_id"
                 << "idx_bank_ledger_account" << "idx_bank_ledger_sync_status" << "idx_users_sync_status"
                 << "idx_shop_details_sync_status" << "idx_products_id" << "idx_products_item_code"
                 << "idx_products_sync_status" << "idx_units_sync_status" << "idx_product_ledger_sno"
                 << "idx_product_ledger_item_code" << "idx_product_ledger_sync_status" << "idx_customers_id"
                 << "idx_customers_sync_status" << "idx_customer_ledger_sno" << "idx_customer_ledger_customer"
                 << "idx_customer_ledger_sync_status" << "idx_suppliers_id" << "idx_suppliers_sync_status"
                 << "idx_supplier_ledger_sno" << "idx_supplier_ledger_supplier" << "idx_supplier_ledger_sync_status"
                 << "idx_sales_sno" << "idx_sales_sync_status" << "idx_sales_details_invoice"
                 << "idx_sales_details_sync_status" << "idx_sales_return_sno" << "idx_sales_return_sync_status"
                 << "idx_sales_return_details_invoice" << "idx_sales_return_details_sync_status"
                 << "idx_purchases_sno" << "idx_purchases_sync_status" << "idx_purchase_details_invoice"
                 << "idx_purchase_details_sync_status" << "idx_purchase_return_sno"
                 << "idx_purchase_return_sync_status" << "idx_purchase_return_details_invoice"
                 << "idx_purchase_return_details_sync_status"
                 << "idx_employee_salaries_employee" << "idx_employee_salaries_sync_status"
                 << "idx_users_id" << "idx_shop_details_id" << "idx_sales_id" << "idx_sales_return_id"
                 << "idx_purchases_id" << "idx_purchase_return_id" << "idx_tbl_expenses_id" << "idx_employees_id"
                 << "idx_employee_salaries_id" << "idx_units_id" << "idx_category_id" << "idx_brand_id"
                 << "idx_manufacturer_id"
                 // payroll lists
                 << "idx_tbl_expenditure_newest"
                 // banking
                 << "idx_cash_flow_day" << "idx_transections_day" << "idx_transections_chart_day" << "idx_bank_ledger_day"
                 // sales
                 << "idx_sales_details_day" << "idx_sales_day" << "idx_sales_return_details_day"
                 << "idx_sales_list_paid" << "idx_sales_return_list_refunds"
                 // parties and purchases
                 << "idx_customers_balance" << "idx_suppliers_balance" << "idx_supplier_ledger_ino"
                 << "idx_customer_ledger_newest" << "idx_supplier_ledger_newest"
                 // products
                 << "idx_products_listed" << "idx_product_ledger_live" << "idx_product_ledger_day";
        QStringList plain;
        for (const QString& n : names(QStringLiteral("index"))) {
            if (!n.startsWith(QLatin1String("sqlite_autoindex")))
                plain << n;
        }
        QCOMPARE(plain, expected);
        for (const QString& t : order) {
            const auto info = sql::query(QStringLiteral("PRAGMA index_info(") + sql::quoteIdentifier(QStringLiteral("idx_") + t + QStringLiteral("_server_id")) + QLatin1Char(')'));
            QCOMPARE(info.size(), 1);
            QCOMPARE(info.first().value(QStringLiteral("name")).toString(), QStringLiteral("server_id"));
        }
    }

    void columns_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("notNull");
        QTest::addColumn<QString>("defaultValue");
        QTest::addColumn<int>("pk");
        QTest::addColumn<int>("columnCount");
        QTest::newRow("users.email") << "users" << 3 << "email" << "TEXT" << true << "" << 0 << 13;
        QTest::newRow("users.role") << "users" << 5 << "role" << "TEXT" << true << "'admin'" << 0 << 13;
        QTest::newRow("users.sync_status") << "users" << 12 << "sync_status" << "TEXT" << false << "'pending'" << 0 << 13;
        QTest::newRow("bank_accounts.amount") << "bank_accounts" << 5 << "amount" << "DECIMAL(18,2)" << false << "" << 0 << 10;
        QTest::newRow("bank_ledger.updated_at") << "bank_ledger" << 12 << "updated_at" << "TEXT" << false << "" << 0 << 13;
        QTest::newRow("shop_details.barcode_show_text") << "shop_details" << 12 << "barcode_show_text" << "BOOLEAN" << false << "0" << 0 << 25;
        QTest::newRow("shop_details.salary_alert_day") << "shop_details" << 22 << "salary_alert_day" << "INTEGER" << false << "1" << 0 << 25;
        QTest::newRow("products.low_quantity_threshold") << "products" << 10 << "low_quantity_threshold" << "REAL" << false << "5" << 0 << 18;
        QTest::newRow("products.updated_at") << "products" << 17 << "updated_at" << "TEXT" << false << "CURRENT_TIMESTAMP" << 0 << 18;
        QTest::newRow("purchases.Date") << "purchases" << 12 << "Date" << "TEXT" << false << "" << 0 << 17;
        QTest::newRow("sales_details.SNO") << "sales_details" << 0 << "SNO" << "BIGINT" << false << "" << 0 << 17;
        QTest::newRow("purchase_details.InvoiceID") << "purchase_details" << 11 << "InvoiceID" << "BIGINT" << false << "" << 0 << 17;
        QTest::newRow("purchase_return_details.original_invoice_id") << "purchase_return_details" << 12 << "original_invoice_id" << "BIGINT" << false << "" << 0 << 18;
        QTest::newRow("tbl_expenditure.id") << "tbl_expenditure" << 0 << "id" << "BIGINT" << false << "" << 1 << 14;
        QTest::newRow("tbl_expenses.server_id") << "tbl_expenses" << 3 << "server_id" << "TEXT" << true << "" << 0 << 6;
        QTest::newRow("employees.server_id") << "employees" << 12 << "server_id" << "TEXT" << false << "" << 0 << 13;
        QTest::newRow("employee_salaries.date") << "employee_salaries" << 7 << "date" << "" << false << "" << 0 << 14;
        QTest::newRow("units.updatedAt") << "units" << 6 << "updatedAt" << "TIMESTAMP" << false << "CURRENT_TIMESTAMP" << 0 << 7;
        QTest::newRow("cash_in_hand.server_id") << "cash_in_hand" << 0 << "server_id" << "TEXT" << false << "" << 1 << 4;
        QTest::newRow("cash_flow.updated_at") << "cash_flow" << 9 << "updated_at" << "TEXT" << false << "" << 0 << 12;
        QTest::newRow("product_ledger.sno") << "product_ledger" << 0 << "sno" << "INTEGER" << false << "" << 0 << 18;
        QTest::newRow("product_ledger.branchId") << "product_ledger" << 17 << "branchId" << "BIGINT" << true << "" << 0 << 18;
        QTest::newRow("manufacturer.branchId") << "manufacturer" << 6 << "branchId" << "BIGINT" << true << "" << 0 << 7;
    }
    void columns()
    {
        QFETCH(QString, table);
        QFETCH(int, position);
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(bool, notNull);
        QFETCH(QString, defaultValue);
        QFETCH(int, pk);
        QFETCH(int, columnCount);
        const auto cols = sql::query(QStringLiteral("PRAGMA table_info(") + sql::quoteIdentifier(table) + QLatin1Char(')'));
        QCOMPARE(cols.size(), columnCount);
        const auto& c = cols.at(position);
        QCOMPARE(c.value("name").toString(), name);
        QCOMPARE(c.value("type").toString(), type);
        QCOMPARE(c.value("notnull").toInt() == 1, notNull);
        QCOMPARE(c.value("dflt_value").toString(), defaultValue);
        QCOMPARE(c.value("pk").toInt(), pk);
    }

    void constraintsHold()
    {
        sql::exec("INSERT INTO users (id, server_id, name, email, password, branchId) VALUES (1, 's1', 'A', 'a@x', 'h', 1)");
        QVERIFY_THROWS_EXCEPTION(SQLite::Exception,
            sql::exec("INSERT INTO users (id, server_id, name, email, password, branchId) VALUES (2, 's2', 'B', 'a@x', 'h', 1)"));
        QVERIFY_THROWS_EXCEPTION(SQLite::Exception,
            sql::exec("INSERT INTO products (id, branchId, server_id) VALUES (1, 1, 'p'), (2, 1, 'p')"));
        // units replace a row with the same server id
        sql::exec("INSERT INTO units (id, server_id, branchId, unit_name) VALUES (1, 'u', 1, 'kg')");
        sql::exec("INSERT INTO units (id, server_id, branchId, unit_name) VALUES (2, 'u', 1, 'g')");
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM units").toInt(), 1);
        QCOMPARE(sql::scalar("SELECT unit_name FROM units").toString(), QStringLiteral("g"));
        // declared foreign keys are not enforced: ledger rows need no parent
        sql::exec("INSERT INTO customer_ledger (sno, server_id, customer_id) VALUES (1, 'l', 999)");
        QCOMPARE(sql::scalar("PRAGMA foreign_keys").toInt(), 0);
        QCOMPARE(sql::scalar("PRAGMA synchronous").toInt(), 2); // FULL
        QCOMPARE(sql::scalar("PRAGMA journal_mode").toString(), QStringLiteral("wal"));
    }

    void secondInitChangesNothing()
    {
        sql::exec("INSERT INTO customers (id, server_id, name) VALUES (1, 'c', 'Ali')");
        const QString before = schemaDump();
        SQLite::Database* handle = &OfflineDB::handle();
        OfflineDB::init();
        QCOMPARE(&OfflineDB::handle(), handle);
        QCOMPARE(schemaDump(), before);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers").toInt(), 1);
    }

    // Statements are kept for reuse; a reopened file must be read afresh, and
    // the old connection must close (it cannot while statements are left on it).
    void reusedStatementsFollowTheFileAcrossAReopen()
    {
        sql::exec("INSERT INTO customers (id, server_id, name) VALUES (1, 'c', 'Ali')");
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers").toInt(), 1);
        QCOMPARE(sql::queryOne("SELECT name FROM customers WHERE id = ?", {1}).value("name").toString(),
                 QStringLiteral("Ali"));
        OfflineDB::close();
        QVERIFY(QFile::remove(OfflineDB::_getDatabasePath()));
        OfflineDB::reopen();
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers").toInt(), 0);
        QVERIFY(sql::queryOne("SELECT name FROM customers WHERE id = ?", {1}).isEmpty());
    }

    // An index an earlier version made and nothing reads goes at the next open.
    void dropsRetiredIndexes()
    {
        sql::exec(QStringLiteral("CREATE INDEX idx_sales_list ON sales (is_deleted, NetAmount, Balance, SNO, CName)"));
        OfflineDB::reopen();
        QVERIFY(!names(QStringLiteral("index")).contains(QStringLiteral("idx_sales_list")));
        QVERIFY(names(QStringLiteral("index")).contains(QStringLiteral("idx_sales_list_paid")));
    }

    void closeThenInitStaysClosed()
    {
        OfflineDB::close();
        OfflineDB::init();
        QCOMPARE(OfflineDB::state(), OfflineDB::State::Closed);
        QVERIFY_THROWS_EXCEPTION(SQLite::Exception, sql::query("SELECT 1"));
    }

    // Closing puts the log into the file: the next start reads no log back.
    void closeEmptiesTheLog()
    {
        sql::exec("INSERT INTO customers (id, server_id, name) VALUES (1, 'c', 'Ali')");
        QVERIFY(QFileInfo(QStringLiteral("dirudirevu.db-wal")).size() > 0);
        // Another connection still open (a worker's, say) keeps SQLite from
        // emptying the log as the window's connection closes.
        SQLite::Database other("dirudirevu.db", SQLite::OPEN_READONLY);
        QCOMPARE(other.execAndGet("SELECT count(*) FROM customers").getInt(), 1);
        OfflineDB::close();
        QCOMPARE(QFileInfo(QStringLiteral("dirudirevu.db-wal")).size(), 0);
        QCOMPARE(other.execAndGet("SELECT name FROM customers").getString(), std::string("Ali"));
    }

    // Whatever mode the file was left in, the window's connection and every
    // worker's run with write-ahead logging, a commit synced to the disk.
    void runsWithWriteAheadLogging_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("left with the rollback journal") << "DELETE";
        QTest::newRow("left with write-ahead logging") << "WAL";
    }
    void runsWithWriteAheadLogging()
    {
        QFETCH(QString, mode);
        TestEnv::reset();
        {
            SQLite::Database raw("dirudirevu.db", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            raw.exec(QString("PRAGMA journal_mode = " + mode).toStdString());
            raw.exec("CREATE TABLE units (x)");
        }
        OfflineDB::init();
        QObject context;
        std::optional<sql::Row> worker;
        OffThreadRead::queryOne(&context, "SELECT * FROM pragma_journal_mode, pragma_synchronous", {},
                                [&worker](std::optional<sql::Row> row) { worker = row.value_or(sql::Row{{"failed", 1}}); });
        QCOMPARE(sql::scalar("PRAGMA journal_mode").toString(), QStringLiteral("wal"));
        QCOMPARE(sql::scalar("PRAGMA synchronous").toInt(), 2); // FULL
        QTRY_VERIFY_WITH_TIMEOUT(worker.has_value(), 30000);
        QCOMPARE(worker->value("journal_mode").toString(), QStringLiteral("wal"));
        QCOMPARE(worker->value("synchronous").toInt(), 2);
        sql::exec("INSERT INTO customers (id, server_id, name) VALUES (1, 'c', 'Ali')");
        TestEnv::startAgain();
        QCOMPARE(sql::scalar("SELECT name FROM customers").toString(), QStringLiteral("Ali"));
    }

    // A worker in the middle of a read never holds back a booking on the
    // window's thread: it commits at once, without a busy wait.
    void aBookingCommitsWhileAWorkerReads()
    {
        for (int i = 1; i <= 3; ++i)
            sql::exec("INSERT INTO customers (id, server_id, name) VALUES (?, ?, 'x')", {i, QString::number(i)});
        QSemaphore reading;
        QSemaphore booked;
        bool ended = false;
        QVERIFY(WorkerDb::start(
            [&](const std::atomic_bool&) {
                bool first = true;
                sql::each("SELECT id FROM customers", {}, [&](const sql::Row&) {
                    if (!std::exchange(first, false))
                        return;
                    reading.release();
                    booked.acquire(); // the statement stays open meanwhile
                });
            },
            [&ended] { ended = true; }));
        QVERIFY(reading.tryAcquire(1, 30000));
        OfflineDB::handle().setBusyTimeout(0);
        QString failure;
        try {
            Booking booking;
            sql::exec("INSERT INTO customers (id, server_id, name) VALUES (9, '9', 'booked')");
            booking.commit();
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        booked.release();
        OfflineDB::handle().setBusyTimeout(WorkerDb::kCommitWaitMs);
        QTRY_VERIFY(ended); // before anything here goes out of scope
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers").toInt(), 4);
    }

    // A booking behind another write: behind another program's (a database
    // browser with an edit not yet written) it is refused at once, with the
    // reason, nothing of it written, after one wait on the lock (no second
    // statement waits on it before the window is free), and books once that
    // program lets go; behind the application's own worker's write it waits
    // for the commit and books.
    void aBookingBehindAnotherWrite_data()
    {
        QTest::addColumn<bool>("anotherProgram");
        QTest::newRow("another program's write lock") << true;
        QTest::newRow("the application's own worker's write") << false;
    }

    void aBookingBehindAnotherWrite()
    {
        QFETCH(bool, anotherProgram);
        const auto book = [](int id) {
            return Booking::run([id] {
                sql::exec("INSERT INTO customers (id, server_id, name) VALUES (?, ?, 'booked')", {id, QString::number(id)});
                return Outcome{};
            });
        };
        QVERIFY(book(1));
        sqlite3* other = nullptr; // through SQLite's own files: no connection of the application's
        QSemaphore writing;
        QSemaphore done;
        bool ended = false;
        if (anotherProgram) {
            QCOMPARE(sqlite3_open_v2(QFile::encodeName(OfflineDB::_getDatabasePath()).constData(), &other,
                                     SQLITE_OPEN_READWRITE, "unix"),
                     SQLITE_OK);
            QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        } else {
            QVERIFY(WorkerDb::start(
                [&](const std::atomic_bool&) {
                    sql::exec(QStringLiteral("BEGIN IMMEDIATE"));
                    sql::exec("INSERT INTO customers (id, server_id, name) VALUES (2, '2', 'merged')");
                    writing.release();
                    QThread::msleep(3 * BusyWaits::kAnotherProgramMs);
                    sql::exec(QStringLiteral("COMMIT"));
                },
                [&ended] { ended = true; }, WorkerDb::Access::Writes));
            QVERIFY(writing.tryAcquire(1, 30000));
        }
        const BusyWaits::Waited before = BusyWaits::waited();
        const Outcome behind = book(3);
        if (anotherProgram) {
            QVERIFY(!behind);
            QCOMPARE(BusyWaits::waited().waits - before.waits, 1);
            QCOMPARE(behind.error(), Wording::text("db_reason_another_program_writes"));
            QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers").toInt(), 1);
            QCOMPARE(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(other);
            QVERIFY(book(3));
            QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers").toInt(), 2);
        } else {
            QVERIFY2(behind, qPrintable(behind.error()));
            QTRY_VERIFY(ended);
            QCOMPARE(sql::scalar("SELECT COUNT(*) FROM customers").toInt(), 3);
        }
    }

    // A work's commits never checkpoint the log on its own connection (the
    // watch is asked before every checkpoint, on the window's thread): once
    // they have grown the log by a stretch, the window's thread has one done.
    void aWorksCommitsLeaveTheCheckpointToTheWindow()
    {
        // The log after each of the work's commits: its frames, and those in the file.
        QList<std::pair<quint32, quint32>> log;
        QSemaphore done;
        const auto index = [] { return *Wal::readIndex(DatabaseVfs::indexOf(OfflineDB::handle().getHandle())); };
        QVERIFY(WorkerDb::start(
            [&](const std::atomic_bool&) {
                for (int commit = 0; commit < 3; ++commit) {
                    sql::exec("INSERT INTO customers (id, server_id, name) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                              "SELECT i + 1 FROM n WHERE i < 500) SELECT ? * 1000 + i, ? * 1000 + i, "
                              "hex(randomblob(2000)) FROM n",
                              {commit, commit});
                    log.append({index().lastFrame, index().backfilled});
                }
                done.release();
            },
            {}, WorkerDb::Access::Writes));
        QVERIFY(done.tryAcquire(1, 30000)); // no event of the window's runs meanwhile
        QCOMPARE(log.size(), 3);
        QVERIFY(log.at(2).first > 1000); // a stretch of the log, never started over
        for (int i = 0; i < log.size(); ++i) {
            QCOMPARE(log.at(i).second, 0u);
            QVERIFY(i == 0 || log.at(i).first > log.at(i - 1).first);
        }
        QTRY_VERIFY(index().backfilled > 0);
    }

    // The file alone holds a commit a few seconds after it, however little
    // the log has grown.
    void theFileAloneHoldsACommitSoonAfter()
    {
        sql::exec("INSERT INTO customers (id, server_id, name) VALUES (1, 'c', 'Ali')");
        QTRY_COMPARE_WITH_TIMEOUT(customersInTheFileAlone(), 1, 20000);
    }

    // A read that began before a commit keeps its log out of the file; once
    // the read ends, the file catches up with no further commit.
    // A checkpoint's syncs wait while a commit is under way: its pages never
    // stand in the disk's queue ahead of the commit's.
    void aCheckpointWaitsForACommitUnderWay()
    {
        sql::exec("INSERT INTO customers (id, server_id, name) VALUES (1, 'c', 'Ali')"); // in the log only
        SQLite::Database checkpointer("dirudirevu.db", SQLite::OPEN_READWRITE, 10000, DatabaseVfs::name());
        WorkerDb::configure(checkpointer);
        std::atomic_bool done{false};
        int logged = -1;
        int copied = -2;
        std::optional<PacedSync::Committing> committing;
        committing.emplace();
        std::thread folding([&] {
            sqlite3_wal_checkpoint_v2(checkpointer.getHandle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
            done = true;
        });
        QThread::msleep(500);
        const bool foldedMeanwhile = done;
        committing.reset();
        folding.join();
        QVERIFY(!foldedMeanwhile);
        QVERIFY(logged > 0);
        QCOMPARE(copied, logged);
        QCOMPARE(customersInTheFileAlone(), 1);
    }
    void theFileAloneCatchesUpOnceALongReadEnds()
    {
        sql::exec("INSERT INTO customers (id, server_id, name) VALUES (1, 'c', 'Ali')");
        QTRY_COMPARE_WITH_TIMEOUT(customersInTheFileAlone(), 1, 20000);
        SQLite::Database reader("dirudirevu.db", SQLite::OPEN_READONLY);
        reader.exec("BEGIN");
        QCOMPARE(reader.execAndGet("SELECT COUNT(*) FROM customers").getInt(), 1);
        sql::exec("INSERT INTO customers (id, server_id, name) VALUES (2, 'd', 'Bibi')");
        QTest::qWait(4000); // the checkpoint after the commit is tried meanwhile
        QCOMPARE(customersInTheFileAlone(), 1);
        reader.exec("COMMIT");
        QTRY_COMPARE_WITH_TIMEOUT(customersInTheFileAlone(), 2, 20000);
    }

    // A read stopped because the file closes still answers (with nothing).
    void aStoppedReadStillAnswers()
    {
        QObject context;
        bool answered = false;
        OffThreadRead::queryOne(&context, "SELECT COUNT(*) FROM customers", {},
                                [&answered](const std::optional<sql::Row>&) { answered = true; });
        OfflineDB::close();
        QTRY_VERIFY(answered);
    }

    // A work that writes runs on the connection the last one wrote on: its
    // commits are numbered without making the numbering again. Once
    // stopAll() returns, no work's connection is open to the file, a kept
    // one included: with the window's closed, the file is this process's
    // alone (SQLite leaves write-ahead logging only on a file's last
    // connection).
    void writingWorksKeepTheirConnectionUntilStopAll()
    {
        const auto writeOne = [](int id) {
            sqlite3* used = nullptr;
            bool ended = false;
            const bool started = WorkerDb::start(
                [&used, id](const std::atomic_bool&) {
                    used = sql::db().getHandle();
                    sql::exec(QStringLiteral("INSERT INTO customers (id, server_id, name) VALUES (?, ?, 'Kept')"),
                              {id, QStringLiteral("kept-%1").arg(id)});
                },
                [&ended] { ended = true; }, WorkerDb::Access::Writes);
            if (!started || !QTest::qWaitFor([&ended] { return ended; }, 30000))
                return static_cast<sqlite3*>(nullptr);
            return used;
        };
        sqlite3* first = writeOne(1);
        QVERIFY(first);
        QCOMPARE(writeOne(2), first);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM customers")).toInt(), 2);
        WorkerDb::stopAll();
        OfflineDB::close();
        QVERIFY(SoleConnection::open(OfflineDB::_getDatabasePath()));
    }

    // A worker's rows carry the branch signed in when it started, whoever
    // signs in on the window's thread meanwhile.
    void aWorkerKeepsTheBranchItStartedWith()
    {
        SessionUser user;
        user.id = 1;
        user.branchId = 7;
        Session::instance().setCurrent(user);
        QSemaphore working;
        QSemaphore switched;
        qint64 seen = 0;
        bool ended = false;
        QVERIFY(WorkerDb::start(
            [&](const std::atomic_bool&) {
                working.release();
                switched.acquire();
                seen = Session::instance().branchId();
            },
            [&ended] { ended = true; }));
        QTRY_VERIFY(working.available() > 0 || ended);
        user.branchId = 9;
        Session::instance().setCurrent(user);
        switched.release();
        QTRY_VERIFY(ended);
        QCOMPARE(seen, 7);
        QCOMPARE(Session::instance().branchId(), 9);
        Session::instance().clear();
    }

    // A file that isn't a sound database of this application is named, and
    // nothing is written to it or beside it (no log, no index, no tables).
    void anUnusableFileIsNamedAndLeftAsItIs_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("verdict");
        QTest::newRow("random bytes") << "random" << int(DatabaseCheck::Verdict::NotADatabase);
        QTest::newRow("cut to half its length") << "half" << int(DatabaseCheck::Verdict::Damaged);
        QTest::newRow("another program's database") << "foreign" << int(DatabaseCheck::Verdict::Foreign);
    }

    void anUnusableFileIsNamedAndLeftAsItIs()
    {
        QFETCH(QString, damage);
        QFETCH(int, verdict);
        const QByteArray sound = soundShopFile();
        QVERIFY(sound.size() > 8192);
        const QString path = OfflineDB::_getDatabasePath();
        QByteArray bytes;
        if (damage == QLatin1String("random")) {
            for (int i = 0; i < sound.size(); ++i)
                bytes.append(char(QRandomGenerator::global()->bounded(256)));
        } else if (damage == QLatin1String("half")) {
            bytes = sound.left(sound.size() / 2);
        }
        if (damage == QLatin1String("foreign")) {
            QFile::remove(path);
            {
                SQLite::Database other(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
                other.exec("CREATE TABLE notes (body TEXT)");
            }
            bytes = readFile(path);
        } else {
            writeFile(path, bytes);
        }

        TestEnv::startAgain();
        QCOMPARE(OfflineDB::state(), OfflineDB::State::Unusable);
        QCOMPARE(int(OfflineDB::problem().verdict), verdict);
        QCOMPARE(OfflineDB::problem().path, path);
        QVERIFY_THROWS_EXCEPTION(SQLite::Exception, sql::query("SELECT 1"));
        QCOMPARE(readFile(path), bytes);
        for (const char* side : {"-wal", "-shm", "-journal"})
            QVERIFY2(!QFile::exists(path + QLatin1String(side)), side);
    }

    // A log with commits beside no file, or an empty one (a file moved away
    // after a crash, a restore cut short between the file and its log): it is
    // named, nothing opens, and the log stays as it was.
    void aLogWithoutItsFileIsNamedAndKept_data()
    {
        QTest::addColumn<bool>("emptyFile");
        QTest::newRow("no file") << false;
        QTest::newRow("an empty file") << true;
    }

    void aLogWithoutItsFileIsNamedAndKept()
    {
        QFETCH(bool, emptyFile);
        const QString path = OfflineDB::_getDatabasePath();
        FileFaults::commitIntoTheLog(50);
        QVERIFY(QFile::remove(path));
        if (emptyFile)
            writeFile(path, {});
        const QByteArray log = readFile(path + QStringLiteral("-wal"));
        QVERIFY(log.size() > 32);
        TestEnv::startAgain();
        QCOMPARE(OfflineDB::state(), OfflineDB::State::Unusable);
        QCOMPARE(int(OfflineDB::problem().verdict), int(DatabaseCheck::Verdict::LogWithoutFile));
        QCOMPARE(OfflineDB::problem().path, path);
        QCOMPARE(readFile(path + QStringLiteral("-wal")), log);
        QCOMPARE(QFileInfo::exists(path), emptyFile);
        QCOMPARE(readFile(path), QByteArray());
    }

    // A program that ends with the file still open (a tool returning from
    // its main) closes it cleanly: what a file's close needs outlives the
    // program's static objects.
    void aProgramEndingWithTheFileOpenClosesIt()
    {
        if (KilledChild::isChild())
            QSKIP("the parent's test");
        QVERIFY(KilledChild::endsCleanly(QStringLiteral("endsWithTheFileOpen")));
    }

    // Runs only in the child of aProgramEndingWithTheFileOpenClosesIt.
    void endsWithTheFileOpen()
    {
        if (!KilledChild::isChild())
            QSKIP("runs in the child process only");
        KilledChild::open();
        sql::exec("INSERT INTO customers (id, name, branchId, server_id) VALUES (1, 'Zarmina', 1, 'c1')");
        std::exit(0); // the static objects go, the connection still open
    }

    // A new shop (no file, or an empty one) and a sound file with rows still
    // only in its log open as always.
    void soundFilesOpen()
    {
        sql::exec("INSERT INTO customers (id, name, branchId, server_id) VALUES (1, 'Zarmina', 1, 'c1')");
        const QString path = OfflineDB::_getDatabasePath();
        QVERIFY(QFileInfo(path + QStringLiteral("-wal")).size() > 0);
        QFile::copy(path, QStringLiteral("copy.db"));
        QFile::copy(path + QStringLiteral("-wal"), QStringLiteral("copy.db-wal"));
        // Put in place by hand, as the README says: the old file's log and
        // the names the application held for it go first.
        OfflineDB::resetForTests();
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
        QDir(path + QStringLiteral("-held")).removeRecursively();
        QFile::rename(QStringLiteral("copy.db"), path);
        QFile::rename(QStringLiteral("copy.db-wal"), path + QStringLiteral("-wal"));
        OfflineDB::init();
        QCOMPARE(OfflineDB::state(), OfflineDB::State::Open);
        QCOMPARE(sql::scalar("SELECT name FROM customers WHERE id = 1").toString(), QStringLiteral("Zarmina"));

        for (const bool empty : {false, true}) {
            OfflineDB::resetForTests();
            for (const char* side : {"", "-wal", "-shm"})
                QFile::remove(path + QLatin1String(side));
            QDir(path + QStringLiteral("-held")).removeRecursively();
            if (empty)
                writeFile(path, {});
            OfflineDB::init();
            QCOMPARE(OfflineDB::state(), OfflineDB::State::Open);
            QCOMPARE(names(QStringLiteral("table")).size(), 29 + 2); // and the file's states, present and past
        }
    }

    void keepsAForeignLayout()
    {
        TestEnv::reset();
        {
            SQLite::Database raw("dirudirevu.db", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            raw.exec("CREATE TABLE products (code TEXT, label TEXT)");
        }
        OfflineDB::init();
        const auto cols = sql::query("PRAGMA table_info(products)");
        QCOMPARE(cols.size(), 2);
        QCOMPARE(names(QStringLiteral("table")).size(), 29 + 2); // and the file's states, present and past
    }

    void resetEmptiesEveryTable()
    {
        const QString awkward = QStringLiteral("odd\"name; DROP TABLE users; --");
        sql::exec(QStringLiteral("CREATE TABLE ") + sql::quoteIdentifier(awkward) + QStringLiteral(" (x)"));
        sql::exec(QStringLiteral("INSERT INTO ") + sql::quoteIdentifier(awkward) + QStringLiteral(" VALUES (1)"));
        sql::exec("CREATE TABLE seq (id INTEGER PRIMARY KEY AUTOINCREMENT, v)");
        sql::exec("INSERT INTO seq (v) VALUES (1)");
        sql::exec("INSERT INTO users (id, server_id, name, email, password, branchId) VALUES (1, 's1', 'A', 'a@x', 'h', 1)");
        sql::exec("INSERT INTO products (id, branchId, server_id) VALUES (1, 1, 'p')");
        const QVariant stateBefore = sql::scalar(QStringLiteral("SELECT state FROM file_states ORDER BY seq DESC LIMIT 1"));
        OfflineDB::resetDatabase(OfflineDB::handle());
        for (const QString& t : names(QStringLiteral("table"))) {
            if (t.endsWith(QLatin1String("file_states")))
                continue; // the file's states go on, with the emptying's own
            QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM ") + sql::quoteIdentifier(t)).toInt(), 0);
        }
        const QVariant stateAfter = sql::scalar(QStringLiteral("SELECT state FROM file_states ORDER BY seq DESC LIMIT 1"));
        QVERIFY(stateAfter.isValid() && stateAfter != stateBefore);
        QVERIFY(names(QStringLiteral("table")).contains(QStringLiteral("users")));
        QVERIFY(names(QStringLiteral("table")).contains(awkward));
    }
};

DIRU_TEST_MAIN(TestOfflineDB)
#include "tst_offlinedb.moc"
