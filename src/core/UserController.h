#pragma once
#include "core/Controller.h"
#include "core/UserModel.h"

#include <QList>

#include <functional>
#include <optional>

// The signed-in user and the users table. (Interface fixed early so that the
// shell and the products area can build against it.)
class UserController : public Controller {
    Q_OBJECT
public:
    explicit UserController(QObject* parent = nullptr);
    ~UserController() override;

    void onInit() override;

    const std::optional<UserModel>& currentUser() const;
    void setCurrentUser(const std::optional<UserModel>& user);
    const QList<UserModel>& users() const;
    const QList<UserModel>& branchUsers() const;
    bool isSyncing() const;
    std::optional<QString> accessToken() const;
    std::optional<QString> refreshToken() const;

    // Logout: forgets the current user and the remembered sign-in.
    void clearUserData();

signals:
    void currentUserChanged();
    void usersChanged();
    void syncingChanged();

private:
    struct Private;
    Private* d;
};
