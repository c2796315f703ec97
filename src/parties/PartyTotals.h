#pragma once
#include "core/Money.h"

#include <QString>

#include <memory>
#include <optional>

// What the parties owe now, summed in SQL over their stored balances (parties
// marked deleted are gone and count nowhere).
namespace PartyTotals {

// What the customers owe the shop; an advance a customer left lowers it.
Money owedByCustomers();
// What the shop owes its suppliers.
Money owedToSuppliers();

} // namespace PartyTotals

// One party table's live balances in all: summed in SQL (over an index of
// is_deleted and balance) at the first ask, then moved by each booking's own
// change after its COMMIT. Other writes of balances (edits, deletions,
// downloads) have it summed again at the next ask.
class PartyBalanceTotal {
public:
    explicit PartyBalanceTotal(QString table);

    Money value();
    // A booking moved one balance by delta: the total follows after COMMIT.
    void moveAfterCommit(Money delta);
    void forget() { m_sum->reset(); }

private:
    QString m_table;
    std::shared_ptr<std::optional<Money>> m_sum = std::make_shared<std::optional<Money>>();
};
