/*
 * Checks how JSON numbers are read as 64-bit integers. Each row's text goes through Qt's parser,
 * then through both jsonInteger() and fromJson(), which must agree on whether it is an integer and
 * on its exact value. A second test skips the parser and hands over values built in code.
 */
#include "TestEnv.h"

#include "core/Fields.h"

#include <QApplication>
#include <QJsonDocument>

#include <limits>

class TestFields : public QObject {
    Q_OBJECT

    // The first element of a JSON array written as text, as a reply carries it.
    static QJsonValue parsed(const QString& number)
    {
        // The brackets are needed because a QJsonDocument has an array or object at its top, not a
        // bare number.
        return QJsonDocument::fromJson(QStringLiteral("[%1]").arg(number).toUtf8()).array().first();
    }

private slots:
    void readsJsonIntegersExactly_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("integral");
        QTest::addColumn<qint64>("value");
        QTest::newRow("small") << "12" << true << qint64(12);
        QTest::newRow("zero") << "0" << true << qint64(0);
        QTest::newRow("one") << "1" << true << qint64(1);
        // Near this size doubles lie 256 apart, so a detour through double would lose the final 1.
        QTest::newRow("19-digit id") << "1733011200123000001" << true << qint64(1733011200123000001LL);
        QTest::newRow("largest") << "9223372036854775807" << true << std::numeric_limits<qint64>::max();
        // The smallest value once marked "not an integer" and so read as empty.
        QTest::newRow("smallest") << "-9223372036854775808" << true << std::numeric_limits<qint64>::min();
        QTest::newRow("fraction") << "1.5" << false << qint64(0);
        // Ten times the largest qint64.
        QTest::newRow("beyond 64 bits") << "92233720368547758070" << false << qint64(0);
    }
    void readsJsonIntegersExactly()
    {
        QFETCH(QString, json);
        QFETCH(bool, integral);
        QFETCH(qint64, value);
        const QJsonValue v = parsed(json);
        QCOMPARE(Fields::jsonInteger(v).has_value(), integral);
        const QVariant read = Fields::fromJson(v);
        QCOMPARE(Fields::isIntegral(read), integral);
        // For a non-integer row the value column is a filler and jsonInteger() is empty, so
        // neither is touched.
        if (integral) {
            QCOMPARE(*Fields::jsonInteger(v), value);
            QCOMPARE(read.toLongLong(), value);
            QCOMPARE(Fields::toInt64(read), std::optional<qint64>(value));
        }
    }

    void smallestIntegerSurvivesAValueBuiltInCode()
    {
        const qint64 min = std::numeric_limits<qint64>::min();
        QCOMPARE(Fields::fromJson(QJsonValue(min)).toLongLong(), min);
        // Digits inside a JSON string do not count as an integer, and a JSON null becomes an
        // invalid QVariant instead of 0.
        QVERIFY(!Fields::jsonInteger(QJsonValue(QStringLiteral("12"))).has_value());
        QVERIFY(!Fields::fromJson(QJsonValue()).isValid());
    }
};

DIRU_TEST_MAIN(TestFields)
#include "tst_fields.moc"
