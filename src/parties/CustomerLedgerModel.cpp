#include "parties/CustomerLedgerModel.h"

#include "core/Fields.h"
#include "core/TimeUtil.h"

using namespace PartyFields;

CustomerLedgerModel CustomerLedgerModel::fromMap(const QVariantMap& map)
{
    CustomerLedgerModel m;
    m.readShared(map, TimeUtil::nowLocalIso());
    m.customer_id = Fields::parseInt(map.value(QStringLiteral("customer_id"))).value_or(0);
    m.sales = Fields::parseDouble(map.value(QStringLiteral("sales"))).value_or(0.0);
    return m;
}

PartyFields::Pairs CustomerLedgerModel::uploadPairs() const
{
    return sharedPayload(QStringLiteral("customer_id"), QString::number(customer_id), QStringLiteral("sales"),
                         sales, QString::number(branchId.value_or(0)), textOrNull(server_id));
}
