#include "Ink.h"
#include "TestEnv.h"

#include "widgets/Toast.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QScreen>

namespace {

QList<QWidget*> pieces(QWidget* window, const char* name)
{
    return window->findChildren<QWidget*>(QLatin1String(name));
}

} // namespace

class TestToast : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        TestEnv::reset();
        m_window = std::make_unique<QWidget>();
        m_window->resize(1000, 700);
        m_window->show();
    }
    void cleanup() { m_window.reset(); }

    void toastsStayFourSecondsAndOverlap()
    {
        QElapsedTimer clock;
        clock.start();
        ToastHelper::showErrorToast(QStringLiteral("first"), m_window.get());
        QTest::qWait(300);
        const qint64 secondShown = clock.elapsed();
        ToastHelper::showSuccessToast(QString(200, QLatin1Char('x')), m_window.get());
        auto shown = pieces(m_window.get(), "toast");
        QCOMPARE(shown.size(), 2);
        qint64 gone[2] = {-1, -1};
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(shown[i]->width(), 300); // 30 % of the window, however long the text
            connect(shown[i], &QObject::destroyed, this, [&gone, &clock, i] { gone[i] = clock.elapsed(); });
        }
        // Both slide in to one place, on top of each other (a loaded machine may draw the slides late).
        QTRY_COMPARE_WITH_TIMEOUT(shown[0]->geometry().top(), 50, 3000);
        QTRY_COMPARE_WITH_TIMEOUT(shown[1]->geometry().top(), 50, 3000);
        QCOMPARE(shown[0]->pos(), shown[1]->pos());
        QCOMPARE(shown[0]->geometry().center().x(), m_window->width() / 2 - (1 - m_window->width() % 2));
        // Each goes after its own 4 seconds, whatever came after it.
        QTRY_VERIFY_WITH_TIMEOUT(gone[0] >= 0 && gone[1] >= 0, 15000);
        // Qt's coarse timers may fire up to 5 % early.
        QVERIFY2(gone[0] >= 3800, qPrintable(QString::number(gone[0]) + " " + QString::number(gone[1])));
        QVERIFY(gone[1] >= secondShown + 3800);
        QVERIFY(gone[0] <= gone[1]);
    }

    // Right to left the icon stands at the right end and the text right beside it.
    void rightToLeftTextSitsBesideTheIcon()
    {
        m_window->setLayoutDirection(Qt::RightToLeft);
        ToastHelper::showInfoToast(QString::fromUtf8(u8"تم الحفظ"), m_window.get());
        QWidget* toast = pieces(m_window.get(), "toast").value(0);
        QVERIFY(toast);
        QTRY_COMPARE(toast->y(), 50); // slid down and faded in, however busy the machine
        const QImage picture = Ink::picture(toast);
        const QColor background = picture.pixelColor(20, picture.height() / 2);
        const int iconStart = picture.width() - 16 - toast->fontMetrics().height();
        const int gap = Ink::distanceToMark(picture, background, iconStart - 1, -1);
        QVERIFY2(gap >= 0 && gap <= 8 + 6, qPrintable(QString::number(gap)));
    }

    // A message longer than the pill is wide shows whole on more lines: a
    // sentence wraps at its words, one long word anywhere.
    void longToastWraps_data()
    {
        QTest::addColumn<QString>("message");
        QTest::newRow("words") << QStringLiteral("Failed to process return: Exchange quantity must be above 0: Milk");
        QTest::newRow("one long word") << QString(120, QLatin1Char('x'));
    }
    void longToastWraps()
    {
        QFETCH(QString, message);
        ToastHelper::showErrorToast(message, m_window.get());
        QWidget* toast = pieces(m_window.get(), "toast").value(0);
        QVERIFY(toast);
        QCOMPARE(toast->width(), 300);
        QVERIFY(toast->height() >= 2 * toast->fontMetrics().height() + 16);
    }

    void notificationDrainsOverItsDuration_data()
    {
        QTest::addColumn<int>("duration");
        QTest::newRow("default") << 0;
        QTest::newRow("five seconds") << 5000;
    }

    void notificationDrainsOverItsDuration()
    {
        QFETCH(int, duration);
        if (duration)
            NotificationWidget::show(m_window.get(), Qt::green, NotificationWidget::Icon::Success,
                                     QStringLiteral("Saved"), duration);
        else
            NotificationWidget::show(m_window.get(), Qt::green, NotificationWidget::Icon::Success,
                                     QStringLiteral("Saved"));
        const int d = duration ? duration : 3000;
        QPointer<QWidget> card = pieces(m_window.get(), "notification").value(0);
        QVERIFY(card);
        QCOMPARE(card->width(), 360);
        QCOMPARE(card->geometry().topRight(), QPoint(m_window->width() - 30 - 1, 20));
        QTest::qWait(d / 2);
        // It drains with time (a busy machine may have drained it further, or fully).
        const double half = card ? card->property("progress").toDouble() : 0.5;
        QVERIFY2(half > 0.0 && half < 0.9, qPrintable(QString::number(half)));
        QTRY_VERIFY_WITH_TIMEOUT(pieces(m_window.get(), "notification").isEmpty(), d + 5000);
    }

    // Once a notification has gone, the window shows what it showed before:
    // no shadow or box of it stays drawn over the content.
    void notificationLeavesNothingBehind()
    {
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        const auto drawn = [this] {
            QCoreApplication::processEvents();
            return m_window->screen()->grabWindow(m_window->winId()).toImage();
        };
        QTest::qWait(50);
        const QImage before = drawn();
        QVERIFY(!before.isNull());
        NotificationWidget::show(m_window.get(), Qt::red, NotificationWidget::Icon::Info, QStringLiteral("Saved"), 300);
        QTRY_VERIFY(drawn() != before); // shown
        QTRY_VERIFY(pieces(m_window.get(), "notification").isEmpty());
        QTRY_COMPARE(drawn(), before);
    }

    void longNotificationWraps()
    {
        const QString text = QString(60, QLatin1Char('w')).replace(QLatin1Char('w'), QStringLiteral("word "));
        NotificationWidget::show(m_window.get(), Qt::red, NotificationWidget::Icon::Error, text);
        QWidget* card = pieces(m_window.get(), "notification").value(0);
        auto* label = card->findChild<QLabel*>(QStringLiteral("notificationText"));
        QVERIFY(label->wordWrap());
        QCOMPARE(card->width(), 360);
        QVERIFY(card->height() > 3 * label->fontMetrics().height()); // grown down, not across
    }

    // In a window narrower than a notification (a dialog) each piece keeps
    // within it, left to right and right to left: its text shows whole.
    void piecesShowWholeInANarrowWindow_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<QString>("message");
        QTest::newRow("English") << Qt::LeftToRight << QStringLiteral("Please enter a valid amount");
        QTest::newRow("Arabic") << Qt::RightToLeft << QString::fromUtf8(u8"يرجى إدخال مبلغ صحيح");
    }
    void piecesShowWholeInANarrowWindow()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(QString, message);
        m_window->resize(296, 330);
        m_window->setLayoutDirection(direction);
        NotificationWidget::show(m_window.get(), Qt::red, NotificationWidget::Icon::Error, message);
        QWidget* card = pieces(m_window.get(), "notification").value(0);
        QVERIFY(card);
        QVERIFY(m_window->rect().contains(card->geometry()));
        auto* text = card->findChild<QLabel*>(QStringLiteral("notificationText"));
        QCOMPARE(text->visibleRegion(), QRegion(text->rect()));
        QVERIFY(text->height() >= text->heightForWidth(text->width()));

        ToastHelper::showErrorToast(message, m_window.get());
        QWidget* toast = pieces(m_window.get(), "toast").value(0);
        QVERIFY(toast);
        QTRY_COMPARE(toast->y(), 50);
        QVERIFY(m_window->rect().contains(toast->geometry()));
        // A few words a line, not a letter or two.
        QVERIFY(toast->height() <= 3 * toast->fontMetrics().height() + 16);
    }

    void messageBarReplacesTheLastOne()
    {
        MessageBar::show(m_window.get(), QStringLiteral("Exported"));
        MessageBar::show(m_window.get(), QStringLiteral("Imported"));
        const auto bars = pieces(m_window.get(), "messageBar");
        QCOMPARE(bars.size(), 1);
        QCOMPARE(bars.first()->property("message").toString(), QStringLiteral("Imported"));
        QCOMPARE(bars.first()->geometry().bottom(), m_window->height() - 1);
        QCOMPARE(bars.first()->width(), m_window->width());
    }

private:
    std::unique_ptr<QWidget> m_window;
};

DIRU_TEST_MAIN(TestToast)
#include "tst_toast.moc"
