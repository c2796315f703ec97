#pragma once
#include <QString>
#include <QVariantMap>

#include <optional>

// One row of the users table (or a user map from the server). There is no
// conversion back to a map: every writer lists its columns itself.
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
    // Never read from or written to the table: they live in the credential store.
    std::optional<QString> refreshToken;
    std::optional<QString> accessToken;
    int isDeleted = 0;
    QString syncStatus = QStringLiteral("synced");

    // Reads a database row or a decoded JSON object leniently: numbers from
    // integers or numeric text (0 when missing or not a number), texts from any
    // value, role "user" and sync status "synced" when missing.
    static UserModel fromMap(const QVariantMap& map);
    UserModel copyWith(qint64 newId) const;
    bool operator==(const UserModel&) const = default;
};
