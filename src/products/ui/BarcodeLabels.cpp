/*
 * Encodes a product code as a barcode and lays it out with name and price on a label of fixed
 * units. encode() comes first and its result goes to paint(), which scales the label into whatever
 * rectangle it gets; document() has paint() draw each page, so paper and preview share one
 * drawing. parseCopies() turns the typed count into a number or a message, and document() still
 * clamps the count for itself.
 */
#include "products/ui/BarcodeLabels.h"

#include "documents/PdfFontHelper.h"
#include "documents/Printing.h"
#include "documents/Units.h"
#include "core/Session.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QTextOption>

#include <zint.h>

namespace BarcodeLabels {

namespace {

// The barcode sits at (20, 10) on the label; it is kept inside the label and
// above the name line, so a large width or height in the settings can't push
// bars off the label (a cut barcode doesn't scan).
constexpr qreal kBarsX = 20;
constexpr qreal kBarsY = 10;
constexpr qreal kBarsMaxWidth = kLabelWidth - 2 * kBarsX;
// The bars reach from 10 to 85 at most, 15 units above the name's baseline at 100.
constexpr qreal kBarsMaxHeight = 75;
constexpr qreal kTextSize = 14;
const QColor kPriceColor(0x2E, 0x7D, 0x32);

// One centred line whose baseline is at y, cut with an ellipsis when wider than the label.
void centredLine(QPainter& p, const QString& text, qreal baseline, const QColor& color)
{
    // Font and metrics are both made for the painter's device, so the width measured for the
    // ellipsis is the width on that device, screen or PDF.
    const QFont font = Units::sized(PdfFontHelper::getFontForText(text, kTextSize, true), kTextSize, p.device());
    const QFontMetricsF fm(font, p.device());
    const qreal room = kLabelWidth - 10;
    const QString shown = fm.horizontalAdvance(text) > room ? fm.elidedText(text, Qt::ElideRight, room) : text;
    QTextOption option(Qt::AlignHCenter | Qt::AlignTop);
    option.setTextDirection(PdfFontHelper::getTextDirection(text));
    option.setWrapMode(QTextOption::NoWrap);
    p.setFont(font);
    p.setPen(color);
    // The text is aligned to the top of the rectangle, so the ascent is taken off to put the
    // baseline where asked.
    p.drawText(QRectF(0, baseline - fm.ascent(), kLabelWidth, fm.height()), shown, option);
}

} // namespace

Style Style::fromShop(const SessionShop& s)
{
    Style style;
    style.barcodeType = s.barcodeType;
    style.barcodeWidth = s.barcodeWidth;
    style.barcodeHeight = s.barcodeHeight;
    style.showText = s.barcodeText;
    style.currency = s.currency;
    return style;
}

int symbology(const QString& type)
{
    if (type == QLatin1String("code39"))
        return BARCODE_CODE39;
    if (type == QLatin1String("code93"))
        return BARCODE_CODE93;
    if (type == QLatin1String("ean13") || type == QLatin1String("ean8"))
        return BARCODE_EANX;
    if (type == QLatin1String("upcA"))
        return BARCODE_UPCA;
    if (type == QLatin1String("upcE"))
        return BARCODE_UPCE;
    if (type == QLatin1String("qrCode"))
        return BARCODE_QRCODE;
    return BARCODE_CODE128;
}

Barcode::Encoded encode(const QString& code, const QString& type)
{
    // zint's EAN symbology picks EAN-8 or EAN-13 by the length; the type decides here.
    const auto digits = [&code](int from, int to) {
        static const QRegularExpression allDigits(QStringLiteral("^[0-9]+$"));
        return allDigits.match(code).hasMatch() && code.size() >= from && code.size() <= to;
    };
    QString wrong;
    // A 7-digit code under "ean13" is refused here, where zint would take it as an EAN-8. Twelve
    // digits pass because the thirteenth is a check digit. Other types, UPC among them, go on to
    // Barcode::encode() without a check here.
    if (type == QLatin1String("ean13") && !digits(12, 13))
        wrong = QStringLiteral("EAN-13 needs 12 or 13 digits");
    else if (type == QLatin1String("ean8") && !digits(7, 8))
        wrong = QStringLiteral("EAN-8 needs 7 or 8 digits");
    if (!wrong.isEmpty()) {
        Barcode::Encoded failed;
        failed.error = wrong;
        return failed;
    }
    return Barcode::encode(symbology(type), code);
}

void paint(QPainter& p, const QRectF& target, const Barcode::Encoded& code, const Label& label, const Style& style)
{
    // The smaller ratio wins, so the whole label fits. On 58 × 40 mm the width decides: the label
    // becomes 58 × 29 mm, with 5.5 mm free above and below.
    const qreal scale = qMin(target.width() / kLabelWidth, target.height() / kLabelHeight);
    if (scale <= 0)
        return;
    p.save();
    // Moved before scaling, as the offset is in the target's units, not the label's.
    p.translate(target.center().x() - kLabelWidth * scale / 2, target.center().y() - kLabelHeight * scale / 2);
    p.scale(scale, scale);
    // A setting of 120 is cut to 75, and the text size below follows the cut height: 15, not 24.
    const qreal height = qBound<qreal>(1, style.barcodeHeight, kBarsMaxHeight);
    const QRectF bars(kBarsX, kBarsY, qBound<qreal>(1, style.barcodeWidth, kBarsMaxWidth), height);
    // The text under the bars is a fifth of the barcode's height.
    Barcode::draw(p, bars, code, style.showText, height * 0.2);
    centredLine(p, label.productName, 100, Qt::black);
    centredLine(p, style.currency + QLatin1Char(' ') + label.price, 125, kPriceColor);
    p.restore();
}

doc::PageFormat pageFormat()
{
    return {QSizeF(Units::mm(58), Units::mm(40)), QMarginsF(0, 0, 0, 0)};
}

Document document(const Barcode::Encoded& code, const Label& label, const Style& style, int copies)
{
    doc::PageWriter w(pageFormat(), label.code + QStringLiteral(" barcodes"));
    // Measured once on the empty first page, so each label fills a page of its own.
    const qreal height = w.spaceLeft();
    for (int i = 0; i < qBound(1, copies, kMaxCopies); ++i) {
        if (i > 0)
            w.newPage();
        w.block(height, [code, label, style](QPainter& p, const QRectF& r) { paint(p, r, code, label, style); });
    }
    return w.finish();
}

Copies parseCopies(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {1, {}};
    bool ok = false;
    // Read as 64 bits, so 3000000000 gets the "At most" message; a number too big even for that
    // fails the parse and gets the whole-number one.
    const qlonglong n = t.toLongLong(&ok);
    if (!ok || n < 0)
        return {0, QStringLiteral("Enter the number of copies as a whole number from 1 to ")
                       + QString::number(kMaxCopies)};
    if (n == 0)
        return {0, QStringLiteral("Nothing printed: the number of copies is 0")};
    if (n > kMaxCopies)
        return {0, QStringLiteral("At most ") + QString::number(kMaxCopies)
                       + QStringLiteral(" copies can be printed at once")};
    return {int(n), {}};
}

QString fileName(const QString& code, qint64 epochMs)
{
    return Printing::safeFileName(code + QStringLiteral("_barcodes_") + QString::number(epochMs)
                                      + QStringLiteral(".pdf"),
                                  QStringLiteral("barcodes.pdf"));
}

} // namespace BarcodeLabels
