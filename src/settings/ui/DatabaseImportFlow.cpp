#include "settings/ui/DatabaseImportFlow.h"

#include "core/Log.h"
#include "core/TextRuns.h"
#include "core/WithReason.h"
#include "core/database/MovedFile.h"
#include "core/database/OfflineDB.h"
#include "i18n/I18n.h"
#include "settings/DatabaseFiles.h"
#include "settings/KeptCopies.h"
#include "settings/ui/DatabaseProblem.h"
#include "widgets/Dialogs.h"
#include "widgets/Navigation.h"
#include "widgets/Toast.h"
#include "widgets/WorkProgress.h"

#include <QFileInfo>

namespace DatabaseImportFlow {

QList<Dialogs::FileFilter> fileFilters()
{
    return {{QStringLiteral("database"), {QStringLiteral("db"), QStringLiteral("sqlite"), QStringLiteral("backup")}}};
}

// Where the copy of the bookings kept last is (this run's, or one a run
// before kept and nobody restored), the dialog opens there.
QString startFolder()
{
    const std::optional<MovedFile::Kept> kept = MovedFile::lastKept();
    if (kept && !kept->copy.isEmpty() && QFileInfo::exists(kept->copy))
        return QFileInfo(kept->copy).absolutePath();
    const QStringList waiting = KeptCopies::waiting(OfflineDB::_getDatabasePath());
    return waiting.isEmpty() ? QString() : QFileInfo(waiting.first()).absolutePath();
}

QString describeKept(const Result& imported)
{
    if (!imported.keptFile.isEmpty() && !imported.keptLog.isEmpty())
        return tk("database_kept_with_log").arg(isolatedPath(imported.keptFile), isolatedPath(imported.keptLog));
    if (!imported.keptLog.isEmpty())
        return tk("database_log_kept").arg(isolatedPath(imported.keptLog));
    if (!imported.keptFile.isEmpty())
        return tk("database_damaged_kept").arg(isolatedPath(imported.keptFile));
    if (!imported.backup.isEmpty())
        return tk("database_backup_kept").arg(isolatedPath(imported.backup));
    return {};
}

Result run(QWidget* context, const QString& folder)
{
    Result r;
    // Nothing can be put where there is no folder: said before a file is asked for.
    if (DatabaseFiles::folderGone()) {
        r.outcome = Outcome::Failed;
        r.message = DatabaseProblem::tellFileGone(context);
        dlog(QStringLiteral("Error during database import: the database's folder is gone"));
        return r;
    }
    const QString path = Dialogs::openFile(context, tk("import_database"), fileFilters(), tk("Import"),
                                           folder.isEmpty() ? startFolder() : folder);
    if (path.isEmpty()) {
        dlog(QStringLiteral("No file selected for import"));
        r.message = tk("no_file_selected_for_import");
        MessageBar::show(context, r.message);
        return r;
    }
    dlog(QStringLiteral("Selected database backup for import: ") + path);
    return importFile(context, path, Confirmation::Ask);
}

Result importFile(QWidget* context, const QString& path, Confirmation confirmation)
{
    Result r;
    auto fail = [&](const QString& why) {
        dlog(QStringLiteral("Error during database import: ") + why);
        r.outcome = Outcome::Failed;
        r.message = withReason(tk("database_import_failed"), why);
        MessageBar::show(context, r.message);
        return r;
    };
    // Copied and checked before anything is asked or replaced; that copy is
    // what goes in place. A large file takes seconds: away from the window.
    bool cancelled = false;
    const ::Outcome staged = WorkProgress::run(
        context, tk("import_database"), tk("database_import_copying"), tk("cancel"),
        [path](const WorkProgress::Report& report, const std::atomic_bool& stop) {
            return DatabaseFiles::stageImport(path, report, &stop);
        },
        &cancelled);
    if (cancelled) {
        DatabaseFiles::dropStagedImport();
        dlog(QStringLiteral("Database import cancelled while the file was copied"));
        r.outcome = Outcome::Cancelled;
        r.message = tk("database_import_cancelled");
        MessageBar::show(context, r.message);
        return r;
    }
    if (!staged)
        return fail(staged.error());

    if (confirmation == Confirmation::Ask
        && !Dialogs::confirm(context, tk("warning"), tk("import_database_warning"), tk("cancel"), tk("confirm"))) {
        DatabaseFiles::dropStagedImport();
        r.outcome = Outcome::Cancelled;
        return r;
    }
    // The old file's backup copy and the swap, away from the window too.
    const auto imported = DatabaseFiles::importStaged(path, [context](const std::function<::Outcome()>& work) {
        return WorkProgress::run(context, tk("import_database"), tk("database_import_replacing"), QString(),
                                 [&work](const WorkProgress::Report&, const std::atomic_bool&) { return work(); });
    });
    if (!imported)
        return fail(imported.error());
    r.outcome = Outcome::Imported;
    r.damagedKeptAs = imported.value().damagedKeptAs;
    r.keptFile = imported.value().keptFile;
    r.keptLog = imported.value().keptLog;
    if (imported.value().backupMade)
        r.backup = DatabaseFiles::backupPath();
    // A kept copy restored is named no more at the start.
    if (const auto marked = KeptCopies::markRestored(OfflineDB::_getDatabasePath(), path); !marked)
        dlog(QStringLiteral("⚠️ ") + marked.error());
    r.message = tk("database_import_success");
    if (const QString kept = describeKept(r); !kept.isEmpty())
        r.message += QLatin1Char(' ') + kept;
    // The file in place has users of its own: nobody stays signed in, and a
    // remembered sign-in of the other file signs nobody in.
    Navigation::run(Navigation::Route::FilePutInPlace, context);
    DatabaseFiles::sessionEnded();
    MessageBar::show(Navigation::currentPage() ? Navigation::currentPage() : context, r.message);
    return r;
}

} // namespace DatabaseImportFlow
