#include "parties/SupplierLedger.h"

#include "banking/MoneyDates.h"

using namespace PartyFields;

SupplierLedger SupplierLedger::fromMap(const QVariantMap& map)
{
    SupplierLedger m;
    m.readShared(map, QString());
    m.supplier_id = parseInt(map.value(QStringLiteral("supplier_id")));
    m.purchase = parseDouble(map.value(QStringLiteral("purchase"))).value_or(0.0);
    return m;
}

QJsonObject SupplierLedger::toUploadPayload() const
{
    return toObject(sharedPayload(QStringLiteral("supplier_id"), intOrNull(supplier_id), QStringLiteral("purchase"),
                                  purchase, intOrNull(branchId), server_id.value_or(QString())));
}

QString SupplierLedger::orderKey() const
{
    return MoneyDates::orderKey(date, time, sno);
}
