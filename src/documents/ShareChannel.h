#pragma once
#include "core/Result.h"

#include <QString>
#include <QUrl>

#include <functional>

// How a shared invoice reaches a WhatsApp number.
class ShareChannel {
public:
    virtual ~ShareChannel() = default;
    // Whether WhatsApp can be reached; a failure when the question got no answer.
    virtual Result<bool> isWhatsAppInstalled() = 0;
    // Hands the file and the text to WhatsApp for that number (digits only).
    virtual Outcome shareFile(const QString& path, const QString& text, const QString& phone) = 0;
};

// The desktop's handler of "whatsapp:" links, asked of xdg-mime (xdg-utils).
// No WhatsApp client is packaged for Linux, so the share opens the link, which
// carries the number and the text, and shows the file's folder for attaching.
class DesktopShareChannel : public ShareChannel {
public:
    Result<bool> isWhatsAppInstalled() override;
    Outcome shareFile(const QString& path, const QString& text, const QString& phone) override;

    // Seams: the program asked and how long it may take; how links open.
    QString program = QStringLiteral("xdg-mime");
    int waitMs = 5000;
    std::function<bool(const QUrl&)> openUrl;

    // whatsapp://send?phone=<digits>&text=<the text, percent-encoded>
    static QUrl sendLink(const QString& phone, const QString& text);
};
