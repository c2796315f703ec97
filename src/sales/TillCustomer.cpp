/*
 * Keeps the till's customer text and chosen customer in step; with none chosen, the balance shows
 * "0" and the id is empty.
 */
#include "sales/TillCustomer.h"

#include "core/Money.h"

QString TillCustomer::balanceText() const
{
    return m_chosen ? m_chosen->balance.plain() : QStringLiteral("0");
}

QString TillCustomer::idText() const
{
    return m_chosen ? QString::number(m_chosen->id) : QString();
}

void TillCustomer::setCredit(bool credit)
{
    m_paymentType = credit ? QStringLiteral("Credit") : QStringLiteral("Cash");
}

void TillCustomer::choose(const std::optional<CustomerModel>& customer)
{
    m_chosen.reset();
    if (customer)
        m_chosen = ChosenParty::of(*customer);
    m_text = m_chosen ? m_chosen->name : QStringLiteral("Cash Customer");
}

void TillCustomer::edit(const QString& text)
{
    m_text = text;
    // The comparison is exact, so even an added space lets go, and retyping the name does not
    // choose the customer again.
    if (m_chosen && text != m_chosen->name)
        m_chosen.reset();
}

void TillCustomer::reset()
{
    *this = {};
}
