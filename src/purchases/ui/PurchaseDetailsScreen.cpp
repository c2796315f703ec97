/*
 * Shows the lines of one purchase, or of one purchase return, and prints them again. Each
 * constructor hands its texts and money format to the shared page and then calls reload(), which
 * comes back through lines() to the matching controller with the stored number. Printing reads the
 * lines anew, refuses an empty list, and lets reprint() add the items and header values before the
 * reprint opens.
 */
#include "purchases/ui/PurchaseDetailsScreen.h"

#include "core/Money.h"
#include "core/Registry.h"
#include "core/ShopCurrency.h"
#include "i18n/I18n.h"
#include "purchases/PurchaseController.h"
#include "purchases/PurchaseDetailsController.h"
#include "purchases/PurchaseReturnController.h"
#include "purchases/PurchaseReturnDetailsController.h"
#include "purchases/ui/PurchaseReprint.h"

#include <QLocale>

namespace {

// Builds each PurchaseLine from one controller line by QList's range constructor, so Line must
// convert to PurchaseLine.
template <class Line>
QList<PurchaseLine> plain(const QList<Line>& lines)
{
    return QList<PurchaseLine>(lines.cbegin(), lines.cend());
}

// The reprint of lines read now, with the header read now (none: no name, 0).
template <class Header>
void reprint(const QList<PurchaseLine>& lines, const std::optional<Header>& header, PurchaseReprint::Invoice invoice,
             bool withBalance, QWidget* over)
{
    invoice.items = PurchaseReprint::items(lines);
    invoice.party = header ? header->SName.value_or(QString()) : QString();
    invoice.netAmount = header ? header->NetAmount.value_or(0.0) : 0.0;
    // Both header types need SOldBalance, as this compiles for each of them. With 250 stored, a
    // purchase passes 250 and a return passes 0.
    invoice.previousBalance = header && withBalance ? header->SOldBalance.value_or(0.0) : 0.0;
    PurchaseReprint::open(invoice, over);
}

} // namespace

PurchaseDetailsScreen::PurchaseDetailsScreen(qint64 invoiceNo, QWidget* parent)
    : PurchaseLinesPage({QStringLiteral("Purchase Details #") + QString::number(invoiceNo), QStringLiteral("Purchase Items"),
                         QStringLiteral("No items found for this purchase")},
                        [](double v) {
                            // Currency and language are asked for on each call, so a reload after
                            // a change formats with the new ones.
                            return Money::fromDouble(v).signedWithCurrency(shopCurrency(), QLocale(I18n::currentLanguage()));
                        }, parent)
    , m_invoiceNo(invoiceNo)
{
    setObjectName(QStringLiteral("purchaseDetailsScreen"));
    // Must run here and not in the base constructor: lines() is pure virtual there, and
    // m_invoiceNo is not yet set.
    reload();
}

QList<PurchaseLine> PurchaseDetailsScreen::lines() const
{
    return plain(Registry::find<PurchaseDetailsController>()->getDetailsForInvoice(m_invoiceNo));
}

void PurchaseDetailsScreen::printCurrentInvoice()
{
    // Read again, so the print can differ from a table filled earlier.
    const QList<PurchaseLine> read = lines();
    if (read.isEmpty()) {
        showError(QStringLiteral("No items found for this invoice"));
        return;
    }
    PurchaseReprint::Invoice invoice;
    invoice.dialogTitle = QStringLiteral("Print Purchase Invoice");
    invoice.number = QString::number(m_invoiceNo);
    invoice.title = QStringLiteral("Purchase");
    reprint(read, Registry::find<PurchaseController>()->getPurchaseById(m_invoiceNo), invoice, true, this);
}

PurchaseReturnDetailsScreen::PurchaseReturnDetailsScreen(qint64 returnNo, QWidget* parent)
    : PurchaseLinesPage({QStringLiteral("Purchase Return #") + QString::number(returnNo), QStringLiteral("Return Items"),
                         QStringLiteral("No items found for this return")},
                        [](double v) { return Money::fromDouble(v).signedWithCurrency(shopCurrency()); },
                        parent)
    , m_returnNo(returnNo)
{
    setObjectName(QStringLiteral("purchaseReturnDetailsScreen"));
    reload();
}

QList<PurchaseLine> PurchaseReturnDetailsScreen::lines() const
{
    return plain(Registry::find<PurchaseReturnDetailsController>()->getDetailsForInvoice(m_returnNo));
}

void PurchaseReturnDetailsScreen::printCurrentInvoice()
{
    const QList<PurchaseLine> read = lines();
    if (read.isEmpty()) {
        showError(QStringLiteral("No items found for this invoice"));
        return;
    }
    PurchaseReprint::Invoice invoice;
    invoice.dialogTitle = QStringLiteral("Print Purchase Return Invoice");
    invoice.number = QString::number(m_returnNo);
    invoice.title = QStringLiteral("Purchase Return");
    // The false keeps the previous balance at 0 even when the header has one.
    reprint(read, Registry::find<PurchaseReturnController>()->getPurchaseById(m_returnNo), invoice, false, this);
}
