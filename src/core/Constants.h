#pragma once
#include <QDate>
#include <QString>
#include <QTime>

// Where the sync server is, and the date and time texts stored in rows.
//
// The server location is a setting of the installation, read from the
// preferences file ("server/scheme", "server/host", "server/port") and
// overridable by the environment (DIRUDIREVU_SERVER_SCHEME, _HOST, _PORT).
class Constants {
public:
    struct ServerLocation {
        QString scheme = QStringLiteral("http"); // "https" for TLS
        QString host = QStringLiteral("localhost");
        int port = 3002;
    };

    static ServerLocation serverLocation();
    // "<scheme>://<host>:<port>/api/v1", no trailing slash.
    static QString baseUrl();
    // "<scheme>://<host>:<port>/", a namespace word is appended directly.
    static QString socketBaseUrl();
    // Today's local date as "MM-dd-yyyy" and the time as "hh:mm:ss AP", read anew each call.
    static QString dateformate();
    static QString timeFormat();
    static QString formatDate(const QDate& d);
    static QString formatTime(const QTime& t);

    // Reads the location again (after the settings or the environment changed).
    static void reload();
    static void saveServerLocation(const ServerLocation& loc);
};
