#include "TestEnv.h"

#include "widgets/CardGridView.h"

#include <QAbstractListModel>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

// n rows with nothing in them: the grid asks nothing of a card but its place.
class Rows : public QAbstractListModel {
public:
    explicit Rows(int n) : m_n(n) {}
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_n; }
    QVariant data(const QModelIndex&, int) const override { return {}; }
    void append(int more)
    {
        beginInsertRows({}, m_n, m_n + more - 1);
        m_n += more;
        endInsertRows();
    }

private:
    int m_n;
};

// Counts the cards it is asked to paint.
class Counting : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const override { ++painted; }
    mutable int painted = 0;
};

} // namespace

class TestCardGrid : public QObject {
    Q_OBJECT
private slots:
    void cardsStandInColumnsAndLines_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::RightToLeft;
    }
    // A card's place follows from its row alone, for the last of 100,000 as
    // for the first; right to left the first column is at the right.
    void cardsStandInColumnsAndLines()
    {
        QFETCH(Qt::LayoutDirection, direction);
        Rows rows(100000);
        CardGridView grid([] { return 3; }, [] { return 1.5; }, 16);
        grid.setLayoutDirection(direction);
        grid.setModel(&rows);
        grid.resize(960, 700);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const QSize card = grid.cardSize();
        QCOMPARE(grid.columns(), 3);
        QVERIFY(card.height() >= CardGridView::kMinCardHeight);

        const QRect first = grid.visualRect(rows.index(0));
        const QRect second = grid.visualRect(rows.index(1));
        const QRect below = grid.visualRect(rows.index(3));
        QCOMPARE(first.size(), card);
        QCOMPARE(below.left(), first.left());
        QCOMPARE(below.top() - first.top(), card.height() + 16);
        QCOMPARE(direction == Qt::LeftToRight ? second.left() - first.left() : first.left() - second.left(), card.width() + 16);
        QVERIFY(direction == Qt::LeftToRight ? first.left() < grid.viewport()->width() / 2
                                             : first.right() > grid.viewport()->width() / 2);

        QCOMPARE(grid.indexAt(second.center()), rows.index(1));
        // The gap between two cards is no card.
        QVERIFY(!grid.indexAt(first.united(second).center()).isValid());

        const QModelIndex last = rows.index(99999);
        grid.scrollTo(last);
        const QRect lastRect = grid.visualRect(last);
        QVERIFY(grid.viewport()->rect().contains(lastRect));
        QCOMPARE(grid.indexAt(lastRect.center()), last);
        QCOMPARE(grid.verticalScrollBar()->value(), grid.verticalScrollBar()->maximum());
    }

    // Only the cards in view are painted, however many rows there are.
    void paintsOnlyTheCardsInView()
    {
        Rows rows(100000);
        CardGridView grid([] { return 4; }, [] { return 1.5; }, 16);
        auto* counting = new Counting(&grid);
        grid.setItemDelegate(counting);
        grid.setModel(&rows);
        grid.resize(1200, 800);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        counting->painted = 0;
        grid.viewport()->repaint();
        const int lines = grid.viewport()->height() / (grid.cardSize().height() + 16) + 2;
        QVERIFY(counting->painted > 0);
        QVERIFY(counting->painted <= lines * 4);
    }

    // Rows added at the end lengthen the scroll range and leave the view where it was.
    void appendedRowsKeepTheView()
    {
        Rows rows(40);
        CardGridView grid([] { return 2; }, [] { return 1.5; }, 16);
        grid.setModel(&rows);
        grid.resize(600, 500);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QScrollBar* bar = grid.verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        const int at = bar->value();
        const int range = bar->maximum();
        rows.append(10);
        QCOMPARE(bar->maximum(), range + 5 * (grid.cardSize().height() + 16));
        QCOMPARE(bar->value(), at);
    }
};

DIRU_TEST_MAIN(TestCardGrid)
#include "tst_cardgrid.moc"
