#pragma once
#include <QObject>
#include <QString>

#include <optional>

// The signed-in identity as the headless layers need it: the branch that scopes
// every download and new row, and the two tokens sent with every request.
// The user controller keeps it in step with its current user.
struct SessionUser {
    qint64 id = 0;
    QString email;
    QString role;
    qint64 branchId = 0;
    std::optional<QString> accessToken;
    std::optional<QString> refreshToken;
};

class Session : public QObject {
    Q_OBJECT
public:
    static Session& instance();

    const std::optional<SessionUser>& current() const { return m_user; }
    bool signedIn() const { return m_user.has_value(); }
    qint64 branchId() const { return m_user ? m_user->branchId : 0; }

    void setCurrent(const std::optional<SessionUser>& user);
    void clear() { setCurrent(std::nullopt); }

signals:
    void changed();

private:
    std::optional<SessionUser> m_user;
};
