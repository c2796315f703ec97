/*
 * Lays out the product ledger as a PDF report, either from a list of rows in memory (build) or
 * streamed from a filter (write). Both go through ledgerHead(), feedRow() and lay(), so the two
 * reports share one look; they differ in how rows reach the table. Rows are needed before anything
 * is laid, because the totals box, the record count and the column widths stand or take effect
 * above the last row. build() prints the rows as given, while write() narrows them by report type
 * itself.
 */
#include "products/ui/ProductLedgerReport.h"

#include "core/Money.h"
#include "i18n/I18n.h"
#include "documents/PageWriter.h"
#include "documents/ReportJob.h"
#include "documents/TableFit.h"
#include "products/ProductLedgerRows.h"
#include "documents/PdfFontHelper.h"
#include "documents/Units.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextOption>

namespace ProductLedgerReport {

namespace {

const QString kDateFormat = QStringLiteral("MM-dd-yyyy");
// Blue marks purchases and red marks sales, in the totals box and in the rows alike. Green and
// orange mark the purchase and sale returns, and a margin is green or red by its sign.
const QColor kBlue(33, 150, 243);
const QColor kRed(244, 67, 54);
const QColor kGreen(76, 175, 80);
const QColor kOrange(255, 152, 0);
const QColor kHeadingGrey(224, 224, 224);
const QColor kStripeGrey(245, 245, 245);

// A missing figure counts as zero in the sums, the filters and the printed text.
double value(const std::optional<double>& v)
{
    return v.value_or(0.0);
}

// A margin of exactly zero is green.
QColor marginColor(double margin)
{
    return margin >= 0 ? kGreen : kRed;
}

// One line of text in a box, in the document's font for it.
struct Line {
    QString text;
    doc::TextStyle style;

    // The font depends on the text as well as the style. Measuring and drawing both ask for it
    // here, so a line takes the room that was reserved for it.
    QFont font() const { return doc::PageWriter::fontFor(text, style); }
    QSizeF size() const
    {
        const QFontMetricsF fm(font(), Units::pointDevice());
        return {fm.horizontalAdvance(text), fm.height()};
    }
    // Drawn at the top of box, at its left or right edge (or centred).
    void draw(QPainter& p, const QRectF& box, Qt::Alignment align) const
    {
        p.setFont(font());
        p.setPen(style.color);
        QTextOption option(align | Qt::AlignTop);
        // By default the text could break at a word when its box is a fraction too narrow, and the
        // second line would fall outside the measured height.
        option.setWrapMode(QTextOption::NoWrap);
        // The direction comes from the line itself, not from the report, so an English label keeps
        // its order in a right-to-left report.
        option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        p.drawText(box, text, option);
    }
};

// The lines are stacked without a gap, just as topLine() draws them.
qreal heightOf(const QList<Line>& lines)
{
    qreal h = 0;
    for (const Line& l : lines)
        h += l.size().height();
    return h;
}

QImage parcelSign()
{
    const QString sign = QStringLiteral("📦");
    // Drawn at 144 px and shown 36 points high, which gives four pixels to a point. A new QImage
    // holds undefined pixels, so it has to be cleared before drawing.
    QImage image(144, 144, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    QFont font = PdfFontHelper::getFontForText(sign, 10);
    font.setPixelSize(109); // the emoji font's bitmap size
    p.setFont(font);
    p.drawText(image.rect(), Qt::AlignCenter, sign);
    return image;
}

// The first line: logo (or a parcel sign) and business name at the start side,
// the title and the report type at the end side.
void topLine(doc::PageWriter& w, const Heading& h, const QString& shopName)
{
    // Without a logo, a parcel sign. The emoji font's glyphs are colour bitmaps
    // that PDF text can't carry, so the sign goes in as a picture.
    QImage logo = h.logo.isEmpty() ? QImage() : QImage::fromData(h.logo);
    // Chosen before the sign replaces the logo, since afterwards the image is no longer null. Logo
    // data that can't be decoded also leaves a null image and so gets the sign.
    const qreal markHeight = logo.isNull() ? 36 : 60;
    if (logo.isNull())
        logo = parcelSign();
    const Line name{shopName, {16, true}};
    const QList<Line> titleBlock = {{h.titleText(), {18, true}},
                                    {QStringLiteral("Report Type: ") + h.reportType.toUpper(), {12, false}}};
    const qreal startHeight = markHeight + 5 + name.size().height();
    // Both sides start at the same top, so the block is as high as the taller one.
    const qreal height = qMax(startHeight, heightOf(titleBlock));
    const Qt::Alignment start = h.rightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    const Qt::Alignment end = h.rightToLeft ? Qt::AlignLeft : Qt::AlignRight;

    w.block(height, [=](QPainter& p, const QRectF& r) {
        // The picture is fitted into a square without distortion: a logo of 200 x 100 pixels
        // becomes 60 x 30 points. The name still starts 65 points below the top, because the full
        // mark height is reserved whatever the logo's shape.
        const QSizeF size = logo.size().toSizeF().scaled(QSizeF(markHeight, markHeight), Qt::KeepAspectRatio);
        const qreal x = h.rightToLeft ? r.right() - size.width() : r.left();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(QPointF(x, r.top()), size), logo);
        name.draw(p, r.adjusted(0, markHeight + 5, 0, 0), start);
        qreal y = r.top();
        for (const Line& l : titleBlock) {
            l.draw(p, QRectF(r.left(), y, r.width(), l.size().height()), end);
            y += l.size().height();
        }
    });
}

// The four totals in a bordered box, wrapping onto further lines when the
// page is too narrow for them.
void totalsBox(doc::PageWriter& w, const Totals& t, bool rightToLeft)
{
    constexpr qreal pad = 10, gap = 20, lineGap = 10;
    const doc::TextStyle bold{10, true};
    const QList<Line> figures = {
        {QStringLiteral("Total Available: ") + number(t.available), {bold.size, true, Qt::black}},
        {QStringLiteral("Total Purchased: ") + number(t.purchased), {bold.size, true, kBlue}},
        {QStringLiteral("Total Sold: ") + number(t.sold), {bold.size, true, kRed}},
        {QStringLiteral("Total Margin: ") + number(t.margin), {bold.size, true, marginColor(t.margin)}},
    };
    // Figures are placed greedily, keeping their order. With room for 300 and widths of 100, 90,
    // 80 and 110, the first two use 100 + 20 + 90 = 210; the third would make it 310, so it opens
    // a second line, where 80 + 20 + 110 = 210 fits.
    const qreal room = w.contentWidth() - 2 * pad;
    QList<QList<int>> rows{{}};
    qreal used = 0;
    for (int i = 0; i < figures.size(); ++i) {
        const qreal width = figures.at(i).size().width();
        // A line that is still empty takes its figure whatever the width, so a figure wider than
        // the box gets a line of its own and no empty line arises.
        if (!rows.last().isEmpty() && used + gap + width > room) {
            rows.append(QList<int>());
            used = 0;
        }
        used += (rows.last().isEmpty() ? 0 : gap) + width;
        rows.last().append(i);
    }
    const qreal lineHeight = figures.first().size().height();
    // Two lines of 12 points give 20 for the padding, 24 for the text and 10 between them, 54 in
    // all.
    const qreal height = 2 * pad + rows.size() * lineHeight + (rows.size() - 1) * lineGap;

    w.block(height, [=](QPainter& p, const QRectF& r) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 0.5));
        p.setBrush(Qt::NoBrush);
        // The stroke is half a point wide and centred on its path; the inset of a quarter point
        // keeps it inside the block.
        p.drawRoundedRect(r.adjusted(0.25, 0.25, -0.25, -0.25), 5, 5);
        qreal y = r.top() + pad;
        for (const QList<int>& row : rows) {
            qreal x = rightToLeft ? r.right() - pad : r.left() + pad;
            for (int i : row) {
                const qreal width = figures.at(i).size().width();
                // Right to left, x is the right edge of the next figure, so the width comes off
                // before drawing and only the gap after it. Left to right, x is the left edge and
                // both are added afterwards.
                if (rightToLeft)
                    x -= width;
                figures.at(i).draw(p, QRectF(x, y, width + 1, lineHeight), Qt::AlignLeft);
                x += rightToLeft ? -gap : width + gap;
            }
            y += lineHeight + lineGap;
        }
    });
}

// The columns' positions in left-to-right order. The columns of ledgerHead() and the cells and
// colours of feedRow() are listed in this same order and must change together with it.
enum { Number, Date, Description, Avail, Purch, Sold, PRet, SRet, Margin, Remain, Count };

// The table's columns and looks, without rows. Widths in points; the
// description takes what the others leave of the line. The number columns are
// held to what "-123456.00" needs, so that the description keeps room for a
// line of words rather than one word a line. Right to left the columns run
// from the right edge: their order is reversed.
doc::Table ledgerHead(bool rightToLeft, qreal width)
{
    const doc::Align centre = doc::Align::Center;
    QList<doc::TableColumn> columns = {
        {QStringLiteral("#"), 25, centre},
        {QStringLiteral("Date"), 58, centre},
        {QStringLiteral("Description"), 0, rightToLeft ? doc::Align::Right : doc::Align::Left},
        {QStringLiteral("Avail"), 48, centre},
        {QStringLiteral("Purch"), 48, centre},
        {QStringLiteral("Sold"), 48, centre},
        {QStringLiteral("P.Ret"), 48, centre},
        {QStringLiteral("S.Ret"), 48, centre},
        {QStringLiteral("Margin"), 48, centre},
        {QStringLiteral("Remain"), 48, centre},
    };
    // The description's own weight is still 0, so it adds nothing to this sum: 25 + 58 + 7 * 48 =
    // 419. On a line of 555 points it then gets 136; on a line under 479 it stays at 60 and the
    // columns together exceed the line.
    qreal fixed = 0;
    for (const doc::TableColumn& c : columns)
        fixed += c.weight;
    // Has to come before the reversal, after which this index no longer points at the description
    // in general.
    columns[Description].weight = qMax<qreal>(60, width - fixed);
    if (rightToLeft)
        std::reverse(columns.begin(), columns.end());

    doc::Table t;
    t.columns = columns;
    t.headerStyle = {9, true};
    t.bodyStyle = {8, false};
    t.padding = 4;
    t.borderWidth = 0.5;
    t.headerBackground = kHeadingGrey;
    t.rowBackground = [](int row) { return row % 2 == 0 ? kStripeGrey : QColor(Qt::transparent); };
    return t;
}

// The cells of the row numbered `number` and their colours, in the table's order.
void feedRow(const doc::RowSink& sink, const ProductLedgerModel& m, int number, bool rightToLeft)
{
    const QString date = m.date.value_or(QString());
    const QString description = m.description.value_or(QString());
    // The parameter `number` hides the function of that name, hence the qualified calls. An empty
    // date or description prints as "-", so no cell of the row is blank.
    QStringList cells = {QString::number(number), date.isEmpty() ? QStringLiteral("-") : date,
                         description.isEmpty() ? QStringLiteral("-") : description, ProductLedgerReport::number(m.available_quantity),
                         ProductLedgerReport::number(m.purchase_quantity), ProductLedgerReport::number(m.sale_quantity),
                         ProductLedgerReport::number(m.purchase_return), ProductLedgerReport::number(m.sale_return),
                         ProductLedgerReport::number(m.margin), ProductLedgerReport::number(m.remaining_quantity)};
    QList<doc::TextStyle> styles;
    styles.reserve(Count);
    for (const QColor& c : {QColor(Qt::black), QColor(Qt::black), QColor(Qt::black), QColor(Qt::black), kBlue, kRed,
                            kGreen, kOrange, marginColor(value(m.margin)), QColor(Qt::black)})
        styles << doc::TextStyle{8, false, c};
    // Cells and colours are turned round together, to match the reversed columns of ledgerHead().
    if (rightToLeft) {
        std::reverse(cells.begin(), cells.end());
        std::reverse(styles.begin(), styles.end());
    }
    sink(cells, styles);
}

const doc::PageFormat kFormat = doc::PageFormat::a4(20);
const QString kJobTitle = QStringLiteral("Product Ledger Report");

// The line width worked out from the format alone, for write(), which needs it before it has a
// page writer. Both of its writers use this same format.
qreal contentWidth()
{
    return kFormat.size.width() - kFormat.margins.left() - kFormat.margins.right();
}

// Everything the report prints once its rows are counted and added up; the
// table lays them.
struct Laying {
    // Held by reference, so a Laying must not outlive the heading; it is built just for one call
    // of lay().
    const Heading& heading;
    int count = 0;
    Totals totals;
    std::function<void(doc::PageWriter&)> table;
};

// Places the whole report in reading order. write() calls it twice with the same content, and the
// page count from the first call holds for the second only as long as both lay out alike.
void lay(doc::PageWriter& w, const Laying& l)
{
    const Heading& h = l.heading;
    // A name of blanks counts as missing. The running heading then leaves it out, the top line
    // prints "Shop Name" and the closing line says "System".
    const QString shopName = h.shopName.trimmed().isEmpty() ? QString() : h.shopName;
    const QDate today = h.today.isValid() ? h.today : QDate::currentDate();
    const doc::TextStyle small{8, false, QColor(0x61, 0x61, 0x61)};

    // Later pages open with a short running heading; the table's heading row follows it.
    const QString running = h.titleText() + QStringLiteral(" - ") + h.reportType.toUpper()
        + (shopName.isEmpty() ? QString() : QStringLiteral(" - ") + shopName);
    const doc::Align startSide = h.rightToLeft ? doc::Align::Right : doc::Align::Left;
    w.setPageStart([running, small, startSide](doc::PageWriter& pw) {
        pw.text(running, small, startSide);
        pw.addSpace(6);
    });
    // Captures by value, because the callers finish the writer only after lay() has returned and
    // its locals are gone.
    w.setFooter(14, [small](QPainter& p, const QRectF& area, int page, int count) {
        Line{QStringLiteral("Page ") + QString::number(page) + QStringLiteral(" of ") + QString::number(count), small}
            .draw(p, area.adjusted(0, 4, 0, 0), Qt::AlignHCenter);
    });

    topLine(w, h, shopName.isEmpty() ? QStringLiteral("Shop Name") : shopName);
    w.addSpace(4);
    w.rule();
    w.addSpace(10);

    // Item code and period are each printed only when the heading has them; with neither, this
    // side stays empty.
    QStringList startLines;
    if (h.itemCode)
        startLines << QStringLiteral("Item Code: ") + QString::number(*h.itemCode);
    if (h.period)
        startLines << QStringLiteral("Period: ") + h.period->first.toString(kDateFormat) + QStringLiteral(" to ")
                + h.period->second.toString(kDateFormat);
    const QString endLines = QStringLiteral("Report Date: ") + today.toString(kDateFormat)
        + QStringLiteral("\nTotal Records: ") + QString::number(l.count);
    const QString start = startLines.join(QLatin1Char('\n'));
    // The two sides trade places in a right-to-left report, so the item code stays at the side
    // where reading starts.
    w.leftRight(h.rightToLeft ? endLines : start, h.rightToLeft ? start : endLines, {10, false});
    w.addSpace(15);

    totalsBox(w, l.totals, h.rightToLeft);
    w.addSpace(15);
    l.table(w);
    w.addSpace(15);
    w.text(QStringLiteral("Generated by ") + (shopName.isEmpty() ? QStringLiteral("System") : shopName), {10, false},
           doc::Align::Center);
}

// Shared by totals() and the streaming feed, so both reports add up the same way. Returns and
// remaining quantities don't enter the totals.
void add(Totals& t, const ProductLedgerModel& m)
{
    t.available += value(m.available_quantity);
    t.purchased += value(m.purchase_quantity);
    t.sold += value(m.sale_quantity);
    t.margin += value(m.margin);
}

} // namespace

// A return is enough to keep a row: under "sales", a row with 0 sold and 2 returned stays. The
// type is compared exactly, in lower case, and any type other than these two keeps all rows.
bool keeps(const ProductLedgerModel& row, const QString& reportType)
{
    if (reportType == QLatin1String("sales"))
        return value(row.sale_quantity) > 0 || value(row.sale_return) > 0;
    if (reportType == QLatin1String("purchases"))
        return value(row.purchase_quantity) > 0 || value(row.purchase_return) > 0;
    return true;
}

QList<ProductLedgerModel> narrow(const QList<ProductLedgerModel>& rows, const QString& reportType)
{
    QList<ProductLedgerModel> out;
    for (const ProductLedgerModel& row : rows)
        if (keeps(row, reportType))
            out.append(row);
    return out;
}

Totals totals(const QList<ProductLedgerModel>& rows)
{
    Totals t;
    for (const ProductLedgerModel& m : rows)
        add(t, m);
    return t;
}

// The figure goes through Money, so a missing one prints just as a zero does.
QString number(const std::optional<double>& v)
{
    return Money::fromDouble(value(v)).plain();
}

// Only the default title is looked up for translation; a given one is printed as it is.
QString Heading::titleText() const
{
    return title.isEmpty() ? I18n::text(QStringLiteral("PRODUCT LEDGER REPORT")) : title;
}

Document build(const QList<ProductLedgerModel>& rows, const Heading& h, std::function<bool(int)> progress)
{
    doc::PageWriter w(kFormat, kJobTitle);
    doc::Table table = ledgerHead(h.rightToLeft, w.contentWidth());
    table.progress = std::move(progress);
    // The feed runs once to measure the cells and again when the table is laid, so it must deliver
    // the same rows each time. It refers to locals of this function, which is enough because
    // everything is laid before it returns.
    const doc::RowFeed feed = [&](const doc::RowSink& sink) {
        for (int i = 0; i < rows.size(); ++i)
            feedRow(sink, rows.at(i), i + 1, h.rightToLeft);
    };
    doc::TableMeasure measure(table);
    feed([&measure](const QStringList& cells, const QList<doc::TextStyle>& styles) { measure.take(cells, styles); });
    const doc::TableFit fit = measure.fit(w.contentWidth());
    lay(w, {h, int(rows.size()), totals(rows), [&](doc::PageWriter& pw) { pw.table(table, fit, feed); }});
    return w.finish();
}

void write(const ProductLedgerFilter& filter, const Heading& h, const ReportRun& run)
{
    doc::Table table = ledgerHead(h.rightToLeft, contentWidth());
    Totals sums;
    // Each run of this feed adds to sums again, so a second run would double the totals. They are
    // read further down, after the table has taken its rows.
    const doc::RowFeed feed = [&](const doc::RowSink& sink) {
        int n = 0;
        ProductLedgerRows::each(filter, [&](const ProductLedgerModel& m) {
            if (!keeps(m, h.reportType))
                return;
            // Rows are numbered after filtering, so the printed numbers run from 1 without gaps.
            add(sums, m);
            feedRow(sink, m, ++n, h.rightToLeft);
        });
    };
    const StreamedTable rows(table, feed, contentWidth(), &run);
    const int count = rows.count();
    // The kept rows are laid out twice: once only to count the pages for the
    // footers, once written.
    const auto progressFrom = [&run, count](int before) {
        return [&run, count, before](int done) {
            // Both passes share one scale: with 500 rows, the counting pass reports up to 500 of
            // 1000 and the writing pass goes on from there to 1000.
            run.rows(before + done, 2 * count);
            return true;
        };
    };
    const auto layTable = [&rows](doc::PageWriter& pw) { rows.lay(pw); };
    int pages = 0;
    {
        doc::PageWriter counting(kFormat, kJobTitle);
        // This writer's pages are only counted and then dropped. It isn't attached to the run, so
        // none of them reach the output.
        counting.setPageOutput([&pages](const QString&, const Document::Page&) { ++pages; });
        table.progress = progressFrom(0);
        lay(counting, {h, count, sums, layTable});
        // Pages are counted as they are put out, so the number is used only after finishing.
        counting.finish();
    }
    doc::PageWriter w(kFormat, kJobTitle);
    run.attach(w);
    // Has to be known before laying starts, since the footer of the first page already prints the
    // total.
    w.setPageCount(pages);
    table.progress = progressFrom(count);
    lay(w, {h, count, sums, layTable});
    w.finish();
}

// For "sales" and 1700000000000 this gives "product_ledger_sales_1700000000000.pdf". The type goes
// in unchanged, so it must be fit for a file name.
QString suggestedFileName(const QString& reportType, qint64 epochMs)
{
    return QStringLiteral("product_ledger_") + reportType + QLatin1Char('_') + QString::number(epochMs)
        + QStringLiteral(".pdf");
}

} // namespace ProductLedgerReport
