/*
 * Builds salary reports from generated payments, saves them as PDF and checks the text and page
 * sizes read back, then runs the save path with a scripted file dialog. The rows from salary() go
 * through snapshot() into SalaryReport::build() or generate(). Each test starts on a fresh
 * database with no printer, and cleanup() drops the scripted dialog answers so they don't reach
 * the next test.
 */
#include "PdfReadBack.h"
#include "TestEnv.h"

#include "core/Session.h"
#include "documents/Printing.h"
#include "payroll/ui/SalaryReport.h"
#include "widgets/Dialogs.h"

#include <QDir>
#include <QWidget>

namespace {

// The index decides the whole row: 69 gives amount 169, date 01-14-2026 (69 % 28 + 1 = 14), cash
// because it is odd, and "note 69" because it divides by 3.
EmployeeSalaryModel salary(int i)
{
    EmployeeSalaryModel s;
    s.id = i;
    s.amount = 100 + i;
    // The remainder keeps the day within 01 to 28, so the date exists in January however many rows
    // are asked for.
    s.paid_on = QStringLiteral("01-%1-2026").arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
    s.payment_type = i % 2 ? "cash" : "onlineTransfer";
    if (i % 3 == 0)
        s.notes = QStringLiteral("note %1").arg(i);
    return s;
}

// Rows count from 1, so 0 gives an empty list. The report date is pinned after take(), which keeps
// the expected "03-04-2026" the same on every run.
SalaryReport::Snapshot snapshot(int rows, std::optional<QDate> from = std::nullopt, std::optional<QDate> to = std::nullopt)
{
    QList<EmployeeSalaryModel> list;
    for (int i = 1; i <= rows; ++i)
        list << salary(i);
    SalaryReport::Snapshot s = SalaryReport::take(QStringLiteral("علی رضا Ali"), list, from, to);
    s.today = QDate(2026, 3, 4);
    return s;
}

QStringList messages(QWidget& host)
{
    QStringList out;
    for (QWidget* w : host.findChildren<QWidget*>(QStringLiteral("messageBar")))
        out << w->property("message").toString();
    return out;
}

} // namespace

// The salary report as a reader gets it, and where it is saved.
class TestSalaryReport : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        TestEnv::freshDatabase();
        Printing::useNoPrinterForTests();
    }
    void cleanup() { Dialogs::clearTestAnswers(); }

    void readsBack()
    {
        // Enough rows to spill onto a second page, with only a start date, so the period has to
        // read "End" on its open side.
        const QString pdf = PdfReadBack::save(SalaryReport::build(snapshot(70, QDate(2026, 1, 1))), "salary.pdf");
        const QList<QSizeF> pages = PdfReadBack::pageSizes(pdf);
        QVERIFY(pages.size() >= 2);
        // An A4 page is 210 mm wide, which is 595 points when rounded.
        QCOMPARE(qRound(pages.first().width()), 595);
        const QString all = PdfReadBack::text(pdf);
        // 70 rows of 100 + i: 7000 + 2485.
        for (const char* part : {"EMPLOYEE SALARY REPORT", "Shop Name", "Employee", "Period: 01-01-2026 - End",
                                 "Report Date: 03-04-2026", "Total Salaries Paid:", "PKR 9485.00", "+101.00",
                                 "ONLINETRANSFER", "note 69", "Thank you for your business!"})
            QVERIFY2(all.contains(QString::fromUtf8(part)), part);
        QVERIFY(all.contains(QStringLiteral("رضا")));
        QVERIFY(PdfReadBack::text(pdf, 2).contains(QStringLiteral("Notes"))); // the heading again
    }

    void emptyReportHasHeadingAndZero()
    {
        const QString all = PdfReadBack::text(PdfReadBack::save(SalaryReport::build(snapshot(0)), "empty.pdf"));
        QVERIFY(all.contains(QStringLiteral("PKR 0.00")));
        QVERIFY(all.contains(QStringLiteral("Amount")));
        QVERIFY(!all.contains(QStringLiteral("Period:")));
    }

    // The total is named in the shop's currency.
    void totalInTheShopCurrency()
    {
        SessionShop shop;
        shop.currency = QStringLiteral("AFN");
        // The shop is set before the snapshot is taken and cleared before the report is built, so
        // AFN can only come from the snapshot itself.
        Session::instance().setShop(shop);
        const SalaryReport::Snapshot s = snapshot(1);
        Session::instance().setShop({});
        QVERIFY(PdfReadBack::text(PdfReadBack::save(SalaryReport::build(s), "afn.pdf")).contains(QStringLiteral("AFN 101.00")));
    }

    void fileNameIsSafe()
    {
        QCOMPARE(SalaryReport::fileName(QStringLiteral("Ali/Raza"), 5), QStringLiteral("Ali_Raza_salary_report_5.pdf"));
    }

    void savedWhereTheUserChose_data()
    {
        QTest::addColumn<bool>("choose");
        QTest::newRow("saved") << true;
        QTest::newRow("cancelled") << false;
    }
    void savedWhereTheUserChose()
    {
        QFETCH(bool, choose);
        QString caption;
        QString suggested;
        const QString path = QDir(TestEnv::dir()).filePath(QStringLiteral("chosen.pdf"));
        Dialogs::Answers a;
        // An empty path stands for a cancelled dialog.
        a.saveFile = [&](const QString& c, const QString& s) {
            caption = c;
            suggested = s;
            return choose ? path : QString();
        };
        Dialogs::setTestAnswers(a);
        QWidget host;
        host.resize(800, 600);
        host.show();
        // The caption and suggested name are compared right after this call, so the dialog must be
        // asked before generate() returns.
        SalaryReport::generate(snapshot(3), &host);
        QCOMPARE(caption, QStringLiteral("Save Salary Report As"));
        QVERIFY2(suggested.contains(QStringLiteral("_salary_report_")) && suggested.endsWith(QStringLiteral(".pdf")),
                 qPrintable(suggested));
        // Written on a worker: the file and the message follow.
        QTRY_COMPARE_WITH_TIMEOUT(messages(host).contains(QStringLiteral("Salary report saved successfully")), choose, 30000);
        QCOMPARE(QFile::exists(path), choose);
    }
};

DIRU_TEST_MAIN(TestSalaryReport)
#include "tst_salaryreport.moc"
