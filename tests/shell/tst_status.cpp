/*
 * Tests the clock and the online pill on the home page. The clock is driven by tick() with chosen
 * times, so an hour passes without waiting, while connectivity runs its own probe and the tests
 * wait for the answer.
 */
#include "ShellFixture.h"

#include "i18n/I18n.h"
#include "shell/home/TimeController.h"
#include "shell/home/StatusWidgets.h"

#include <QSignalSpy>

namespace {
// The date is fixed, so the midnight row steps from 23:59 back to 0:00 of the same day and shows
// that only the time counts.
QDateTime at(int h, int m, int s = 0)
{
    return QDateTime(QDate(2024, 5, 1), QTime(h, m, s));
}
} // namespace

class TestStatus : public QObject {
    Q_OBJECT
private slots:
    void init() { ShellFixture::reset(); }

    void clockPublishesOncePerMinute()
    {
        TimeController clock;
        // The first tick sets the starting minute before the spy listens, so it is not counted.
        clock.tick(at(9, 0, 0));
        QSignalSpy changes(&clock, &TimeController::currentTimeChanged);
        // 3600 ticks run from 9:00:01 to 10:00:00 and enter a new minute 60 times, at 9:01:00
        // first and at 10:00:00 last.
        for (int s = 1; s <= 3600; ++s)
            clock.tick(at(9, 0).addSecs(s));
        QCOMPARE(changes.count(), 60);
    }

    void clockParts_data()
    {
        QTest::addColumn<QDateTime>("before");
        QTest::addColumn<QDateTime>("after");
        QTest::addColumn<QString>("shown");
        QTest::newRow("12:59 to 1:00 PM") << at(12, 59) << at(13, 0) << "01:00 PM";
        QTest::newRow("11:59 AM to noon") << at(11, 59) << at(12, 0) << "12:00 PM";
        QTest::newRow("midnight") << at(23, 59) << at(0, 0) << "12:00 AM";
    }
    void clockParts()
    {
        QFETCH(QDateTime, before);
        QFETCH(QDateTime, after);
        QFETCH(QString, shown);
        auto* clock = Registry::put(new TimeController());
        clock->tick(before);
        // Created between the two ticks, so its text must follow a change and not merely be right
        // at construction.
        RollingTimeWidget widget;
        clock->tick(after);
        QCOMPARE(widget.text(), shown);
        QCOMPARE(clock->hour() + QLatin1Char(':') + clock->minute() + QLatin1Char(' ') + clock->period(), shown);
    }

    void onlinePillFollowsTheProbe_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("online");
        QTest::newRow("resolvable") << "localhost" << true;
        QTest::newRow("no host") << "" << false;
    }
    void onlinePillFollowsTheProbe()
    {
        QFETCH(QString, host);
        QFETCH(bool, online);
        // Set before the pill exists, because the first probe already uses this host.
        ConnectivityController::setProbeHost(host);
        OnlineStatusWidget pill; // registers the controller, which probes at once
        auto* connectivity = Registry::find<ConnectivityController>();
        QVERIFY(connectivity);
        QTRY_COMPARE(connectivity->isOnline(), online);
        QCOMPARE(pill.text(), I18n::text(online ? QStringLiteral("online") : QStringLiteral("offline")));
    }

    void startsOfflineUntilTheFirstAnswer()
    {
        auto* connectivity = Registry::put(new ConnectivityController());
        QVERIFY(!connectivity->isOnline());
        // Attached before the event loop runs again, so the first answer cannot slip past the spy.
        QSignalSpy back(connectivity, &ConnectivityController::cameOnline);
        QTRY_VERIFY(connectivity->isOnline());
        QCOMPARE(back.count(), 1);
    }
};

DIRU_TEST_MAIN(TestStatus)
#include "tst_status.moc"
