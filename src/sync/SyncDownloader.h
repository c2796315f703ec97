#pragma once
#include <QJsonValue>
#include <QString>

#include <functional>

// The branch download of one entity over REST, judged by the shared rules.
struct DownloadPlan {
    enum class Data { List, Object, Any };
    QString name;         // for debug lines
    QString path;         // such as "/user/"; the branch id is appended
    bool appendBranch = true;
    bool requireSuccess = true;
    Data data = Data::List;
};

struct DownloadResult {
    bool ok = false;  // status 200, "success" true and "data" of the expected shape
    bool sent = false; // false when no request was made (no signed-in user)
    int status = 0;
    QJsonValue data;
    QString why;
};

namespace SyncDownloader {
// Sends no request without a signed-in user. The callback always runs (later).
void fetch(const DownloadPlan& plan, std::function<void(const DownloadResult&)> done);
// Judges a reply by the plan (exposed for entities that make their own request).
DownloadResult judge(const DownloadPlan& plan, int status, const QJsonValue& body);
} // namespace SyncDownloader
