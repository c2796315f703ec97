/*
 * Shares a file through the desktop, without a WhatsApp client of its own. One part asks an
 * external program whether the whatsapp scheme has a handler; the other opens a link carrying
 * number and text, then the file's folder. The two are independent: sharing does not ask first.
 */
#include "documents/ShareChannel.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

Result<bool> DesktopShareChannel::isWhatsAppInstalled()
{
    QProcess process;
    process.start(program, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/whatsapp")});
    // Blocks the caller for up to waitMs here, and again while waiting for the answer.
    if (!process.waitForStarted(waitMs))
        return Failure{program + QStringLiteral(" could not be run (package xdg-utils): ") + process.errorString()};
    if (!process.waitForFinished(waitMs)) {
        process.kill();
        // Lets the killed process end before its QProcess is destroyed.
        process.waitForFinished(1000);
        return Failure{program + QStringLiteral(" gave no answer")};
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return Failure{program + QStringLiteral(" stopped: ") + process.errorString()};
    // The handler's name is printed when there is one, so empty output means false, not a failure.
    return !QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed().isEmpty();
}

QUrl DesktopShareChannel::sendLink(const QString& phone, const QString& text)
{
    // Every reserved character is encoded, so each value stays one value.
    QUrl url(QStringLiteral("whatsapp://send"));
    url.setQuery(QStringLiteral("phone=") + QString::fromLatin1(QUrl::toPercentEncoding(phone)) + QStringLiteral("&text=")
                     + QString::fromLatin1(QUrl::toPercentEncoding(text)),
                 QUrl::StrictMode);
    return url;
}

Outcome DesktopShareChannel::shareFile(const QString& path, const QString& text, const QString& phone)
{
    const auto open = openUrl ? openUrl : [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    if (!open(sendLink(phone, text)))
        return Failure{QStringLiteral("no program opened the WhatsApp link")};
    // Opened second: if this fails, the link has already been opened.
    if (!open(QUrl::fromLocalFile(QFileInfo(path).absolutePath())))
        return Failure{QStringLiteral("the folder of ") + path + QStringLiteral(" could not be shown")};
    return {};
}
