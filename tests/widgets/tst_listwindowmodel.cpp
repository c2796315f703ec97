/*
 * Runs a ListWindowModel over a small items table, alone and inside a ListPage, with a fresh
 * database for each test. Rows come in descending id order, so with n items row r holds id n - r,
 * which is where the expected values come from. The tests change the table through SQL behind the
 * model's back, then call refresh() or type a search, and check the rows, the signals and which
 * body the page shows.
 */
#include "TestEnv.h"

#include "core/ListRead.h"
#include "core/Sql.h"
#include "widgets/EmptyState.h"
#include "widgets/ListPage.h"
#include "widgets/ListWindowModel.h"
#include "widgets/Theme.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// Ids run from 1 to n without gaps, which the tests rely on to work out rows. With n = 0 the table
// exists but is empty.
void fillItems(int n)
{
    sql::exec(QStringLiteral("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, amount INTEGER)"));
    sql::Prepared insert(QStringLiteral("INSERT INTO items (id, name, amount) VALUES (?, ?, ?)"));
    for (int i = 1; i <= n; ++i)
        insert.exec({i, QStringLiteral("item %1").arg(i), i * 100});
}

// A second searched text that costs each row a long count: a search that
// finds nothing in the names reads for minutes.
const QString kSlowText = QStringLiteral("(SELECT count(*) FROM items a, items b, items c WHERE a.id + b.id + c.id > items.id)");

ListWindowModel* itemsModel(QObject* parent, const QStringList& searched = {QStringLiteral("name")})
{
    ListQuery q;
    q.columns = QStringLiteral("id, name, amount");
    q.from = QStringLiteral("items");
    q.searchColumns = searched;
    // The order and the key both use id, so each row has a fixed place and can be found again
    // after a refresh.
    q.order = {{QStringLiteral("id"), QStringLiteral("id"), true}};
    q.key = QStringLiteral("id");
    // Amounts are stored in hundredths and formatted only for display: item 30 holds 3000 and
    // shows as "30.00".
    return new ListWindowModel(q,
                               {ListColumn::field(QStringLiteral("Name"), QStringLiteral("name")),
                                ListColumn::field(QStringLiteral("Amount"), QStringLiteral("amount"), Qt::AlignTrailing,
                                                  [](const QVariant& v) { return QString::number(v.toInt() / 100.0, 'f', 2); })},
                               parent);
}

} // namespace

// The table model over a list window, and the list page around it.
class TestListWindowModel : public QObject {
    Q_OBJECT

private slots:
    void init() { TestEnv::freshDatabase(); }

    void givesRowsColumnsAndCells()
    {
        fillItems(450);
        auto* model = itemsModel(this);
        QCOMPARE(model->rowCount(), 450);
        QCOMPARE(model->columnCount(), 2);
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Amount"));
        QCOMPARE(model->index(420, 0).data().toString(), QStringLiteral("item 30"));
        QCOMPARE(model->index(420, 1).data().toString(), QStringLiteral("30.00"));
        QCOMPARE(Qt::Alignment(model->index(0, 1).data(Qt::TextAlignmentRole).toInt()), Qt::AlignTrailing);
        // Row 2 of 450 is id 450 - 2 = 448.
        QCOMPARE(model->index(2, 0).data(ListWindowModel::KeyRole).toInt(), 448);
    }

    void refreshKeepsTheHeldRowsByKeyWithoutAReset()
    {
        fillItems(300);
        auto* model = itemsModel(this);
        QPersistentModelIndex held = model->index(250, 0); // id 50
        QCOMPARE(held.data().toString(), QStringLiteral("item 50")); // shown
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        // Both new ids sort above the rest, so they arrive at the top as one insertion and push id
        // 50 from row 250 to row 252.
        sql::exec(QStringLiteral("INSERT INTO items VALUES (301, 'new', 1), (302, 'newer', 2)"));
        sql::exec(QStringLiteral("UPDATE items SET name = 'changed' WHERE id = 50"));
        model->refresh();
        QCOMPARE(model->rowCount(), 302);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(held.row(), 252);
        QCOMPARE(held.data().toString(), QStringLiteral("changed"));
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("newer"));

        // Ids 291 to 302 and id 50 go, 13 of the 302 rows, which leaves 289. One rowsRemoved is
        // expected although id 50 does not lie next to the others.
        sql::exec(QStringLiteral("DELETE FROM items WHERE id > 290 OR id = 50"));
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        model->refresh();
        QCOMPARE(model->rowCount(), 289);
        QCOMPARE(removed.count(), 1);
        // A persistent index follows its key; once that key has left the list it must become
        // invalid and not slide on to a neighbouring row.
        QVERIFY(!held.isValid());
    }

    void pageShowsEmptyNoMatchOrTheTableAndActsByKey()
    {
        fillItems(0);
        auto* model = itemsModel(this);
        ListPage page(model, {QStringLiteral("Items"), QStringLiteral("Search..."), Icons::Kind::Receipt,
                              QStringLiteral("No Items"), QStringLiteral("Add one"), QStringLiteral("No match")},
                      {{50, 50}, 56, {{7, Icons::Kind::Delete, Theme::danger, QStringLiteral("Delete")}}, std::nullopt, false});
        page.resize(800, 600);
        page.show();
        QCOMPARE(page.bodyShown(), QStringLiteral("empty"));
        sql::exec(QStringLiteral("INSERT INTO items VALUES (1, 'item 1', 1), (2, 'item 2', 2), (3, 'item 3', 3)"));
        model->refresh();
        QCOMPARE(page.bodyShown(), QStringLiteral("table"));
        // The body is checked straight after the text is set, without waiting, so a quick search
        // has to finish within setText.
        page.searchField()->setText(QStringLiteral("zzz"));
        QCOMPARE(page.bodyShown(), QStringLiteral("noMatch"));
        page.searchField()->setText(QStringLiteral("item 2"));
        QCOMPARE(model->rowCount(), 1);

        QSignalSpy acted(&page, &ListPage::actionTriggered);
        QTableView* table = page.table();
        const QRect cell = table->visualRect(model->index(0, 1));
        // The action is hit near the right edge of the last data column's cell; the model itself
        // has no column for it.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 20, cell.center().y()));
        QTRY_COMPARE(acted.count(), 1);
        // The signal carries the row's key and the action's id: the match sits in row 0, but 2 is
        // reported, with the 7 given to the page above.
        QCOMPARE(acted.at(0).at(0).toInt(), 2);
        QCOMPARE(acted.at(0).at(1).toInt(), 7);
    }

    // A long read runs aside and the rows shown stay until it comes in; a
    // newer search stops it, and so does the model going away.
    void newerSearchStopsTheOlderRead()
    {
        fillItems(300);
        // No name contains "zz", so each row falls through to the slow count, which goes over 300
        // x 300 x 300 = 27 million combinations.
        auto* model = itemsModel(this, {QStringLiteral("name"), kSlowText});
        ListPage page(model, {QStringLiteral("Items"), QStringLiteral("Search..."), Icons::Kind::Receipt,
                              QStringLiteral("No Items"), QString(), QStringLiteral("No match")},
                      {{50, 50}, 56, {}, std::nullopt, false});
        QSignalSpy refreshed(model, &ListWindowModel::refreshed);
        // The counter is not tied to this model, so the test compares against its value at the
        // start.
        const int stopped = ListReads::stopped();
        page.searchField()->setText(QStringLiteral("zz"));
        QVERIFY(model->reading());
        // While the search is still reading, the model keeps its earlier 300 rows and the page its
        // table, so the list does not flash empty.
        QCOMPARE(model->rowCount(), 300);
        QCOMPARE(page.bodyShown(), QStringLiteral("table"));
        page.searchField()->setText(QStringLiteral("zzz"));
        QTRY_COMPARE(ListReads::stopped(), stopped + 1);
        QVERIFY(model->reading());
        QCOMPARE(page.bodyShown(), QStringLiteral("table"));
        // A stopped read must not announce itself as a finished refresh.
        QCOMPARE(refreshed.count(), 0);
        // Deleting the model by hand also takes it off its parent's list of children, so it is not
        // deleted twice. The second read must end with it.
        delete model;
        QTRY_COMPARE(ListReads::stopped(), stopped + 2);
    }

    // A read that fails while the rows paint (the table renamed under the
    // list) shows the failure and never ends the process; "Try again" reads
    // the list again once it can be read.
    void failedReadShowsAndTriesAgain()
    {
        // The list is long enough for row 420 not to have been read when the table is renamed;
        // asking for it then forces a read that fails.
        fillItems(450);
        auto* model = itemsModel(this);
        ListPage page(model, {QStringLiteral("Items"), QStringLiteral("Search..."), Icons::Kind::Receipt,
                              QStringLiteral("No Items"), QString(), QStringLiteral("No match")},
                      {{50, 50}, 56, {}, std::nullopt, false});
        page.resize(800, 600);
        page.show();
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("item 450"));
        sql::exec(QStringLiteral("ALTER TABLE items RENAME TO items_away"));
        page.table()->scrollTo(model->index(420, 0));
        // The failure comes back as an invalid value from data(); the page turns to its error body
        // a little later, hence the wait.
        QVERIFY(!model->index(420, 0).data().isValid());
        QTRY_COMPARE(page.bodyShown(), QStringLiteral("error"));
        QVERIFY(model->failure().contains(QStringLiteral("no such table")));
        auto* again = page.findChild<QPushButton*>(QStringLiteral("tryAgain"));
        again->click();
        QTRY_COMPARE(page.bodyShown(), QStringLiteral("error")); // still away
        // The name has to be back before the second click, as the click is what starts the new
        // read.
        sql::exec(QStringLiteral("ALTER TABLE items_away RENAME TO items"));
        again->click();
        QTRY_COMPARE(page.bodyShown(), QStringLiteral("table"));
        QVERIFY(model->failure().isEmpty());
        QCOMPARE(model->index(420, 0).data().toString(), QStringLiteral("item 30"));
    }
};

DIRU_TEST_MAIN(TestListWindowModel)
#include "tst_listwindowmodel.moc"
