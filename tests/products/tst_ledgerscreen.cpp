/*
 * Drives the product ledger page through its widgets and checks what its table lists, what its
 * report would hold and how printing ends. Before each test, init() makes a fresh database, seeds
 * five rows and shows a window; a test then opens a screen inside that window, changes filters and
 * compares the serial numbers left. The filters live in a controller that outlasts the screen, so
 * opening has to reset them. Reports end in a callback from a worker, and save prompts are
 * answered by test answers that must be set before printing starts.
 */
#include "Ink.h"
#include "LedgerFixtures.h"

#include "core/Booking.h"
#include "core/Registry.h"
#include "core/TextRuns.h"
#include "documents/PdfFontHelper.h"
#include "documents/Printing.h"
#include "documents/ReportProgress.h"
#include "products/ProductLedgerController.h"
#include "products/ProductLedgerRows.h"
#include "products/ui/ProductLedgerReport.h"
#include "products/ui/ProductLedgerScreen.h"
#include "widgets/ListWindowModel.h"
#include "widgets/Dialogs.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>

using namespace ledgerfix;

// The product ledger page driven as a user would: its filters, report types
// and the report it prints or saves.
class TestLedgerScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;

    // Three products over two months; 1001 has sales and a purchase.
    static void seedLedger()
    {
        // Most expected lists below follow from these ages and texts. Row 3 is 40 days old, so the
        // default 30-day period hides it and four of the five rows show. Row 4 is written "SOLD"
        // in capitals to prove that search ignores case. Changing a row here means working out the
        // expected numbers of nearly every test again.
        seed({row(1, 1001, "Sold 3.00 to Ali (Invoice #12)", daysAgo(0), 3),
              row(2, 1001, "Purchased 10.00 from Khan Traders (Invoice #7)", daysAgo(10), 0, 10),
              row(3, 1001, "Opening stock (Brand)", daysAgo(40), 0, 5),
              row(4, 310, "SOLD 1.00 to Sara (Invoice #13)", daysAgo(5), 1),
              row(5, 2002, "Purchased 4.00 from Bilal (Invoice #8)", daysAgo(2), 0, 4)});
    }
    // Without a code the page covers all products. The window owns the screen, so cleanup()
    // deletes it along with the window unless a test deletes it sooner.
    ProductLedgerScreen* open(std::optional<qint64> code = std::nullopt)
    {
        // The window has no layout, so the screen is given its size by hand before it is shown.
        auto* s = new ProductLedgerScreen(code, window.get());
        s->resize(window->size());
        s->show();
        return s;
    }
    static QList<qint64> snos(const QList<ProductLedgerModel>& rows)
    {
        // Sorted, so that comparisons say which rows are present and nothing about their order on
        // the page. Each row must carry a serial number, because the optional is read without a
        // check.
        QList<qint64> out;
        for (const ProductLedgerModel& m : rows)
            out << *m.sno;
        std::sort(out.begin(), out.end());
        return out;
    }
    // The rows the page's table lists.
    static QList<qint64> shownSnos(ProductLedgerScreen* s)
    {
        // Goes through the model's row role for each index, the way a view asks for its data, so a
        // row that is counted but cannot be read would show up as a mismatch.
        QList<ProductLedgerModel> rows;
        QAbstractItemModel* m = table(s);
        for (int r = 0; r < m->rowCount(); ++r)
            rows << ProductLedgerModel::fromMap(m->index(r, 0).data(ListWindowModel::RowRole).toMap());
        return snos(rows);
    }
    // The rows the report reads: the page's report filter, narrowed by its report type.
    static QList<qint64> reportSnos(ProductLedgerScreen* s)
    {
        // Two steps decide what a report holds: the filter chooses the rows read from the
        // database, then the report type drops those that do not fit. With the search "khan" and
        // the type "overall" only row 2 comes through.
        QList<ProductLedgerModel> rows;
        ProductLedgerRows::each(s->reportFilter(), [&](const ProductLedgerModel& m) {
            if (ProductLedgerReport::keeps(m, s->reportType()))
                rows << m;
        });
        return snos(rows);
    }
    // The report as printLedger() ends it (written on its worker).
    static Printing::Outcome printed(ProductLedgerScreen* s)
    {
        // Turns the callback into a plain return value by running the event loop until it comes.
        // After 60 seconds the result is a failure with its own text, so a test that expects
        // success or a cancel fails instead of hanging.
        std::optional<Printing::Outcome> out;
        s->printLedger([&out](const Printing::Outcome& o) { out = o; });
        if (!QTest::qWaitFor([&out] { return out.has_value(); }, 60000))
            return {Printing::Outcome::Kind::Failed, {}, QStringLiteral("never ended")};
        return *out;
    }
    static QAbstractItemModel* table(ProductLedgerScreen* s)
    {
        // Widgets are found by object name throughout, so renaming one in the screen leaves a null
        // pointer here.
        return s->findChild<QTableView*>("ledgerTable")->model();
    }
    static bool showsEmptyState(ProductLedgerScreen* s)
    {
        auto* body = s->findChild<QStackedWidget*>("ledgerBody");
        return body->currentWidget()->objectName() == QLatin1String("emptyState");
    }
    // Answers the next modal dialog once it is up.
    static void whenDialogOpens(std::function<void(QDialog*)> act)
    {
        // Call this before the code that opens the dialog. The zero timer can only fire once an
        // event loop runs, which is the dialog's own loop while the caller is still waiting in it.
        // Called afterwards, it would find no modal widget and fail the test.
        QTimer::singleShot(0, [act] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(d);
            act(d);
        });
    }

private slots:
    void initTestCase() { PdfFontHelper::init(); }
    void init()
    {
        // The database has to be fresh before seedLedger() writes to it, and both come before any
        // screen is opened, since a screen reads its rows on opening.
        TestEnv::freshDatabase();
        // With no printer in use a report is saved as a file, which is why the tests below expect
        // a saved outcome and a save prompt.
        Printing::useNoPrinterForTests();
        Dialogs::clearTestAnswers();
        // Sends the save prompt through Dialogs, where a test's own saveFile answer replaces the
        // real file dialog. An empty answer counts as the user backing out.
        Printing::setSaveAsker([](QWidget* parent, const QString& caption, const QString& suggested) {
            return Dialogs::saveFile(parent, caption, suggested, {{QStringLiteral("PDF"), {QStringLiteral("pdf")}}});
        });
        seedLedger();
        window = std::make_unique<QWidget>();
        window->resize(1400, 800);
        window->show();
    }
    void cleanup()
    {
        // The screen goes first, with its window, and only then are the answers and the save asker
        // it might use taken away.
        window.reset();
        Dialogs::clearTestAnswers();
        Printing::setSaveAsker({});
    }

    void openingSetsEveryFilterAfresh()
    {
        ProductLedgerScreen* a = open(1001);
        QVERIFY(!a->isLoading());
        QCOMPARE(a->findChild<QLabel*>("title")->text(), QStringLiteral("Product Ledger (Item: 1001)"));
        // The last 30 days on the date button; the 40-day-old row stays out.
        const auto range = a->dateRange();
        // The end of the period is the moment of opening, so it is compared with a minute's
        // leeway. The length is exact: 30 * 24 * 3600 = 2,592,000 seconds.
        QVERIFY(range);
        QVERIFY(qAbs(range->second.secsTo(QDateTime::currentDateTime())) < 60);
        QCOMPARE(range->first.secsTo(range->second), qint64(30) * 24 * 3600);
        // The button's text may carry left-to-right marks (U+200E), which are invisible but would
        // make the comparison fail.
        QCOMPARE(a->findChild<QPushButton*>("dateRange")->text().remove(QChar(0x200E)),
                 daysAgo(30) + QStringLiteral(" - ") + daysAgo(0));
        QCOMPARE(shownSnos(a), (QList<qint64>{1, 2}));
        // Left in force on purpose: the controller still holds this search and the code 1001 when
        // the second screen opens.
        a->setSearchText("Ali");
        QCOMPARE(shownSnos(a), (QList<qint64>{1}));
        delete a;

        // Then the ledger of all products: nothing of product 1001's opening is left in force.
        ProductLedgerScreen* b = open();
        QCOMPARE(b->findChild<QLabel*>("title")->text(), QStringLiteral("Product Ledger (All Items)"));
        auto* ledger = Registry::find<ProductLedgerController>();
        QCOMPARE(ledger->itemCodeFilter(), std::nullopt);
        QCOMPARE(ledger->searchText(), QString());
        // Row 3 is outside the period, so four rows are listed while the total still says 5. The
        // total is waited for because it may be filled in after the page has opened.
        QCOMPARE(shownSnos(b), (QList<qint64>{1, 2, 4, 5}));
        QTRY_COMPARE(b->findChild<QLabel*>("totalRecords")->text(), QStringLiteral("Total Records: 5"));
    }

    void clearingAndChoosingThePeriod()
    {
        ProductLedgerScreen* s = open(1001);
        auto* clear = s->findChild<QPushButton*>("clearDate");
        // The filters start hidden, and a widget inside a hidden parent does not count as visible,
        // so they are opened before the clear button is checked.
        s->toggleFilters();
        QVERIFY(clear->isVisible());
        QTest::mouseClick(clear, Qt::LeftButton);
        QVERIFY(!s->dateRange());
        QVERIFY(!clear->isVisible());
        QCOMPARE(s->findChild<QPushButton*>("dateRange")->text(), QStringLiteral("Select Date Range"));
        // Without a period the 40-day-old row 3 comes back; the product filter stays, so rows 4
        // and 5 do not.
        QCOMPARE(shownSnos(s), (QList<qint64>{1, 2, 3}));

        // From 45 to 8 days ago takes in the rows that are 10 and 40 days old and leaves out
        // today's sale.
        const QDateTime from(QDate::currentDate().addDays(-45), QTime(0, 0));
        const QDateTime to(QDate::currentDate().addDays(-8), QTime(0, 0));
        s->chooseDateRange(from, to);
        QCOMPARE(shownSnos(s), (QList<qint64>{2, 3}));
        // Reversed ends are put in order.
        s->chooseDateRange(to, from);
        QCOMPARE(s->dateRange()->first, from);
        QCOMPARE(shownSnos(s), (QList<qint64>{2, 3}));
    }

    void searchNarrowsAtOnce_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<qint64>>("kept");
        QTest::newRow("description, any case") << "sold" << QList<qint64>{1, 4};
        // Row 3 belongs to 1001 too but is outside the default period, so it is missing from this
        // list.
        QTest::newRow("part of item codes") << "10" << QList<qint64>{1, 2, 4}; // 1001 and 310
        QTest::newRow("item code") << "310" << QList<qint64>{4};
        QTest::newRow("nothing matches") << "zzz" << QList<qint64>{};
    }
    void searchNarrowsAtOnce()
    {
        QFETCH(QString, typed);
        QFETCH(QList<qint64>, kept);
        ProductLedgerScreen* s = open();
        auto* field = s->findChild<QLineEdit*>("search");
        QCOMPARE(field->placeholderText(), QStringLiteral("Search by item code or description..."));
        // The keys go in one at a time and the table is read straight afterwards without waiting,
        // so the search has to take effect within the key press itself.
        QTest::keyClicks(field, typed);
        QCOMPARE(shownSnos(s), kept);
        QCOMPARE(table(s)->rowCount(), kept.size());
        // A search that finds nothing swaps the table for the empty state. A report type that
        // leaves nothing does not, as the test for product 2002 shows.
        QCOMPARE(showsEmptyState(s), kept.isEmpty());
        field->clear();
        QCOMPARE(shownSnos(s), (QList<qint64>{1, 2, 4, 5}));
    }

    void reportTypeNarrowsTheTable_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QList<qint64>>("kept");
        QTest::newRow("overall") << "overall" << QList<qint64>{1, 2, 4, 5};
        QTest::newRow("sales") << "sales" << QList<qint64>{1, 4};
        QTest::newRow("purchases") << "purchases" << QList<qint64>{2, 5};
    }
    void reportTypeNarrowsTheTable()
    {
        QFETCH(QString, type);
        QFETCH(QList<qint64>, kept);
        ProductLedgerScreen* s = open();
        QCOMPARE(s->reportType(), QStringLiteral("overall"));
        auto* box = s->findChild<QComboBox*>("reportType");
        QCOMPARE(box->count(), 3);
        box->setCurrentIndex(box->findData(type));
        // A combo box emits activated() only when a user picks an entry, not when the index is set
        // from code, so the test emits it to stand for the user's choice.
        emit box->activated(box->currentIndex());
        QCOMPARE(s->reportType(), type);
        QCOMPARE(shownSnos(s), kept);
        QCOMPARE(table(s)->rowCount(), kept.size());
        // "Total Records" counts every loaded row whatever is shown.
        QTRY_COMPARE(s->findChild<QLabel*>("totalRecords")->text(), QStringLiteral("Total Records: 5"));
    }

    void salesOfAProductWithOnlyPurchasesLeaveTheHeadingRow()
    {
        // Product 2002 has a single row, a purchase, so "sales" leaves nothing to list. The
        // product does have a ledger, though, and the table stays with its headings instead of
        // giving way to the empty state.
        ProductLedgerScreen* s = open(2002);
        s->setReportType("sales");
        QVERIFY(shownSnos(s).isEmpty());
        QCOMPARE(table(s)->rowCount(), 0);
        QVERIFY(!showsEmptyState(s));
        QCOMPARE(table(s)->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Date"));
    }

    void productWithoutRowsShowsTheEmptyState()
    {
        // No seeded row has this code, so it is the product itself that has no ledger, and the
        // page names the code and offers a sync.
        ProductLedgerScreen* s = open(5555);
        QVERIFY(showsEmptyState(s));
        QCOMPARE(s->findChild<QLabel*>("emptyItemCode")->text(), QStringLiteral("Item Code: 5555"));
        QVERIFY(s->findChild<QPushButton*>("syncProducts"));
    }

    void numbersShowTwoDecimals()
    {
        // Only the margin is set among the numbers, so the other numeric columns show how a
        // missing value is displayed. The date is needed to bring the row inside the default
        // period.
        ProductLedgerModel bare;
        bare.sno = 9;
        bare.item_code = 77;
        bare.date = daysAgo(1);
        bare.margin = -2.5;
        seed({bare});
        ProductLedgerScreen* s = open(77);
        QAbstractItemModel* m = table(s);
        QCOMPARE(m->rowCount(), 1);
        QCOMPARE(m->columnCount(), 9);
        // Columns 2 to 8 are the numeric ones, with the margin in column 7. A missing number reads
        // "0.00", not blank, and a negative one is red.
        for (int c = 2; c < 9; ++c) {
            const QString expected = c == 7 ? QStringLiteral("-2.50") : QStringLiteral("0.00");
            QCOMPARE(m->index(0, c).data().toString(), expected);
            QVERIFY(m->index(0, c).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
        }
        QCOMPARE(m->index(0, 7).data(Qt::ForegroundRole).value<QColor>(), QColor(0xC6, 0x28, 0x28));
    }

    // Right to left each heading stands on the side where its column's values are.
    void rightToLeftHeadingsStandOverTheirValues()
    {
        // Set before the screen is created, so the page is built and laid out right to left from
        // the start.
        QApplication::setLayoutDirection(Qt::RightToLeft);
        ProductLedgerScreen* s = open(1001);
        // The pictures below are only worth comparing once the window has really been put on
        // screen and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto* view = s->findChild<QTableView*>("ledgerTable");
        QHeaderView* header = view->horizontalHeader();
        const QImage headings = Ink::picture(header);
        const QImage cells = Ink::picture(view->viewport());
        QApplication::setLayoutDirection(Qt::LeftToRight);
        for (int c : {0, 1, 2, 8}) { // date, description, available, remaining
            const int x = header->sectionViewportPosition(c);
            const int w = header->sectionSize(c);
            const Qt::AlignmentFlag heading = Ink::side(headings.copy(x, 0, w, headings.height()));
            const Qt::AlignmentFlag value = Ink::side(cells.copy(x, view->rowViewportPosition(0), w, view->rowHeight(0)));
            QVERIFY2(heading == value, qPrintable(QString::number(c)));
        }
    }

    // A long ledger is read a window at a time: scrolled to its end, the
    // table holds a few pages, read through the index that fits its filters.
    void aLongLedgerIsReadAWindowAtATime_data()
    {
        QTest::addColumn<QVariant>("code");
        QTest::addColumn<bool>("period");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("index");
        // The loop in the test adds 3,000 rows of product 1001, numbered 100 to 3099. To these
        // come the seeded rows each filter lets through: two for 1001 within the period (3002),
        // four for all products within it (3004), and all five without a period (3005).
        QTest::newRow("a product's") << QVariant(1001LL) << true << 3002 << "idx_product_ledger_item_code";
        QTest::newRow("all products, the period") << QVariant() << true << 3004 << "idx_product_ledger_day";
        QTest::newRow("all products, every day") << QVariant() << false << 3005 << "idx_product_ledger_live";
    }
    void aLongLedgerIsReadAWindowAtATime()
    {
        QFETCH(QVariant, code);
        QFETCH(bool, period);
        QList<ProductLedgerModel> many;
        for (int i = 100; i < 3100; ++i)
            many << row(i, 1001, QStringLiteral("Sold 1.00 to Customer %1").arg(i), daysAgo(1), 1);
        // One transaction around all the inserts; SQLite would otherwise commit each row by
        // itself, which is far slower.
        sql::exec("BEGIN");
        seed(many);
        sql::exec("COMMIT");
        ProductLedgerScreen* s = open(code.isValid() ? std::optional<qint64>(code.toLongLong()) : std::nullopt);
        if (!period)
            s->clearDateFilter();
        auto* model = qobject_cast<ListWindowModel*>(table(s));
        QVERIFY(model);
        QTRY_VERIFY(!model->reading()); // a long list's count is read aside
        QTEST(model->rowCount(), "rows");
        // Reading every row in turn makes the model fetch page after page to the end, which is
        // what would fill memory if earlier pages were kept.
        for (int r = 0; r < model->rowCount(); ++r)
            QVERIFY(!model->index(r, 1).data().toString().isEmpty());
        // A row has a valid key only while its page is held, so this counts the rows in memory
        // after the walk. They may be no more than the pages kept times the page size, however
        // long the ledger is.
        int held = 0;
        for (int r = 0; r < model->rowCount(); ++r)
            held += model->window().readKeyAt(r).isValid();
        QVERIFY2(held <= ListWindow::kPagesKept * ListWindow::kPageSize, qPrintable(QString::number(held)));
        const QString plan = model->window().pagePlan();
        QFETCH(QString, index);
        // In a SQLite query plan SCAN means walking through a whole table or index, and SEARCH
        // means going straight to the matching part. The plan must name the expected index and
        // contain no SCAN, or each page would get slower as the ledger grows.
        QVERIFY2(plan.contains(index) && !plan.contains(QLatin1String("SCAN")), qPrintable(plan));
    }

    // A sale booked elsewhere shows on the open page in place: its row is
    // added, the row held stays with its movement, the total counts it.
    void aNewMovementShowsInPlace()
    {
        ProductLedgerScreen* s = open(1001);
        QAbstractItemModel* m = table(s);
        QCOMPARE(shownSnos(s), (QList<qint64>{1, 2}));
        // The persistent index follows its row when others are inserted above it, but a model
        // reset would make it invalid. Together with the reset spy it proves that the row was
        // added in place.
        const QPersistentModelIndex held = m->index(1, 1); // the purchase, sno 2
        QSignalSpy reset(m, &QAbstractItemModel::modelReset);
        auto* ledger = Registry::find<ProductLedgerController>();
        // The screen is not told of the new row by the test; it has to learn of it from the
        // booking. The row is dated today and belongs to 1001, so it passes the filters in force.
        QVERIFY(Booking::run([&]() -> Outcome {
            return ledger->addItem(row(6, 1001, "Sold 2.00 to Omar (Invoice #14)", daysAgo(0), 2));
        }));
        QCOMPARE(reset.count(), 0);
        QCOMPARE(shownSnos(s), (QList<qint64>{1, 2, 6}));
        QCOMPARE(ProductLedgerModel::fromMap(held.data(ListWindowModel::RowRole).toMap()).sno, std::optional<qint64>(2));
        QTRY_COMPARE(s->findChild<QLabel*>("totalRecords")->text(), QStringLiteral("Total Records: 6"));
    }

    void filtersToggle()
    {
        ProductLedgerScreen* s = open();
        // The screen's own flag and the row's real visibility are checked side by side, before and
        // after the click, because either could change without the other.
        QVERIFY(!s->filtersShown());
        QVERIFY(!s->findChild<QWidget*>("filtersRow")->isVisible());
        QTest::mouseClick(s->findChild<QPushButton*>("filterButton"), Qt::LeftButton);
        QVERIFY(s->filtersShown());
        QVERIFY(s->findChild<QWidget*>("filtersRow")->isVisible());
    }

    // The dialog's choices are the page's own: they stay after "Cancel".
    void printOptionsStayWithThePage()
    {
        ProductLedgerScreen* s = open(1001);
        int saveAsked = 0;
        Dialogs::Answers a;
        // Counts each prompt and answers with an empty name. The count separates the two runs:
        // "Cancel" must not reach the save prompt, and "Print" must reach it once.
        a.saveFile = [&](const QString&, const QString&) { return ++saveAsked, QString(); };
        Dialogs::setTestAnswers(a);
        whenDialogOpens([](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Print Options"));
            QCOMPARE(d->width(), 400);
            auto* type = d->findChild<QComboBox*>("printReportType");
            QCOMPARE(type->itemText(2), QStringLiteral("Purchases Only"));
            type->setCurrentIndex(2);
            emit type->activated(2);
            d->findChild<QRadioButton*>("option_full")->setChecked(true);
            QTest::mouseClick(d->findChild<QPushButton*>("cancel"), Qt::LeftButton);
        });
        s->openPrintOptions();
        QCOMPARE(saveAsked, 0);
        QCOMPARE(s->reportType(), QStringLiteral("purchases"));
        QCOMPARE(s->printOption(), QStringLiteral("full"));
        // The page's own box has to follow a type chosen in the dialog, or the table and the
        // report would disagree about what is shown.
        QCOMPARE(s->findChild<QComboBox*>("reportType")->currentData().toString(), QStringLiteral("purchases"));

        whenDialogOpens([](QDialog* d) {
            QVERIFY(d->findChild<QRadioButton*>("option_full")->isChecked());
            QTest::mouseClick(d->findChild<QPushButton*>("print"), Qt::LeftButton);
        });
        s->openPrintOptions();
        QCOMPARE(saveAsked, 1);
    }

    // "full" lists every product's rows, still under this product's "Item Code: " line.
    void savedReportOfTheFullLedger()
    {
        ProductLedgerScreen* s = open(1001);
        // "full" drops both the product and the period but keeps the report type. That leaves rows
        // 2, 3 and 5, so three records: the 40-day-old opening stock counts as a purchase, and the
        // sale to Sara is left out.
        s->setPrintOption("full");
        s->setReportType("purchases");
        QString caption, suggested;
        const QString path = TestEnv::dir() + "/report"; // no extension typed
        Dialogs::Answers a;
        a.saveFile = [&](const QString& c, const QString& name) {
            caption = c;
            suggested = name;
            return path;
        };
        Dialogs::setTestAnswers(a);
        const Printing::Outcome out = printed(s);
        QCOMPARE(int(out.kind), int(Printing::Outcome::Kind::Saved));
        QCOMPARE(caption, QStringLiteral("Save Product Ledger Report As"));
        // The suggested name carries the report type and a number of 13 digits, and ends in the
        // extension.
        QVERIFY2(QRegularExpression("product_ledger_purchases_\\d{13}\\.pdf$").match(suggested).hasMatch(),
                 qPrintable(suggested));
        QCOMPARE(out.path, path + ".pdf");
        // Text taken from a PDF can break lines and repeat spaces anywhere, so white space is
        // evened out before phrases are looked for.
        const QString t = text(out.path).simplified();
        QVERIFY(t.contains("Item Code: 1001"));
        QVERIFY(t.contains("Report Type: PURCHASES"));
        QVERIFY(t.contains("Total Records: 3"));
        QVERIFY(t.contains("Khan Traders") && t.contains("Bilal") && t.contains("Opening stock"));
        QVERIFY(!t.contains("Sara"));
        QVERIFY(t.contains("Period: " + daysAgo(30) + " to " + daysAgo(0)));
        QCOMPARE(shown(window.get(), "notification"),
                 QStringList{"Success\nProduct ledger report saved to " + isolatedPath(QDir::toNativeSeparators(out.path))});
    }

    void filteredReportFollowsTheSearch()
    {
        ProductLedgerScreen* s = open();
        s->setSearchText("khan");
        // The search is typed in lower case and still finds Khan Traders. Switching to "full" then
        // ignores both the search and the period, so row 3 returns as well.
        QCOMPARE(reportSnos(s), (QList<qint64>{2}));
        s->setPrintOption("full");
        QCOMPARE(reportSnos(s), (QList<qint64>{1, 2, 3, 4, 5}));
    }

    // A long report is written on a worker; Cancel stops it and leaves no file.
    void cancelledReportLeavesNoFile()
    {
        QList<ProductLedgerModel> many;
        // Four thousand rows, so that the report is still being written when Cancel is clicked. A
        // short one could finish first and the test would prove nothing.
        for (int i = 100; i < 4100; ++i)
            many << row(i, 1001, QStringLiteral("Sold 1.00 to Customer %1").arg(i), daysAgo(1), 1);
        sql::exec("BEGIN");
        seed(many);
        sql::exec("COMMIT");
        ProductLedgerScreen* s = open(1001);
        Dialogs::Answers a;
        a.saveFile = [](const QString&, const QString&) -> QString { return TestEnv::dir() + "/cancelled.pdf"; };
        Dialogs::setTestAnswers(a);
        std::optional<Printing::Outcome> out;
        s->printLedger([&out](const Printing::Outcome& o) { out = o; });
        // Looked for right after printLedger() returns: the progress box has to be up already,
        // with the callback still to come.
        auto* progress = window->findChild<ReportProgress*>();
        QVERIFY(progress);
        QVERIFY(!out.has_value()); // the page is free meanwhile
        progress->cancelButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(out.has_value(), 60000);
        QCOMPARE(int(out->kind), int(Printing::Outcome::Kind::Cancelled));
        // The pattern also matches names that go on after ".pdf", so a half-written file with an
        // added ending would be caught too.
        QCOMPARE(QDir(TestEnv::dir()).entryList({QStringLiteral("*.pdf*")}, QDir::Files), QStringList());
        QVERIFY(shown(window.get(), "notification").isEmpty());
    }

    void nothingToPrint()
    {
        ProductLedgerScreen* s = open(2002);
        s->setReportType("sales");
        bool asked = false;
        Dialogs::Answers a;
        a.saveFile = [&](const QString&, const QString&) { return asked = true, QString(); };
        Dialogs::setTestAnswers(a);
        // With no rows to report the run fails before the user is asked for a file name, and a
        // toast gives the reason in place of an error notification.
        const Printing::Outcome out = printed(s);
        QCOMPARE(int(out.kind), int(Printing::Outcome::Kind::Failed));
        QVERIFY(!asked);
        QCOMPARE(shown(window.get(), "toast"), QStringList{"No items to print"});
    }

    void failedWriteSaysSoAndNoSuccess()
    {
        ProductLedgerScreen* s = open(1001);
        Dialogs::Answers a;
        // The folder does not exist, so the file cannot be created. Exactly one notification is
        // allowed, which rules out a success message beside the error.
        a.saveFile = [](const QString&, const QString&) -> QString { return TestEnv::dir() + "/no/such/folder/r.pdf"; };
        Dialogs::setTestAnswers(a);
        const Printing::Outcome out = printed(s);
        QCOMPARE(int(out.kind), int(Printing::Outcome::Kind::Failed));
        const QStringList notes = shown(window.get(), "notification");
        QCOMPARE(notes.size(), 1);
        QVERIFY2(notes.first().startsWith("Error\nFailed to generate product ledger report: "),
                 qPrintable(notes.first()));
    }

    void cancelledSaveEndsSilently()
    {
        ProductLedgerScreen* s = open(1001);
        Dialogs::Answers a;
        a.saveFile = [](const QString&, const QString&) { return QString(); };
        Dialogs::setTestAnswers(a);
        // Backing out of the save prompt is reported as cancelled, not failed, so that callers can
        // tell a choice from an error and stay quiet.
        QCOMPARE(int(printed(s).kind), int(Printing::Outcome::Kind::Cancelled));
        QVERIFY(shown(window.get(), "notification").isEmpty());
    }
};

// A class with Q_OBJECT that is declared in a .cpp file needs its moc output included after it, or
// the program does not link.
DIRU_TEST_MAIN(TestLedgerScreen)
#include "tst_ledgerscreen.moc"
