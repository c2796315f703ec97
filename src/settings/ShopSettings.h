#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// The business settings; a value made with no values holds the defaults of a
// fresh installation. The map keys are the column names of shop_details and
// the keys on the wire.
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

    // Each field from its key; a missing, null or unreadable value keeps the
    // default. Numbers may come as text; the two switches read true from
    // true, 1, "1" or "true".
    static ShopSettings fromMap(const QVariantMap& map);
    // The fifteen keys; switches as 1 or 0, a missing note as null.
    QVariantMap toMap() const;
    static const QStringList& keys();

    bool operator==(const ShopSettings&) const = default;
};
