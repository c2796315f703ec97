#include "core/Fields.h"
#include "sales/SalesDetailsModel.h"
#include "sales/SalesModel.h"
#include "sales/SalesReturnDetailsModel.h"
#include "sales/SalesReturnModel.h"

SalesModel SalesModel::fromMap(const QVariantMap& map)
{
    SalesModel m;
    m.readFrom(map);
    m.isReturned = Fields::toBool(map.value(QStringLiteral("isReturned")));
    return m;
}

OrderedJson SalesModel::uploadPayload() const
{
    OrderedJson payload = headerPayload();
    payload.add(QStringLiteral("isReturned"), isReturned ? QStringLiteral("1") : QStringLiteral("0"));
    return payload;
}

SalesReturnModel SalesReturnModel::fromMap(const QVariantMap& map)
{
    SalesReturnModel m;
    m.readFrom(map);
    return m;
}

SalesDetailsModel SalesDetailsModel::fromMap(const QVariantMap& map)
{
    SalesDetailsModel m;
    m.readFrom(map);
    return m;
}

SalesReturnDetailsModel SalesReturnDetailsModel::fromMap(const QVariantMap& map)
{
    SalesReturnDetailsModel m;
    m.readFrom(map);
    return m;
}
