/*
 * Shows the root window, fits it to the work area and compares its outer frame with that area in
 * position and size.
 */
#include "TestEnv.h"

#include "shell/Vendaro.h"

#include <QScreen>

// The root window opens inside the screen's work area, title bar and borders
// included.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void init() { TestEnv::reset(); }

    void frameFitsTheWorkArea()
    {
        Vendaro window;
        window.show();
        // Comes after show(), as the frame's margins are known only once the platform has
        // decorated the window.
        window.fixToWorkArea();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect area = window.screen()->availableGeometry();
        // Without a frame both rectangles would be equal and the test would say nothing about the
        // title bar.
        QVERIFY(window.frameGeometry() != window.geometry()); // the platform draws a frame
        QTRY_VERIFY2(area.contains(window.frameGeometry()),
                     qPrintable(QStringLiteral("%1,%2 %3x%4")
                                    .arg(window.frameGeometry().x())
                                    .arg(window.frameGeometry().y())
                                    .arg(window.frameGeometry().width())
                                    .arg(window.frameGeometry().height())));
        QCOMPARE(window.frameGeometry().size(), area.size());
    }
};

DIRU_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
