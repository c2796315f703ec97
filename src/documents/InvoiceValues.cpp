#include "documents/InvoiceValues.h"

#include "core/AppPaths.h"
#include "documents/PdfFontHelper.h"

#include <QFile>

namespace Invoice {
namespace {

const QString kLatinFont = QStringLiteral("assets/fonts/ARIAL.TTF");
const QString kArabicFont = QStringLiteral("assets/fonts/NotoNaskhArabic-Regular.ttf");
const QString kDefaultLogo = QStringLiteral("assets/images/defaulticon.png");

bool isText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString;
}

// A number or numeric text; 0 otherwise.
double lenient(const QVariant& v)
{
    bool ok = false;
    const double d = isText(v) ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    return ok ? d : 0;
}

// A number; missing reads 0, anything else fails.
Result<double> strict(const QVariantMap& map, const char* key, int row)
{
    const QVariant v = map.value(QLatin1String(key));
    if (!v.isValid() || v.isNull())
        return 0.0;
    bool ok = false;
    const double d = isText(v) ? 0 : v.toDouble(&ok);
    if (!ok)
        return Failure{QStringLiteral("\"%1\" of line %2 is not a number").arg(QLatin1String(key)).arg(row)};
    return d;
}

} // namespace

Result<Context> currentContext()
{
    PdfFontHelper::init();
    if (PdfFontHelper::baseFamily().isEmpty() || PdfFontHelper::baseFamily() == QLatin1String("Helvetica"))
        return Failure{QStringLiteral("cannot load the font ") + AppPaths::asset(kLatinFont)};
    if (PdfFontHelper::arabicFamily().isEmpty())
        return Failure{QStringLiteral("cannot load the font ") + AppPaths::asset(kArabicFont)};

    Context c;
    QFile icon(AppPaths::asset(kDefaultLogo));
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

Result<QList<Line>> readLines(const QList<QVariantMap>& items)
{
    QList<Line> lines;
    lines.reserve(items.size());
    for (int i = 0; i < items.size(); ++i) {
        const QVariantMap& m = items.at(i);
        Line line;
        const QVariant description = m.value(QStringLiteral("description"));
        if (description.isValid() && !description.isNull() && !isText(description))
            return Failure{QStringLiteral("the description of line %1 is not text").arg(i + 1)};
        line.description = description.toString();
        line.quantity = lenient(m.value(QStringLiteral("quantity")));
        line.unitPrice = lenient(m.value(QStringLiteral("unitPrice")));
        const Result<double> total = strict(m, "total", i + 1);
        if (!total)
            return Failure{total.error()};
        const Result<double> discountValue = strict(m, "discountValue", i + 1);
        if (!discountValue)
            return Failure{discountValue.error()};
        line.total = Money::fromDouble(*total);
        line.discountValue = Money::fromDouble(*discountValue);
        line.discount = m.contains(QStringLiteral("discountValue"))
            ? line.discountValue
            : Money::fromDouble(lenient(m.value(QStringLiteral("discount"))));
        lines << line;
    }
    return lines;
}

QString noteFor(const SessionShop& shop, const QString& title)
{
    if (title == QLatin1String("Sale"))
        return shop.saleNote;
    if (title == QLatin1String("Purchase"))
        return shop.purchaseNote;
    return {};
}

} // namespace Invoice
