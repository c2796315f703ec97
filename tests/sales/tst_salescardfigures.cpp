#include "SyncFixtures.h"

#include "core/Booking.h"
#include "core/Registry.h"
#include "sales/SalesCardsController.h"
#include "sales/SalesController.h"
#include "sync/SyncUploader.h"

using namespace SalesCardFigures;

namespace {

// A line as the cards read it: day, product, total and margin.
struct Line {
    QString date; // "none" for a missing date
    QString product;
    double total = 0;
    double margin = 0;
    bool deleted = false;
};

// The figures the lines move one at a time, as their bookings move the cards'.
LineFigures booked(const QList<Line>& specs, const QDateTime& now)
{
    LineFigures out;
    for (const Line& s : specs) {
        SalesDetailsModel m;
        if (s.date != QLatin1String("none"))
            m.date = s.date;
        m.ProductName = s.product;
        m.Total = s.total;
        m.Margin = s.margin;
        m.is_deleted = s.deleted ? 1 : 0;
        addLine(out, m, now);
    }
    return out;
}

// 15 March 2026, 10:00 local time.
QDateTime midMarch()
{
    return QDateTime(QDate(2026, 3, 15), QTime(10, 0));
}

// The lines as stored rows (a deleted one marked so).
void store(const QList<Line>& specs)
{
    qint64 sno = 0;
    for (const Line& l : specs) {
        ++sno;
        sql::exec(QStringLiteral("INSERT INTO sales_details (SNO, server_id, branchId, ProductName, Total, Margin, InvoiceID, "
                                 "date, is_deleted) VALUES (?, ?, 7, ?, ?, ?, 1, ?, ?)"),
                  {sno, QStringLiteral("l-%1").arg(sno), l.product, l.total, l.margin,
                   l.date == QLatin1String("none") ? QVariant() : QVariant(l.date), l.deleted ? 1 : 0});
    }
}

QStringList drawn(const QList<Section>& sections)
{
    QStringList out;
    for (const Section& s : sections)
        out << s.name + QLatin1Char('=') + s.value.plain();
    return out;
}

} // namespace

Q_DECLARE_METATYPE(QList<Line>)

// The figures of the home page's profit card, sales chart and summary card.
class TestSalesCardFigures : public QObject {
    Q_OBJECT

    TestSyncServer server;

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }

    void profitPeriods_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QList<Line>>("lines");
        QTest::addColumn<QStringList>("figures"); // today, yesterday, month, year
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("up");
        const QDateTime now = midMarch();
        QTest::newRow("rise from yesterday")
            << now << QList<Line>{{"03-15-2026", "Rice", 100, 30}, {"03-15-2026", "Tea", 80, 20}, {"03-14-2026", "Rice", 90, 40}}
            << QStringList{"50.00", "40.00", "90.00", "90.00"} << "25.0%" << true;
        QTest::newRow("fall from yesterday")
            << now << QList<Line>{{"03-15-2026", "Rice", 100, 30}, {"03-14-2026", "Rice", 90, 40}}
            << QStringList{"30.00", "40.00", "70.00", "70.00"} << "25.0%" << false;
        QTest::newRow("nothing yesterday")
            << now << QList<Line>{{"03-15-2026", "Rice", 100, 70}} << QStringList{"70.00", "0.00", "70.00", "70.00"}
            << "0.0%" << true;
        QTest::newRow("same month last year")
            << now << QList<Line>{{"03-15-2025", "Rice", 100, 70}, {"01-02-2026", "Tea", 10, 5}}
            << QStringList{"0.00", "0.00", "0.00", "5.00"} << "0.0%" << true;
        QTest::newRow("1 January")
            << QDateTime(QDate(2027, 1, 1), QTime(8, 0))
            << QList<Line>{{"12-31-2026", "Rice", 100, 40}, {"12-01-2026", "Rice", 100, 7}, {"01-01-2027", "Tea", 10, 10}}
            << QStringList{"10.00", "40.00", "10.00", "10.00"} << "75.0%" << false;
        QTest::newRow("negative margin")
            << now << QList<Line>{{"03-15-2026", "Rice", 100, -15}, {"03-15-2026", "Tea", 10, 5}, {"03-02-2026", "Tea", 10, -1}}
            << QStringList{"-10.00", "0.00", "-11.00", "-11.00"} << "0.0%" << true;
        QTest::newRow("unreadable dates and deleted lines")
            << now
            << QList<Line>{{"none", "Rice", 100, 1},       {"", "Rice", 100, 2},          {"2026-03-15", "Rice", 100, 4},
                           {"02-30-2026", "Rice", 100, 8}, {"3-15-2026", "Rice", 100, 16}, {"03-15-2026", "Rice", 100, 32, true},
                           {"03-15-2026", "Tea", 10, 64}}
            << QStringList{"64.00", "0.00", "64.00", "64.00"} << "0.0%" << true;
    }
    void profitPeriods()
    {
        QFETCH(QDateTime, now);
        QFETCH(QList<Line>, lines);
        QFETCH(QStringList, figures);
        QFETCH(QString, change);
        QFETCH(bool, up);
        TestEnv::freshDatabase();
        store(lines);
        const Profit f = profit(now);
        QCOMPARE((QStringList{f.today.plain(), f.yesterday.plain(), f.month.plain(), f.year.plain()}), figures);
        const double c = SalesCardFigures::change(f.today, f.yesterday);
        QCOMPARE(percentText(std::abs(c)), change);
        QCOMPARE(c >= 0, up);
    }

    // Yesterday is the day of the moment 86,400 seconds back.
    void yesterdayIsOneDayBack()
    {
        const QDateTime now(QDate(2026, 3, 1), QTime(0, 30));
        TestEnv::freshDatabase();
        store({{"02-28-2026", "Rice", 1, 9}});
        const Profit f = profit(now);
        QCOMPARE(f.yesterday.plain(), QStringLiteral("9.00"));
        QCOMPARE(monthText(now.date()), QStringLiteral("Mar 2026"));
    }

    void chartSections_data()
    {
        QTest::addColumn<QList<Line>>("lines");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QStringList>("sections");
        QList<Line> twelve;
        for (int i = 1; i <= 12; ++i)
            twelve.append({"02-01-2026", QStringLiteral("P%1").arg(i), 10.0 * i, 0});
        QStringList topTen;
        for (int i = 12; i >= 3; --i)
            topTen << QStringLiteral("P%1=%2.00").arg(i).arg(10 * i);
        QTest::newRow("top ten of twelve") << twelve << "Yearly" << topTen;
        QTest::newRow("one product twice today")
            << QList<Line>{{"03-15-2026", "Rice", 100, 0}, {"03-14-2026", "Tea", 500, 0}, {"03-15-2026", "Rice", 50.5, 0}}
            << "Today" << QStringList{"Rice=150.50"};
        QTest::newRow("same month of another year")
            << QList<Line>{{"03-02-2025", "Rice", 100, 0}, {"03-02-2026", "Tea", 5, 0}} << "Monthly"
            << QStringList{"Tea=5.00"};
        QTest::newRow("other frame texts take every readable day")
            << QList<Line>{{"03-02-2025", "Rice", 100, 0}, {"bad", "Tea", 500, 0}, {"03-02-2026", "Tea", 5, 0}} << "All"
            << QStringList{"Rice=100.00", "Tea=5.00"};
        QTest::newRow("deleted lines and a sale of nothing")
            << QList<Line>{{"03-02-2026", "Rice", 100, 0, true}, {"03-02-2026", "Salt", 0, 0}} << "Yearly"
            << QStringList{"Salt=0.00"};
        QTest::newRow("no line in the frame") << QList<Line>{{"03-02-2025", "Rice", 100, 0}} << "Yearly" << QStringList{};
    }
    // Line by line as bookings move them, and summed in SQL over the stored lines.
    void chartSections()
    {
        QFETCH(QList<Line>, lines);
        QFETCH(QString, frame);
        QFETCH(QStringList, sections);
        QCOMPARE(drawn(SalesCardFigures::sections(booked(lines, midMarch()), frameOf(frame), std::nullopt)), sections);
        TestEnv::freshDatabase();
        store(lines);
        QCOMPARE(drawn(SalesCardFigures::sections(read(midMarch()), frameOf(frame), std::nullopt)), sections);
        // Read only as wide as the frame, as the home page reads them.
        QCOMPARE(drawn(SalesCardFigures::sections(read(midMarch(), nullptr, frameOf(frame)), frameOf(frame), std::nullopt)),
                 sections);
    }

    // The home page's read takes the year's lines a month at a time through
    // the day index, not every line of every year.
    void yearReadThroughTheDayIndex()
    {
        QStringList plan;
        for (const sql::Row& r : sql::query("EXPLAIN QUERY PLAN " + linesStatement(Yearly),
                                            {"2026", "03", "15", "20260300", "20260399"}))
            plan << r.value("detail").toString();
        QVERIFY2(plan.join('\n').contains("idx_sales_details_day"), qPrintable(plan.join('\n')));
    }

    // The highlighted title measures against all sales of the frame, the
    // legend against the ten drawn.
    void chartShares()
    {
        QList<Line> twelve;
        for (int i = 1; i <= 12; ++i)
            twelve.append({"02-01-2026", QStringLiteral("P%1").arg(i), 10.0 * i, 0});
        const LineFigures f = booked(twelve, midMarch());
        const QList<Section> s = SalesCardFigures::sections(f, Yearly, 0);
        QCOMPARE(s.size(), 10);
        QVERIFY(s[0].highlighted);
        QCOMPARE(s[0].title, QStringLiteral("15.4%")); // 120 of 780
        QCOMPARE(s[0].legendShare, QStringLiteral("16.0%")); // 120 of 750
        QCOMPARE(s[1].title, QString());
        QVERIFY(!s[1].highlighted);
        QCOMPARE(s[9].colour, 9);
        QVERIFY(!SalesCardFigures::sections(f, Yearly, 10).at(9).highlighted);
    }

    void badgeLetters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("letter");
        QTest::newRow("lower case") << "rice" << "R";
        QTest::newRow("digit") << "7up" << "7";
        QTest::newRow("arabic") << QString::fromUtf8("شاي") << QString::fromUtf8("ش");
        QTest::newRow("empty") << "" << "";
    }
    void badgeLetters()
    {
        QFETCH(QString, name);
        QFETCH(QString, letter);
        QCOMPARE(badgeLetter(name), letter);
    }

    void summary_data()
    {
        QTest::addColumn<QList<QList<double>>>("sales"); // net, paid, old balance, balance, returned, deleted
        QTest::addColumn<QList<double>>("customers");    // balances; a negative one marked deleted
        QTest::addColumn<QStringList>("figures");
        QTest::addColumn<int>("count");
        QTest::newRow("no sales") << QList<QList<double>>{} << QList<double>{} << QStringList{"0.00", "0.00", "0.00"} << 0;
        QTest::newRow("change handed back is not kept")
            << QList<QList<double>>{{1420, 1500, 0, 0, 0, 0}} << QList<double>{} << QStringList{"1420.00", "1420.00", "0.00"} << 1;
        // Two sales of one customer (the second paid above its amount onto
        // his account), a returned one, a deleted one; a deleted customer owes
        // nothing.
        QTest::newRow("what stayed owed and what is owed now")
            << QList<QList<double>>{{500, 100, 200, 600, 0, 0}, {300, 400, 600, 500, 1, 0}, {90, 0, 500, 590, 0, 1}}
            << QList<double>{500, 20.5, -999} << QStringList{"800.00", "500.00", "520.50"} << 2;
    }
    void summary()
    {
        QFETCH(QList<QList<double>>, sales);
        QFETCH(QList<double>, customers);
        QFETCH(QStringList, figures);
        QFETCH(int, count);
        TestEnv::freshDatabase();
        qint64 id = 0;
        for (const QList<double>& v : sales) {
            ++id;
            sql::exec(QStringLiteral("INSERT INTO sales (id, server_id, branchId, SNO, CID, NetAmount, Paid, COldBalance, Balance, "
                                     "isReturned, is_deleted) VALUES (?, ?, 7, ?, 1, ?, ?, ?, ?, ?, ?)"),
                      {id, QStringLiteral("s-%1").arg(id), id, v[0], v[1], v[2], v[3], int(v[4]), int(v[5])});
        }
        for (const double balance : customers) {
            ++id;
            sql::exec(QStringLiteral("INSERT INTO customers (id, server_id, name, balance, is_deleted) VALUES (?, ?, 'C', ?, ?)"),
                      {id, QStringLiteral("c-%1").arg(id), std::abs(balance), balance < 0 ? 1 : 0});
        }
        // As the summary card reads them: the sales' sums aside, what the customers owe now.
        auto* cards = Registry::find<SalesCardsController>();
        (void)cards->summary();
        QTRY_VERIFY(!cards->linesLoading());
        const Summary sum = cards->summary();
        QCOMPARE((QStringList{sum.total.plain(), sum.paid.plain(), sum.outstanding.plain()}), figures);
        QCOMPARE(sum.count, count);
    }

    // The lines of one booking move the figures by their totals with one
    // signal and no read of the stored lines; a sync mark changes nothing.
    void bookingMovesTheFigures()
    {
        TestEnv::freshDatabase();
        store({{QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy")), "Tea", 5, 1}});
        auto* lines = Registry::find<SalesDetailsController>();
        auto* cards = Registry::find<SalesCardsController>();
        (void)cards->lineFigures();
        QTRY_VERIFY(!cards->linesLoading());
        QCOMPARE(cards->lineFigures().frameTotals[Today].plain(), QStringLiteral("5.00"));
        QTest::qWait(1);
        QSignalSpy changed(cards, &SalesCardsController::linesChanged);
        const int before = cards->lineComputations();
        const QString today = QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy"));
        QString key;
        // The lines' upload after the booking is refused: they wait for the one below.
        fixtures::answerUploads(server, lines->uploader().plan(), false);
        {
            Booking booking;
            for (int i = 1; i <= 3; ++i) {
                SalesDetailsModel line;
                line.ProductName = QStringLiteral("Rice");
                line.date = today;
                line.Total = 10;
                line.Margin = 2;
                const Result<SalesDetailsModel> added = lines->addSaleDetail(line);
                QVERIFY(added);
                key = added->server_id.value_or(QString());
            }
            booking.commit();
        }
        QTRY_COMPARE(changed.size(), 1);
        QCOMPARE(cards->lineFigures().frameTotals[Today].plain(), QStringLiteral("35.00"));
        QCOMPARE(drawn(SalesCardFigures::sections(cards->lineFigures(), Today, std::nullopt)),
                 (QStringList{"Rice=30.00", "Tea=5.00"}));
        QCOMPARE(cards->profit().today.plain(), QStringLiteral("7.00"));
        QCOMPARE(cards->lineComputations(), before);

        // A sync mark is told apart from a change of the rows: it moves no figure.
        QSignalSpy rows(lines, &SaleController::rowsChanged);
        QSignalSpy marks(lines, &SaleController::rowsMarked);
        // One line still waits for its upload (the others went up before).
        sql::exec(QStringLiteral("UPDATE sales_details SET sync_status = 'synced' WHERE server_id <> ?"), {key});
        QVERIFY(fixtures::uploadAccepted(server, lines->uploader()).ok);
        QCOMPARE(marks.size(), 1);
        QCOMPARE(rows.size(), 0);
        QTest::qWait(20);
        QCOMPARE(changed.size(), 1);
        (void)cards->lineFigures();
        QCOMPARE(cards->lineComputations(), before);
    }
};

DIRU_TEST_MAIN(TestSalesCardFigures)
#include "tst_salescardfigures.moc"
