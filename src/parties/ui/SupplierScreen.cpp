/*
 * Fills the shared party list page with suppliers and carries out what its rows and buttons ask
 * for. The base class draws the list from listQuery and partyOf and hands user actions to addParty
 * and act, which open dialogs or call the supplier controller. The list follows the controller's
 * suppliersChanged signal, so the actions here do not refresh it themselves.
 */
#include "parties/ui/SupplierScreen.h"

#include "core/Registry.h"
#include "i18n/I18n.h"
#include "parties/SupplierController.h"
#include "parties/ui/PartiesUi.h"
#include "parties/ui/PartyFormDialog.h"
#include "parties/ui/PartyPaymentDialog.h"
#include "parties/ui/SupplierSyncWidgets.h"
#include "widgets/ReloadNotice.h"
#include "widgets/Toast.h"

// The texts are matched by position to the fields of Texts, and the two inner lists to the column
// headings and the action tips, so their order must not change.
SupplierScreen::SupplierScreen(QWidget* parent)
    : PartyListScreen(PartyDisplay::Kind::Supplier,
                      {tk("suppliers"),
                       tk("search_supplier"),
                       tk("add_new"),
                       tk("no_supplier_found"),
                       tk("click_the_plus_button_to_add_new_supplier"),
                       {tk("supplier_name"), tk("phone"), tk("address"), tk("balance"), tk("action")},
                       {tk("payment"), tk("edit"), tk("delete")}},
                      parent)
    , m_suppliers(Registry::find<SupplierController>())
{
    ReloadNotice::follow(this, m_suppliers);
    setObjectName(QStringLiteral("supplierScreen"));
    // Called from this constructor's body, not the base's, because the virtual functions of this
    // class can be reached only once the base part is complete.
    build(new SupplierSyncStatusWidget());
    connect(m_suppliers, &SupplierController::suppliersChanged, this, &SupplierScreen::refresh);
    // Opening the page also sends suppliers still waiting for upload. The signal is connected by
    // now, so a change it announces reaches the list.
    m_suppliers->uploadPendingSuppliersViaSocket();
}

ListQuery SupplierScreen::listQuery() const
{
    return SupplierController::listQuery();
}

PartyDisplay::Row SupplierScreen::partyOf(const sql::Row& row) const
{
    return PartyDisplay::row(SupplierModel::fromMap(row));
}

void SupplierScreen::addParty()
{
    // No supplier is passed, which makes this the form for a new one; Edit passes the stored
    // supplier to the same function.
    PartyFormDialog* dialog = SupplierForm::create(std::nullopt, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void SupplierScreen::act(Action action, const PartyDisplay::Row& party)
{
    switch (action) {
    case Payments:
        PartyPaymentDialog::openFor(PartyPayment::Party::Supplier, party.id, this);
        break;
    case Ledger:
        PartiesUi::openLedger(PartyDisplay::Kind::Supplier, party.id, party.name);
        break;
    case Edit: {
        // The row holds display values, so the form gets the supplier read again by id. If that
        // finds nothing, no form opens.
        const auto supplier = m_suppliers->fetchSupplierById(party.id);
        if (!supplier)
            return;
        PartyFormDialog* dialog = SupplierForm::create(supplier, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
        break;
    }
    case Delete: {
        if (!confirmDelete(QStringLiteral("Delete Supplier"), party))
            return;
        // Reached only after the user confirmed. A failed delete shows its error and returns
        // before the success message.
        const Outcome deleted = m_suppliers->deleteSupplier(party.id);
        if (!deleted) {
            NotificationWidget::show(this, PartyDisplay::red, NotificationWidget::Icon::Error, deleted.error());
            return;
        }
        NotificationWidget::show(this, PartyDisplay::red, NotificationWidget::Icon::Delete, QStringLiteral("supplier deleted"));
        break;
    }
    }
}
