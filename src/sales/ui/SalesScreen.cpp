/*
 * Shows the sales records as a list page and starts what can be done with one: print it, open it,
 * return goods from it, or make a new sale. Table rows and cards show the same sale but send
 * different action numbers, so actOn can treat them differently, above all for returned sales.
 * Printing and returning both first read the sale's lines through the controller. A return that
 * was booked makes the page read its shown rows again, since the sale's mark has changed in the
 * store.
 */
#include "sales/ui/SalesScreen.h"

#include "core/Registry.h"
#include "sales/SaleListTexts.h"
#include "sales/ui/InvoicePrintDialog.h"
#include "sales/ui/SaleDetailsScreens.h"
#include "sales/ui/SaleListViews.h"
#include "sales/ui/SalesInvoiceScreen.h"
#include "sales/ui/SalesReturnDialog.h"
#include "widgets/BackPage.h"
#include "widgets/Navigation.h"
#include "widgets/Theme.h"
#include "widgets/Toast.h"

namespace {

SaleListPage::Texts texts()
{
    SaleListPage::Texts t;
    t.title = QStringLiteral("Sales Records");
    t.newButton = QStringLiteral("New Sale");
    t.emptyIcon = Icons::Kind::Receipt;
    t.emptyLine = QStringLiteral("No sales records found");
    t.emptyHint = QStringLiteral("Get started by creating your first sale record");
    t.emptyButton = QStringLiteral("Create New Sale");
    t.totals = {QStringLiteral("Total Sales"), QStringLiteral("Total Amount"), QStringLiteral("Outstanding")};
    t.totalIcons = {Icons::Kind::Receipt, Icons::Kind::Payments, Icons::Kind::Wallet};
    t.section = QStringLiteral("Recent Sales");
    t.searchHint = QStringLiteral("Search by invoice, customer or amount...");
    t.noMatch = QStringLiteral("No matching sales found");
    // Seven headings in the order of the Column enum, which cellOf switches on; the shares below
    // have one entry for each of them. Change all three together.
    t.headings = {QStringLiteral("Invoice #"), QStringLiteral("Customer"), QStringLiteral("Date"),
                  QStringLiteral("Amount"), QStringLiteral("Balance"), QStringLiteral("Status"),
                  QStringLiteral("Actions")};
    t.shares = {2, 3, 2, 2, 2, 2, 3};
    return t;
}

// The action is a parameter because the same button stands on rows and on cards: build gets it
// with RowPrint, cardOf with CardPrint. The two helpers below work alike.
ListButton printButton(int action)
{
    return {action, QStringLiteral("Print Invoice"), Icons::Kind::Print, Theme::info, {}};
}
ListButton returnButton(int action)
{
    return {action, QStringLiteral("Create Return"), Icons::Kind::Receipt, Theme::warning, {}};
}
ListButton detailsButton(int action)
{
    return {action, QStringLiteral("Details"), Icons::Kind::Forward, Theme::accent, QStringLiteral("Details")};
}

const QColor kOrange = Theme::warning;
const QColor kGreen = Theme::success;

} // namespace

SalesScreen::SalesScreen(QWidget* parent)
    : SaleListPageOf(texts(), Registry::find<SalesController>(), SaleListSums::sales(), parent)
{
    setObjectName(QStringLiteral("salesScreen"));
    // Only the row numbers are given here; the buttons of a card are chosen per sale in cardOf.
    build({printButton(RowPrint), returnButton(RowReturn), detailsButton(RowDetails)}, RowTap, CardTap);
}

QVariant SalesScreen::cellOf(const SalesModel& s, int column, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return int((column == Amount || column == Balance ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case Invoice: return QString(QStringLiteral("INV-") + SaleListTexts::number(s.SNO));
        case Customer: return SaleListTexts::customer(s.CName);
        case Date: return SaleListTexts::date(s.date);
        case Amount: return SaleListTexts::money(s.NetAmount);
        case Balance: return SaleListTexts::money(s.Balance);
        case Status: return SaleListTexts::badge(s, true);
        default: return {};
        }
    case Qt::ForegroundRole:
        if (column == Invoice)
            return Theme::accent;
        // This test has to come before the next one: the status of a returned sale is muted even
        // if an amount is still pending. Its Balance cell is not caught here and keeps the pending
        // or settled colour.
        if (column == Status && s.isReturned)
            return Theme::muted;
        if (column == Balance || column == Status)
            return SaleListTexts::pending(s) ? kOrange : kGreen;
        return {};
    case BoldRole: return column == Invoice || column == Amount;
    case BadgeRole: return column == Status;
    // A returned sale cannot be returned again: its button is shown greyed.
    case DisabledActionsRole: return column == Actions && s.isReturned ? QVariantList{RowReturn} : QVariant();
    default: return {};
    }
}

SaleCard SalesScreen::cardOf(const SalesModel& s) const
{
    SaleCard c;
    c.title = QStringLiteral("INVOICE #") + SaleListTexts::number(s.SNO);
    c.subtitle = SaleListTexts::customer(s.CName);
    c.badge = SaleListTexts::badge(s, false);
    c.greyed = s.isReturned;
    // For a returned sale the badge colour and icon are left as SaleCard sets them, and the card
    // is greyed instead.
    if (!s.isReturned) {
        c.badgeColor = SaleListTexts::pending(s) ? kOrange : kGreen;
        c.badgeIcon = SaleListTexts::pending(s) ? Icons::Kind::Warning : Icons::Kind::Check;
    }
    c.dateText = SaleListTexts::date(s.date);
    c.amountText = SaleListTexts::money(s.NetAmount);
    c.buttons << printButton(CardPrint);
    // A card leaves the return button out for a returned sale, where the table row keeps it
    // greyed.
    if (!s.isReturned)
        c.buttons << returnButton(CardReturn);
    c.details = detailsButton(CardDetails);
    // Goes with actOn, which ignores CardDetails and CardTap for a returned sale. Change both
    // places together.
    c.detailsEnabled = !s.isReturned;
    return c;
}

void SalesScreen::actOn(const SalesModel& sale, int action)
{
    // The switch names every Action and has no default, so a compiler can warn when a new action
    // is left out. A number outside the enum does nothing.
    switch (Action(action)) {
    case CardPrint:
    case RowPrint:
        // Both print actions share this call; the flag keeps the difference, true for CardPrint
        // and false for RowPrint.
        printSale(sale, action == CardPrint);
        break;
    case CardReturn:
    case RowReturn:
        showReturnDialog(sale);
        break;
    case CardDetails:
    case CardTap:
        // A returned sale's card does not open.
        if (!sale.isReturned)
            SaleDetailsScreens::openSale(sale.SNO.value_or(0));
        break;
    // Unlike the card, a table row opens its details for a returned sale too.
    case RowDetails:
    case RowTap:
        SaleDetailsScreens::openSale(sale.SNO.value_or(0));
        break;
    }
}

void SalesScreen::printSale(const SalesModel& sale, bool fromCard)
{
    try {
        const auto lines = m_controller->lines()->getDetailsForInvoice(sale.SNO.value_or(0));
        // The last argument is true only for a returned sale printed from its card; the same sale
        // printed from its row passes false.
        InvoicePrintDialog::open(this,
                                 SalePrints::fromSalesList(sale, SalePrints::items(lines, false), fromCard && sale.isReturned));
    } catch (const std::exception& e) {
        MessageBar::show(this, QStringLiteral("Error"), QStringLiteral("Failed to load invoice details: ") + QString::fromUtf8(e.what()),
                         Theme::failure);
    }
}

void SalesScreen::showReturnDialog(const SalesModel& sale)
{
    // The mark is tested here as well as in the buttons, since this method is public and can be
    // called without them. It returns before any lines are read.
    if (sale.isReturned) {
        NotificationWidget::show(this, Theme::failure, NotificationWidget::Icon::Error,
                                 QStringLiteral("This sale has already been returned"));
        return;
    }
    auto* dialog = new SalesReturnDialog(sale, m_controller->lines()->getDetailsForInvoice(sale.SNO.value_or(0)), this);
    // The handler is connected before the dialog opens and refreshes only on Accepted, so a
    // cancelled return leaves the list as it is. With this screen as context, the connection ends
    // when the screen is destroyed.
    connect(dialog, &QDialog::finished, this, [this](int result) {
        // The booking stored the mark: the rows shown are read again.
        if (result == QDialog::Accepted)
            refreshInPlace();
    });
    // Returns at once while the dialog stays up; the result arrives through the handler above, so
    // code placed after this line would run before the user has decided.
    dialog->open();
}

void SalesScreen::createNew()
{
    // The till over the list, with a way back.
    Navigation::push(BackPage::make([](QWidget* page) { return new SalesInvoiceScreen(page); }));
}
