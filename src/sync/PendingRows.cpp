#include "sync/PendingRows.h"

#include "core/Schema.h"

#include <QHash>
#include <QRegularExpression>

namespace PendingRows {
namespace {

bool statusHasDefault(const QString& table)
{
    static const QRegularExpression withDefault(QStringLiteral("\\bsync_status\\s+TEXT[^,]*\\bDEFAULT\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
    for (const Schema::Table& t : Schema::tables())
        if (table == QLatin1String(t.name))
            return withDefault.match(QString::fromLatin1(t.columns)).hasMatch();
    return true;
}

} // namespace

QString condition(const QString& table)
{
    // The journal's rows also wait when their state is the text "null"; an
    // employee row written with no state at all (NULL) waits too. Kept per
    // thread: merges run on threads of their own.
    thread_local QHash<QString, QString> known{
        {QStringLiteral("transections"), QStringLiteral("COALESCE(sync_status, '') IN ('pending', 'null')")},
        {QStringLiteral("employees"), QStringLiteral("COALESCE(sync_status, 'pending') = 'pending'")}};
    auto it = known.constFind(table);
    if (it == known.constEnd()) {
        it = known.insert(table, statusHasDefault(table) ? QStringLiteral("COALESCE(sync_status, '') = 'pending'")
                                                         : QStringLiteral("COALESCE(sync_status, '') IN ('pending', '')"));
    }
    return *it;
}

} // namespace PendingRows
