/*
 * Converts the business settings between a typed value and a map keyed by column name. The same
 * map form serves the database row and the server record, since ShopDetails passes its whole map
 * to fromMap and builds its own output on toMap. A new setting needs a field, a line in fromMap,
 * an entry in toMap and one in keys, or it will be lost on one of the ways.
 */
#include "settings/ShopSettings.h"

#include "core/Fields.h"

namespace {

QString textOr(const QVariantMap& m, const char* key, const QString& fallback)
{
    return Fields::toText(m.value(QLatin1String(key)), fallback);
}

int intOr(const QVariantMap& m, const char* key, int fallback)
{
    return static_cast<int>(Fields::toInt64(m.value(QLatin1String(key)), fallback));
}

} // namespace

ShopSettings ShopSettings::fromMap(const QVariantMap& m)
{
    // Starts from the defaults and passes each field's present value as its own fallback, so the
    // defaults are written once, in the struct. With no barcode_width in the map, s.barcodeWidth
    // stays 260.
    ShopSettings s;
    s.barcodeType = textOr(m, "barcode_type", s.barcodeType);
    s.barcodeWidth = intOr(m, "barcode_width", s.barcodeWidth);
    s.barcodeHeight = intOr(m, "barcode_height", s.barcodeHeight);
    s.showText = Fields::toBool(m.value(QStringLiteral("barcode_show_text")), false);
    s.barcodeTextSize = intOr(m, "barcode_text_size", s.barcodeTextSize);
    s.defaultPrinterType = textOr(m, "default_printer_type", s.defaultPrinterType);
    s.thermalPrinterSize = textOr(m, "thermal_printer_size", s.thermalPrinterSize);
    s.a4PrinterSize = textOr(m, "a4_printer_size", s.a4PrinterSize);
    // No fallback is given for the notes, so a missing one stays none and can be told from one
    // stored as empty text.
    s.purchaseInvoiceNote = Fields::toText(m.value(QStringLiteral("purchase_invoice_note")));
    s.purchaseNoteSide = textOr(m, "purchase_note_side", s.purchaseNoteSide);
    s.saleInvoiceNote = Fields::toText(m.value(QStringLiteral("sale_invoice_note")));
    s.saleNoteSide = textOr(m, "sale_note_side", s.saleNoteSide);
    s.salaryAlertEnabled = Fields::toBool(m.value(QStringLiteral("salary_alert_enabled")), false);
    s.salaryAlertDay = intOr(m, "salary_alert_day", s.salaryAlertDay);
    s.shopCurrency = textOr(m, "shop_currency", s.shopCurrency);
    return s;
}

QVariantMap ShopSettings::toMap() const
{
    auto note = [](const std::optional<QString>& n) { return n ? QVariant(*n) : QVariant(); };
    // ShopDetailsController writes each of these keys as a column, so a key that shop_details has
    // no column for would make the save fail.
    return {
        {QStringLiteral("barcode_type"), barcodeType},
        {QStringLiteral("barcode_width"), barcodeWidth},
        {QStringLiteral("barcode_height"), barcodeHeight},
        {QStringLiteral("barcode_show_text"), showText ? 1 : 0},
        {QStringLiteral("barcode_text_size"), barcodeTextSize},
        {QStringLiteral("default_printer_type"), defaultPrinterType},
        {QStringLiteral("thermal_printer_size"), thermalPrinterSize},
        {QStringLiteral("a4_printer_size"), a4PrinterSize},
        {QStringLiteral("purchase_invoice_note"), note(purchaseInvoiceNote)},
        {QStringLiteral("purchase_note_side"), purchaseNoteSide},
        {QStringLiteral("sale_invoice_note"), note(saleInvoiceNote)},
        {QStringLiteral("sale_note_side"), saleNoteSide},
        {QStringLiteral("salary_alert_enabled"), salaryAlertEnabled ? 1 : 0},
        {QStringLiteral("salary_alert_day"), salaryAlertDay},
        {QStringLiteral("shop_currency"), shopCurrency},
    };
}

const QStringList& ShopSettings::keys()
{
    // A QVariantMap sorts its keys, so the order is set by this list and not by toMap.
    // ShopDetails::keys appends these after its own, leaving out shop_currency, which it already
    // has.
    static const QStringList k = {
        QStringLiteral("barcode_type"),        QStringLiteral("barcode_width"),
        QStringLiteral("barcode_height"),      QStringLiteral("barcode_show_text"),
        QStringLiteral("barcode_text_size"),   QStringLiteral("default_printer_type"),
        QStringLiteral("thermal_printer_size"), QStringLiteral("a4_printer_size"),
        QStringLiteral("purchase_invoice_note"), QStringLiteral("purchase_note_side"),
        QStringLiteral("sale_invoice_note"),   QStringLiteral("sale_note_side"),
        QStringLiteral("salary_alert_enabled"), QStringLiteral("salary_alert_day"),
        QStringLiteral("shop_currency"),
    };
    return k;
}
