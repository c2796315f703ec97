#pragma once
#include "core/Money.h"
#include "core/Result.h"

#include <QString>

#include <optional>

// The state and the booking of the customer and supplier payment dialogs. The
// default direction lowers the balance (the customer pays the shop, the shop
// pays the supplier); the other raises it and moves cash only, since the
// method picker is hidden there. One confirmed payment is one Booking: the
// party's balance and ledger row, then by method the cash, cash-flow and
// journal rows or the journal, bank balance and bank ledger rows. Every row
// carries the payment's one server_id. Balances move from the stored rows.
class PartyPayment {
public:
    enum class Party { Customer, Supplier };

    inline static const QString kCash = QStringLiteral("cash");
    inline static const QString kCheque = QStringLiteral("cheque");
    inline static const QString kOnline = QStringLiteral("onlineTransfer");

    // The party as the dialog shows it; nothing when it is not stored.
    struct Shown {
        qint64 id = 0;
        QString name;
        std::optional<QString> phone;
        std::optional<QString> address;
        Money balance;
    };
    static std::optional<Shown> load(Party party, qint64 id);

    PartyPayment(Party party, Shown shown);

    Party party() const { return m_party; }
    const Shown& shown() const { return m_shown; }

    bool isDefaultDirection() const { return m_default; }
    // Also recomputes the projection (the balance itself for an empty amount).
    void setDefaultDirection(bool isDefault);
    const QString& amountText() const { return m_amount; }
    void setAmountText(const QString& text);
    // The picker's choice: "cash", "cheque" or "onlineTransfer" and, with the
    // last, the chosen account.
    void setMethod(const QString& method, std::optional<qint64> bankId = std::nullopt);
    // What the booking uses: the picker's choice in the default direction, else cash.
    QString method() const;
    // Nothing until the amount was edited or a direction chosen.
    const std::optional<Money>& projected() const { return m_projected; }

    // The refusal shown while the dialog stays open (invalid amount); empty when
    // the payment may be booked.
    QString refusal() const;
    // Books the payment once: "Payment processed successfully", or why nothing
    // was written. A later confirm returns the same message and writes nothing.
    Result<QString> confirm();
    bool booked() const { return m_booked; }

private:
    Money amount() const;
    QString description(const QString& method) const;

    Party m_party;
    Shown m_shown;
    bool m_default = true;
    QString m_amount;
    QString m_method = kCash;
    std::optional<qint64> m_bankId;
    std::optional<Money> m_projected;
    bool m_booked = false;
};
