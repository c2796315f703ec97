/*
 * Checks money kept as whole cents and quantities kept as whole thousandths. Amounts enter as
 * doubles, text or database values, are rounded once on the way in, and are then added, compared
 * and multiplied as integers. The tables pin down the rounding, what happens to input that is no
 * number or too large, and the text forms. Many rows use decimals that binary cannot hold exactly,
 * since there a simpler rounding gives another cent.
 */
#include "TestEnv.h"

#include "core/Money.h"

#include <QApplication>

#include <limits>


class TestMoney : public QObject {
    Q_OBJECT

private slots:
    void roundsHalfAwayFromZero_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<qint64>("cents");
        QTest::newRow("2.675 (binary 2.67499...)") << 2.675 << qint64(268);
        // 0.125 is exact in binary, so this is a true half: 12.5 cents become 13, where rounding
        // half to even would give 12.
        QTest::newRow("0.125") << 0.125 << qint64(13);
        QTest::newRow("10.345") << 10.345 << qint64(1035);
        // Minus half a cent moves to -1, mirroring the positive side.
        QTest::newRow("-0.005 away from zero") << -0.005 << qint64(-1);
        QTest::newRow("-2.675") << -2.675 << qint64(-268);
        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << qint64(30);
        // In doubles 1.005 * 100 is 100.49999999999999, so merely rounding that product would give
        // 100 instead of 101.
        QTest::newRow("1.005") << 1.005 << qint64(101);
        QTest::newRow("0.0049 stays down") << 0.0049 << qint64(0);
        QTest::newRow("-0.004 is zero") << -0.004 << qint64(0);
        QTest::newRow("whole") << 1500.0 << qint64(150000);
        // Doubles of this size are about 0.002 apart, still fine enough to tell one cent from the
        // next.
        QTest::newRow("large") << 12345678901234.56 << qint64(1234567890123456);
        QTest::newRow("tiny") << 1e-9 << qint64(0);
        QTest::newRow("NaN is zero") << std::numeric_limits<double>::quiet_NaN() << qint64(0);
        // Infinity counts as no number and gives zero, unlike the finite 1e300 in the next row,
        // which stops at the largest value.
        QTest::newRow("infinity is zero") << std::numeric_limits<double>::infinity() << qint64(0);
        QTest::newRow("beyond range clamps") << 1e300 << std::numeric_limits<qint64>::max();
    }
    void roundsHalfAwayFromZero()
    {
        QFETCH(double, amount);
        QFETCH(qint64, cents);
        QCOMPARE(Money::fromDouble(amount).cents(), cents);
    }

    void comparesExactly()
    {
        const Money due = Money::fromDouble(0.30);
        // Each part becomes cents before the sum, so this is 10 + 20 = 30. As doubles, 0.1 + 0.2
        // is slightly more than 0.3 and would not compare equal.
        const Money paid = Money::fromDouble(0.1) + Money::fromDouble(0.2);
        QVERIFY(paid >= due);
        QCOMPARE(paid, due);
        QCOMPARE(Money::fromDouble(0.1 + 0.2), due);
        QVERIFY(Money::fromDouble(9.99) < Money::fromDouble(10));
        QCOMPARE(-Money::fromCents(5), Money::fromCents(-5));
        QCOMPARE(Money::fromCents(1000) - Money::fromCents(1), Money::fromCents(999));
        // The way back shows the rounded amount: 2.675 became 268 cents, hence 2.68.
        QCOMPARE(Money::fromDouble(2.675).toDouble(), 2.68);
    }

    void multipliesByQuantityRoundingOnce_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<qint64>("cents");
        QTest::newRow("whole quantity") << 12.5 << 3.0 << qint64(3750);
        // In integers: 1001 cents * 333 thousandths = 333333, and divided by 1000 that rounds to
        // 333.
        QTest::newRow("weighed: 0.333 x 10.01 = 3.33333") << 10.01 << 0.333 << qint64(333);
        // 1 cent * 500 thousandths is exactly half a cent, which rounds to 1.
        QTest::newRow("half cent goes up: 0.5 x 0.01") << 0.01 << 0.5 << qint64(1);
        // 0.0015 first becomes 2 thousandths, so 10000 cents * 2 / 1000 = 20. Multiplying the
        // unrounded quantity would give 15.
        QTest::newRow("quantity to thousandths first") << 100.0 << 0.0015 << qint64(20);
        // The price is rounded before the multiplication: 268 * -2 = -536, not the -535 that 2.675
        // * -2 would give.
        QTest::newRow("return is negative") << 2.675 << -2.0 << qint64(-536);
        QTest::newRow("0.1 x 3") << 0.1 << 3.0 << qint64(30);
    }
    void multipliesByQuantityRoundingOnce()
    {
        QFETCH(double, price);
        QFETCH(double, quantity);
        QFETCH(qint64, cents);
        // Quantity::fromDouble() returns an optional; the dereference relies on each row holding a
        // finite quantity.
        QCOMPARE(Money::fromDouble(price).times(*Quantity::fromDouble(quantity)).cents(), cents);
    }

    void textForms_data()
    {
        // The same cents in four forms: plain has two decimals, grouped adds commas between
        // thousands, wire drops trailing zeros and a bare point, and oneDecimal is like wire but
        // keeps one decimal on whole amounts.
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("grouped");
        QTest::addColumn<QString>("wire");
        QTest::addColumn<QString>("oneDecimal");
        QTest::newRow("zero") << qint64(0) << "0.00" << "0.00" << "0" << "0.0";
        QTest::newRow("cents") << qint64(30) << "0.30" << "0.30" << "0.3" << "0.3";
        QTest::newRow("two digits") << qint64(275) << "2.75" << "2.75" << "2.75" << "2.75";
        QTest::newRow("whole") << qint64(150000) << "1500.00" << "1,500.00" << "1500" << "1500.0";
        QTest::newRow("twelve") << qint64(1200) << "12.00" << "12.00" << "12" << "12.0";
        QTest::newRow("grouping") << qint64(123456789) << "1234567.89" << "1,234,567.89" << "1234567.89" << "1234567.89";
        QTest::newRow("negative") << qint64(-123450) << "-1234.50" << "-1,234.50" << "-1234.5" << "-1234.5";
        // The whole part is 0 and carries no sign of its own, so the minus has to come from the
        // full amount.
        QTest::newRow("negative cent") << qint64(-1) << "-0.01" << "-0.01" << "-0.01" << "-0.01";
        // A double cannot hold these 19 digits, so the text has to be made from the integer.
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "92233720368547758.07"
                                 << "92,233,720,368,547,758.07" << "92233720368547758.07" << "92233720368547758.07";
    }
    void textForms()
    {
        QFETCH(qint64, cents);
        const Money m = Money::fromCents(cents);
        QTEST(m.plain(), "plain");
        QTEST(m.grouped(), "grouped");
        QTEST(m.wire(), "wire");
        QTEST(m.wireOneDecimal(), "oneDecimal");
    }

    void showsTheCurrencyBeforeTheAmount()
    {
        QCOMPARE(Money::fromDouble(2.675).withCurrency(QStringLiteral("PKR")), QStringLiteral("PKR 2.68"));
    }

    // Two huge amounts once added up to a small negative one.
    void sumsSaturateInsteadOfWrapping()
    {
        // 1e300 clamps to the largest qint64, so adding it to itself would overflow without
        // saturation.
        const Money huge = Money::fromDouble(1e300);
        QVERIFY(huge.beyondLimit());
        QVERIFY(huge + huge > Money());
        QCOMPARE(huge + huge, huge);
        QVERIFY(-huge - huge < Money());
        // The lower end is the negated largest value, one above the smallest qint64, so it can be
        // negated again without overflow.
        QCOMPARE(Money::fromCents(std::numeric_limits<qint64>::min()) - Money::fromCents(1), -huge);
        // The limit itself still counts as within bounds; one cent further on either side does
        // not.
        QVERIFY(!Money::limit().beyondLimit());
        QVERIFY((Money::limit() + Money::fromCents(1)).beyondLimit());
        QVERIFY((-Money::limit() - Money::fromCents(1)).beyondLimit());
    }

    void readsFieldsAndRows_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("present");
        QTest::addColumn<qint64>("cents");
        QTest::newRow("real") << QVariant(10.345) << true << qint64(1035);
        // An integer is read as whole currency units, not as cents: 7 gives 700.
        QTest::newRow("integer") << QVariant(qint64(7)) << true << qint64(700);
        QTest::newRow("text with grouping") << QVariant(QStringLiteral("1,234.5")) << true << qint64(123450);
        QTest::newRow("text rounds too") << QVariant(QStringLiteral("2.675")) << true << qint64(268);
        // A missing value and unreadable text give an empty optional, so a caller can tell them
        // from a real zero.
        QTest::newRow("null") << QVariant() << false << qint64(0);
        QTest::newRow("words") << QVariant(QStringLiteral("abc")) << false << qint64(0);
    }
    void readsFieldsAndRows()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, present);
        QFETCH(qint64, cents);
        const auto m = Money::read(value);
        QCOMPARE(m.has_value(), present);
        // The cents of the rows without an amount are fillers and are not compared.
        if (m)
            QCOMPARE(m->cents(), cents);
    }

    void quantitiesKeepThreeDecimals_data()
    {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("rounded");
        QTest::newRow("three stay") << 0.333 << 0.333;
        QTest::newRow("half away from zero") << 0.3335 << 0.334;
        // -1000.5 thousandths go to -1001, away from zero as with money.
        QTest::newRow("negative half") << -1.0005 << -1.001;
        QTest::newRow("sum noise") << 0.1 + 0.2 << 0.3;
        QTest::newRow("whole") << 5.0 << 5.0;
    }
    void quantitiesKeepThreeDecimals()
    {
        QFETCH(double, quantity);
        QFETCH(double, rounded);
        QCOMPARE(Quantity::fromDouble(quantity)->toDouble(), rounded);
    }

    // A number that is none (NaN, an infinity) gives no quantity, not a zero.
    void quantitiesOfNoNumberAreNone_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("number");
        QTest::addColumn<qint64>("thousandths");
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << false << qint64(0);
        QTest::newRow("+inf") << std::numeric_limits<double>::infinity() << false << qint64(0);
        QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << false << qint64(0);
        // Zero is a proper quantity and must be present, unlike the rows above it.
        QTest::newRow("zero") << 0.0 << true << qint64(0);
        QTest::newRow("negative") << -2.5 << true << qint64(-2500);
    }
    void quantitiesOfNoNumberAreNone()
    {
        QFETCH(double, value);
        QFETCH(bool, number);
        QFETCH(qint64, thousandths);
        const std::optional<Quantity> q = Quantity::fromDouble(value);
        QCOMPARE(q.has_value(), number);
        // q is empty for NaN and the infinities, so it may be dereferenced only behind this check.
        if (q)
            QCOMPARE(q->thousandths(), thousandths);
    }

    // plain has three decimals and twoDecimals has two; trimmed drops trailing zeros, while
    // shortest keeps ".0" on a whole number and may switch to an exponent.
    void quantityTextForms_data()
    {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("twoDecimals");
        QTest::addColumn<QString>("trimmed");
        QTest::addColumn<QString>("shortest");
        QTest::newRow("zero") << 0.0 << "0.000" << "0.00" << "0" << "0.0";
        // -0.0001 rounds to 0 thousandths, and the minus sign must go with it.
        QTest::newRow("negative zero") << -0.0001 << "0.000" << "0.00" << "0" << "0.0";
        QTest::newRow("weighed") << 2.5 << "2.500" << "2.50" << "2.5" << "2.5";
        // The two-decimal text starts from the rounded 334 thousandths: 33.4 hundredths give 0.33.
        QTest::newRow("half rounds away") << 0.3335 << "0.334" << "0.33" << "0.334" << "0.334";
        // 5 thousandths are exactly half a hundredth, so two decimals show 0.01.
        QTest::newRow("two decimals round away") << 0.005 << "0.005" << "0.01" << "0.005" << "0.005";
        QTest::newRow("negative") << -1.0005 << "-1.001" << "-1.00" << "-1.001" << "-1.001";
        QTest::newRow("negative half cent") << -0.005 << "-0.005" << "-0.01" << "-0.005" << "-0.005";
        QTest::newRow("whole") << 250.0 << "250.000" << "250.00" << "250" << "250.0";
        // For a round large number shortest uses the exponent, 1e+05, while 1234567.25 below stays
        // written out.
        QTest::newRow("round large") << 100000.0 << "100000.000" << "100000.00" << "100000" << "1e+05";
        QTest::newRow("million") << 1e6 << "1000000.000" << "1000000.00" << "1000000" << "1e+06";
        QTest::newRow("large with decimals") << 1234567.25 << "1234567.250" << "1234567.25" << "1234567.25" << "1234567.25";
    }
    void quantityTextForms()
    {
        QFETCH(double, quantity);
        const Quantity q = *Quantity::fromDouble(quantity);
        // QTEST compares the result with the column of the current row that has the given name.
        QTEST(q.plain(), "plain");
        QTEST(q.twoDecimals(), "twoDecimals");
        QTEST(q.trimmed(), "trimmed");
        QTEST(q.shortest(), "shortest");
    }
};

DIRU_TEST_MAIN(TestMoney)
#include "tst_money.moc"
