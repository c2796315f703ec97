#include "settings/ui/DatabaseProblem.h"

#include "core/OfflineDB.h"
#include "core/TextRuns.h"
#include "i18n/I18n.h"
#include "settings/ui/DatabaseImportFlow.h"
#include "widgets/Dialogs.h"

namespace DatabaseProblem {

QString describe(const DatabaseCheck::Finding& finding)
{
    using DatabaseCheck::Verdict;
    switch (finding.verdict) {
    case Verdict::Usable:
        return {};
    case Verdict::NotWritable:
        return tk("database_not_writable").arg(isolated(finding.path), finding.detail);
    case Verdict::NotADatabase:
        return tk("database_unusable").arg(isolated(finding.path), tk("database_reason_not_database"));
    case Verdict::Damaged:
        return tk("database_unusable").arg(isolated(finding.path), tk("database_reason_damaged"));
    case Verdict::Foreign:
        return tk("database_unusable").arg(isolated(finding.path), tk("database_reason_foreign"));
    }
    return {};
}

bool resolveAtStart(const DatabaseCheck::Finding& finding)
{
    if (finding.usable())
        return true;
    if (finding.verdict == DatabaseCheck::Verdict::NotWritable) {
        Dialogs::inform(nullptr, tk("warning"), describe(finding), tk("ok"));
        return false;
    }
    QString lastTry;
    for (;;) {
        const QString body = lastTry.isEmpty() ? describe(finding) : describe(finding) + QStringLiteral("\n\n") + lastTry;
        if (!Dialogs::confirm(nullptr, tk("warning"), body, tk("quit"), tk("restore_backup")))
            return false;
        const DatabaseImportFlow::Result restored = DatabaseImportFlow::run(nullptr);
        if (restored.outcome == DatabaseImportFlow::Outcome::Imported) {
            // Nothing to restart at the start: only where the old file went.
            if (!restored.damagedKeptAs.isEmpty())
                Dialogs::inform(nullptr, tk("restore_backup"), tk("database_damaged_kept").arg(isolated(restored.damagedKeptAs)),
                                tk("ok"));
            return OfflineDB::state() == OfflineDB::State::Open;
        }
        lastTry = restored.message;
    }
}

} // namespace DatabaseProblem
