/*
 * Cleans debug lines of secrets before they are printed. dlog passes its line through scrubbed,
 * which applies the pattern list in order and then caps the length; a Secret joined to a string
 * becomes a placeholder before that.
 */
#include "core/Log.h"

#include <QDebug>
#include <QRegularExpression>

namespace {

constexpr int kMaxLine = 400;

const QList<QPair<QRegularExpression, QString>>& rules()
{
    static const QList<QPair<QRegularExpression, QString>> list = {
        // A Cookie header as a whole, wherever it is quoted.
        {QRegularExpression(QStringLiteral("(?i)(cookie\"?\\s*[:=]\\s*)[^\\n]*")), QStringLiteral("\\1[redacted]")},
        // key=value and "key": "value" pairs naming secrets.
        {QRegularExpression(QStringLiteral(
             "(?i)(\"?(?:password|passwd|pass|accesstoken|refreshtoken|access_token|refresh_token|token|authorization|secret)\"?\\s*[:=]\\s*)(\"[^\"]*\"|[^;,\\s}&]+)")),
         QStringLiteral("\\1[redacted]")},
        // bcrypt hashes and JWT-shaped tokens standing on their own.
        {QRegularExpression(QStringLiteral("\\$2[abxy]?\\$\\d{2}\\$[./A-Za-z0-9]{20,}")), QStringLiteral("[redacted-hash]")},
        {QRegularExpression(QStringLiteral("eyJ[\\w-]+\\.[\\w-]+\\.[\\w-]*")), QStringLiteral("[redacted-token]")},
    };
    return list;
}

} // namespace

QString scrubbed(const QString& line)
{
    QString out = line;
    for (const auto& [re, replacement] : rules())
        out.replace(re, replacement);
    // Cut only after the patterns have run: a hash shortened first could fall under its
    // 20-character minimum and slip through unredacted.
    if (out.size() > kMaxLine)
        out = out.left(kMaxLine) + QStringLiteral(" …[cut]");
    return out;
}

void dlog(const QString& line)
{
    qDebug().noquote() << scrubbed(line);
}

// The Secret has no parameter name because its value is not read here, so no pattern has to
// recognise it.
QString operator+(const QString& a, const Secret&)
{
    return a + QStringLiteral("[redacted]");
}

