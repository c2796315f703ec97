/*
 * Covers the two tools that carry an outcome back to a caller: Result, which holds a value or the
 * reason there is none, and guarded(), which wraps a callback so that it does nothing once its
 * receiver is deleted.
 */
#include "TestEnv.h"

#include "core/Result.h"

#include <QApplication>
#include <QTimer>

namespace {

Result<int> half(int n)
{
    if (n % 2)
        return Failure{QStringLiteral("odd")};
    return n / 2;
}

Result<void> check(bool good)
{
    if (!good)
        return Failure{QStringLiteral("not good")};
    return {};
}

} // namespace

class TestResult : public QObject {
    Q_OBJECT

private slots:
    void carriesAValueOrAReason()
    {
        const auto even = half(4);
        QVERIFY(even.ok());
        QCOMPARE(even.value(), 2);
        QVERIFY(even.error().isEmpty());
        const auto odd = half(3);
        QVERIFY(!odd);
        QCOMPARE(odd.error(), QStringLiteral("odd"));
        QCOMPARE(odd.valueOr(-1), -1);

        QVERIFY(check(true).ok());
        QCOMPARE(check(false).error(), QStringLiteral("not good"));
    }

    void guardedContinuationSkipsAGoneReceiver()
    {
        int calls = 0;
        auto* alive = new QObject;
        auto* gone = new QObject;
        auto toAlive = guarded(alive, [&](int n) { calls += n; });
        auto toGone = guarded(gone, [&](int n) { calls += n; });
        // The receiver goes after the wrapping but before the call, so the check has to happen at
        // call time. Only toAlive(2) adds to calls; an unguarded toGone(5) would make it 7.
        delete gone;
        toAlive(2);
        toGone(5);
        QCOMPARE(calls, 2);
        delete alive;
        toAlive(3);
        QCOMPARE(calls, 2);
    }

    void guardedContinuationFitsQtCallbacks()
    {
        int fired = 0;
        {
            QObject owner;
            // The wrapped callable also has to be accepted where Qt takes a functor with a context
            // object and no arguments.
            QTimer::singleShot(0, &owner, guarded(&owner, [&] { ++fired; }));
            QTRY_COMPARE(fired, 1);
        }
        QCOMPARE(fired, 1);
    }
};

DIRU_TEST_MAIN(TestResult)
#include "tst_result.moc"
