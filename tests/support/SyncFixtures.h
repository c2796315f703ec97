#pragma once
// Small helpers shared by the sync tests of every area.
#include "TestEnv.h"
#include "TestSyncServer.h"

#include "core/Constants.h"
#include "core/Result.h"
#include "core/Session.h"
#include "sync/SyncState.h"
#include "sync/SyncUploader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest/QtTest>

#include <functional>
#include <memory>

namespace fixtures {

inline void signIn(qint64 branch = 7)
{
    SessionUser u;
    u.id = 1;
    u.email = QStringLiteral("owner@shop.example");
    u.role = QStringLiteral("admin");
    u.branchId = branch;
    u.accessToken = QStringLiteral("acc-1");
    u.refreshToken = QStringLiteral("ref-1");
    Session::instance().setCurrent(u);
}

// A fresh database and server state for each test, short idle pauses.
inline void freshStart(TestSyncServer& server)
{
    TestEnv::freshDatabase();
    QVERIFY(server.reset());
    Constants::reload();
    SyncState::idleDelayMs() = 200;
}

// The list under `wrapper` of every `event` emitted on `ns`, one entry per emit.
inline QList<QJsonArray> sentGroups(TestSyncServer& server, const QString& ns, const QString& event,
                                    const QString& wrapper)
{
    QList<QJsonArray> out;
    for (const QString& text : server.eventFrames(ns, event)) {
        const QJsonArray args = QJsonDocument::fromJson(text.toUtf8()).array();
        out << args.first().toObject().value(wrapper).toArray();
    }
    return out;
}

// The keys of a JSON text in the order they are written (QJsonDocument sorts
// them): every string directly followed by ':' is a key.
inline QStringList keysInOrder(const QString& json)
{
    QStringList keys;
    for (qsizetype i = 0; i < json.size(); ++i) {
        if (json.at(i) != QLatin1Char('"'))
            continue;
        QString text;
        qsizetype j = i + 1;
        for (; j < json.size() && json.at(j) != QLatin1Char('"'); ++j) {
            if (json.at(j) == QLatin1Char('\\'))
                ++j;
            text += json.at(j);
        }
        if (j + 1 < json.size() && json.at(j + 1) == QLatin1Char(':'))
            keys << text;
        i = j;
    }
    return keys;
}

// The paths of the REST requests the server received, in order.
inline QStringList requestPaths(TestSyncServer& server)
{
    QStringList out;
    for (const QJsonValue& r : server.requests())
        out << r.toObject().value(QStringLiteral("path")).toString();
    return out;
}

inline int connects(TestSyncServer& server, const QString& ns)
{
    int n = 0;
    for (const QJsonValue& f : server.frames()) {
        const QJsonObject o = f.toObject();
        n += o.value(QStringLiteral("type")).toString() == QLatin1String("connect")
            && o.value(QStringLiteral("namespace")).toString() == ns;
    }
    return n;
}

// Runs an operation that reports through an Outcome callback and waits for it.
using OkCallback = std::function<void(const Outcome&)>;
inline std::pair<bool, QString> await(const std::function<void(OkCallback)>& start, int timeoutMs = 15000)
{
    // Shared, so a reply that comes after the wait has given up writes into live memory.
    auto result = std::make_shared<std::pair<bool, QString>>(false, QStringLiteral("did not finish"));
    auto done = std::make_shared<bool>(false);
    start([result, done](const Outcome& o) {
        *result = {o.ok(), o.error()};
        *done = true;
    });
    if (!QTest::qWaitFor([&] { return *done; }, timeoutMs))
        return {false, QStringLiteral("did not finish")};
    return *result;
}

// The server's answer to each upload of an entity from now on: accepted, or
// refused (the rows stay pending and the run ends at once).
inline void answerUploads(TestSyncServer& server, const UploadPlan& plan, bool accept)
{
    const QString reply = accept ? QStringLiteral(R"({"success":true})") : QStringLiteral(R"({"success":false})");
    QVERIFY(server.script(QLatin1Char('/') + plan.namespaceWord, plan.event,
                          {plan.replyEvent.isEmpty() ? TestSyncServer::ack(reply)
                                                     : TestSyncServer::replyEvent(plan.replyEvent, reply)}));
}

// An entity's pending rows uploaded and accepted: the server takes every
// row, and the uploader marks them synced as it marks them for the
// application. Once the run that takes this request has ended (a run already
// out ends first), its outcome.
inline UploadOutcome uploadAccepted(TestSyncServer& server, SyncUploader& uploader)
{
    answerUploads(server, uploader.plan(), true);
    auto outcome = std::make_shared<std::optional<UploadOutcome>>();
    uploader.request([outcome](const UploadOutcome& o) { *outcome = o; });
    (void)QTest::qWaitFor([&] { return outcome->has_value(); }, 20000);
    return outcome->value_or(UploadOutcome{});
}

} // namespace fixtures
