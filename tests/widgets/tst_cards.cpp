/*
 * Checks the column counts, cell ratios and window ranges of the responsive helpers, and the text
 * and place of what the metric row and the footer show. The helpers are plain calculations, tested
 * with widths on both sides of their limits. Only the right-to-left test shows a window and
 * measures painted pixels; the other widget tests read the labels of widgets that stay hidden.
 */
#include "Ink.h"
#include "TestEnv.h"

#include "widgets/DashboardCard.h"
#include "widgets/Responsive.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

class TestCards : public QObject {
    Q_OBJECT
private slots:
    void columns_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        // The width is a double and is not rounded up: 1023.9 still gets one column.
        QTest::newRow("narrow") << 1023.9 << 1;
        QTest::newRow("1024") << 1024.0 << 2;
        QTest::newRow("1440") << 1440.0 << 3;
        QTest::newRow("1920") << 1920.0 << 4;
        QTest::newRow("2559") << 2559.0 << 4;
        QTest::newRow("2560") << 2560.0 << 5;
    }
    void columns()
    {
        QFETCH(double, width);
        QFETCH(int, columns);
        QCOMPARE(ResponsiveGridUtils::calculateCrossAxisCount(width), columns);
    }

    void cellRatio_data()
    {
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<double>("ratio");
        QTest::newRow("1440x900") << QSizeF(1440, 900) << (1440.0 - 80) / 3 / 270;
        // 270 in the row above is 0.3 of the window's height of 900. Here 0.3 of 600 would be 180,
        // yet 220 is expected, and below 0.3 of 1200 would be 360, yet 300 is expected.
        QTest::newRow("low window: 220") << QSizeF(1440, 600) << (1440.0 - 80) / 3 / 220;
        // At 1000 wide there is one column, so nothing is divided by a column count: 952 / 300 is
        // about 3.17.
        QTest::newRow("tall window: 300") << QSizeF(1000, 1200) << (1000.0 - 48) / 300;
    }
    void cellRatio()
    {
        QFETCH(QSizeF, window);
        QFETCH(double, ratio);
        QVERIFY(qFuzzyCompare(ResponsiveGridUtils::calculateChildAspectRatio(window), ratio));
    }

    // Right to left a metric's value stands under its label, at the right edge.
    void rightToLeftValueSitsUnderItsLabel()
    {
        QWidget page;
        page.setLayoutDirection(Qt::RightToLeft);
        page.resize(400, 120);
        page.setStyleSheet(QStringLiteral("background:white;"));
        auto* layout = new QVBoxLayout(&page);
        QWidget* row = buildMetricRow(&page, Qt::blue, Icons::Kind::Bank, QString::fromUtf8(u8"إجمالي المبيعات"), 1234.5);
        layout->addWidget(row);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto* value = row->findChild<QLabel*>(QStringLiteral("metricValue"));
        const QImage all = Ink::picture(&page);
        // Cut down to the value label, so that the ink of the label above it is not measured.
        const QImage picture = all.copy(QRect(value->mapTo(&page, QPoint(0, 0)), value->size()));
        const int fromRight = Ink::distanceToMark(picture, Qt::white, picture.width() - 1, -1);
        QVERIFY2(fromRight >= 0 && fromRight <= 4, qPrintable(QString::number(fromRight)));
    }

    void mediumWindow_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("tab");
        QTest::newRow("599") << 599.0 << false;
        // The range takes in 600 and leaves out 1300.
        QTest::newRow("600") << 600.0 << true;
        QTest::newRow("1299") << 1299.0 << true;
        QTest::newRow("1300") << 1300.0 << false;
    }
    void mediumWindow()
    {
        QFETCH(double, width);
        QFETCH(bool, tab);
        QCOMPARE(ResponsiveHelper::isTab(width), tab);
    }

    void metricValues_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0.00";
        QTest::newRow("no grouping") << 1234.5 << "1234.50";
        QTest::newRow("negative") << -3.456 << "-3.46";
    }
    void metricValues()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        // With no parent the row belongs to no other widget, so the unique_ptr has to delete it.
        std::unique_ptr<QWidget> row(buildMetricRow(nullptr, Qt::blue, Icons::Kind::Wallet, QStringLiteral("Paid"), value));
        QCOMPARE(row->findChild<QLabel*>(QStringLiteral("metricValue"))->text(), text);
    }

    void footerCountsTransactions()
    {
        std::unique_ptr<QWidget> footer(buildTransactionsFooter(nullptr, 0));
        QCOMPARE(footer->findChild<QLabel*>(QStringLiteral("footerText"))->text(), QStringLiteral("0 transactions"));
    }
};

DIRU_TEST_MAIN(TestCards)
#include "tst_cards.moc"
