/*
 * Joins message and reason with one colon: "Import failed: " is trimmed, loses its colon, and gets
 * ": " back before the reason.
 */
#include "core/WithReason.h"

QString withReason(const QString& text, const QString& reason)
{
    if (reason.isEmpty())
        return text;
    QString head = text.trimmed();
    if (head.isEmpty())
        return reason;
    if (head.endsWith(QLatin1Char(':')))
        head.chop(1);
    return head + QStringLiteral(": ") + reason;
}
