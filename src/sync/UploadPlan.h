#pragma once
#include "core/Sql.h"
#include "net/OrderedJson.h"
#include "net/SocketIoClient.h"

#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

// How one entity uploads its pending rows over its Socket.IO namespace. Each
// entity fills one in; SyncUploader runs the exchange.
struct UploadPlan {
    enum class Shape {
        OneRowPerEmit,    // one row per emit, each awaiting its reply
        AllRowsInOneEmit, // every pending row in a single emit
        Batches,          // groups of batchSize rows
    };

    QString name;          // for debug lines
    QString namespaceWord; // appended to Constants::socketBaseUrl
    QString event;
    QString wrapperKey;     // empty: the one row's map goes bare, under no key (one row per emit)
    bool wrapAsList = true; // false: the wrapper holds the one row's map itself
    Shape shape = Shape::OneRowPerEmit;
    int batchSize = 10;
    bool stopOnRefusal = false; // a refused reply ends the run; later groups stay pending
    // The reply event; empty when the server answers with the emit's acknowledgement.
    QString replyEvent = QStringLiteral("syncResponse");
    bool acceptStatusOk = true; // accept {"status": "ok"} as well as {"success": true}
    // A stricter or different reading of a reply, where an entity needs one.
    std::function<bool(const QJsonValue& reply)> accepts;

    int connectTimeoutMs = 15000;
    int replyTimeoutMs = 15000;
    int pauseBetweenEmitsMs = 0;
    SocketOptions socket;

    QString table;
    QString keyColumn = QStringLiteral("id");
    QString updatedAtColumn = QStringLiteral("updated_at"); // empty when the table has none
    // Further conditions on the pending rows, which are read from the table at
    // each run (PendingRows says which rows wait): SQL with ? placeholders and
    // its values. std::nullopt means none can be read now (no signed-in user).
    using Filter = std::optional<std::pair<QString, QVariantList>>;
    std::function<Filter()> pendingFilter;
    // A fixed condition, and the rows of the signed-in user's branch (none
    // without a user).
    static std::function<Filter()> where(const QString& condition, const QVariantList& values = {});
    static std::function<Filter()> currentBranch();
    QString orderBy = QStringLiteral("rowid"); // order of the pending rows (SQL)
    // The map sent for one row; its keys go out in the OrderedJson's order (a
    // QJsonObject gives them sorted).
    std::function<OrderedJson(const sql::Row&)> toPayload;
};

struct UploadOutcome {
    bool ok = false;       // every sent row was accepted (or nothing was pending)
    bool noPending = false;
    bool timedOut = false;
    int sent = 0;
    int accepted = 0;
    int marked = 0;        // accepted rows still unchanged, now synced
    QString error;
};
