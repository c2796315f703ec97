/*
 * Turns text into bar rectangles with zint and paints them with QPainter. A type name is first
 * mapped to a zint symbology, encode() copies zint's vector result into an Encoded that no longer
 * depends on the library's symbol, and draw() scales those rectangles into a box. A failed
 * encoding carries ok = false and an error text, and draw() paints nothing for it.
 */
#include "documents/Barcode.h"

#include "documents/PdfFontHelper.h"
#include "documents/Units.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>

#include <zint.h>

#include <memory>

namespace Barcode {

int symbologyForPrint(const QString& type)
{
    if (type == QLatin1String("code39"))
        return BARCODE_CODE39;
    if (type == QLatin1String("ean13") || type == QLatin1String("ean8"))
        return BARCODE_EANX; // the data length picks EAN-13 or EAN-8
    if (type == QLatin1String("upca"))
        return BARCODE_UPCA;
    if (type == QLatin1String("upce"))
        return BARCODE_UPCE;
    return BARCODE_CODE128;
}

int symbologyForPreview(const QString& type)
{
    // The spellings differ from those symbologyForPrint() knows, "code39" apart: "ean13" ends as
    // Code 128 here, and "EAN 13" does there.
    if (type == QLatin1String("code39"))
        return BARCODE_CODE39;
    if (type == QLatin1String("GS1-128"))
        return BARCODE_GS1_128;
    if (type == QLatin1String("ITF-14"))
        return BARCODE_ITF14;
    if (type == QLatin1String("ITF-16"))
        return BARCODE_C25INTER; // zint has no ITF-16; interleaved 2 of 5 is its family
    if (type == QLatin1String("EAN 13"))
        return BARCODE_EANX;
    if (type == QLatin1String("UPC-A"))
        return BARCODE_UPCA;
    return BARCODE_CODE128;
}

int qrCode()
{
    return BARCODE_QRCODE;
}

Encoded encode(int symbology, const QString& data)
{
    Encoded out;
    if (data.isEmpty()) {
        out.error = QStringLiteral("nothing to encode");
        return out;
    }
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol) {
        out.error = QStringLiteral("out of memory");
        return out;
    }
    symbol->symbology = symbology;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0; // the text is drawn here, in the document's font
    // With no margin added by zint, the bars fill the extent that draw() scales to the box; any
    // blank space around the code is up to the caller's box.
    symbol->output_options |= BARCODE_NO_QUIET_ZONES;
    const QByteArray utf8 = data.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char*>(utf8.constData()),
                                                     static_cast<int>(utf8.size()), 0);
    // zint's warnings rank below ZINT_ERROR and still leave a symbol, so they pass.
    if (rc >= ZINT_ERROR || !symbol->vector) {
        out.error = QString::fromUtf8(symbol->errtxt);
        if (out.error.isEmpty())
            out.error = QStringLiteral("cannot encode");
        return out;
    }
    const zint_vector* v = symbol->vector;
    out.extent = QSizeF(v->width, v->height);
    // The list belongs to symbol and is freed with it on return, hence the copy of each rectangle.
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next)
        out.bars.append(QRectF(r->x, r->y, r->width, r->height));
    // Codes of several stacked rows count too: draw() then keeps their proportions and leaves out
    // the text.
    out.twoDimensional = symbol->rows > 1 || symbology == BARCODE_QRCODE;
    out.text = QString::fromUtf8(reinterpret_cast<const char*>(symbol->text));
    if (out.text.isEmpty())
        out.text = data;
    out.ok = !out.bars.isEmpty() && out.extent.width() > 0 && out.extent.height() > 0;
    if (!out.ok)
        out.error = QStringLiteral("empty symbol");
    return out;
}

qreal textHeight(qreal textSize, QPaintDevice* device)
{
    // A size of zero or less takes no height, which also makes draw() skip the text.
    if (textSize <= 0)
        return 0;
    if (!device)
        device = Units::pointDevice();
    return QFontMetricsF(Units::sized(PdfFontHelper::getFontForText(QString()), textSize, device), device).height();
}

void draw(QPainter& p, const QRectF& box, const Encoded& code, bool showText, qreal textSize, const QColor& color)
{
    if (!code.ok || box.isEmpty())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // Capped at the box's height so the bars' height can't go negative. For an extent of 100 x 50
    // in a box of 200 x 60 with text 10 high, the bars get 200 x 50, so sx is 2 and sy is 1.
    const qreal textH = showText && !code.twoDimensional ? qMin(textHeight(textSize, p.device()), box.height()) : 0;
    QRectF bars(box.left(), box.top(), box.width(), box.height() - textH);
    qreal sx = bars.width() / code.extent.width();
    qreal sy = bars.height() / code.extent.height();
    if (code.twoDimensional) {
        // The smaller scale fits both ways. An extent of 21 x 21 in a box of 100 x 63 gives s = 3
        // and a 63 x 63 square, starting 18.5 from the box's left edge.
        const qreal s = qMin(sx, sy);
        sx = sy = s;
        bars = QRectF(box.center().x() - code.extent.width() * s / 2, box.center().y() - code.extent.height() * s / 2,
                      code.extent.width() * s, code.extent.height() * s);
    }
    // An outline would widen each bar and narrow the gaps between them.
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (const QRectF& r : code.bars)
        p.drawRect(QRectF(bars.left() + r.x() * sx, bars.top() + r.y() * sy, r.width() * sx, r.height() * sy));
    if (textH > 0) {
        // Set on the painter only now; restore() below gives the caller back its own font, pen and
        // brush.
        p.setFont(Units::sized(PdfFontHelper::getFontForText(code.text), textSize, p.device()));
        p.setPen(color);
        QTextOption option(Qt::AlignHCenter | Qt::AlignTop);
        option.setWrapMode(QTextOption::NoWrap);
        p.drawText(QRectF(box.left(), bars.bottom(), box.width(), textH), code.text, option);
    }
    p.restore();
}

} // namespace Barcode
