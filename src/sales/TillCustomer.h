#pragma once
#include "parties/ChosenParty.h"

#include <QString>

#include <optional>

// The till's customer section: cash or credit, the text of the customer field
// and the customer chosen (none: the walk-in customer).
class TillCustomer {
public:
    const QString& paymentType() const { return m_paymentType; }
    bool isCredit() const { return m_paymentType == QLatin1String("Credit"); }
    const QString& text() const { return m_text; }
    const std::optional<ChosenParty>& chosen() const { return m_chosen; }
    // The chosen customer's figures as shown.
    QString balanceText() const;
    QString idText() const;

    void setCredit(bool credit);
    void setText(const QString& text) { m_text = text; }
    // The customer (nullopt: the walk-in customer), its name in the field.
    void choose(const std::optional<CustomerModel>& customer);
    // Typing over the chosen customer's name lets go of that customer: the
    // sale must not go to one account while the text names another.
    void edit(const QString& text);
    // A cash sale to the walk-in customer.
    void reset();

private:
    QString m_paymentType = QStringLiteral("Cash");
    QString m_text = QStringLiteral("Cash Customer");
    std::optional<ChosenParty> m_chosen;
};
