/*
 * Derives an online flag from name lookups of a probe host. onInit() starts the first lookup and
 * then subscribes to network changes, each of which starts another. Answers arrive later and end
 * in setOnline(), which emits only when the flag flips.
 */
#include "net/ConnectivityController.h"

#include "core/Log.h"

#include <QHostInfo>
#include <QNetworkInformation>
#include <QSettings>

namespace {
const QString kProbeHostKey = QStringLiteral("network/probe_host");
const QString kDefaultProbeHost = QStringLiteral("example.com");
} // namespace

ConnectivityController::ConnectivityController(QObject* parent)
    : Controller(parent)
{
}

void ConnectivityController::onInit()
{
    checkConnection();
    subscribeToChanges();
}

QString ConnectivityController::probeHost()
{
    // The default applies only when the key is missing; a stored empty host stays empty and counts
    // as offline.
    return QSettings().value(kProbeHostKey, kDefaultProbeHost).toString();
}

void ConnectivityController::setProbeHost(const QString& host)
{
    QSettings().setValue(kProbeHostKey, host);
}

void ConnectivityController::subscribeToChanges()
{
    // Desktops differ in which backend loads; without any, the flag is only
    // set at start, which is a valid state.
    if (!QNetworkInformation::instance()) {
        // The chain stops at the first backend that loads, so glib is tried only after both other
        // attempts fail.
        if (!QNetworkInformation::loadDefaultBackend()
            && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
            QNetworkInformation::loadBackendByName(u"glib");
    }
    QNetworkInformation* info = QNetworkInformation::instance();
    if (!info) {
        dlog(QStringLiteral("⚠️ No network change notices on this system"));
        return;
    }
    // The notice is only a trigger: its reachability value is ignored and the lookup decides.
    connect(info, &QNetworkInformation::reachabilityChanged, this, [this] { checkConnection(); });
}

void ConnectivityController::checkConnection()
{
    const QString host = probeHost();
    if (host.isEmpty()) {
        setOnline(false);
        return;
    }
    QHostInfo::lookupHost(host, this, [this](const QHostInfo& info) {
        const auto addresses = info.addresses();
        setOnline(info.error() == QHostInfo::NoError && !addresses.isEmpty() && !addresses.first().isNull());
    });
}

void ConnectivityController::setOnline(bool online)
{
    const bool was = m_online;
    // Stored before the signals, so slots calling isOnline() see the new value. The flag starts
    // false: a failed first lookup emits nothing, a successful one emits both signals.
    m_online = online;
    if (was == online)
        return;
    emit onlineChanged(online);
    if (online)
        emit cameOnline();
}
