#include "sales/ui/TillCustomerSection.h"

#include "core/Constants.h"
#include "sales/SalesInvoiceScreenState.h"
#include "core/TillNumbers.h"
#include "sales/ui/SalesUi.h"
#include "widgets/TillFields.h"
#include "widgets/SuggestionList.h"
#include "widgets/Theme.h"
#include "widgets/Toast.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TillCustomerSection::TillCustomerSection(SalesInvoiceScreenState* state, QWidget* parent)
    : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("customerSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    auto* row = new QHBoxLayout();
    row->setSpacing(12);
    m_credit = TillFields::toggle(QStringLiteral("Credit"), QStringLiteral("creditButton"), this);
    m_cash = TillFields::toggle(QStringLiteral("Cash"), QStringLiteral("cashButton"), this);
    auto* toggle = new QHBoxLayout();
    toggle->setSpacing(0);
    toggle->addWidget(m_credit);
    toggle->addWidget(m_cash);
    auto* toggleBox = new QVBoxLayout();
    toggleBox->addSpacing(16);
    toggleBox->addLayout(toggle);
    row->addLayout(toggleBox);

    const TillFields::Labelled customer = TillFields::make(QStringLiteral("Customer"), QStringLiteral("customerField"), this);
    m_customer = customer.edit;
    m_customerLabel = customer.label;
    m_customer->addAction(Icons::icon(Icons::Kind::Person, Theme::muted, 18), QLineEdit::LeadingPosition);
    m_clear = m_customer->addAction(Icons::icon(Icons::Kind::Close, Theme::muted, 18), QLineEdit::TrailingPosition);
    m_clear->setObjectName(QStringLiteral("clearCustomer"));
    connect(m_clear, &QAction::triggered, this, [this] { m_state->clearCustomerSearch(); });
    row->addWidget(customer.box, 2);

    const TillFields::Labelled balance = TillFields::make(QStringLiteral("Balance"), QStringLiteral("balanceField"), this);
    m_balance = balance.edit;
    m_balance->setReadOnly(true);
    m_balance->setEnabled(false);
    m_balance->addAction(Icons::icon(Icons::Kind::Wallet, Theme::muted, 18), QLineEdit::LeadingPosition);
    row->addWidget(balance.box, 1);
    column->addLayout(row);

    m_date = new QLabel(this);
    m_date->setObjectName(QStringLiteral("dateLabel"));
    m_date->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_date->setStyleSheet(QStringLiteral("color: #616161;"));
    column->addWidget(m_date);
    // The sale takes the day it is saved on: a till left open over midnight
    // turns to the new day without waiting for a keystroke.
    auto* clock = new QTimer(this);
    clock->setInterval(30 * 1000);
    connect(clock, &QTimer::timeout, this, &TillCustomerSection::showDate);
    clock->start();
    showDate();

    m_suggestions = new SuggestionList(
        Icons::Kind::Person, 0.7, [state] { return state->customerSuggestions().count(); },
        [state](int row) {
            const TillSuggestions& list = state->customerSuggestions();
            if (list.isAddNew())
                return SuggestionRow{list.addNewName(), {}, true};
            const TillSuggestion* c = list.at(row);
            if (!c)
                return SuggestionRow{};
            return SuggestionRow{c->name.value_or(QStringLiteral("Unknown")),
                                 QStringLiteral("Phone: ") + c->phone.value_or(QString()) + QStringLiteral("\nBalance: ")
                                     + TillNumbers::fixed(c->balance, 2),
                                 false};
        },
        m_customer);

    connect(m_credit, &QPushButton::clicked, this, [this] { m_state->setCredit(true); });
    connect(m_cash, &QPushButton::clicked, this, [this] { m_state->setCredit(false); });
    connect(m_customer, &QLineEdit::textEdited, this, [this](const QString& t) { m_state->editCustomerText(t); });
    connect(m_suggestions, &SuggestionList::chosen, this, [this](int row) { m_state->chooseCustomerSuggestion(row); });
    connect(state, &SalesInvoiceScreenState::addCustomerRequested, this, &TillCustomerSection::openAddCustomer);
    TillFields::onKeys(
        m_customer,
        [this] {
            if (m_state->customerSuggestions().isEmpty())
                return false;
            if (m_state->acceptCustomerSuggestion())
                m_customer->deselect();
            return true;
        },
        [this] {
            m_state->moveCustomerHighlight(-1);
            m_suggestions->scrollToHighlighted();
        },
        [this] {
            m_state->moveCustomerHighlight(+1);
            m_suggestions->scrollToHighlighted();
        });
}

void TillCustomerSection::sync()
{
    const bool credit = m_state->isCredit();
    m_credit->setChecked(credit);
    m_cash->setChecked(!credit);
    m_customer->setReadOnly(!credit);
    m_customer->setEnabled(credit);
    TillFields::show(m_customer, m_state->customerText);
    m_clear->setVisible(credit && !m_state->customerText.isEmpty());
    TillFields::show(m_balance, m_state->balanceText);
    m_suggestions->refresh(m_state->customerSuggestions().highlighted());
    showDate();
}

void TillCustomerSection::showDate()
{
    m_date->setText(QStringLiteral("Date: ") + Constants::dateformate());
}

void TillCustomerSection::openAddCustomer(const QString& name)
{
    const bool opened = SalesUi::addCustomer(
        this, name, guarded(this, [this](const CustomerModel& customer) { m_state->customerAdded(customer); }),
        guarded(this, [this] { m_state->customerDialogClosed(); }));
    if (!opened)
        NotificationWidget::show(this, Theme::failure, NotificationWidget::Icon::Error,
                                 QStringLiteral("Customers are added on the Customers page"));
}
