#include "parties/CustomerLedgerModel.h"

#include "core/Fields.h"
#include "core/TimeUtil.h"

using namespace PartyFields;

CustomerLedgerModel CustomerLedgerModel::fromRow(const sql::RowView& row)
{
    CustomerLedgerModel m;
    m.readShared(row, TimeUtil::nowLocalIso());
    m.customer_id = Fields::parseInt(row.value("customer_id")).value_or(0);
    m.sales = Fields::parseDouble(row.value("sales")).value_or(0.0);
    return m;
}

PartyFields::Pairs CustomerLedgerModel::uploadPairs() const
{
    return sharedPayload(QStringLiteral("customer_id"), QString::number(customer_id), QStringLiteral("sales"),
                         sales, QString::number(branchId.value_or(0)), textOrNull(server_id));
}
