/*
 * Builds two sample documents from the settings passed in, without storing anything. Both write
 * top to bottom through one PageWriter, whose finish() yields the document, and both encode their
 * barcode first and throw Failure if that is refused. The invoice flows from the top of a thermal
 * or A4 page; the barcode page measures its content beforehand to centre it vertically.
 */
#include "documents/TestPrints.h"

#include "documents/Barcode.h"
#include "documents/PageWriter.h"

#include <QImage>

namespace TestPrints {

QString invoiceNumber(const QDateTime& at)
{
    // Today's epoch milliseconds have 13 digits, so five remain: 1700000123456 gives "INV-23456".
    // The number repeats every 100 seconds, enough for a sample but not a unique key.
    return QStringLiteral("INV-") + QString::number(at.toMSecsSinceEpoch()).mid(8);
}

Document invoiceTest(const Values& v)
{
    // Any value other than "thermal" gives the A4 layout.
    const bool thermal = v.printerType == QLatin1String("thermal");
    const QDateTime now = v.now.isValid() ? v.now : QDateTime::currentDateTime();
    const doc::TextStyle heading{thermal ? 12.0 : 16.0, true};
    const doc::TextStyle body{thermal ? 10.0 : 14.0, false};

    doc::PageWriter w(thermal ? doc::PageFormat::thermal(v.thermalSize) : doc::PageFormat::a4(), QStringLiteral("Document"));
    w.text(QStringLiteral("TEST INVOICE - ") + (thermal ? QStringLiteral("THERMAL") : QStringLiteral("A4")), heading,
           doc::Align::Center);
    w.addSpace(8);
    w.rule();
    w.addSpace(8);
    if (!v.logo.isEmpty()) {
        const QImage logo = QImage::fromData(v.logo);
        // Bytes that can't be decoded as an image leave the logo out instead of failing the print.
        if (!logo.isNull())
            w.image(logo, QSizeF(w.contentWidth(), thermal ? 40 : 60));
    }
    w.addSpace(8);
    w.text(v.businessName, heading, doc::Align::Center);
    w.addSpace(4);
    w.text(v.phone, body, doc::Align::Center);
    w.text(v.address, body, doc::Align::Center);
    w.addSpace(12);
    w.rule();
    w.addSpace(8);
    w.text(QStringLiteral("Invoice Type: ") + (thermal ? v.thermalSize : v.a4Layout), body, doc::Align::Left);
    w.text(QStringLiteral("Date: ") + now.toString(QStringLiteral("yyyy-MM-dd HH:mm")), body, doc::Align::Left);
    w.text(QStringLiteral("Invoice No: ") + invoiceNumber(now), body, doc::Align::Left);
    w.addSpace(12);

    doc::Table table;
    // The middle number is the column's weight, not a width: on A4, 3 of 6 asks for half the
    // table.
    table.columns = {{QStringLiteral("Item"), thermal ? 2.0 : 3.0, doc::Align::Left},
                     {QStringLiteral("Qty"), 1.0, doc::Align::Left},
                     {QStringLiteral("Price"), thermal ? 1.5 : 2.0, doc::Align::Left}};
    table.rows = {{QStringLiteral("Test Product 1"), QStringLiteral("2"), v.currency + QStringLiteral("25.00")},
                  {QStringLiteral("Test Product 2"), QStringLiteral("1"), v.currency + QStringLiteral("15.50")}};
    table.headerStyle = heading;
    table.bodyStyle = body;
    table.padding = 4;
    w.table(table);
    w.addSpace(12);
    // Fixed text, not a sum: 2 × 25.00 + 15.50 = 65.50. Change it together with the rows above.
    w.leftRight(QStringLiteral("Total:"), v.currency + QStringLiteral("65.50"), heading);
    w.addSpace(12);

    // Thermal paper is narrower, so the barcode and its text shrink together: 260 by 60 becomes
    // 208 by 48, and text size 14 becomes 11.2.
    const qreal scale = thermal ? 0.8 : 1.0;
    const Barcode::Encoded code = Barcode::encode(Barcode::symbologyForPrint(v.barcodeType),
                                                  invoiceNumber(QDateTime::currentDateTime()));
    if (!code.ok)
        throw Failure(code.error.toStdString());
    w.barcode(code, QSizeF(v.barcodeWidth * scale, v.barcodeHeight * scale), v.showText, v.barcodeTextSize * scale);

    if (!v.saleNote.isEmpty()) {
        w.addSpace(12);
        // Anything but "left" puts both the heading and the note on the right.
        const doc::Align side = v.saleNoteSide == QLatin1String("left") ? doc::Align::Left : doc::Align::Right;
        w.text(QStringLiteral("Note:"), heading, side);
        w.text(v.saleNote, body, side);
    }
    return w.finish();
}

Document barcodeTest(const Values& v)
{
    // Encoded before any layout, so a sample text that is refused costs no page work.
    const Barcode::Encoded code = Barcode::encode(Barcode::symbologyForPrint(v.barcodeType), v.sampleText);
    if (!code.ok)
        throw Failure(code.error.toStdString());

    const doc::TextStyle title{18, true};
    const doc::TextStyle plain{12, false};
    const QStringList lines = {
        QStringLiteral("Type: ") + v.barcodeType.toUpper(),
        QStringLiteral("Size: ") + QString::number(v.barcodeWidth) + QStringLiteral("px × ")
            + QString::number(v.barcodeHeight) + QStringLiteral("px"),
        QStringLiteral("Show Text: ") + (v.showText ? QStringLiteral("true") : QStringLiteral("false")),
    };

    doc::PageWriter w(doc::PageFormat::a4(), QStringLiteral("Document"));
    const qreal width = w.contentWidth();
    // Adds up what is drawn below: the title, a gap of 20, the barcode, another gap of 20, then
    // the lines. A change to the drawing must be made here too, or the content is no longer
    // centred.
    qreal content = doc::PageWriter::textHeight(QStringLiteral("BARCODE TEST PRINT"), title, width) + 20
        + v.barcodeHeight + 20;
    for (const QString& line : lines)
        content += doc::PageWriter::textHeight(line, plain, width);
    // Half the spare height goes above: with 700 left and 200 of content, 250. Content taller than
    // the page starts at the top, as the space can't go negative.
    w.addSpace(qMax<qreal>(0, (w.spaceLeft() - content) / 2));

    w.text(QStringLiteral("BARCODE TEST PRINT"), title, doc::Align::Center);
    w.addSpace(20);
    w.barcode(code, QSizeF(v.barcodeWidth, v.barcodeHeight), v.showText, v.barcodeTextSize);
    w.addSpace(20);
    for (const QString& line : lines)
        w.text(line, plain, doc::Align::Center);
    return w.finish();
}

} // namespace TestPrints
