/*
 * Lists the recorded purchases on the shared list page and carries out what is chosen for a row.
 * The constructor builds the model, hands it to the base page and starts the sync, and rowsChanged
 * brings later changes back through refresh. trigger turns an action code into a reprint, a return
 * dialog or a details page, each working on a copy of the row's record. The return dialog stays
 * open after its method has returned, so a guarded pointer keeps track of it and an accepted
 * dialog refreshes the list.
 */
#include "purchases/ui/PurchasesScreen.h"

#include "core/Money.h"
#include "core/Registry.h"
#include "core/SqlSums.h"
#include "products/InvoiceList.h"
#include "purchases/PurchaseController.h"
#include "purchases/PurchaseDetailsController.h"
#include "purchases/PurchaseReturnBooking.h"
#include "purchases/ui/PurchaseDetailsScreen.h"
#include "purchases/ui/PurchaseInvoiceScreen.h"
#include "purchases/ui/PurchaseReprint.h"
#include "purchases/ui/PurchaseReturnDialog.h"
#include "widgets/BackPage.h"
#include "widgets/Navigation.h"
#include "widgets/Theme.h"
#include "widgets/Toast.h"

namespace {

PurchaseListPage::Texts texts()
{
    PurchaseListPage::Texts t;
    t.title = QStringLiteral("Purchase Records");
    t.recent = QStringLiteral("Recent Purchases");
    t.searchHint = QStringLiteral("Search by invoice, supplier or amount...");
    t.emptyLine = QStringLiteral("No purchase records found");
    t.emptyHint = QStringLiteral("Get started by creating your first purchase record");
    t.emptyAction = QStringLiteral("Create New Purchase");
    t.noMatch = QStringLiteral("No matching purchases found");
    t.statLabels = {QStringLiteral("Total Purchases"), QStringLiteral("Total Amount"), QStringLiteral("Outstanding")};
    t.newButton = QStringLiteral("New Purchase");
    return t;
}

} // namespace

PurchasesScreen::PurchasesScreen(QWidget* parent)
    : PurchaseListPage(texts(), parent)
    , m_purchases(Registry::find<PurchaseController>())
    , m_details(Registry::find<PurchaseDetailsController>())
{
    setObjectName(QStringLiteral("purchasesScreen"));
    // Built before build, which needs the model. The query covers the purchases table and names
    // SName as its party column.
    m_model = new PurchaseRowsModel<PurchaseModel>(PurchaseListRows::Kind::Purchases,
                                                   InvoiceList::query(m_purchases->table().table, QStringLiteral("SName")), this);
    build(m_model);
    // Connected ahead of the download and uploads, so changes they raise at once are not missed.
    connect(m_purchases, &PurchaseController::rowsChanged, this, &PurchasesScreen::refresh);
    m_purchases->downloadPurchasesFromServer();
    m_purchases->uploadPendingPurchasesViaSocket();
    m_details->uploadPendingPurchaseDetailsViaSocket();
}

QString PurchasesScreen::secondColumn() const
{
    // Each purchase stores the supplier's running balance after it: summed,
    // one debt would count once per purchase.
    return sql::unpaid();
}

void PurchasesScreen::trigger(int row, int action)
{
    // A row outside the model, such as -1 or one equal to rowCount, is dropped before record is
    // called with it.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const PurchaseModel purchase = m_model->record(row);
    // A code other than these three does nothing.
    switch (action) {
    case PurchaseListRows::Print:
        reprint(purchase);
        break;
    case PurchaseListRows::CreateReturn:
        showReturnDialog(purchase);
        break;
    case PurchaseListRows::Details:
        openDetails(purchase);
        break;
    }
}

void PurchasesScreen::reprint(const PurchaseModel& purchase)
{
    // The number is the key for the lines and is printed on the invoice, so nothing can be
    // reprinted without it.
    if (!purchase.SNO) {
        MessageBar::show(this, QStringLiteral("Error"), QStringLiteral("Failed to load invoice details: no invoice number"),
                         Theme::failure);
        return;
    }
    PurchaseReprint::Invoice invoice;
    // A returned purchase prints from the same stored lines and amounts; only the dialog title
    // here and the invoice title below differ.
    invoice.dialogTitle = purchase.isReturned ? QStringLiteral("Print Returned Purchase") : QStringLiteral("Print Purchase");
    invoice.party = purchase.SName.value_or(QString());
    invoice.number = QString::number(*purchase.SNO);
    invoice.items = PurchaseReprint::items(m_details->getDetailsForInvoice(*purchase.SNO));
    invoice.title = purchase.isReturned ? QStringLiteral("Purchase Return") : QStringLiteral("Purchase");
    invoice.netAmount = purchase.NetAmount.value_or(0.0);
    // The balance stored with the purchase, not the supplier's balance of today; 0.0 when none was
    // stored.
    invoice.previousBalance = purchase.SOldBalance.value_or(0.0);
    PurchaseReprint::open(invoice, this);
}

void PurchasesScreen::showReturnDialog(const PurchaseModel& purchase)
{
    // One return dialog at a time. The pointer turns null by itself when the dialog is deleted,
    // which lets the next one open.
    if (m_returnDialog)
        return;
    // Either sign is enough to refuse: the flag on the row's record, or a return found under the
    // invoice number.
    if (purchase.isReturned || PurchaseReturnBooking::returnedAlready(purchase.SNO.value_or(0))) {
        NotificationWidget::show(this, Theme::failure, NotificationWidget::Icon::Error,
                                 PurchaseReturnBooking::alreadyReturned());
        return;
    }
    auto* dialog = new PurchaseReturnDialog(purchase, m_details->getDetailsForInvoice(purchase.SNO.value_or(0)), this);
    // Closing deletes the dialog, and that is what empties m_returnDialog. Without it a closed
    // dialog would block later returns.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_returnDialog = dialog;
    // A dialog that is cancelled leaves the list as it is.
    connect(dialog, &QDialog::accepted, this, &PurchasesScreen::refresh);
    // open returns at once, so the dialog has to live on the heap and its result arrives by
    // signal.
    dialog->open();
}

PurchaseReturnDialog* PurchasesScreen::returnDialog() const
{
    // The member holds a plain QDialog pointer, so it is cast back; a null pointer stays null.
    return qobject_cast<PurchaseReturnDialog*>(m_returnDialog.data());
}

void PurchasesScreen::openDetails(const PurchaseModel& purchase)
{
    // A returned purchase, or one without a number, opens nothing and shows no message.
    if (purchase.isReturned || !purchase.SNO)
        return;
    Navigation::push(new PurchaseDetailsScreen(*purchase.SNO));
}

// The page is passed to the factory as the parent of the till, so the till goes when the page
// goes.
void PurchasesScreen::addNew()
{
    // The till over the list, with a way back.
    Navigation::push(BackPage::make([](QWidget* page) { return new PurchaseInvoiceScreen(page); }));
}
