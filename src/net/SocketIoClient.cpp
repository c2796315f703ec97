#include "net/SocketIoClient.h"

// Placeholder until the client lands.
struct SocketIoClient::Private {};
SocketIoClient::SocketIoClient(const QUrl&, const SocketOptions&, QObject* parent) : QObject(parent), d(new Private) {}
SocketIoClient::~SocketIoClient() = default;
void SocketIoClient::connectToServer() {}
void SocketIoClient::disconnectFromServer() {}
bool SocketIoClient::isConnected() const { return false; }
QString SocketIoClient::namespaceName() const { return {}; }
QString SocketIoClient::id() const { return {}; }
void SocketIoClient::on(const QString&, Handler) {}
void SocketIoClient::onWithAck(const QString&, AckHandler) {}
void SocketIoClient::once(const QString&, Handler) {}
void SocketIoClient::off(const QString&) {}
void SocketIoClient::onAny(AnyHandler) {}
void SocketIoClient::emitEvent(const QString&, const QJsonArray&) {}
void SocketIoClient::emitEvent(const QString&, const QJsonValue&) {}
void SocketIoClient::emitWithAck(const QString&, const QJsonArray&, AckCallback, int) {}
