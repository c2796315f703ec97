#pragma once
#include "settings/ShopSettings.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <stdexcept>

// The business (shop) record: one row of shop_details, or a record from the
// sync server, which may use "businessName", "businessPhone", "businessAddress"
// and "businessLogo" for the name, phone, address and logo.
struct ShopDetails {
    std::optional<QString> id;
    std::optional<QString> branchId;
    qint64 collapsmenu = 0;
    std::optional<QString> serverId;
    QString shopName;
    QString shopPhone;
    QString shopAddress;
    QString shopCurrency = QStringLiteral("PKR");
    std::optional<QByteArray> shopLogo;
    QString syncStatus = QStringLiteral("pending");
    std::optional<QString> updatedAt;
    bool isDeleted = false;
    ShopSettings settings;

    // Throws ParseError ("Failed to parse ShopDetails: ...") when the map
    // can't be read.
    static ShopDetails fromMap(const QVariantMap& map);
    // Every value of a JSON object, integers kept exact, then fromMap.
    static ShopDetails fromJson(const QJsonObject& object);

    // The flat record: "id" … "is_deleted", then the settings keys;
    // "shop_currency" takes the settings' value.
    QVariantMap toMap() const;
    static const QStringList& keys(); // the 26 keys, in order
    // The wire form of toMap(): the logo as a list of byte values.
    QJsonObject toJson() const;

    // None stays none; bytes stay bytes; a list of numbers or an object whose
    // "data" is such a list becomes those bytes; anything else is none.
    static std::optional<QByteArray> parseLogoData(const QVariant& value);

    struct ParseError : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
};
