/*
 * Lays out the A4 invoice that is sent to a customer, using the shared paging and table helpers
 * with its own header, cells and footer. Unlike the printed invoice, it takes the subtotal and
 * grand total as given instead of adding up the lines, and lays Arabic-script text left to right.
 * The callbacks borrow the local writer, image and values, so layPages has to finish with them
 * before this function returns.
 */
#include "documents/InvoiceLayout.h"

#include "core/Money.h"
#include "documents/InvoiceText.h"

#include <QImage>

namespace Invoice {
namespace {

using namespace Layout;

constexpr qreal kSize = 10;

// The label's font is chosen by scriptOf rather than by the label itself; left empty, the label is
// styled as an empty text would be.
void row(doc::PageWriter& w, const QString& label, const QString& value, const QString& scriptOf = {})
{
    // The customer's label takes the Arabic-script font with the name.
    w.labelValue(label, style(scriptOf, kSize, true, false, false), value, style(value, kSize, false, false, false));
}

} // namespace

Result<Document> shareDocument(const ShareValues& v, const Context& c)
{
    const QList<InvoiceItem>& lines = v.items;
    // The logo is decoded whether or not the shop has stored one, so the bytes logoBytes returns
    // must always form an image or sharing fails.
    const Result<QImage> image = logo(c);
    if (!image)
        return Failure{image.error()};
    const QString currency = currencyText(c.shop);
    // A QString, not a string builder holding the temporary figure text.
    const auto money = [&currency](double amount) -> QString { return currency + Money::fromDouble(amount).plain(); };

    doc::PageWriter w(a4(), QStringLiteral("Invoice ") + v.invoiceNumber);
    const auto header = [&] {
        w.image(*image, QSizeF(80, 80));
        w.addSpace(8);
        // The style is picked from an empty text, so the script of the shop name doesn't affect
        // its font; the address below is tested by its own text.
        w.text(c.shop.name, style({}, 14, true, false, false), doc::Align::Center);
        w.text(c.shop.address, style(c.shop.address, kSize, false, false, false), doc::Align::Center);
        if (!c.shop.phone.isEmpty())
            w.text(c.shop.phone, style({}, kSize, false, false, false), doc::Align::Center);
        w.rule();
        row(w, QStringLiteral("Date:"), c.now.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        row(w, QStringLiteral("Invoice #:"), v.invoiceNumber);
        if (!v.customerName.isEmpty())
            row(w, QStringLiteral("Customer:"), v.customerName, v.customerName);
        // Only an amount owed is listed. A credit gets no row, although the printed invoice shows
        // one.
        if (v.previousBalance > 0)
            row(w, QStringLiteral("Previous Due:"), money(v.previousBalance));
        row(w, QStringLiteral("Cashier:"), c.cashier.value_or(QString()));
        w.addSpace(5);
        w.rule();
    };
    // Quantities show two decimals here, and price, discount and total each carry the currency,
    // which the printed table leaves out.
    const TableLook table{{1, 3, 1.5, 1.5, 1.5, 1.5}, kSize, false, [&money](const InvoiceItem& line) {
                              return QStringList{line.quantity.twoDecimals(), money(line.unitPrice),
                                                 money(line.discountValue.toDouble()),
                                                 money((line.total - line.discountValue).toDouble())};
                          }};
    const auto footer = [&] {
        w.addSpace(10);
        // No discount row stands between this and the grand total, so a gap between the two
        // figures isn't explained on the page.
        row(w, QStringLiteral("Subtotal:"), money(v.subtotal));
        w.rule();
        w.labelValue(QStringLiteral("GRAND TOTAL:"), style({}, 12, true, false, false), money(v.grandTotal),
                     style({}, 12, true, false, false));
        w.addSpace(10);
        w.text(QStringLiteral("Thank you for your business!"), style({}, kSize, false, false, false),
               doc::Align::Center);
        w.text(QStringLiteral("Powered by Tillora"), style({}, 9, false, false, false), doc::Align::Center);
    };
    layPages(w, lines, kLinesPerPage, header, [&](int from, int to) { w.table(itemTable(lines, from, to, table)); },
             footer);
    return w.finish();
}

} // namespace Invoice
