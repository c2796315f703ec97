/*
 * Puts the customers into the shared party list page: it supplies the texts, the query and the row
 * conversion, and carries out the action chosen on a row. The controller does the reads and
 * writes, and its customersChanged signal leads to refresh, so the actions here do not reload the
 * list themselves. Opening the page starts a sync and an upload.
 */
#include "parties/ui/CustomerScreen.h"

#include "core/Registry.h"
#include "parties/CustomerController.h"
#include "parties/ui/PartiesUi.h"
#include "parties/ui/PartyFormDialog.h"
#include "parties/ui/PartyPaymentDialog.h"
#include "widgets/ReloadNotice.h"
#include "widgets/Theme.h"
#include "widgets/Toast.h"

CustomerScreen::CustomerScreen(QWidget* parent)
    : PartyListScreen(PartyDisplay::Kind::Customer,
                      {QStringLiteral("Customers"),
                       QStringLiteral("Search customers..."),
                       QStringLiteral("Add New"),
                       QStringLiteral("No Customers Found"),
                       QStringLiteral("Click the + button to add your first customer"),
                       {QStringLiteral("Customer Name"), QStringLiteral("Phone"), QStringLiteral("Address"),
                        QStringLiteral("Balance"), QStringLiteral("Actions")},
                       {QStringLiteral("Payment"), QStringLiteral("Edit"), QStringLiteral("Delete")}},
                      parent)
    , m_customers(Registry::find<CustomerController>())
{
    ReloadNotice::follow(this, m_customers);
    setObjectName(QStringLiteral("customerScreen"));
    // Called from this constructor because m_customers is set by now and virtual calls reach the
    // overrides below, which they would not do from the base constructor.
    build(nullptr);
    // Connected before the sync starts, so that a change it announces refreshes the list.
    connect(m_customers, &CustomerController::customersChanged, this, &CustomerScreen::refresh);
    m_customers->syncCustomers();
    m_customers->uploadPendingCustomersViaSocket();
}

ListQuery CustomerScreen::listQuery() const
{
    return CustomerController::listQuery();
}

PartyDisplay::Row CustomerScreen::partyOf(const sql::Row& row) const
{
    return PartyDisplay::row(CustomerModel::fromMap(row));
}

void CustomerScreen::addParty()
{
    showAddCustomerDialog(std::nullopt);
}

void CustomerScreen::showAddCustomerDialog(const std::optional<CustomerModel>& existingCustomer)
{
    auto* customers = m_customers;
    // The callback captures the controller pointer and not the screen, as the controller is all it
    // needs.
    auto* dialog = new AddCustomerDialog(existingCustomer, QString(), [customers](const CustomerModel&) {
        customers->syncCustomers();
    }, this);
    // open() returns at once, so the dialog has to live on the heap; this attribute deletes it
    // when it closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void CustomerScreen::act(Action action, const PartyDisplay::Row& party)
{
    switch (action) {
    case Payments:
        PartyPaymentDialog::openFor(PartyPayment::Party::Customer, party.id, this);
        break;
    case Ledger:
        PartiesUi::openLedger(PartyDisplay::Kind::Customer, party.id, party.name);
        break;
    case Edit:
        showAddCustomerDialog(m_customers->fetchCustomerById(party.id));
        break;
    case Delete: {
        // Declining the question leaves the customer untouched and shows no toast.
        if (!confirmDelete(QStringLiteral("Delete Customer"), party))
            return;
        const Outcome deleted = m_customers->deleteCustomer(party.id);
        if (!deleted) {
            NotificationWidget::show(this, PartyDisplay::red, NotificationWidget::Icon::Error, deleted.error());
            return;
        }
        NotificationWidget::show(this, PartyDisplay::red, NotificationWidget::Icon::Delete, QStringLiteral("Customer deleted"));
        break;
    }
    }
}
