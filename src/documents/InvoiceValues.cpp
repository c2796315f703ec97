/*
 * Collects what an invoice print takes from the session, the clock and the asset files, and picks
 * currency, logo and note from the shop's record. currentContext checks the fonts, then reads the
 * icon, and returns at the first failure with the path in its message.
 */
#include "documents/InvoiceValues.h"

#include "core/AppPaths.h"
#include "documents/PdfFontHelper.h"

#include <QFile>

namespace Invoice {
namespace {

const QString kLatinFont = QStringLiteral("assets/fonts/ARIAL.TTF");
const QString kArabicFont = QStringLiteral("assets/fonts/NotoNaskhArabic-Regular.ttf");
const QString kDefaultLogo = QStringLiteral("assets/images/defaulticon.png");

} // namespace

Result<Context> currentContext()
{
    PdfFontHelper::init();
    // Helvetica as the base family counts as the Latin font not having loaded.
    if (PdfFontHelper::baseFamily().isEmpty() || PdfFontHelper::baseFamily() == QLatin1String("Helvetica"))
        return Failure{QStringLiteral("cannot load the font ") + AppPaths::asset(kLatinFont)};
    if (PdfFontHelper::arabicFamily().isEmpty())
        return Failure{QStringLiteral("cannot load the font ") + AppPaths::asset(kArabicFont)};

    Context c;
    QFile icon(AppPaths::asset(kDefaultLogo));
    // Read even when the shop has its own logo, so a missing icon stops the print in either case.
    if (!icon.open(QIODevice::ReadOnly))
        return Failure{QStringLiteral("cannot read ") + icon.fileName() + QStringLiteral(": ") + icon.errorString()};
    c.defaultLogo = icon.readAll();

    c.shop = Session::instance().shop();
    if (const auto& user = Session::instance().current())
        c.cashier = user->name;
    c.now = QDateTime::currentDateTime();
    return c;
}

QString currencyText(const SessionShop& shop)
{
    return shop.hasRecord ? shop.currency : QStringLiteral("PKR ");
}

QByteArray logoBytes(const Context& context)
{
    return context.shop.logo.isEmpty() ? context.defaultLogo : context.shop.logo;
}

QString noteFor(const SessionShop& shop, const QString& title)
{
    // Titles are matched whole: "Sale Invoice" and "Purchase Return" get no note.
    if (title == QLatin1String("Sale"))
        return shop.saleNote;
    if (title == QLatin1String("Purchase"))
        return shop.purchaseNote;
    return {};
}

} // namespace Invoice
