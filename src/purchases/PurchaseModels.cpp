#include "core/Fields.h"
#include "core/TimeUtil.h"
#include "purchases/PurchaseDetailsModel.h"
#include "purchases/PurchaseModel.h"
#include "purchases/PurchaseValues.h"

#include <QJsonValue>

using namespace PurchaseValues;

namespace {

// The value under key, else under the alternate when the key is absent or null.
QVariant at(const QVariantMap& map, const char* key, const char* alternate = nullptr)
{
    const QVariant v = map.value(QString::fromLatin1(key));
    if ((!v.isValid() || v.isNull()) && alternate)
        return map.value(QString::fromLatin1(alternate));
    return v;
}

} // namespace

void PurchaseHeader::readFrom(const QVariantMap& map)
{
    id = toInt(at(map, "id")).value_or(0);
    SNO = toInt(at(map, "SNO"));
    SID = toInt(at(map, "SID"));
    branchId = toInt(at(map, "branchId", "branch_id"));
    SName = Fields::toText(at(map, "SName"));
    SOldBalance = toReal(at(map, "SOldBalance"));
    TotalAmount = toReal(at(map, "TotalAmount"));
    Discount = toReal(at(map, "Discount"));
    NetAmount = toReal(at(map, "NetAmount"));
    Paid = toReal(at(map, "Paid"));
    Balance = toReal(at(map, "Balance"));
    Date = Fields::toText(at(map, "Date"));
    isDeleted = toInt(at(map, "isDeleted", "is_deleted")).value_or(0);
    syncStatus = Fields::toText(at(map, "syncStatus", "sync_status")).value_or(QStringLiteral("pending"));
    updatedAt = Fields::strictText(at(map, "updatedAt", "updated_at"), "updated_at");
    serverId = Fields::strictText(at(map, "serverId", "server_id"), "server_id");
}

OrderedJson PurchaseHeader::toMap() const
{
    return OrderedJson{
        {QStringLiteral("id"), QString::number(id)},
        {QStringLiteral("SNO"), intText(SNO)},
        {QStringLiteral("SID"), intText(SID)},
        {QStringLiteral("branchId"), intText(branchId)},
        {QStringLiteral("SName"), SName.value_or(QString())},
        {QStringLiteral("SOldBalance"), realText(SOldBalance, QStringLiteral("null"))},
        {QStringLiteral("TotalAmount"), realText(TotalAmount, QStringLiteral("null"))},
        {QStringLiteral("Discount"), realText(Discount, QStringLiteral("null"))},
        {QStringLiteral("NetAmount"), realText(NetAmount, QStringLiteral("null"))},
        {QStringLiteral("Paid"), realText(Paid, QStringLiteral("null"))},
        {QStringLiteral("Balance"), realText(Balance, QStringLiteral("null"))},
        {QStringLiteral("date"), Date.value_or(QString())},
        {QStringLiteral("is_deleted"), QString::number(isDeleted)},
        {QStringLiteral("updated_at"), TimeUtil::nowUtcIso()},
        {QStringLiteral("server_id"), serverId.value_or(QString())},
    };
}

void PurchaseLine::readFrom(const QVariantMap& map)
{
    SNO = toInt(at(map, "SNO")).value_or(0);
    ProductID = toInt(at(map, "ProductID"));
    InvoiceID = toInt(at(map, "InvoiceID"));
    branchId = toInt(at(map, "branchId", "branch_id"));
    ProductName = Fields::toText(at(map, "ProductName"));
    name = Fields::toText(at(map, "name"));
    date = Fields::toText(at(map, "date"));
    time = Fields::toText(at(map, "time"));
    UnitPrice = toPlainReal(at(map, "UnitPrice"));
    Quantity = toPlainReal(at(map, "Quantity"));
    Discount = toPlainReal(at(map, "Discount"));
    Total = toPlainReal(at(map, "Total"));
    Margin = toPlainReal(at(map, "Margin"));
    isDeleted = toInt(at(map, "isDeleted", "is_deleted")).value_or(0);
    syncStatus = Fields::toText(at(map, "syncStatus", "sync_status")).value_or(QStringLiteral("pending"));
    updatedAt = Fields::strictText(at(map, "updatedAt", "updated_at"), "updated_at");
    serverId = Fields::strictText(at(map, "serverId", "server_id"), "server_id");
}

OrderedJson PurchaseLine::toMap() const
{
    const QString zero = QStringLiteral("0");
    return OrderedJson{
        {QStringLiteral("SNO"), QString::number(SNO)},
        {QStringLiteral("ProductID"), intText(ProductID)},
        {QStringLiteral("branchId"), intText(branchId)},
        {QStringLiteral("ProductName"), ProductName.value_or(QString())},
        {QStringLiteral("InvoiceID"), QJsonValue(InvoiceID.value_or(0))},
        {QStringLiteral("UnitPrice"), realText(UnitPrice, zero)},
        {QStringLiteral("Quantity"), realText(Quantity, zero)},
        {QStringLiteral("Discount"), realText(Discount, zero)},
        {QStringLiteral("Total"), realText(Total, zero)},
        {QStringLiteral("Margin"), realText(Margin, zero)},
        {QStringLiteral("name"), name.value_or(QString())},
        {QStringLiteral("date"), date.value_or(QString())},
        {QStringLiteral("time"), time.value_or(QString())},
        {QStringLiteral("is_deleted"), QString::number(isDeleted)},
        {QStringLiteral("updated_at"), TimeUtil::nowUtcIso()},
        {QStringLiteral("server_id"), serverId ? QJsonValue(*serverId) : QJsonValue(QJsonValue::Null)},
    };
}

PurchaseModel PurchaseModel::fromMap(const QVariantMap& map)
{
    PurchaseModel m;
    m.readFrom(map);
    m.isReturned = isOne(map.value(QStringLiteral("isReturned")));
    return m;
}

PurchaseReturnModel PurchaseReturnModel::fromMap(const QVariantMap& map)
{
    PurchaseReturnModel m;
    m.readFrom(map);
    m.Date = Fields::toText(at(map, "Date", "date"));
    return m;
}

PurchaseDetailsModel PurchaseDetailsModel::fromMap(const QVariantMap& map)
{
    PurchaseDetailsModel m;
    m.readFrom(map);
    return m;
}

PurchaseReturnDetailsModel PurchaseReturnDetailsModel::fromMap(const QVariantMap& map)
{
    PurchaseReturnDetailsModel m;
    m.readFrom(map);
    return m;
}
