/*
 * Lays out the printed invoice and defines the style, logo, table and paging helpers that the
 * layouts are built from. printDocument checks the cashier and decodes the logo before it starts a
 * page, then picks the thermal or the A4 look. It hands layPages three callbacks that write
 * header, item table and footer into one PageWriter. The callbacks capture by reference and are
 * meant to run within that call, while the logo block and the cell style take copies because they
 * can be used later.
 */
#include "documents/InvoiceLayout.h"

#include "core/Money.h"
#include "documents/InvoiceText.h"

#include <QImage>
#include <QPainter>

namespace Invoice {
namespace Layout {

doc::PageFormat a4()
{
    return doc::PageFormat::a4(Units::mm(20) + 20);
}

// The text is only tested, not stored: it decides between the Latin and the Arabic script, and rtl
// matters only in the second case.
doc::TextStyle style(const QString& text, qreal size, bool bold, bool italic, bool rtl)
{
    doc::TextStyle s{size, bold};
    s.italic = italic;
    if (InvoiceText::_isRtlLanguage(text))
        s.script = rtl ? doc::Script::ArabicRtl : doc::Script::ArabicLtr;
    else
        s.script = doc::Script::Latin;
    return s;
}

Result<QImage> logo(const Context& context)
{
    const QImage image = QImage::fromData(logoBytes(context));
    if (image.isNull())
        return Failure{QStringLiteral("the logo is not a readable image")};
    return image;
}

// Each row is the line number, the description and whatever look.cells returns, so cells has to
// give four texts to fill the six columns. Numbering follows the position in the full list: a
// second page with from = 25 starts at 26.
doc::Table itemTable(const QList<InvoiceItem>& lines, int from, int to, const TableLook& look)
{
    doc::Table t;
    const QStringList titles = {QStringLiteral("No"), QStringLiteral("Item"), QStringLiteral("Qty"),
                                QStringLiteral("Price"), QStringLiteral("Dis"), QStringLiteral("Total")};
    // A weight list that is too short gives the remaining columns a weight of 1.
    for (int c = 0; c < titles.size(); ++c)
        t.columns << doc::TableColumn{titles.at(c), look.weights.value(c, 1),
                                      c == 1 ? doc::Align::Start : doc::Align::Left};
    for (int i = from; i < to; ++i)
        t.rows << (QStringList{QString::number(i + 1), lines.at(i).description} + look.cells(lines.at(i)));
    t.headerStyle = style({}, look.size, true);
    t.bodyStyle = style({}, look.size);
    t.headerBackground = QColor(0xE0, 0xE0, 0xE0);
    t.padding = 2;
    // The style callback leaves this function inside the table, so it owns copies of the rows,
    // size and direction; references to the locals would dangle.
    const QList<QStringList> rows = t.rows;
    const qreal size = look.size;
    const bool rtl = look.rtl;
    // Only the description column is tested for its script; the other columns pass an empty text.
    t.cellStyle = [rows, size, rtl](int row, int column) {
        return style(column == 1 ? rows.at(row).value(1) : QString(), size, false, false, rtl);
    };
    return t;
}

// Cuts the lines into half-open ranges and starts a new page before each one but the first. With
// 60 lines and 25 per page the ranges are 0 to 25, 25 to 50 and 50 to 60, and the footer follows
// the third table.
void layPages(doc::PageWriter& w, const QList<InvoiceItem>& lines, int perPage, const std::function<void()>& header,
              const std::function<void(int, int)>& table, const std::function<void()>& footer)
{
    const int n = static_cast<int>(lines.size());
    // With no page limit the step is the whole list, and at least 1 for an empty one.
    const int step = perPage > 0 ? perPage : qMax(n, 1);
    for (int from = 0;; from += step) {
        if (from > 0)
            w.newPage();
        if (from == 0)
            header();
        const int to = qMin(n, from + step);
        table(from, to);
        // Tested after the table is written, so an empty list still gets its table and footer, and
        // exactly 25 lines end on the first page with no empty second one.
        if (to >= n) {
            footer();
            return;
        }
    }
}

} // namespace Layout

namespace {

using namespace Layout;
using InvoiceText::plain;

// Type sizes and column weights of the two print layouts.
struct Look {
    // The numbers are set by position in kThermal and kA4, so a field added or moved here must be
    // added or moved in both.
    qreal logo, name, address, phone, rows, table, totals, grand, words, note, thanks, brand;
    QList<qreal> weights;
    QString thanksText;
};

const Look kThermal{50, 9, 8, 7, 7, 7, 7, 8, 6, 6, 7, 6, {0.5, 2.5, 1, 1, 1, 1},
                    QStringLiteral("Thank you for your Visit!")};
const Look kA4{80, 14, 12, 10, 10, 10, 10, 12, 9, 9, 10, 9, {1, 3, 1.5, 1.5, 1.5, 1.5},
               QStringLiteral("Thank you for your business!")};

// The label is bold in any case, and bold applies to the value alone. Label and value are tested
// separately, so a name in Arabic script can stand beside a Latin label.
void row(doc::PageWriter& w, const QString& label, const QString& value, qreal size, bool bold = false)
{
    w.labelValue(label, style(label, size, true), value, style(value, size, bold));
}

// Writes the shop block, then a rule, then the rows about this invoice and a closing rule. The
// phone, party name and previous balance are left out when empty or zero.
void header(doc::PageWriter& w, const Look& look, const PrintValues& v, const Context& c, const QImage& image,
            const QString& currency)
{
    // printDocument decodes the image only under this same condition, so image is null when no
    // logo is stored.
    if (c.shop.logoStored) {
        const qreal side = look.logo;
        // The block captures the image and side by value, since it may be painted after this
        // function has returned.
        w.block(side, [image, side](QPainter& p, const QRectF& r) {
            const QRectF frame(r.center().x() - side / 2, r.top(), side, side);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(Qt::black, 0.5));
            p.drawRoundedRect(frame.adjusted(0.25, 0.25, -0.25, -0.25), 4, 4);
            // Leaves 2 points free on each side and keeps the proportions: with a side of 50, a
            // 200 by 100 logo is drawn 46 by 23, centred in the frame.
            const QSizeF size = image.size().toSizeF().scaled(frame.size() - QSizeF(4, 4), Qt::KeepAspectRatio);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRectF(frame.center() - QPointF(size.width() / 2, size.height() / 2), size), image);
        });
    }
    w.addSpace(4);
    w.text(c.shop.name, style(c.shop.name, look.name, true), doc::Align::Center);
    w.addSpace(2);
    w.text(c.shop.address, style(c.shop.address, look.address), doc::Align::Center);
    if (!c.shop.phone.isEmpty())
        w.text(c.shop.phone, style(c.shop.phone, look.phone), doc::Align::Center);
    w.addSpace(4);
    w.rule();
    // A purchase (or its return) names what it is and its party as the supplier.
    const bool purchase = v.title.startsWith(QLatin1String("Purchase"));
    if (purchase) {
        w.text(v.title, style(v.title, look.grand, true), doc::Align::Center);
        w.addSpace(2);
    }
    row(w, QStringLiteral("Date:"), c.now.toString(QStringLiteral("yyyy-MM-dd HH:mm")), look.rows);
    row(w, QStringLiteral("Invoice #:"), v.invoiceNumber, look.rows);
    if (!v.customerName.isEmpty())
        row(w, purchase ? QStringLiteral("Supplier:") : QStringLiteral("Customer:"), v.customerName, look.rows);
    // The grand total adds it, so it is printed whenever it is there, a credit too.
    if (!v.previousBalance.isZero())
        row(w, QStringLiteral("Previous Due:"), currency + QLatin1Char(' ') + v.previousBalance.plain(),
            look.rows);
    row(w, QStringLiteral("Cashier:"), c.cashier.value_or(QString()), look.rows);
    w.addSpace(4);
    w.rule();
}

// Sums the lines afresh for the subtotal but takes the net amount from the values, and derives the
// discount from the two. The note box appears only when the shop has a note for this title.
void footer(doc::PageWriter& w, const Look& look, const PrintValues& v, const Context& c, const QList<InvoiceItem>& lines,
            const QString& currency)
{
    Money subtotal;
    Money lineDiscounts;
    for (const InvoiceItem& line : lines) {
        subtotal += line.total;
        // When the values don't count line discounts, the sum stays zero and those amounts remain
        // in the printed discount.
        if (v.lineDiscountsCounted)
            lineDiscounts += line.discountValue;
    }
    const Money net = v.netAmount;
    // A credit is a negative balance and lowers the total: net 130 with a balance of 25 gives 155,
    // with -25 it gives 105.
    const Money grand = net + v.previousBalance;
    const QString money = currency + QLatin1Char(' ');
    w.addSpace(4);
    w.box({}, [&] {
        row(w, QStringLiteral("Subtotal:"), money + plain(subtotal.toDouble()), look.totals);
        // The discount is what remains between the lines and the net: a subtotal of 150, line
        // discounts of 10 and a net of 130 print 10, or 20 when line discounts aren't counted.
        row(w, QStringLiteral("Discount:"), money + plain((subtotal - lineDiscounts - net).toDouble()), look.totals);
        w.rule();
        row(w, QStringLiteral("GRAND TOTAL:"), money + plain(grand.toDouble()), look.grand, true);
        w.addSpace(2);
        // Spelled out from the same grand total as the row above, so figure and words can't drift
        // apart.
        const QString words = QStringLiteral("In Words: ") + InvoiceText::_amountToWords(currency, grand.toDouble());
        w.text(words, style(words, look.words, false, true), doc::Align::Center);
    });
    w.addSpace(4);
    const QString note = noteFor(c.shop, v.title);
    if (!note.isEmpty()) {
        doc::BoxStyle shaded;
        shaded.borderWidth = 0;
        shaded.background = QColor(0xF5, 0xF5, 0xF5);
        w.box(shaded, [&] { w.text(note, style(note, look.note), doc::Align::Start); });
        w.addSpace(4);
    }
    w.text(look.thanksText, style({}, look.thanks, false, true), doc::Align::Center);
    w.text(QStringLiteral("Tillora"), style({}, look.brand), doc::Align::Center);
}

} // namespace

// Fails without a signed-in cashier or when a stored logo can't be decoded; a shop with no stored
// logo still prints.
Result<Document> printDocument(const PrintValues& v, const Context& c)
{
    const QList<InvoiceItem>& lines = v.items;
    if (!c.cashier)
        return Failure{QStringLiteral("no user is signed in")};
    QImage image;
    if (c.shop.logoStored) {
        const Result<QImage> decoded = logo(c);
        if (!decoded)
            return Failure{decoded.error()};
        image = *decoded;
    }
    // Both conditions are needed for the roll; a shop without a record gets A4 whatever its
    // printer type says.
    const bool thermal = c.shop.hasRecord && c.shop.printerType == QLatin1String("thermal");
    const Look& look = thermal ? kThermal : kA4;
    const QString currency = currencyText(c.shop);

    doc::PageWriter w(thermal ? doc::PageFormat::thermal(c.shop.thermalSize) : a4(),
                      QStringLiteral("Invoice ") + v.invoiceNumber);
    // The last column is the line total less its discount, while the footer's subtotal adds the
    // totals before that discount.
    TableLook table{look.weights, look.table, true, [](const InvoiceItem& line) {
                        return QStringList{line.quantity.plain(), Money::fromDouble(line.unitPrice).plain(),
                                           line.discountValue.plain(),
                                           plain((line.total - line.discountValue).toDouble())};
                    }};
    // A limit of 0 keeps a roll in one piece with a single table; A4 breaks after each
    // kLinesPerPage lines.
    layPages(
        w, lines, thermal ? 0 : kLinesPerPage, [&] { header(w, look, v, c, image, currency); },
        [&](int from, int to) { w.table(itemTable(lines, from, to, table)); },
        [&] { footer(w, look, v, c, lines, currency); });
    return w.finish();
}

} // namespace Invoice
