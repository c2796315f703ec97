#include "purchases/PurchaseCardFigures.h"

#include "core/Sql.h"
#include "core/SqlSums.h"
#include "parties/PartyTotals.h"

namespace {

// What was paid on a purchase is what went to the supplier. On a supplier's
// account the purchase's own ledger row (numbered with the purchase's id)
// holds the balance after it, so what was paid is the net amount less the
// balance's move: change left with the supplier counts, change taken back in
// cash does not. A purchase without such a row (a cash purchase, one booked
// before its row was numbered so, one downloaded) counts its stored Paid up
// to its net amount: change above it came back in cash. Invoice numbers are
// not unique and never lead to a row.
PurchaseCardFigures sums(const QString& condition, const sql::Params& params)
{
    // "+l.supplier_id": the row is found by its number's index, not among the
    // supplier's rows.
    const QString ownLedgerMove = QStringLiteral(
        "(SELECT COALESCE(p.NetAmount, 0) + COALESCE(p.SOldBalance, 0) - l.balance FROM supplier_ledger l"
        " WHERE l.sno = p.id AND +l.supplier_id = p.SID AND l.payment_type = 'Purchase'"
        " AND l.is_deleted = 0)");
    const sql::Row r = sql::queryOne(
        QStringLiteral("SELECT COUNT(*) AS count, SUM(%1) AS total, SUM(%2) AS paid FROM purchases p WHERE p.is_deleted = 0")
                .arg(sql::cents(QStringLiteral("p.NetAmount")),
                     sql::cents(QStringLiteral("COALESCE(%1, MIN(COALESCE(p.Paid, 0), COALESCE(p.NetAmount, 0)))")
                                    .arg(ownLedgerMove)))
            + condition,
        params);
    PurchaseCardFigures f;
    f.count = r.value(QStringLiteral("count")).toInt();
    f.total = Money::fromCents(r.value(QStringLiteral("total")).toLongLong());
    f.paid = Money::fromCents(r.value(QStringLiteral("paid")).toLongLong());
    return f;
}

} // namespace

PurchaseCardFigures PurchaseCardFigures::read()
{
    PurchaseCardFigures f = sums(QString(), {});
    f.outstanding = PartyTotals::owedToSuppliers();
    return f;
}

PurchaseCardFigures PurchaseCardFigures::shareOf(const QString& serverId)
{
    return sums(QStringLiteral(" AND p.server_id = ?"), {serverId});
}

PurchaseCardFigures& PurchaseCardFigures::operator+=(const PurchaseCardFigures& share)
{
    total += share.total;
    paid += share.paid;
    outstanding += share.outstanding;
    count += share.count;
    return *this;
}
