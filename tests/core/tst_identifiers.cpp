/*
 * Checks the row numbers and server ids that new records get, the fixed date and time texts, and
 * how the server's address is put together. The generators are tested twice over: long runs look
 * for repeats and wrong shapes, while fromMicroseconds() and fromParts() are given fixed input
 * with a known answer. The address test changes environment variables of the whole process, so it
 * clears them before and after.
 */
#include "TestEnv.h"

#include "core/Constants.h"
#include "core/Ids.h"

#include <QApplication>
#include <QRegularExpression>
#include <QSettings>

class TestIdentifiers : public QObject {
    Q_OBJECT
private slots:
    void rowNumbersStrictlyIncrease()
    {
        qint64 last = 0;
        QSet<qint64> seen;
        for (int i = 0; i < 200000; ++i) {
            const qint64 id = UniqueIdGenerator::generate();
            // Starting from 0, this also demands that the first number is positive.
            QVERIFY2(id > last, "row numbers must strictly increase");
            last = id;
            seen.insert(id);
        }
        QCOMPARE(seen.size(), 200000);
        // Sixteen digits of microseconds since 1970 plus three zeros put in between make 19.
        QCOMPARE(QString::number(last).size(), 19);
    }

    void rowNumberForm_data()
    {
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<qint64>("expected");
        // The last three digits of the microseconds are split off and three zeros go in front of
        // them: 1733011200123|007 becomes 1733011200123|000|007, which is milliseconds * 1000000 +
        // 7.
        QTest::newRow("micro part 7") << qint64(1733011200123007) << qint64(1733011200123000007);
        QTest::newRow("micro part 0") << qint64(1733011200123000) << qint64(1733011200123000000);
        QTest::newRow("micro part 999") << qint64(1733011200123999) << qint64(1733011200123000999);
    }
    void rowNumberForm()
    {
        QFETCH(qint64, micros);
        QFETCH(qint64, expected);
        const qint64 id = UniqueIdGenerator::fromMicroseconds(micros);
        QCOMPARE(id, expected);
        const QString text = QString::number(id);
        // Positions 13 to 15 follow the 13 digits of milliseconds and hold the inserted zeros.
        QCOMPARE(text.mid(13, 3), QStringLiteral("000"));
    }

    void serverIdForm()
    {
        // Thirteen digits of milliseconds, then a number of one to five digits without leading
        // zeros.
        const QRegularExpression re(QStringLiteral("^(\\d{13})_local_(0|[1-9]\\d{0,4})$"));
        for (int i = 0; i < 20000; ++i) {
            const QString sid = ServerIdGenerator::generate();
            const auto m = re.match(sid);
            QVERIFY2(m.hasMatch(), qPrintable(sid));
            // The pattern alone would let 99999 pass; the highest number allowed is 99998.
            QVERIFY(m.captured(2).toInt() < 99999);
        }
        QCOMPARE(ServerIdGenerator::fromParts(1700000000000, 7), QStringLiteral("1700000000000_local_7"));
    }

    // Many rows made in one millisecond (a large import) still get distinct ids.
    void serverIdsNeverRepeat()
    {
        // One millisecond has 99999 possible endings (0 to 99998), so 200000 ids cannot all carry
        // the same time: the generator has to keep them apart by both parts.
        QSet<QString> seen;
        const int count = 200000;
        for (int i = 0; i < count; ++i)
            seen.insert(ServerIdGenerator::generate());
        QCOMPARE(seen.size(), count);
    }

    void timeAndDateTexts_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("expected");
        // On the 12-hour clock the hour after midnight is written 12 AM, and noon is 12 PM.
        QTest::newRow("after midnight") << QTime(0, 30, 15) << "12:30:15 AM";
        QTest::newRow("noon") << QTime(12, 0, 0) << "12:00:00 PM";
        QTest::newRow("evening") << QTime(21, 5, 3) << "09:05:03 PM";
    }
    void timeAndDateTexts()
    {
        QFETCH(QTime, time);
        QFETCH(QString, expected);
        // With Arabic as the default locale, a locale-aware format could bring other digits or
        // other AM/PM marks; the text has to stay the same whatever the default is.
        QLocale::setDefault(QLocale(QLocale::Arabic));
        QCOMPARE(Constants::formatTime(time), expected);
        QLocale::setDefault(QLocale::c());
    }
    void dateText()
    {
        // The month comes first: 12-01 is the first of December, and 03-07 the seventh of March.
        QCOMPARE(Constants::formatDate(QDate(2025, 12, 1)), QStringLiteral("12-01-2025"));
        QCOMPARE(Constants::formatDate(QDate(2025, 3, 7)), QStringLiteral("03-07-2025"));
        // These two take no argument, so the test knows their shape but not their exact value.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d-\\d\\d-\\d{4}$")).match(Constants::dateformate()).hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d (AM|PM)$")).match(Constants::timeFormat()).hasMatch());
    }

    void serverLocation()
    {
        // The variables win over a saved location, so values left in the caller's environment
        // would hide the defaults checked first.
        qunsetenv("DIRUDIREVU_SERVER_HOST");
        qunsetenv("DIRUDIREVU_SERVER_PORT");
        qunsetenv("DIRUDIREVU_SERVER_SCHEME");
        TestEnv::reset();
        QCOMPARE(Constants::baseUrl(), QStringLiteral("http://localhost:3002/api/v1"));
        // The socket address ends in a slash, so a name is appended to it directly.
        QCOMPARE(Constants::socketBaseUrl() + QStringLiteral("customer"), QStringLiteral("http://localhost:3002/customer"));

        Constants::saveServerLocation({QStringLiteral("https"), QStringLiteral("sync.shop.example"), 8443});
        QCOMPARE(Constants::baseUrl(), QStringLiteral("https://sync.shop.example:8443/api/v1"));

        qputenv("DIRUDIREVU_SERVER_HOST", "127.0.0.1");
        qputenv("DIRUDIREVU_SERVER_PORT", "4100");
        qputenv("DIRUDIREVU_SERVER_SCHEME", "http");
        // After the reload the variables win over the https location saved above.
        Constants::reload();
        QCOMPARE(Constants::socketBaseUrl(), QStringLiteral("http://127.0.0.1:4100/"));
        qunsetenv("DIRUDIREVU_SERVER_HOST");
        qunsetenv("DIRUDIREVU_SERVER_PORT");
        qunsetenv("DIRUDIREVU_SERVER_SCHEME");
    }
};

DIRU_TEST_MAIN(TestIdentifiers)
#include "tst_identifiers.moc"
