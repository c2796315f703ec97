/*
 * Pins how database errors become the words shown to a user. Each row of plainReasons feeds one
 * message to sql::reason(), which rewords the failures it knows and hands others on unchanged;
 * rows with a code also check reasonLogged() and describe(), the one that keeps the code. A
 * further test does the same with an exception raised by a real file, which ties code 26 in the
 * table to what the library throws. withReason(), which joins a text and a reason, is tested
 * separately and needs no database.
 */
#include "TestEnv.h"

#include "core/Sql.h"
#include "core/WithReason.h"

#include <QFile>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>

#include <stdexcept>

// What a cashier reads when something fails: the message, one separator,
// and the reason in plain words, never SQLite's codes (those stay in the log).
class TestReasons : public QObject {
    Q_OBJECT

private slots:
    void plainReasons_data()
    {
        QTest::addColumn<int>("code"); // SQLite's result code; -1: a plain exception
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("reason");
        const QString notADatabase = QStringLiteral("the file is not a database, or it is damaged");
        QTest::newRow("not a database") << 26 << "file is not a database" << notADatabase;
        QTest::newRow("damaged") << 11 << "database disk image is malformed" << "the database file is damaged";
        QTest::newRow("disk full") << 13 << "database or disk is full" << "the disk is full";
        QTest::newRow("read-only") << 8 << "attempt to write a readonly database"
                                   << "the database file or its folder can't be written";
        QTest::newRow("locked") << 5 << "database is locked" << "the database is busy with other work; try again";
        // An extended code carries its primary code in the low byte: 266 is 256 + 10, and 10 is
        // SQLite's general I/O error. A comparison with the whole number would miss it.
        QTest::newRow("extended I/O code") << 266 << "disk I/O error" << "the disk could not be read or written";
        QTest::newRow("clear words kept") << 19 << "UNIQUE constraint failed: customers.server_id"
                                          << "UNIQUE constraint failed: customers.server_id";
        // With no code to go by, the message alone has to lead to the same reason as code 26 does.
        QTest::newRow("SQLite's words passed on") << -1 << "file is not a database" << notADatabase;
        QTest::newRow("another fault") << -1 << "no such table: cash_flow" << "no such table: cash_flow";
    }
    void plainReasons()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QString, reason);
        const std::string what = message.toStdString();
        // A negative code selects a plain std::runtime_error; reasonLogged() and describe() are
        // left out for these rows, as there is no code to look for.
        if (code < 0) {
            QCOMPARE(sql::reason(std::runtime_error(what)), reason);
            return;
        }
        const SQLite::Exception e(what, code);
        QCOMPARE(sql::reason(e), reason);
        // The text passed in already ends with its separator, so the expected result has one colon
        // and not two.
        QCOMPARE(sql::reasonLogged(QStringLiteral("Error adding cash flow: "), e),
                 QStringLiteral("Error adding cash flow: ") + reason);
        // The bracket is left open in the search text, so describe() may put more after the
        // number.
        QVERIFY(sql::describe(e).contains(QStringLiteral("(code ") + QString::number(code))); // for the log
    }

    // The exception SQLite really throws for a file that is no database.
    void aFileThatIsNoDatabase()
    {
        const QString path = TestEnv::dir() + "/notes.db";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' lack the header that a SQLite file starts with. An empty file would
        // not do, since SQLite takes that for a new, empty database.
        f.write(QByteArray(4096, 'x'));
        f.close();
        try {
            SQLite::Database db(QFile::encodeName(path).constData(), SQLite::OPEN_READONLY);
            // Opening alone does not read the header; the first query does, so without this line
            // nothing would be thrown.
            db.exec("SELECT COUNT(*) FROM sqlite_master");
            QFAIL("the file was read as a database");
        } catch (const std::exception& e) {
            QCOMPARE(sql::reason(e), QStringLiteral("the file is not a database, or it is damaged"));
            QVERIFY(sql::describe(e).contains(QStringLiteral("(code 26")));
        }
    }

    void oneSeparator_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("shown");
        QTest::newRow("text without a separator") << "Database Import Failed" << "the disk is full"
                                                  << "Database Import Failed: the disk is full";
        QTest::newRow("text ending in one") << "Registration failed: " << "the disk is full"
                                            << "Registration failed: the disk is full";
        QTest::newRow("right to left") << QString::fromUtf8("فشل التسجيل: ") << "the disk is full"
                                       << QString::fromUtf8("فشل التسجيل: the disk is full");
        // When either side is empty the other stands alone, with no separator left hanging before
        // or after it.
        QTest::newRow("no reason") << "Database Import Failed" << "" << "Database Import Failed";
        QTest::newRow("no text") << "" << "the disk is full" << "the disk is full";
    }
    void oneSeparator()
    {
        QFETCH(QString, text);
        QFETCH(QString, reason);
        QTEST(withReason(text, reason), "shown");
    }
};

DIRU_TEST_MAIN(TestReasons)
#include "tst_reasons.moc"
