/*
 * Shows the stored return and exchange records as a list page of table rows and cards. The
 * constructor gives the shared page its texts, the controller from the registry and the sums, then
 * builds it with a print and a details button. cellOf answers for one table cell by column and
 * role, and cardOf puts the same record into a card. An action number ends in actOn, which either
 * reads the record's lines for the print dialog or opens the details.
 */
#include "sales/ui/SalesReturnsScreen.h"

#include "core/Registry.h"
#include "i18n/I18n.h"
#include "sales/SaleListSums.h"
#include "sales/SaleListTexts.h"
#include "sales/ui/InvoicePrintDialog.h"
#include "sales/ui/SaleDetailsScreens.h"
#include "sales/ui/SaleListViews.h"
#include "widgets/Theme.h"
#include "widgets/Toast.h"

namespace {

SaleListPage::Texts texts()
{
    SaleListPage::Texts t;
    t.title = QStringLiteral("Sales Returns");
    t.emptyIcon = Icons::Kind::Swap;
    t.emptyLine = QStringLiteral("No sales returns found");
    t.emptyHint = QStringLiteral("When you process returns, they will appear here");
    t.totals = {QStringLiteral("Total Returns"), QStringLiteral("Total Amount"), QStringLiteral("Refunded")};
    t.totalIcons = {Icons::Kind::Swap, Icons::Kind::Payments, Icons::Kind::Wallet};
    t.section = QStringLiteral("Recent Returns");
    t.searchHint = QStringLiteral("Search by return #, customer or amount...");
    t.noMatch = QStringLiteral("No matching returns found");
    // The headings stand in the order of the Column enum, because cellOf picks its text by that
    // number. A new column needs its place in the enum, here and in the shares below, which hold
    // one entry per heading.
    t.headings = {QStringLiteral("Return #"), QStringLiteral("Customer"), QStringLiteral("Date"),
                  QStringLiteral("Amount"), QStringLiteral("Refunded"), QStringLiteral("Actions")};
    t.shares = {2, 3, 2, 2, 2, 2};
    return t;
}

ListButton printButton()
{
    return {SalesReturnsScreen::Print, QStringLiteral("Print Return"), Icons::Kind::Print, Theme::info, {}};
}
ListButton detailsButton()
{
    return {SalesReturnsScreen::Details, QStringLiteral("Details"), Icons::Kind::Forward, Theme::accent,
            QStringLiteral("Details")};
}

} // namespace

SalesReturnsScreen::SalesReturnsScreen(QWidget* parent)
    : SaleListPageOf(texts(), Registry::find<SalesReturnController>(), SaleListSums::returns(), parent)
{
    setObjectName(QStringLiteral("salesReturnsScreen"));
    // Tap is passed twice because a row and a card lead to the same details here; the sales list
    // passes two different numbers.
    build({printButton(), detailsButton()}, Tap, Tap);
}

QVariant SalesReturnsScreen::cellOf(const SalesReturnModel& r, int column, int role) const
{
    // Alignment is settled before the switch because it applies to the whole column: the two money
    // columns go right, the others left.
    if (role == Qt::TextAlignmentRole)
        return int((column == Amount || column == Refunded ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case Number:
            // The number gets its prefix by kind: a translated code for an exchange, the fixed
            // "RET-" for a plain return.
            return QString((ReturnRecord::isExchange(r) ? tk("exchange_code") : QStringLiteral("RET-"))
                           + SaleListTexts::number(r.SNO));
        case Customer: return SaleListTexts::customer(r.CName);
        case Date: return SaleListTexts::date(r.date);
        case Amount: return SaleListTexts::money(r.NetAmount);
        case Refunded: return SaleListTexts::money(ReturnRecord::refunded(r).toDouble());
        default: return {};
        }
    case Qt::ForegroundRole:
        if (column == Number)
            return Theme::accent;
        // Only a refund below zero gets the warning colour: -50 is shown as a warning, while 0 and
        // 50 are shown as success.
        if (column == Refunded)
            return ReturnRecord::refunded(r) < Money() ? Theme::warning : Theme::success;
        return {};
    case BoldRole: return column == Number || column == Amount;
    default: return {};
    }
}

SaleCard SalesReturnsScreen::cardOf(const SalesReturnModel& r) const
{
    SaleCard c;
    const bool exchange = ReturnRecord::isExchange(r);
    c.title = (exchange ? tk("exchange_title") : QStringLiteral("RETURN #")) + SaleListTexts::number(r.SNO);
    c.subtitle = SaleListTexts::customer(r.CName);
    c.badge = exchange ? tk("exchange_badge") : QStringLiteral("RETURN");
    c.badgeColor = exchange ? Theme::accent : Theme::info;
    c.dateText = SaleListTexts::date(r.date);
    c.amountText = SaleListTexts::money(r.NetAmount);
    c.buttons << printButton();
    c.details = detailsButton();
    return c;
}

void SalesReturnsScreen::actOn(const SalesReturnModel& record, int action)
{
    // Details and Tap both take the else branch. A record without a number is passed on as 0.
    if (action == Print)
        printReturn(record);
    else
        SaleDetailsScreens::openReturn(record.SNO.value_or(0));
}

void SalesReturnsScreen::printReturn(const SalesReturnModel& record)
{
    // Reading the lines and opening the dialog share one try block, so a standard exception from
    // either ends in the message below and does not escape into the event loop.
    try {
        const auto lines = m_controller->lines()->getDetailsForInvoice(record.SNO.value_or(0));
        InvoicePrintDialog::open(this, SalePrints::fromReturnsList(record, SalePrints::items(lines, false)));
    } catch (const std::exception&) {
        NotificationWidget::show(this, Theme::failure, NotificationWidget::Icon::Error,
                                 QStringLiteral("Failed to load return details"));
    }
}
