/*
 * Marks a stored sale as returned, starts the pulls of sales and return records, and finds the
 * goods taken back with an exchange. The exchange look-up goes from the exchange's header to its
 * return header, then reads the lines by that header's SNO.
 */
#include "core/Log.h"
#include "core/Sql.h"
#include "core/TimeUtil.h"
#include "sales/SalesController.h"
#include "sales/SalesReturnController.h"
#include "core/Fields.h"

SalesController::SalesController(QObject* parent)
    : SaleHeadersController(SaleTable::sales(), parent)
{
}

void SalesController::onInit()
{
    lines()->downloadSaleDetailsFromServer();
    downloadSalesFromServer();
}

Outcome SalesController::markSaleAsReturned(const SalesModel& sale)
{
    const QString key = sale.key();
    const QString now = TimeUtil::nowUtcIso();
    try {
        // The local id counts only while server_id is null, so a sale known to the server is not
        // marked because its local id happens to equal another sale's key.
        const int n = sql::exec(QStringLiteral("UPDATE sales SET isReturned = 1, updated_at = ?, sync_status = 'pending' "
                                               "WHERE server_id = ? OR (server_id IS NULL AND CAST(id AS TEXT) = ?)"),
                                {now, key, key});
        if (n == 0)
            return Failure{QStringLiteral("Error marking sale as returned: no sale ") + key};
    } catch (const std::exception& e) {
        return Failure{sql::reasonLogged(QStringLiteral("Error marking sale as returned: "), e)};
    }
    dlog(QStringLiteral("Sale ") + Fields::intText(sale.SNO) + QStringLiteral(" marked as returned"));
    afterCommit([] {});
    upload();
    return {};
}

SalesReturnController::SalesReturnController(QObject* parent)
    : SaleHeadersController(SaleTable::salesReturn(), parent)
{
}

void SalesReturnController::onInit()
{
    downloadSalesFromServer();
}

QList<SalesReturnDetailsModel> SalesReturnController::goodsTakenBackWith(qint64 exchangeNo) const
{
    if (exchangeNo <= 0)
        return {};
    const std::optional<SalesReturnModel> exchange = getSaleById(exchangeNo);
    if (!exchange)
        return {};
    // The negative SNO picks the return, not the exchange itself. CID is compared with IS because
    // a walk-in exchange has a null CID, which "=" would never match.
    const std::optional<SalesReturnModel> returned =
        first(QStringLiteral("id = ? AND SNO < 0 AND CID IS ?"), {exchangeNo, exchange->CID ? QVariant(*exchange->CID) : QVariant()});
    if (!returned || !returned->SNO)
        return {};
    return lines()->getDetailsForInvoice(*returned->SNO);
}
