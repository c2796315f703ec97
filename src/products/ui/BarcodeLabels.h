#pragma once
#include "documents/Barcode.h"
#include "documents/Document.h"
#include "documents/PageWriter.h"

#include <QRectF>
#include <QString>

class QPainter;
struct SessionShop;

// Sticky labels of one product: the barcode of its code in the shop's barcode
// style, its name and its price, drawn on a 300 × 150 label that is scaled onto
// each 58 × 40 mm page (one page per copy) and onto the on-screen preview.
namespace BarcodeLabels {

constexpr int kMaxCopies = 500;
constexpr qreal kLabelWidth = 300;
constexpr qreal kLabelHeight = 150;

// The barcode settings a label reads (defaults while no business record is loaded).
struct Style {
    QString barcodeType = QStringLiteral("code128");
    int barcodeWidth = 260;
    int barcodeHeight = 60;
    bool showText = false;
    QString currency = QStringLiteral("PKR");

    static Style fromShop(const SessionShop& shop);
};

struct Label {
    QString code;        // the data of the barcode
    QString productName;
    QString price;
};

// "code39", "code93", "ean13", "ean8", "upcA", "upcE", "qrCode" (exact case);
// anything else Code 128.
int symbology(const QString& barcodeType);
// The code in the style's symbology; EAN and UPC take only digits of their
// lengths (EAN-13 12 or 13, EAN-8 7 or 8), anything else fails with the reason.
Barcode::Encoded encode(const QString& code, const QString& barcodeType);

// Draws the label scaled to fit target, proportions kept, centred.
void paint(QPainter& painter, const QRectF& target, const Barcode::Encoded& code, const Label& label,
           const Style& style);

// 58 × 40 mm, no margins.
doc::PageFormat pageFormat();
// One label page per copy (copies from 1 to kMaxCopies).
Document document(const Barcode::Encoded& code, const Label& label, const Style& style, int copies);

// The copies field: empty reads as 1; anything but a whole number from 1 to
// kMaxCopies gives the message to show and no count.
struct Copies {
    int count = 0;
    QString error;
    bool ok() const { return error.isEmpty(); }
};
Copies parseCopies(const QString& text);

// "<code>_barcodes_<ms>.pdf", the code made safe for a file name.
QString fileName(const QString& code, qint64 epochMs);

} // namespace BarcodeLabels
