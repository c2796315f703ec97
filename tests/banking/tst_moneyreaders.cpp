/*
 * Pins how loosely typed values become numbers, cents and sortable moments for money rows.
 * Table-driven slots run each data row through Fields::parseDouble, Fields::parseInt or Money, and
 * the later slots build whole models from maps, so the reading rules show up again at row level.
 * Journal and ledger rows differ in strictness: the first accepts text with thousands commas, the
 * second reads it as zero. The slots share no state, so they can run in any order.
 */
#include "TestEnv.h"

#include "banking/BankLedgerModel.h"
#include "core/Money.h"
#include "banking/MoneyDates.h"
#include "banking/TransactionController.h"
#include "banking/TransactionModel.h"
#include "core/Fields.h"

#include <QtTest/QtTest>

#include <cmath>

// The number readers, cents and the day and time texts the money rows use.
class TestMoneyReaders : public QObject {
    Q_OBJECT

private slots:
    void parseDouble_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<double>("expected");
        QTest::newRow("thousands commas") << QVariant("1,234.50") << true << 1234.5;
        QTest::newRow("white space, sign, exponent") << QVariant("  -1.5e2 ") << true << -150.0;
        QTest::newRow("integer widened") << QVariant(qint64(7)) << true << 7.0;
        QTest::newRow("real unchanged") << QVariant(12.25) << true << 12.25;
        QTest::newRow("letters") << QVariant("abc") << false << 0.0;
        QTest::newRow("empty text") << QVariant("") << false << 0.0;
        QTest::newRow("null") << QVariant() << false << 0.0;
    }
    void parseDouble()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, reads);
        QFETCH(double, expected);
        const auto d = Fields::parseDouble(value);
        QCOMPARE(d.has_value(), reads);
        // The expected column means nothing when reads is false, and dereferencing an empty
        // optional would be undefined.
        if (reads)
            QCOMPARE(*d, expected);
    }

    void parseInt_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("thousands commas") << QVariant("1,200") << true << qint64(1200);
        // Text with a decimal point is refused, while a value that is already a real is cut toward
        // zero: 12.9 gives 12 and -12.9 gives -12, not -13.
        QTest::newRow("decimal point") << QVariant("12.5") << false << qint64(0);
        QTest::newRow("real truncated") << QVariant(12.9) << true << qint64(12);
        QTest::newRow("negative real truncated") << QVariant(-12.9) << true << qint64(-12);
        QTest::newRow("hexadecimal") << QVariant("0x1F") << true << qint64(31);
        QTest::newRow("signed hexadecimal") << QVariant("-0x10") << true << qint64(-16);
        // Qt's automatic base detection would take the leading zero as octal and give 8, so
        // hexadecimal must be recognised by its prefix alone.
        QTest::newRow("leading zero is decimal") << QVariant("010") << true << qint64(10);
        // The value lies above 2^53, so a reader that went through double would round the last
        // digits.
        QTest::newRow("19 digits stay exact") << QVariant("1735689600123456789") << true << qint64(1735689600123456789);
        QTest::newRow("double sign") << QVariant("--5") << false << qint64(0);
        QTest::newRow("letters") << QVariant("x") << false << qint64(0);
    }
    void parseInt()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, reads);
        QFETCH(qint64, expected);
        const auto n = Fields::parseInt(value);
        QCOMPARE(n.has_value(), reads);
        if (reads)
            QCOMPARE(*n, expected);
    }

    void cents_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("shortest");
        QTest::newRow("whole keeps one decimal") << 1500.0 << qint64(150000) << "1500.0";
        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << qint64(30) << "0.3";
        // In binary 1.005 is slightly less than it looks, and times 100 it falls just under 100.5.
        // Plain rounding of that product gives 100, so 101 shows that the decimal digits decide.
        QTest::newRow("half away from zero") << 1.005 << qint64(101) << "1.01";
        QTest::newRow("negative half away from zero") << -2.675 << qint64(-268) << "-2.68";
        QTest::newRow("below half") << 2.004999 << qint64(200) << "2.0";
    }
    void cents()
    {
        QFETCH(double, amount);
        QFETCH(qint64, cents);
        QFETCH(QString, shortest);
        QCOMPARE(Money::finite(amount)->cents(), cents);
        QCOMPARE(Money::fromDouble(amount).wireOneDecimal(), shortest);
    }

    void nonFiniteAmountsHaveNoCents()
    {
        QVERIFY(!Money::finite(std::nan("")));
        QVERIFY(!Money::finite(INFINITY));
        // The journal's wire form, as its upload sends a stored row.
        QVERIFY(TransactionController::uploadPlan().toPayload({{"cash_in", 250.0}}).text().contains(QStringLiteral("\"250.0000\"")));
    }

    // 12:30 PM comes before 01:15 PM, and the id settles equal times.
    void orderKeyReadsTheDayMark()
    {
        using MoneyDates::orderKey;
        // The later time carries the smaller id, so neither comparing the texts nor comparing the
        // ids would pass. Below, 12:05 AM counts as hour zero and its id of 9 does not lift it
        // over 11:59 AM.
        QVERIFY(orderKey("01-05-2025", "01:15:00 PM", 1) > orderKey("01-05-2025", "12:30:00 PM", 2));
        QVERIFY(orderKey("01-05-2025", "12:05:00 AM", 9) < orderKey("01-05-2025", "11:59:00 AM", 1));
        // A missing time still leaves the row on its day, and the year outweighs month and day
        // although it stands last in the text.
        QVERIFY(orderKey("01-01-2025", "", 1) > orderKey("12-31-2024", "11:00:00 PM", 1));
        QVERIFY(orderKey("01-05-2025", "09:00:00 AM", 2) > orderKey("01-05-2025", "09:00:00 AM", 1));
        QVERIFY(orderKey("", "09:00:00 AM", 1) < orderKey("01-01-2000", "", 1));
    }

    void journalModelReadsLeniently()
    {
        // Each field takes a different path: commas are dropped, unreadable text becomes 0, 7.9 is
        // truncated and hexadecimal text is read. The absent sync_status falls back to "pending".
        const TransactionModel t = TransactionModel::fromMap(
            {{"id", "1,234"}, {"cash_in", "2,500.75"}, {"cash_out", "x"}, {"branchId", 7.9}, {"is_deleted", "0x1"}});
        QCOMPARE(t.id, qint64(1234));
        QCOMPARE(t.cash_in, 2500.75);
        QCOMPARE(t.cash_out, 0.0);
        QCOMPARE(t.branchId, qint64(7));
        QCOMPARE(t.is_deleted, qint64(1));
        QCOMPARE(t.sync_status, QStringLiteral("pending"));
        const QJsonObject sent = TransactionController::uploadPlan().toPayload({{"cash_in", 12.5}}).toObject();
        QCOMPARE(sent.value("cash_in").toString(), QStringLiteral("12.5000"));
        // The row handed over has no is_deleted, so the upload plan itself must supply it, and as
        // a JSON number, unlike cash_in, which travels as text with four decimals.
        QVERIFY(sent.value("is_deleted").isDouble());
    }

    void ledgerModelKeepsCommasUnreadable()
    {
        const BankLedgerModel l = BankLedgerModel::fromJson(
            {{"amount", "1,000"}, {"balance", "250.5"}, {"transaction_type", "Bank Transfer"}, {"bank_account_id", 3.7}});
        // The comma makes the whole text unreadable, so the amount is 0.0 and not 1 or 1000. The
        // type is lower-cased on this path, and an absent account id stays empty instead of
        // turning into 0.
        QCOMPARE(l.amount, 0.0);
        QCOMPARE(l.balance, 250.5);
        QCOMPARE(l.transaction_type, QStringLiteral("bank transfer"));
        QCOMPARE(l.bank_account_id.value(), qint64(3));
        QVERIFY(!BankLedgerModel::fromJson({}).bank_account_id);
    }
};

// The class with Q_OBJECT lives in a source file, so its moc output has to be included after it,
// or the meta-object that finds the slots would be undefined at link time.
DIRU_TEST_MAIN(TestMoneyReaders)
#include "tst_moneyreaders.moc"
