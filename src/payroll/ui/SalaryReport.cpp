/*
 * Turns an employee's salary rows into a printable A4 document. take() copies the rows, the period
 * and the shop's details into a Snapshot, and build() draws from that copy without going back to
 * the session. generate() chooses the file name, hands build() to a ReportJob and shows a message
 * when the job is saved or has failed. Because the job holds its own Snapshot, later changes on
 * the screen do not reach a report already under way.
 */
#include "payroll/ui/SalaryReport.h"

#include "core/Money.h"
#include "core/Session.h"
#include "core/ShopCurrency.h"
#include "core/WithReason.h"
#include "documents/PageWriter.h"
#include "documents/ReportJob.h"
#include "documents/Printing.h"
#include "widgets/Toast.h"

#include <QDateTime>
#include <QImage>
#include <QPainter>

namespace SalaryReport {

namespace {

const QColor kGreen(0x4C, 0xAF, 0x50);

// Month first: 31 January 2025 reads 01-31-2025.
QString dashed(const QDate& d)
{
    return d.toString(QStringLiteral("MM-dd-yyyy"));
}

// A receipt drawn where the shop has no logo.
void placeholder(doc::PageWriter& w)
{
    // The 28 by 36 shape is centred across a block 40 high, which leaves 2 above and 2 below. Its
    // four lines lie 7, 14, 21 and 28 below the top edge and stop 6 short of each side.
    w.block(40, [](QPainter& p, const QRectF& area) {
        const QRectF r(area.center().x() - 14, area.top() + 2, 28, 36);
        p.setPen(QPen(Qt::darkGray, 1.5));
        p.drawRoundedRect(r, 3, 3);
        for (int i = 1; i <= 4; ++i)
            p.drawLine(QPointF(r.left() + 6, r.top() + 7 * i), QPointF(r.right() - 6, r.top() + 7 * i));
    });
}

} // namespace

Snapshot take(const QString& employeeName, const QList<EmployeeSalaryModel>& rows, std::optional<QDate> from,
              std::optional<QDate> to)
{
    const SessionShop& shop = Session::instance().shop();
    Snapshot s;
    s.employeeName = employeeName;
    s.rows = rows;
    s.from = from;
    s.to = to;
    s.hasRecord = shop.hasRecord;
    s.shopName = shop.name;
    s.currency = shopCurrency();
    s.logo = shop.logo;
    s.today = QDate::currentDate();
    return s;
}

Document build(const Snapshot& s, const ReportRun* run)
{
    doc::PageWriter w(doc::PageFormat::a4(32), QStringLiteral("Salary Report"));
    // Attached before anything is drawn, so the run is connected from the first page on. A null
    // run means the document is built in one go.
    if (run)
        run->attach(w);
    // Missing bytes and bytes that can't be decoded both end as a null image, and the placeholder
    // is drawn for either.
    const QImage logo = s.logo.isEmpty() ? QImage() : QImage::fromData(s.logo);
    if (!logo.isNull())
        w.image(logo, {60, 60});
    else
        placeholder(w);
    w.addSpace(10);
    w.text(s.hasRecord ? s.shopName : QStringLiteral("Shop Name"), {20, true}, doc::Align::Center);
    w.rule();
    w.text(QStringLiteral("EMPLOYEE SALARY REPORT"), {18, true}, doc::Align::Center);
    w.addSpace(10);
    QString left = QStringLiteral("Employee: ") + s.employeeName;
    // One given end is enough for the line: with only a start of 31 January 2025 it reads
    // "01-31-2025 - End". With neither end the line is left out.
    if (s.from || s.to)
        left += QStringLiteral("\nPeriod: ") + (s.from ? dashed(*s.from) : QStringLiteral("Start")) + QStringLiteral(" - ")
                + (s.to ? dashed(*s.to) : QStringLiteral("End"));
    w.leftRight(left, QStringLiteral("Report Date: ") + dashed(s.today));
    w.addSpace(20);

    // Amounts are converted to Money one by one, just as in the rows below, so the total adds up
    // the same values that are printed.
    Money total;
    for (const EmployeeSalaryModel& r : s.rows)
        total += Money::fromDouble(r.amount);
    doc::Table box;
    box.columns = {{{}, 1, doc::Align::Left}, {{}, 1, doc::Align::Right}};
    box.showHeader = false;
    box.padding = 10;
    box.rows = {{QStringLiteral("Total Salaries Paid:"), total.withCurrency(s.currency)}};
    box.cellStyle = [](int, int column) { return doc::TextStyle{10, column == 1}; };
    w.table(box);
    w.addSpace(20);

    // 30, flexible, 80, 80 and 120 points of the 531-point content width.
    doc::Table t;
    // 310 is the sum of the fixed widths, 30 + 80 + 80 + 120, which leaves 531 - 310 = 221 for the
    // date. Changing a fixed column means changing this number too.
    const qreal flexible = w.contentWidth() - 310;
    t.columns = {{QStringLiteral("#"), 30},
                 {QStringLiteral("Date"), flexible},
                 {QStringLiteral("Type"), 80},
                 {QStringLiteral("Amount"), 80},
                 {QStringLiteral("Notes"), 120}};
    t.padding = 5;
    t.headerBackground = QColor(0xE0, 0xE0, 0xE0);
    // Rows keep the snapshot's order and are numbered from 1.
    for (int i = 0; i < s.rows.size(); ++i) {
        const EmployeeSalaryModel& r = s.rows.at(i);
        t.rows << QStringList{QString::number(i + 1), r.paid_on, r.payment_type.toUpper(),
                              QStringLiteral("+") + Money::fromDouble(r.amount).plain(), r.notes.value_or(QString())};
    }
    t.cellStyle = [](int, int column) { return doc::TextStyle{10, false, column == 3 ? kGreen : QColor(Qt::black)}; };
    w.table(t);
    w.addSpace(20);
    w.text(QStringLiteral("Thank you for your business!"), {10, true}, doc::Align::Center);
    return w.finish();
}

// The time is a parameter and not read here, so the same arguments give the same name.
QString fileName(const QString& employeeName, qint64 msSinceEpoch)
{
    return Printing::safeFileName(employeeName + QStringLiteral("_salary_report_") + QString::number(msSinceEpoch)
                                      + QStringLiteral(".pdf"),
                                  QStringLiteral("salary_report.pdf"));
}

void generate(const Snapshot& s, QWidget* parent)
{
    // Worked out once, so that the job's title and the suggested file name carry the same time.
    const QString name = fileName(s.employeeName, QDateTime::currentMSecsSinceEpoch());
    // chopped(4) takes ".pdf" off the title. The snapshot is captured by value because the job
    // goes on after this function has returned and the caller's copy may be gone.
    ReportJob::start(
        parent, name.chopped(4), {QStringLiteral("Save Salary Report As"), name}, [s](const ReportRun& run) { build(s, &run); },
        [parent](const Printing::Outcome& out) {
            // An outcome that is neither saved nor failed shows no message.
            if (out.kind == Printing::Outcome::Kind::Saved)
                MessageBar::show(parent, QStringLiteral("Success"), QStringLiteral("Salary report saved successfully"),
                                 kGreen);
            else if (out.kind == Printing::Outcome::Kind::Failed)
                MessageBar::show(parent, QStringLiteral("Error"),
                                 withReason(QStringLiteral("Failed to generate salary report"), out.error), QColor(0xE5, 0x73, 0x73));
        });
}

} // namespace SalaryReport
