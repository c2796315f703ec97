/*
 * Shows the recorded purchase returns by filling the shared list page with its own texts, row
 * model and row actions. The constructor builds the model over the returns table, gives it to the
 * base page and then starts the sync calls; rowsChanged from the controller leads back to refresh.
 * Row actions arrive in trigger, which reads the record from the model and passes it to reprint or
 * opens the details screen. Both paths need the record's SNO.
 */
#include "purchases/ui/PurchaseReturnsScreen.h"

#include "core/Money.h"
#include "core/Registry.h"
#include "products/InvoiceList.h"
#include "purchases/PurchaseReturnController.h"
#include "purchases/PurchaseReturnDetailsController.h"
#include "purchases/ui/PurchaseReprint.h"
#include "purchases/ui/PurchaseDetailsScreen.h"
#include "widgets/Navigation.h"
#include "widgets/Theme.h"
#include "widgets/Toast.h"

namespace {

PurchaseListPage::Texts texts()
{
    PurchaseListPage::Texts t;
    t.title = QStringLiteral("Purchase Returns");
    t.recent = QStringLiteral("Recent Returns");
    t.searchHint = QStringLiteral("Search by return #, supplier or amount...");
    t.emptyLine = QStringLiteral("No purchase returns found");
    t.emptyHint = QStringLiteral("When you process returns to suppliers, they will appear here");
    t.noMatch = QStringLiteral("No matching returns found");
    t.statLabels = {QStringLiteral("Total Returns"), QStringLiteral("Total Amount"), QStringLiteral("Refunded")};
    return t;
}

} // namespace

PurchaseReturnsScreen::PurchaseReturnsScreen(QWidget* parent)
    : PurchaseListPage(texts(), parent)
    , m_returns(Registry::find<PurchaseReturnController>())
    , m_lines(Registry::find<PurchaseReturnDetailsController>())
{
    setObjectName(QStringLiteral("purchaseReturnsScreen"));
    // The model has to exist before build takes it. It gets this screen as its parent.
    m_model = new PurchaseRowsModel<PurchaseReturnModel>(PurchaseListRows::Kind::Returns,
                                                         InvoiceList::query(m_returns->table().table, QStringLiteral("SName")), this);
    build(m_model);
    // Connected before the sync calls below, so a rowsChanged raised while they run already
    // reaches refresh.
    connect(m_returns, &PurchaseReturnController::rowsChanged, this, &PurchaseReturnsScreen::refresh);
    m_returns->downloadPurchasesFromServer();
    m_returns->uploadPendingPurchasesViaSocket();
    m_lines->uploadPendingPurchaseDetailsViaSocket();
}

QString PurchaseReturnsScreen::secondColumn() const
{
    return QStringLiteral("Paid");
}

void PurchaseReturnsScreen::trigger(int row, int action)
{
    // With 5 rows, 0 to 4 pass; -1 or 5 is ignored.
    if (row < 0 || row >= m_model->rowCount())
        return;
    // Held as a copy, so a refresh of the model during the reprint can't change it.
    const PurchaseReturnModel entry = m_model->record(row);
    if (action == PurchaseListRows::Print)
        reprint(entry);
    else if (action == PurchaseListRows::Details && entry.SNO)
        Navigation::push(new PurchaseReturnDetailsScreen(*entry.SNO));
}

void PurchaseReturnsScreen::reprint(const PurchaseReturnModel& entry)
{
    // Without a number there is no key to load the lines by.
    if (!entry.SNO) {
        NotificationWidget::show(this, Theme::failure, NotificationWidget::Icon::Error,
                                 QStringLiteral("Failed to load return details"));
        return;
    }
    PurchaseReprint::Invoice invoice;
    invoice.dialogTitle = QStringLiteral("Print Purchase Return Invoice");
    // A missing name goes in as empty text and a missing net amount as 0.0.
    invoice.party = entry.SName.value_or(QString());
    invoice.number = QString::number(*entry.SNO);
    invoice.items = PurchaseReprint::items(m_lines->getDetailsForInvoice(*entry.SNO));
    invoice.title = QStringLiteral("Purchase Return");
    invoice.netAmount = entry.NetAmount.value_or(0.0);
    PurchaseReprint::open(invoice, this);
}
