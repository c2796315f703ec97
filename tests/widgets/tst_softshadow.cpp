#include "TestEnv.h"

#include "widgets/SoftShadow.h"

#include <QApplication>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QtTest>

namespace {

// A white page with one card on it, its shadow made by the effect given.
QImage pageWithCard(QGraphicsEffect* effect, qreal radius)
{
    QWidget page;
    page.setFixedSize(220, 170);
    page.setStyleSheet(QStringLiteral("background: white;"));
    auto* card = new QFrame(&page);
    card->setObjectName(QStringLiteral("card"));
    card->setStyleSheet(QStringLiteral("#card { background: #F4F8FF; border-radius: %1px; }").arg(radius));
    card->setGeometry(50, 40, 120, 70);
    card->setGraphicsEffect(effect);
    return page.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

int largestDifference(const QImage& a, const QImage& b)
{
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q))});
        }
    return most;
}

} // namespace

// A card's soft shadow looks as Qt's drop shadow of the same blur, offset and
// darkness does (drawn without rendering the card into a blurred copy).
class TestSoftShadow : public QObject {
    Q_OBJECT
private slots:
    void looksLikeQtsDropShadow_data()
    {
        QTest::addColumn<qreal>("blur");
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<int>("alpha");
        QTest::addColumn<qreal>("radius");
        QTest::newRow("home card, darkened to be seen") << 12.0 << QPointF(0, 4) << 120 << 16.0;
        QTest::newRow("square header band") << 8.0 << QPointF(0, 2) << 120 << 0.0;
        QTest::newRow("suggestion list") << 16.0 << QPointF(0, 4) << 60 << 6.0;
    }

    void looksLikeQtsDropShadow()
    {
        QFETCH(qreal, blur);
        QFETCH(QPointF, offset);
        QFETCH(int, alpha);
        QFETCH(qreal, radius);
        auto* qts = new QGraphicsDropShadowEffect;
        qts->setBlurRadius(blur);
        qts->setOffset(offset);
        qts->setColor(QColor(0, 0, 0, alpha));
        const QImage expected = pageWithCard(qts, radius);
        const QImage ours = pageWithCard(new SoftShadow({blur, offset, alpha, radius}), radius);
        const QImage none = pageWithCard(nullptr, radius);
        QVERIFY(largestDifference(expected, none) > 20); // the shadow is there to be seen
        QVERIFY2(largestDifference(ours, expected) <= 6, qPrintable(QString::number(largestDifference(ours, expected))));
    }
};

DIRU_TEST_MAIN(TestSoftShadow)
#include "tst_softshadow.moc"
