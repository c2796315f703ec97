/*
 * Holds the sync server's location, builds the URLs from it, and formats dates and times. The
 * location is read on first use and cached until reload() drops it, which saving does as well.
 */
#include "core/Constants.h"

#include <QDate>
#include <QLocale>
#include <QSettings>
#include <QTime>

#include <optional>

namespace {

std::optional<Constants::ServerLocation>& cached()
{
    static std::optional<Constants::ServerLocation> loc;
    return loc;
}

// Later sources win: built-in defaults, then the settings, then the environment. A saved value
// therefore stays without effect while its variable is set.
Constants::ServerLocation readLocation()
{
    Constants::ServerLocation loc;
    QSettings s;
    loc.scheme = s.value(QStringLiteral("server/scheme"), loc.scheme).toString();
    loc.host = s.value(QStringLiteral("server/host"), loc.host).toString();
    loc.port = s.value(QStringLiteral("server/port"), loc.port).toInt();
    if (qEnvironmentVariableIsSet("DIRUDIREVU_SERVER_SCHEME"))
        loc.scheme = qEnvironmentVariable("DIRUDIREVU_SERVER_SCHEME");
    if (qEnvironmentVariableIsSet("DIRUDIREVU_SERVER_HOST"))
        loc.host = qEnvironmentVariable("DIRUDIREVU_SERVER_HOST");
    if (qEnvironmentVariableIsSet("DIRUDIREVU_SERVER_PORT"))
        loc.port = qEnvironmentVariable("DIRUDIREVU_SERVER_PORT").toInt();
    // Only the exact lowercase "https" is kept; "HTTPS" becomes "http" too.
    if (loc.scheme != QLatin1String("https"))
        loc.scheme = QStringLiteral("http");
    // Text that isn't a number is read as 0, so "abc" ends at 3002 just like 70000 does.
    if (loc.port <= 0 || loc.port > 65535)
        loc.port = 3002;
    return loc;
}

QString origin()
{
    const Constants::ServerLocation loc = Constants::serverLocation();
    return loc.scheme + QStringLiteral("://") + loc.host + QLatin1Char(':') + QString::number(loc.port);
}

} // namespace

Constants::ServerLocation Constants::serverLocation()
{
    if (!cached())
        cached() = readLocation();
    return *cached();
}

void Constants::reload()
{
    cached().reset();
}

void Constants::saveServerLocation(const ServerLocation& loc)
{
    QSettings s;
    s.setValue(QStringLiteral("server/scheme"), loc.scheme);
    s.setValue(QStringLiteral("server/host"), loc.host);
    s.setValue(QStringLiteral("server/port"), loc.port);
    reload();
}

QString Constants::baseUrl()
{
    return origin() + QStringLiteral("/api/v1");
}

QString Constants::socketBaseUrl()
{
    return origin() + QLatin1Char('/');
}

// 5 March 2024 becomes "03-05-2024". Sorted as text, such dates don't follow time across years.
QString Constants::formatDate(const QDate& d)
{
    return d.toString(QStringLiteral("MM-dd-yyyy"));
}

// AP makes the hours run to 12: 14:05:09 becomes "02:05:09 PM".
QString Constants::formatTime(const QTime& t)
{
    // The AM/PM marker is always English, whatever the interface language.
    return QLocale::c().toString(t, QStringLiteral("hh:mm:ss AP"));
}

QString Constants::dateformate()
{
    return formatDate(QDate::currentDate());
}

QString Constants::timeFormat()
{
    return formatTime(QTime::currentTime());
}
