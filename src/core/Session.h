#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The signed-in identity as the headless layers need it: the branch that scopes
// every download and new row, and the two tokens sent with every request.
// The user controller keeps it in step with its current user.
struct SessionUser {
    qint64 id = 0;
    QString name;
    QString email;
    QString role;
    qint64 branchId = 0;
    std::optional<QString> accessToken;
    std::optional<QString> refreshToken;
};

// The shop in use as the areas below settings show it (name, currency,
// logo, the barcode of its labels); the business settings controller keeps
// it in step with its record. The defaults are those of a fresh installation.
struct SessionShop {
    bool hasRecord = false; // a business record is stored
    QString name;
    QString phone;
    QString address;
    QString currency = QStringLiteral("PKR");
    QByteArray logo; // empty: none
    bool logoStored = false; // the record holds a logo (logo may show one picked, unsaved)
    QString printerType = QStringLiteral("thermal");
    QString thermalSize = QStringLiteral("80mm");
    QString saleNote;     // empty: none
    QString purchaseNote; // empty: none
    QString barcodeType = QStringLiteral("code128");
    int barcodeWidth = 260;
    int barcodeHeight = 60;
    bool barcodeText = false; // the code printed under the bars

    bool operator==(const SessionShop&) const = default;
};

class Session : public QObject {
    Q_OBJECT
public:
    static Session& instance();

    const std::optional<SessionUser>& current() const { return m_user; }
    bool signedIn() const { return m_user.has_value(); }
    // On a worker thread, the branch it took when it started (WorkerDb): the
    // window's thread may sign someone else in meanwhile.
    qint64 branchId() const;
    // The branch branchId() answers with on the calling thread (nullopt: the
    // signed-in user's again).
    static void takeBranchOnThisThread(std::optional<qint64> branch);
    // True when someone is signed in whose role, lower-cased, is that word.
    bool hasRole(QLatin1String role) const;

    void setCurrent(const std::optional<SessionUser>& user);
    void clear() { setCurrent(std::nullopt); }

    // While the current user's tokens are still being read from the credential
    // store, requests wait for them (bounded) rather than go out without them.
    bool tokensPending() const { return m_tokensPending; }
    void setTokensPending(bool pending);
    // Runs fn once the tokens are known, or after timeoutMs at the latest.
    void whenTokensKnown(std::function<void()> fn, int timeoutMs = 5000);

    const SessionShop& shop() const { return m_shop; }
    void setShop(const SessionShop& shop);

    // Makes sure the controller that keeps the signed-in user exists, for
    // areas that need it running without naming it. The start-up
    // registrations say how; until then it does nothing.
    void setUserKeeper(std::function<void()> ensure) { m_userKeeper = std::move(ensure); }
    void ensureUserKeeper() const
    {
        if (m_userKeeper)
            m_userKeeper();
    }

signals:
    void changed();
    void shopChanged();
    void tokensSettled();

private:
    std::optional<SessionUser> m_user;
    SessionShop m_shop;
    bool m_tokensPending = false;
    std::function<void()> m_userKeeper;
};
