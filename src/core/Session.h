#pragma once
#include <QObject>
#include <QString>

#include <functional>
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

    // While the current user's tokens are still being read from the credential
    // store, requests wait for them (bounded) rather than go out without them.
    bool tokensPending() const { return m_tokensPending; }
    void setTokensPending(bool pending);
    // Runs fn once the tokens are known, or after timeoutMs at the latest.
    void whenTokensKnown(std::function<void()> fn, int timeoutMs = 5000);

signals:
    void changed();
    void tokensSettled();

private:
    std::optional<SessionUser> m_user;
    bool m_tokensPending = false;
};
