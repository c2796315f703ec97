#pragma once
#include "documents/Document.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <stdexcept>

// The sample invoice and the sample barcode of the business settings page,
// built from the page's current (unsaved) values.
namespace TestPrints {

struct Values {
    QString printerType = QStringLiteral("thermal"); // "thermal" or "a4"
    QString thermalSize = QStringLiteral("80mm");
    QString a4Layout = QStringLiteral("standard");
    QString businessName;
    QString phone;
    QString address;
    QString currency;
    QString saleNote;
    QString saleNoteSide = QStringLiteral("left");
    QString barcodeType = QStringLiteral("code128");
    int barcodeWidth = 260;
    int barcodeHeight = 60;
    int barcodeTextSize = 14;
    bool showText = false;
    QString sampleText;
    QByteArray logo; // empty: no logo
    QDateTime now;   // invalid: the clock
};

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Thermal: one page 80 mm (or 57 mm) wide and as long as its content; else A4.
// Throws Failure when the invoice number can't be drawn in the chosen symbology.
Document invoiceTest(const Values& values);
// One A4 page, its content centred. Throws Failure when the sample text can't
// be encoded.
Document barcodeTest(const Values& values);

// "INV-" and the epoch milliseconds from their ninth digit on.
QString invoiceNumber(const QDateTime& at);

} // namespace TestPrints
