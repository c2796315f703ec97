/*
 * Turns a shop record from a database row or a server's JSON into one value and back. Both inputs
 * go through fromMap, which settles the alternative key names and the forms a logo can take and
 * hands the same map to ShopSettings. On the way out toMap builds on the settings' map, and toJson
 * builds on toMap, changing the logo to a list of numbers that parseLogoData can read again. A new
 * field therefore has to be added to fromMap, toMap and keys together.
 */
#include "settings/ShopDetails.h"

#include "core/Fields.h"
#include "core/Log.h"
#include "sync/EntityColumns.h"

#include <QJsonArray>

namespace {

// The first key of the two that holds a value.
QVariant either(const QVariantMap& m, const char* key, const char* alternative)
{
    // An empty string counts as a value: the alternative is used when the first key is missing or
    // null, not when its text is blank.
    const QVariant v = m.value(QLatin1String(key));
    if (v.isValid() && !v.isNull())
        return v;
    return m.value(QLatin1String(alternative));
}

std::optional<QByteArray> bytesFromList(const QVariantList& list)
{
    QByteArray bytes;
    bytes.reserve(list.size());
    for (const QVariant& item : list) {
        // One entry that is no number from 0 to 255 drops the whole list: [137, 80] gives two
        // bytes, [137, 256] gives none. An empty list gives empty bytes, which is not the same as
        // none.
        const auto n = Fields::toInt64(item);
        if (!n || *n < 0 || *n > 255)
            return std::nullopt;
        bytes.append(static_cast<char>(*n));
    }
    return bytes;
}

QVariant optionalText(const std::optional<QString>& t)
{
    return t ? QVariant(*t) : QVariant();
}

} // namespace

std::optional<QByteArray> ShopDetails::parseLogoData(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        return value.toByteArray();
    case QMetaType::QVariantList:
        return bytesFromList(value.toList());
    case QMetaType::QVariantMap: {
        const QVariant data = value.toMap().value(QStringLiteral("data"));
        if (data.typeId() == QMetaType::QVariantList)
            return bytesFromList(data.toList());
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

ShopDetails ShopDetails::fromMap(const QVariantMap& m)
{
    try {
        ShopDetails d;
        d.id = Fields::toText(m.value(QStringLiteral("id")));
        d.branchId = Fields::toText(m.value(QStringLiteral("branchId")));
        d.collapsmenu = Fields::toInt64(m.value(QStringLiteral("collapsmenu")), 0);
        d.serverId = Fields::toText(m.value(QStringLiteral("server_id")));
        d.shopName = Fields::toText(either(m, "shop_name", "businessName"), QString());
        d.shopPhone = Fields::toText(either(m, "shop_phone", "businessPhone"), QString());
        d.shopAddress = Fields::toText(either(m, "shop_address", "businessAddress"), QString());
        d.shopCurrency = Fields::toText(m.value(QStringLiteral("shop_currency")), QStringLiteral("PKR"));
        d.shopLogo = parseLogoData(either(m, "shop_logo", "businessLogo"));
        d.syncStatus = Fields::toText(m.value(QStringLiteral("sync_status")), QStringLiteral("pending"));
        d.updatedAt = Fields::toText(m.value(QStringLiteral("updated_at")));
        d.isDeleted = Fields::toBool(m.value(QStringLiteral("is_deleted")), false);
        // The settings read the same map, so shop_currency lands both in shopCurrency and in
        // settings.shopCurrency.
        d.settings = ShopSettings::fromMap(m);
        return d;
    } catch (const std::exception& e) {
        // Logged and rethrown as one type, so callers can catch ParseError whichever standard
        // exception was raised while reading.
        dlog(QStringLiteral("Error parsing ShopDetails: ") + QString::fromUtf8(e.what()));
        throw ParseError(std::string("Failed to parse ShopDetails: ") + e.what());
    }
}

ShopDetails ShopDetails::fromJson(const QJsonObject& object)
{
    return fromMap(Columns::elementMap(object));
}

QVariantMap ShopDetails::toMap() const
{
    QVariantMap m = settings.toMap();
    m.insert(QStringLiteral("id"), optionalText(id));
    m.insert(QStringLiteral("branchId"), optionalText(branchId));
    m.insert(QStringLiteral("collapsmenu"), collapsmenu);
    m.insert(QStringLiteral("server_id"), optionalText(serverId));
    m.insert(QStringLiteral("shop_name"), shopName);
    m.insert(QStringLiteral("shop_phone"), shopPhone);
    m.insert(QStringLiteral("shop_address"), shopAddress);
    m.insert(QStringLiteral("shop_logo"), shopLogo ? QVariant(*shopLogo) : QVariant());
    m.insert(QStringLiteral("sync_status"), syncStatus);
    m.insert(QStringLiteral("updated_at"), optionalText(updatedAt));
    m.insert(QStringLiteral("is_deleted"), isDeleted ? 1 : 0);
    return m;
}

const QStringList& ShopDetails::keys()
{
    // Twelve keys of the record and fifteen of the settings, less shop_currency, which is in both
    // lists: 26. Built on the first call and shared afterwards.
    static const QStringList k = [] {
        QStringList head = {
            QStringLiteral("id"),           QStringLiteral("branchId"),     QStringLiteral("collapsmenu"),
            QStringLiteral("server_id"),    QStringLiteral("shop_name"),    QStringLiteral("shop_phone"),
            QStringLiteral("shop_address"), QStringLiteral("shop_currency"), QStringLiteral("shop_logo"),
            QStringLiteral("sync_status"),  QStringLiteral("updated_at"),   QStringLiteral("is_deleted"),
        };
        for (const QString& s : ShopSettings::keys())
            if (!head.contains(s))
                head << s;
        return head;
    }();
    return k;
}

QJsonObject ShopDetails::toJson() const
{
    const QVariantMap m = toMap();
    QJsonObject o;
    for (auto it = m.begin(); it != m.end(); ++it) {
        const QVariant& v = it.value();
        if (v.typeId() == QMetaType::QByteArray) {
            QJsonArray bytes;
            // Through unsigned char, as char may be signed: the byte 0xFF would otherwise go out
            // as -1, which bytesFromList refuses, and not as 255.
            for (const char c : v.toByteArray())
                bytes.append(static_cast<int>(static_cast<unsigned char>(c)));
            o.insert(it.key(), bytes);
        } else {
            // A value that holds nothing becomes JSON null, so its key is still sent.
            o.insert(it.key(), QJsonValue::fromVariant(v));
        }
    }
    return o;
}
