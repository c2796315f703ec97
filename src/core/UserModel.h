#pragma once
#include <QString>
#include <QVariantMap>

#include <optional>

// One row of the users table (or a user map from the server).
struct UserModel {
    qint64 id = 0;
    std::optional<QString> serverId;
    QString name;
    QString email;
    QString password; // a bcrypt hash once stored
    QString role = QStringLiteral("user");
    qint64 branchId = 0;
    std::optional<QString> lastlogin;
    std::optional<QString> updatedAt;
    std::optional<QString> refreshToken;
    std::optional<QString> accessToken;
    int isDeleted = 0;
    QString syncStatus = QStringLiteral("synced");

    static UserModel fromMap(const QVariantMap& map);
    UserModel copyWith(qint64 newId) const;
};
