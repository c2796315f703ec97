/*
 * Checks how typed number text is parsed. One table of inputs goes through both the labelled
 * read() and the plain value(), so the two have to agree on what is a number, a blank or a
 * refusal. A second test covers amounts, which come back as whole cents and are held to the limit
 * kept in Money.
 */
#include "TestEnv.h"

#include "core/NumberInput.h"

// Every number field reads its text here: a number, a blank, or a refusal
// with its reason; never a guess.
class TestNumberInput : public QObject {
    Q_OBJECT

private slots:
    void reads_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value"); // -1: blank
        QTest::newRow("whole") << "12" << true << 12.0;
        QTest::newRow("blanks around, sign") << " -3.5 " << true << -3.5;
        QTest::newRow("fraction only") << ".5" << true << 0.5;
        QTest::newRow("grouped thousands") << "1,000" << true << 1000.0;
        QTest::newRow("grouped with cents") << "1,234,567.25" << true << 1234567.25;
        QTest::newRow("arabic-indic digits") << QString::fromUtf8("١٢٫٥") << true << 12.5;
        QTest::newRow("the largest amount") << "999999999999.99" << true << 999999999999.99;
        QTest::newRow("blank") << "  " << true << -1.0;
        // A comma counts only between full groups of three digits, so "2,5" and "1,00" are refused
        // instead of being taken for 2.5 or 100.
        QTest::newRow("decimal comma") << "2,5" << false << 0.0;
        QTest::newRow("short group") << "1,00" << false << 0.0;
        QTest::newRow("words") << "ten" << false << 0.0;
        QTest::newRow("trailing letters") << "12a" << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
        QTest::newRow("sign alone") << "-" << false << 0.0;
        QTest::newRow("not finite") << "inf" << false << 0.0;
        QTest::newRow("a cent beyond") << "1000000000000" << false << 0.0;
        // 1e300 still fits a double and has to be stopped by the limit; 1e400 is past the largest
        // double, about 1.8e308, and has to fail as well.
        QTest::newRow("exponent beyond") << "1e300" << false << 0.0;
        QTest::newRow("exponent past double") << "1e400" << false << 0.0;
    }
    void reads()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        const auto r = NumberInput::read(text, QStringLiteral("Paid"));
        QCOMPARE(r.ok(), ok);
        if (!ok) {
            QVERIFY2(r.error().startsWith(QStringLiteral("Paid: \"") + text.trimmed() + QLatin1Char('"')), qPrintable(r.error()));
            QVERIFY(!NumberInput::value(text));
            return;
        }
        // -1.0 can stand for a blank because no row expects -1 as a real number.
        QCOMPARE(r->value_or(-1.0), value);
        QCOMPARE(NumberInput::value(text).value_or(-1.0), value);
    }

    void amountsAreCentsAndRefusedBeyondTheLimit()
    {
        QCOMPARE(NumberInput::amount(QStringLiteral("1,000.5"))->cents(), qint64(100050));
        // Unlike read(), amount() turns empty text into zero cents.
        QCOMPARE(NumberInput::amount(QString())->cents(), qint64(0));
        QVERIFY(NumberInput::amount(QStringLiteral("1e300")).error().contains(QStringLiteral("999,999,999,999.99")));
        QVERIFY(NumberInput::refusal(Money::limit()).isEmpty());
        // The limit itself passes; one cent more is refused.
        QVERIFY(!NumberInput::refusal(Money::limit() + Money::fromCents(1), QStringLiteral("Net")).isEmpty());
    }
};

DIRU_TEST_MAIN(TestNumberInput)
#include "tst_numberinput.moc"
