#include "purchases/PurchaseCardFigures.h"

#include "core/Sql.h"
#include "core/SqlSums.h"
#include "parties/PartyTotals.h"

namespace {

// On a supplier's account the balance moved by what stayed owed, so what was
// paid is the net amount less that move (the purchase's ledger row holds the
// balance after it); otherwise change above the net amount came back in cash.
// Invoice numbers are not unique: several ledger rows may carry the supplier
// and number, so one is taken (one of the same amount first) and the
// purchase still counts once.
PurchaseCardFigures sums(const QString& condition, const sql::Params& params)
{
    const QString ledgerRow = QStringLiteral(
        "SELECT l.balance FROM supplier_ledger l WHERE l.supplier_id = p.SID AND l.ino = p.SNO AND p.SID <> 0"
        " AND l.payment_type = 'Purchase' AND l.is_deleted = 0");
    const QString ledgerBalance =
        QStringLiteral("COALESCE((%1 AND l.purchase = p.NetAmount LIMIT 1), (%1 LIMIT 1))").arg(ledgerRow);
    const sql::Row r = sql::queryOne(
        QStringLiteral("SELECT COUNT(*) AS count, SUM(%1) AS total, SUM(%2) AS paid FROM purchases p WHERE p.is_deleted = 0")
                .arg(sql::cents(QStringLiteral("p.NetAmount")),
                     sql::cents(QStringLiteral("COALESCE(COALESCE(p.NetAmount, 0) + COALESCE(p.SOldBalance, 0) - %1,"
                                               " MIN(COALESCE(p.Paid, 0), COALESCE(p.NetAmount, 0)))")
                                    .arg(ledgerBalance)))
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
