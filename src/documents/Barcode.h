#pragma once
#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

class QPaintDevice;
class QPainter;

// Barcodes and QR codes from libzint's vector output, drawn with QPainter so
// they stay vector in PDFs and scale cleanly in previews.
namespace Barcode {

// The symbology of a barcode type name as printed (test prints, labels):
// "code39", "ean13", "ean8", "upca", "upce"; anything else Code 128.
int symbologyForPrint(const QString& type);
// As the on-screen preview reads it: "code39", "GS1-128", "ITF-14", "ITF-16",
// "EAN 13", "UPC-A"; anything else Code 128.
int symbologyForPreview(const QString& type);
int qrCode();

struct Encoded {
    bool ok = false;
    QString error;         // why the data can't be encoded
    QString text;          // the human-readable text
    QSizeF extent;         // of the bars, in zint's units
    QList<QRectF> bars;    // dark modules, in zint's units
    bool twoDimensional = false;
};

Encoded encode(int symbology, const QString& data);

// Height taken by the text under the bars at that size, in the device's
// units (points when no device is given).
qreal textHeight(qreal textSize, QPaintDevice* device = nullptr);

// Sizes are in the painter's device units (points in documents, pixels on
// screen). Fills box: bars stretched to its width, the text under them (no gap) when
// showText; 2D codes keep square modules and are centred.
void draw(QPainter& painter, const QRectF& box, const Encoded& code, bool showText, qreal textSize,
          const QColor& color = Qt::black);

} // namespace Barcode
