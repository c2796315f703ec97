#pragma once
#include "core/Controller.h"

#include <QString>

// Whether the computer can reach the internet: a name lookup of a probe host
// (the preference "network/probe_host"), run at start and again whenever the
// system reports a change of network. There is no periodic probe.
class ConnectivityController : public Controller {
    Q_OBJECT
public:
    explicit ConnectivityController(QObject* parent = nullptr);

    void onInit() override;

    bool isOnline() const { return m_online; }
    // Starts one probe; overlapping probes each set the flag, the last wins.
    void checkConnection();

    static QString probeHost();
    static void setProbeHost(const QString& host);

signals:
    void onlineChanged(bool online);
    // The probe found the network back (offline to online).
    void cameOnline();

private:
    void subscribeToChanges();
    void setOnline(bool online);

    bool m_online = false;
};
