/*
 * Sets up the general party section as the till's customer field. The configuration is a set of
 * small functions that ask the screen state each time they are called, so the section gets no copy
 * of the customer data here. What the user does goes back to the state through signals, and the
 * state's request for a new customer opens the dialog, whose callbacks report to the state again.
 */
#include "sales/ui/TillCustomerSection.h"

#include "parties/ui/TillPartySection.h"
#include "sales/SalesInvoiceScreenState.h"
#include "sales/ui/SalesUi.h"
#include "widgets/Theme.h"
#include "widgets/Toast.h"

#include <QLineEdit>

namespace TillCustomerSection {
namespace {

void openAddCustomer(TillPartySection* section, SalesInvoiceScreenState* state, const QString& name)
{
    const bool opened = SalesUi::addCustomer(
        section, name, guarded(section, [state](const CustomerModel& customer) { state->customerAdded(customer); }),
        guarded(section, [state] { state->customerDialogClosed(); }));
    if (!opened)
        NotificationWidget::show(section, Theme::failure, NotificationWidget::Icon::Error,
                                 QStringLiteral("Customers are added on the Customers page"));
}

} // namespace

TillPartySection* make(SalesInvoiceScreenState* state, QWidget* parent)
{
    TillPartySection::Config config;
    config.label = QStringLiteral("Customer");
    config.fieldName = QStringLiteral("customerField");
    config.decorated = true;
    config.disabledWhileCash = true;
    // The sale takes the day it is saved on.
    config.dateFollowsClock = true;
    // This function and the ones below capture the bare state pointer, so the state must live as
    // long as the section can call them.
    config.view = [state] {
        return TillPartyView{state->isCredit(), state->customerText(), state->balanceText(),
                             state->customerSuggestions().highlighted()};
    };
    config.count = [state] { return state->customerSuggestions().count(); };
    config.row = [state](int row) {
        const TillSuggestions& list = state->customerSuggestions();
        // The offer to add a new customer is tested first and answers for whatever row is asked,
        // as it is not an entry that at() would find.
        if (list.isAddNew())
            return SuggestionRow{list.addNewName(), {}, true};
        const TillSuggestion* c = list.at(row);
        // A row without a suggestion gives an empty entry, so the pointer is not followed when
        // null.
        if (!c)
            return SuggestionRow{};
        return TillPartySection::row(c->name.value_or(QStringLiteral("Unknown")), c->phone.value_or(QString()),
                                     c->balance);
    };
    config.enter = [state](QLineEdit* field) {
        // False means there was nothing to pick. With suggestions the answer is true even if none
        // was accepted; the field's selection is cleared only after one was.
        if (state->customerSuggestions().isEmpty())
            return false;
        if (state->acceptCustomerSuggestion())
            field->deselect();
        return true;
    };
    config.move = [state](int step) {
        state->moveCustomerHighlight(step);
        return true;
    };
    auto* section = new TillPartySection(std::move(config), parent);
    // The signals feed the state's own slots directly. Each connection ends when either the
    // section or the state is destroyed.
    QObject::connect(section, &TillPartySection::creditChosen, state, &SalesInvoiceScreenState::setCredit);
    QObject::connect(section, &TillPartySection::textEdited, state, &SalesInvoiceScreenState::editCustomerText);
    QObject::connect(section, &TillPartySection::clearRequested, state, &SalesInvoiceScreenState::clearCustomerSearch);
    QObject::connect(section, &TillPartySection::chosen, state, &SalesInvoiceScreenState::chooseCustomerSuggestion);
    // The section is the context object here, so a request made after it has been destroyed no
    // longer reaches this function.
    QObject::connect(state, &SalesInvoiceScreenState::addCustomerRequested, section,
                     [section, state](const QString& name) { openAddCustomer(section, state, name); });
    return section;
}

} // namespace TillCustomerSection
