#include "settings/ui/DatabaseProblem.h"

#include "core/database/DatabaseWatch.h"
#include "core/database/MovedFile.h"
#include "core/database/OfflineDB.h"
#include "core/database/SideFiles.h"
#include "core/TextRuns.h"
#include "i18n/I18n.h"
#include "settings/ui/DatabaseImportFlow.h"
#include "widgets/Dialogs.h"
#include "widgets/WorkProgress.h"

#include <QFileInfo>

namespace DatabaseProblem {

QString describe(const DatabaseCheck::Finding& finding)
{
    using DatabaseCheck::Verdict;
    switch (finding.verdict) {
    case Verdict::Usable:
        return {};
    case Verdict::NotWritable:
        return tk("database_not_writable").arg(isolatedPath(finding.path), finding.detail);
    case Verdict::NotADatabase:
        return tk("database_unusable").arg(isolatedPath(finding.path), tk("database_reason_not_database"));
    case Verdict::Damaged:
        return tk("database_unusable").arg(isolatedPath(finding.path), tk("database_reason_damaged"));
    case Verdict::LogDisagrees:
        return tk("database_unusable").arg(isolatedPath(finding.path), tk("database_reason_log_disagrees"));
    case Verdict::LogWithoutFile:
        return tk("database_log_without_file").arg(isolatedPath(finding.path), isolatedPath(SideFiles::logOf(finding.path)));
    case Verdict::Unreadable:
        return tk("database_unreadable").arg(isolatedPath(finding.path), finding.detail);
    case Verdict::Foreign:
        return tk("database_unusable").arg(isolatedPath(finding.path), tk("database_reason_foreign"));
    }
    return {};
}

bool resolveAtStart(const DatabaseCheck::Finding& finding)
{
    if (finding.usable())
        return true;
    if (finding.verdict == DatabaseCheck::Verdict::NotWritable || finding.verdict == DatabaseCheck::Verdict::Unreadable) {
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
            if (const QString kept = DatabaseImportFlow::describeKept(restored); !kept.isEmpty())
                Dialogs::inform(nullptr, tk("restore_backup"), kept, tk("ok"));
            return OfflineDB::state() == OfflineDB::State::Open;
        }
        lastTry = restored.message;
    }
}

std::optional<DatabaseCheck::Finding> checkAfterUncleanEnd(const QString& databasePath)
{
    DatabaseCheck::Finding finding;
    bool quit = false;
    (void)WorkProgress::run(
        nullptr, tk("warning"), tk("database_checking_after_stop").arg(isolatedPath(databasePath)), tk("quit"),
        [&](const WorkProgress::Report& report, const std::atomic_bool& stop) {
            finding = DatabaseCheck::thorough(databasePath, report, stop);
            return ::Outcome{};
        },
        &quit);
    if (quit)
        return std::nullopt;
    return finding;
}

QString describeKept(const MovedFile::Kept& kept)
{
    const QString path = isolatedPath(kept.path);
    if (!kept.bookingsKept())
        return tk("database_halted_moved_lost").arg(path, kept.failure);
    QString said = kept.inTrash          ? tk("database_halted_moved_trash").arg(path, isolatedPath(kept.movedTo), isolatedPath(kept.copy))
        : kept.copy.isEmpty() ? tk("database_halted_moved_folded").arg(path, isolatedPath(kept.movedTo))
                              : tk("database_halted_moved_copied").arg(path, isolatedPath(kept.copy));
    if (QFileInfo::exists(kept.path))
        said += QStringLiteral("\n\n") + tk("database_moved_other_file").arg(path);
    return said;
}

void tellHalted(QWidget* parent)
{
    const QString path = OfflineDB::_getDatabasePath();
    switch (DatabaseWatch::halted()) {
    case DatabaseWatch::Halt::None:
        return;
    case DatabaseWatch::Halt::Damaged:
        Dialogs::inform(parent, tk("warning"), tk("database_halted_damaged").arg(isolatedPath(path)), tk("ok"));
        return;
    case DatabaseWatch::Halt::LogOverwritten:
        Dialogs::inform(parent, tk("warning"),
                        tk("database_halted_log_overwritten").arg(isolatedPath(SideFiles::logOf(path)), isolatedPath(path)),
                        tk("ok"));
        return;
    case DatabaseWatch::Halt::LogReplaced:
    case DatabaseWatch::Halt::Moved:
        break;
    }
    // What the window's connection holds is kept before anything is said:
    // a copy of a large shop's file takes a while.
    std::optional<MovedFile::Kept> kept;
    (void)WorkProgress::run(parent, tk("warning"), tk("database_keeping_moved"), QString(),
                            [&kept](const WorkProgress::Report& report, const std::atomic_bool&) {
                                kept = MovedFile::keep(report);
                                return ::Outcome{};
                            });
    // Another file at the log's name: the file itself holds every booking, unless a copy had to.
    if (DatabaseWatch::halted() == DatabaseWatch::Halt::LogReplaced && (!kept || (kept->bookingsKept() && kept->copy.isEmpty()))) {
        Dialogs::inform(parent, tk("warning"),
                        tk("database_halted_log_replaced")
                            .arg(isolatedPath(SideFiles::logOf(path)), isolatedPath(SideFiles::indexOf(path)), isolatedPath(path)),
                        tk("ok"));
        return;
    }
    if (kept)
        Dialogs::inform(parent, tk("warning"), describeKept(*kept), tk("ok"));
}

} // namespace DatabaseProblem
