#pragma once
#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>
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
    QJsonValue data() const;
    QString message() const;
    // "status 401", "timeout", ... for debug lines.
    QString describe() const;
};

// The limits of one request. None of them runs while the request waits for a
// free connection to its host.
struct ApiOptions {
    // Establishing the connection; nothing after it.
    int connectTimeoutMs = 10000;
    // Quiet time: no byte either way for this long ends the request. 0: none.
    int receiveTimeoutMs = 60000;
    // The whole request, however steadily the bytes trickle in. 0: none.
    int deadlineMs = 120000;
    // A longer reply is refused, however its bytes arrive.
    qint64 maxReplyBytes = qint64(256) * 1024 * 1024;
    // What decoding may cost: a reply whose list of rows (the top-level list,
    // or one just under the top, such as "data") is longer, or that holds more
    // values, is refused before it is decoded. A decoded value takes about a
    // hundred bytes: a busy shop's 100,000 products (some 1.8 million values)
    // take 200 MB, and the bounds, several times that, about a gigabyte.
    qint64 maxRows = 500000;
    qint64 maxValues = 8LL * 1000 * 1000;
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
    // A branch download may take this long in all; other requests (the sign-in) less.
    static constexpr int kDownloadDeadlineMs = 10 * 60 * 1000;
    // Requests on the wire to one host; more wait their turn, their limits not running.
    static constexpr int kMaxRequestsPerHost = 6;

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
    struct Queued;
    struct Lane;
    explicit ApiService(QObject* parent = nullptr);
    ~ApiService() override;
    void send(const QByteArray& verb, const QString& path, const QByteArray& body, Callback done,
              const Options& options);
    void pump(const QString& host);
    void start(const QString& host, Queued queued);

    QNetworkAccessManager* m_nam = nullptr;
    bool m_initialized = false;
    std::unique_ptr<QHash<QString, Lane>> m_lanes;
};
