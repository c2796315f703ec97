#pragma once
#include <QString>
#include <QVariantMap>

#include <optional>

// The business settings; a value made with no values holds the defaults of a
// fresh installation. (Interface fixed early; the business settings work
// completes it.)
struct ShopSettings {
    QString barcodeType = QStringLiteral("code128");
    int barcodeWidth = 260;
    int barcodeHeight = 60;
    bool showText = false;
    int barcodeTextSize = 14;
    QString defaultPrinterType = QStringLiteral("thermal");
    QString thermalPrinterSize = QStringLiteral("80mm");
    QString a4PrinterSize = QStringLiteral("standard");
    std::optional<QString> purchaseInvoiceNote;
    QString purchaseNoteSide = QStringLiteral("left");
    std::optional<QString> saleInvoiceNote;
    QString saleNoteSide = QStringLiteral("left");
    bool salaryAlertEnabled = false;
    int salaryAlertDay = 1;
    QString shopCurrency = QStringLiteral("PKR");
};
