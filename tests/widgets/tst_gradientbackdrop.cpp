/*
 * Paints the same three-stop gradient twice, once through GradientBackdrop and once through
 * QLinearGradient, and compares the two images by their colour channels. The data rows vary the
 * shape, since the direction of a corner-to-corner gradient depends on width and height.
 */
#include "TestEnv.h"

#include "widgets/GradientBackdrop.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QtTest>

// The sign-in pages' backdrop looks as Qt's own diagonal gradient would.
class TestGradientBackdrop : public QObject {
    Q_OBJECT
private slots:
    void matchesQtsDiagonalGradient_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << QSize(640, 360);
        QTest::newRow("tall") << QSize(300, 700);
        QTest::newRow("one row") << QSize(50, 1);
    }

    void matchesQtsDiagonalGradient()
    {
        QFETCH(QSize, size);
        const QGradientStops stops{{0, QColor(0x0F, 0x20, 0x27)}, {0.5, QColor(0x20, 0x3A, 0x43)}, {1, QColor(0xFF, 0x53, 0x64)}};
        QImage ours(size, QImage::Format_RGB32);
        QImage qts(size, QImage::Format_RGB32);
        {
            QPainter p(&ours);
            GradientBackdrop::paint(p, size, stops);
        }
        {
            QPainter p(&qts);
            QLinearGradient g(0, 0, 1, 1);
            // In this mode (0, 0) to (1, 1) means the corners of the filled rectangle, so one
            // gradient fits each size.
            g.setCoordinateMode(QGradient::ObjectBoundingMode);
            g.setStops(stops);
            p.fillRect(qts.rect(), g);
        }
        int worst = 0;
        // Sampling starts at 0 in both directions, so the image one pixel high still gives 17
        // samples, x = 0 to 48.
        for (int y = 0; y < size.height(); y += 3)
            for (int x = 0; x < size.width(); x += 3) {
                const QRgb a = ours.pixel(x, y);
                const QRgb b = qts.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        QVERIFY2(worst <= 2, qPrintable(QString::number(worst)));
    }
};

DIRU_TEST_MAIN(TestGradientBackdrop)
#include "tst_gradientbackdrop.moc"
