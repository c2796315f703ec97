// Invoices built and written as PDF files: a 1,000-line A4 invoice (40 pages)
// and a 20-line thermal roll, each beside drawing the same texts straight
// with QPainter on a QPdfWriter (no layout, no wrapping, no tables).
#include "BenchKit.h"

#include "core/Money.h"
#include "core/Session.h"
#include "documents/InvoiceLayout.h"
#include "documents/InvoiceText.h"
#include "documents/PdfFontHelper.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kRuns = 3;

// Each line is 2.5 x 120 = 300.00 less a discount of 10.00, so 290.00 net. The cells in rows() and
// the net amount in main() repeat these figures and have to change with them.
QList<InvoiceItem> items(int count)
{
    QList<InvoiceItem> list;
    for (int i = 0; i < count; ++i) {
        InvoiceItem l;
        l.description = QStringLiteral("Basmati rice bag %1").arg(i + 1);
        l.quantity = *Quantity::fromDouble(2.5);
        l.unitPrice = 120;
        l.total = Money::fromCents(30000);
        l.discount = 10;
        l.discountValue = Money::fromCents(1000);
        list << l;
    }
    return list;
}

// The cells of each line as the invoice shows them.
QList<QStringList> rows(int count)
{
    QList<QStringList> out;
    for (int i = 0; i < count; ++i)
        out << QStringList{QString::number(i + 1), QStringLiteral("Basmati rice bag %1").arg(i + 1),
                           Quantity::fromDouble(2.5)->plain(), Money::fromCents(12000).plain(), Money::fromCents(1000).plain(),
                           InvoiceText::plain(290)};
    return out;
}

// The same texts drawn straight: page by page, 25 rows each, then the totals.
void drawStraight(const QString& path, const QSizeF& page, int lines, int perPage)
{
    QPdfWriter writer(path);
    // At 72 dots per inch one drawing unit is one point, so the coordinates below are in the same
    // unit as the page size.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(page, QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&writer);
    // The roll, 226.77 points wide, gets size 7 and A4 gets size 10.
    p.setFont(PdfFontHelper::latinFont(page.width() < 300 ? 7 : 10));
    const QList<QStringList> cells = rows(lines);
    // Six equal columns between side margins of 20 points: about 92.5 points each on A4 and 31.1
    // on the roll.
    const qreal cellWidth = (page.width() - 40) / 6;
    qreal y = 40;
    p.drawText(QPointF(20, y), QStringLiteral("Dukan Store"));
    for (int i = 0; i < lines; ++i) {
        // The test for i > 0 keeps the first row on the page that already holds the heading. With
        // 25 rows a page, 1,000 lines break 39 times and fill 40 pages.
        if (i > 0 && i % perPage == 0) {
            writer.newPage();
            y = 40;
        }
        // 25 rows of 14 points end at y = 390 on A4, and the roll's 20 rows end at 320 of its 600,
        // so the total still fits below.
        y += 14;
        for (int c = 0; c < 6; ++c)
            p.drawText(QPointF(20 + c * cellWidth, y), cells.at(i).at(c));
    }
    p.drawText(QPointF(20, y + 20), QStringLiteral("GRAND TOTAL: PKR 290000.0"));
}

template <class F>
double bestMs(F&& work)
{
    // Larger than a real run, so the first one replaces it. Keeping the fastest run leaves out
    // one-time costs such as loading fonts, and passing disturbances.
    double best = 1e300;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        best = qMin(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    BenchKit::headless();
    // A value set by the caller wins. Otherwise the path is worked out from argv[0], since Qt's
    // applicationDirPath() needs the application object, which does not exist yet.
    if (qEnvironmentVariableIsEmpty("DIRUDIREVU_ASSETS"))
        qputenv("DIRUDIREVU_ASSETS", QFile::encodeName(QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath()
                                                        + QStringLiteral("/../bin/assets")));
    QApplication app(argc, argv);
    QTemporaryDir dir;
    SessionUser user;
    user.name = QStringLiteral("Asad");
    Session::instance().setCurrent(user);

    // Runs one case. The printer type picks the invoice's paper through the session, while page
    // and perPage shape only the straight drawing, so the arguments have to describe the same
    // paper.
    const auto bench = [&](const char* what, const QString& printerType, int lines, const QSizeF& page, int perPage) {
        SessionShop shop;
        shop.hasRecord = true;
        shop.name = QStringLiteral("Dukan Store");
        shop.printerType = printerType;
        Session::instance().setShop(shop);
        // Takes no arguments, so the user and the shop must be in the session before this call. It
        // is made once, outside the timing; on an error this case is skipped and the next one
        // still runs.
        const Result<Invoice::Context> context = Invoice::currentContext();
        if (!context) {
            std::printf("%s: %s\n", what, qPrintable(context.error()));
            return;
        }
        Invoice::PrintValues v;
        v.invoiceNumber = QStringLiteral("1042");
        v.customerName = QStringLiteral("Bilal");
        v.items = items(lines);
        v.title = QStringLiteral("Sale");
        v.netAmount = Money::fromCents(29000 * qint64(lines));
        int pages = 0;
        // Each run both builds the document and writes the PDF, over the same file. The page count
        // comes from the last run and is 0 if building failed.
        const double invoiceMs = bestMs([&] {
            const Result<Document> doc = Invoice::printDocument(v, *context);
            pages = doc ? doc->pageCount() : 0;
            if (doc) {
                if (const Outcome written = doc->writePdf(dir.filePath(QStringLiteral("invoice.pdf"))); !written)
                    std::fprintf(stderr, "%s\n", qPrintable(written.error()));
            }
        });
        const double straightMs = bestMs([&] { drawStraight(dir.filePath(QStringLiteral("straight.pdf")), page, lines, perPage); });
        std::printf("%-28s %4d pages %8.1f ms (%.1fx drawing the texts straight, %.1f ms)\n", what, pages, invoiceMs,
                    invoiceMs / straightMs, straightMs);
    };
    bench("A4 invoice of 1,000 lines:", QStringLiteral("a4"), 1000, QSizeF(595.28, 841.89), 25);
    // 1000 rows a page is more than the 20 lines, so the straight drawing stays on one page like a
    // roll.
    bench("thermal roll of 20 lines:", QStringLiteral("thermal"), 20, QSizeF(226.77, 600), 1000);
    return 0;
}
