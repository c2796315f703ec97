#pragma once
#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkRequest;

// What a request came back with. Statuses below 500 are replies; 500 and above,
// transport failures and time-outs are failures.
struct ApiResult {
    enum class Kind { Reply, ServerError, TransportError, Timeout };
    Kind kind = Kind::TransportError;
    int status = 0;
    QJsonValue body; // the decoded JSON reply, undefined when it was not JSON
    QString error;   // why it failed (never carries the body)

    bool isReply() const { return kind == Kind::Reply; }
    // The reply envelope: {"success": bool, "data": ..., "message": text}.
    bool success() const;
    bool hasData() const;
    QJsonValue data() const;
    QString message() const;
    // "status 401", "timeout", ... for debug lines.
    QString describe() const;
};

struct ApiOptions {
    int connectTimeoutMs = 10000;
    int receiveTimeoutMs = 0; // 0: none
    QList<QPair<QByteArray, QByteArray>> headers;
    bool withCookie = false;
};

// The shared REST client of the sync server.
class ApiService : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(const ApiResult&)>;
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    using Options = ApiOptions;
    // Downloads also stop when the server goes quiet for this long.
    static constexpr int kDownloadReceiveTimeoutMs = 60000;

    static ApiService& instance();

    // Installs the request hook that logs each request's method and path.
    void initialize();
    QNetworkAccessManager* manager();

    // A path beginning with "/" is appended to Constants::baseUrl.
    void get(const QString& path, Callback done, const Options& options = {});
    void post(const QString& path, const QJsonValue& body, Callback done, const Options& options = {});
    // A branch download: GET with the Cookie of the signed-in user and a receive time-out.
    void download(const QString& path, Callback done);

    // "accessToken=<a>; refreshToken=<r>", a missing token written as null.
    static QByteArray cookieHeader(const std::optional<QString>& access, const std::optional<QString>& refresh);
    static QByteArray sessionCookie();
    static QString urlFor(const QString& path);

private:
    explicit ApiService(QObject* parent = nullptr);
    void send(const QByteArray& verb, const QString& path, const QByteArray& body, Callback done,
              const Options& options);

    QNetworkAccessManager* m_nam = nullptr;
    bool m_initialized = false;
};
