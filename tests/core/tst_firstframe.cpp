/*
 * Exercises work that is put off until a window has painted. Work given to later() runs at once
 * while nothing is held; after hold() it waits, tied to a context object, for release(), the
 * window's first paint or the window's destruction.
 */
#include "TestEnv.h"

#include "core/FirstFrame.h"

#include <QApplication>
#include <QWidget>
#include <QtTest>

class TestFirstFrame : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this after each test, also a failed one, so a hold left behind cannot delay
    // work in the next.
    void cleanup() { FirstFrame::release(); }

    void heldWorkRunsInOrderAtRelease()
    {
        QStringList ran;
        QObject context;
        FirstFrame::later(&context, [&] { ran << "free"; });
        QCOMPARE(ran, QStringList{"free"});

        FirstFrame::hold();
        auto* gone = new QObject;
        FirstFrame::later(&context, [&] { ran << "one"; });
        FirstFrame::later(gone, [&] { ran << "gone"; });
        FirstFrame::later(&context, [&] { ran << "two"; });
        // Work whose context is gone by release time is dropped, while the rest keeps its order.
        delete gone;
        QCOMPARE(ran, QStringList{"free"});
        FirstFrame::release();
        QCOMPARE(ran, (QStringList{"free", "one", "two"}));
        QVERIFY(!FirstFrame::isHeld());
    }

    void releasedOnceTheWindowHasPainted()
    {
        FirstFrame::hold();
        bool ran = false;
        FirstFrame::later(qApp, [&] { ran = true; });
        QWidget window;
        FirstFrame::releaseAfterFirstPaint(&window);
        QVERIFY(!ran);
        window.show();
        // The paint arrives through the event loop, which this macro keeps turning for up to two
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(ran, 2000);
    }

    void releasedWhenTheWindowGoesUnpainted()
    {
        FirstFrame::hold();
        bool ran = false;
        FirstFrame::later(qApp, [&] { ran = true; });
        auto* window = new QWidget;
        FirstFrame::releaseAfterFirstPaint(window);
        delete window;
        // No event loop turns here, so the release must happen within the delete itself.
        QVERIFY(ran);
    }
};

DIRU_TEST_MAIN(TestFirstFrame)
#include "tst_firstframe.moc"
