#include "settings/ui/DatabaseProblem.h"

#include "core/Log.h"
#include "core/database/DatabaseWatch.h"
#include "core/database/MovedFile.h"
#include "core/database/OfflineDB.h"
#include "core/database/SideFiles.h"
#include "core/TextRuns.h"
#include "core/WithReason.h"
#include "i18n/I18n.h"
#include "settings/DatabaseFiles.h"
#include "settings/KeptCopies.h"
#include "settings/ui/DatabaseImportFlow.h"
#include "widgets/Dialogs.h"
#include "widgets/Navigation.h"
#include "widgets/WorkProgress.h"

#include <QEvent>
#include <QFileInfo>
#include <QWidget>

namespace DatabaseProblem {
namespace {

// What is said of a log beside a file that does not agree with it: where the
// file's states can't tell whether it holds the log's bookings, nothing is
// suggested that would put an older file in its place.
const char* logMessage(DatabaseCheck::LogCommits commits)
{
    switch (commits) {
    case DatabaseCheck::LogCommits::InFile:
        return "database_log_behind";
    case DatabaseCheck::LogCommits::NotInFile:
        return "database_log_ahead";
    case DatabaseCheck::LogCommits::Untold:
        break;
    }
    return "database_log_apart";
}

} // namespace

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
        return tk(logMessage(DatabaseCheck::logCommits(finding.path)))
            .arg(isolatedPath(finding.path), tk("database_reason_log_disagrees"), isolatedPath(SideFiles::logOf(finding.path)));
    case Verdict::LogWithoutFile:
        return tk("database_log_without_file").arg(isolatedPath(finding.path), isolatedPath(SideFiles::logOf(finding.path)));
    case Verdict::Unreadable:
        return tk("database_unreadable").arg(isolatedPath(finding.path), finding.detail);
    case Verdict::Foreign:
        return tk("database_unusable").arg(isolatedPath(finding.path), tk("database_reason_foreign"));
    }
    return {};
}

namespace {

enum class Answer { Quit, Restore, SetLogAside };

// What the person makes of a file that can't be used: Restore Backup, or, for
// a file that doesn't agree with its log, opening it alone as well.
Answer ask(const DatabaseCheck::Finding& finding, const QString& body)
{
    if (finding.verdict != DatabaseCheck::Verdict::LogDisagrees)
        return Dialogs::confirm(nullptr, tk("warning"), body, tk("quit"), tk("restore_backup")) ? Answer::Restore : Answer::Quit;
    switch (Dialogs::choose(nullptr, tk("warning"), body, {tk("quit"), tk("restore_backup"), tk("set_log_aside")})) {
    case 1:
        return Answer::Restore;
    case 2:
        return Answer::SetLogAside;
    default:
        return Answer::Quit;
    }
}

// Where the old file went, said once a file is in its place at the start.
void tellKept(const QString& kept)
{
    if (!kept.isEmpty())
        Dialogs::inform(nullptr, tk("restore_backup"), kept, tk("ok"));
}

} // namespace

bool resolveAtStart(const DatabaseCheck::Finding& first)
{
    DatabaseCheck::Finding finding = first;
    if (finding.usable())
        return true;
    if (finding.verdict == DatabaseCheck::Verdict::NotWritable || finding.verdict == DatabaseCheck::Verdict::Unreadable) {
        Dialogs::inform(nullptr, tk("warning"), describe(finding), tk("ok"));
        return false;
    }
    QString lastTry;
    for (;;) {
        const QString body = lastTry.isEmpty() ? describe(finding) : describe(finding) + QStringLiteral("\n\n") + lastTry;
        switch (ask(finding, body)) {
        case Answer::Quit:
            return false;
        case Answer::SetLogAside: {
            const ::Result<QString> aside = DatabaseFiles::setLogAside();
            if (!aside) {
                lastTry = aside.error();
                continue;
            }
            Dialogs::inform(nullptr, tk("warning"), tk("database_log_set_aside").arg(isolatedPath(aside.value())), tk("ok"));
            // The file alone is judged afresh: what it is now is said, if anything.
            OfflineDB::init();
            if (OfflineDB::state() == OfflineDB::State::Open)
                return true;
            if (OfflineDB::state() != OfflineDB::State::Unusable)
                return false;
            return resolveAtStart(OfflineDB::problem());
        }
        case Answer::Restore:
            break;
        }
        // Nothing opens on the old file meanwhile: it is kept aside as it is.
        OfflineDB::refuse(finding);
        const DatabaseImportFlow::Result restored = DatabaseImportFlow::run(nullptr);
        if (restored.outcome == DatabaseImportFlow::Outcome::Imported) {
            // Nothing to restart at the start: only where the old file went.
            tellKept(DatabaseImportFlow::describeKept(restored));
            return OfflineDB::state() == OfflineDB::State::Open;
        }
        lastTry = restored.message;
    }
}

bool finishCutRestore()
{
    // A file put in place by a run that ended before its session did.
    if (DatabaseFiles::placedBeforeItsSessionEnded()) {
        Navigation::run(Navigation::Route::FilePutInPlace, nullptr);
        DatabaseFiles::sessionEnded();
        return true;
    }
    const std::optional<DatabaseFiles::CutRestore> cut = DatabaseFiles::restoreCutShort();
    if (!cut)
        return true;
    const QString live = isolatedPath(OfflineDB::_getDatabasePath());
    const QString said = cut->keptAs.isEmpty()
        ? tk("database_restore_cut_short_no_old").arg(live, isolatedPath(cut->staged))
        : tk("database_restore_cut_short").arg(live, isolatedPath(cut->staged), isolatedPath(cut->keptAs));
    QString lastTry;
    for (;;) {
        const QString body = lastTry.isEmpty() ? said : said + QStringLiteral("\n\n") + lastTry;
        if (!Dialogs::confirm(nullptr, tk("warning"), body, tk("quit"), tk("finish_restore")))
            return false;
        const ::Result<DatabaseFiles::Imported> finished = DatabaseFiles::finishRestore(*cut);
        if (!finished) {
            lastTry = withReason(tk("database_import_failed"), finished.error());
            continue;
        }
        // A file put in place ends the session, as every restore does.
        Navigation::run(Navigation::Route::FilePutInPlace, nullptr);
        DatabaseFiles::sessionEnded();
        DatabaseImportFlow::Result kept;
        kept.keptFile = finished->keptFile;
        kept.keptLog = finished->keptLog;
        tellKept(DatabaseImportFlow::describeKept(kept));
        return true;
    }
}

void nameKeptCopies()
{
    const QString database = OfflineDB::_getDatabasePath();
    for (const QString& copy : KeptCopies::waiting(database)) {
        const QString aside = KeptCopies::asideName(database, copy);
        const QString said = tk("kept_copy_waiting").arg(isolatedPath(database), isolatedPath(copy), isolatedPath(aside));
        QString body = said;
        for (;;) {
            const int answer = Dialogs::choose(nullptr, tk("warning"), body, {tk("not_now"), tk("restore_it"), tk("put_it_aside")});
            if (answer == 2) {
                if (const ::Result<QString> put = KeptCopies::putAside(database, copy); !put)
                    Dialogs::inform(nullptr, tk("warning"), put.error(), tk("ok"));
                break;
            }
            if (answer != 1)
                break;
            // Choosing it was the confirmation.
            const DatabaseImportFlow::Result restored =
                DatabaseImportFlow::importFile(nullptr, copy, DatabaseImportFlow::Confirmation::Given);
            if (restored.outcome == DatabaseImportFlow::Outcome::Imported) {
                tellKept(DatabaseImportFlow::describeKept(restored));
                break;
            }
            body = said + QStringLiteral("\n\n") + restored.message;
        }
    }
}

void sayRestoreNotDone()
{
    const std::optional<QString> chosen = DatabaseFiles::restoreNotDone();
    if (!chosen)
        return;
    const QString database = isolatedPath(OfflineDB::_getDatabasePath());
    if (!QFileInfo::exists(*chosen)) {
        Dialogs::inform(nullptr, tk("warning"), tk("restore_not_done_gone").arg(isolatedPath(*chosen), database), tk("ok"));
        DatabaseFiles::forgetRestoreNotDone();
        return;
    }
    const QString said = tk("restore_not_done").arg(isolatedPath(*chosen), database);
    bool again = Dialogs::confirm(nullptr, tk("warning"), said, tk("not_now"), tk("do_it_again"));
    // Answered: what it left goes; done again, the file chosen is read anew.
    DatabaseFiles::forgetRestoreNotDone();
    while (again) {
        // Asked for once already: not confirmed a second time.
        const DatabaseImportFlow::Result restored =
            DatabaseImportFlow::importFile(nullptr, *chosen, DatabaseImportFlow::Confirmation::Given);
        if (restored.outcome == DatabaseImportFlow::Outcome::Imported) {
            tellKept(DatabaseImportFlow::describeKept(restored));
            return;
        }
        again = Dialogs::confirm(nullptr, tk("warning"), said + QStringLiteral("\n\n") + restored.message, tk("not_now"),
                                 tk("do_it_again"));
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
    // With its folder gone Import Database puts nothing at the name: the copy
    // is restored after a new start.
    const bool restart = DatabaseFiles::folderGone();
    const char* copied = restart ? "database_halted_moved_copied_restart" : "database_halted_moved_copied";
    const char* trashed = restart ? "database_halted_moved_trash_restart" : "database_halted_moved_trash";
    QString said = kept.inTrash          ? tk(trashed).arg(path, isolatedPath(kept.movedTo), isolatedPath(kept.copy))
        : kept.copy.isEmpty() ? tk("database_halted_moved_folded").arg(path, isolatedPath(kept.movedTo))
                              : tk(copied).arg(path, isolatedPath(kept.copy));
    if (QFileInfo::exists(kept.path))
        said += QStringLiteral("\n\n") + tk("database_moved_other_file").arg(path);
    return said;
}

namespace {

// What was last said of bookings kept: the same is not said twice.
QString g_toldKept;

// What the window's connection holds of a file or log no longer at its name
// is kept (a copy of a large shop's file takes a while: behind a progress
// panel); what is said of where it is, empty when nothing was to keep.
QString keepAndDescribe(QWidget* parent)
{
    std::optional<MovedFile::Kept> kept;
    (void)WorkProgress::run(parent, tk("warning"), tk("database_keeping_moved"), QString(),
                            [&kept](const WorkProgress::Report& report, const std::atomic_bool&) {
                                kept = MovedFile::keep(report);
                                return ::Outcome{};
                            });
    if (!kept)
        return {};
    const QString path = OfflineDB::_getDatabasePath();
    // Another file at the log's name: the file keeps every booking, unless a copy had to.
    return DatabaseWatch::halted() == DatabaseWatch::Halt::LogReplaced && kept->bookingsKept() && kept->copy.isEmpty()
        ? tk("database_halted_log_replaced")
              .arg(isolatedPath(SideFiles::logOf(path)), isolatedPath(SideFiles::indexOf(path)), isolatedPath(path))
        : describeKept(*kept);
}

// Says a warning that stops the bookings, and that it was said.
void warnStopped(QWidget* parent, const QString& said)
{
    g_toldKept = said;
    Dialogs::stopWarning(parent, tk("warning"), said, tk("ok"));
}

// Kept, and where said once.
void keepAndTell(QWidget* parent)
{
    const QString said = keepAndDescribe(parent);
    if (!said.isEmpty() && said != g_toldKept)
        warnStopped(parent, said);
}

// As the close will: a log lost gets a new one where it can; what is then
// held at no name is kept.
void keepAsTheCloseWill(QWidget* window)
{
    if (OfflineDB::state() != OfflineDB::State::Open)
        return;
    DatabaseWatch::Standing names = DatabaseWatch::check();
    if (names == DatabaseWatch::Standing::LogLost && OfflineDB::mayCommit(OfflineDB::handle()))
        names = DatabaseWatch::check();
    const DatabaseWatch::Halt halt = DatabaseWatch::halted();
    if (names == DatabaseWatch::Standing::LogLost
        || (names == DatabaseWatch::Standing::Halted && halt != DatabaseWatch::Halt::LogOverwritten
            && halt != DatabaseWatch::Halt::LocksLost))
        keepAndTell(window);
}

// Keeps and tells before the window it watches closes.
class BeforeClosing : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && watched->isWidgetType())
            keepAsTheCloseWill(static_cast<QWidget*>(watched));
        return false;
    }
};

} // namespace

void tellHalted(QWidget* parent)
{
    const QString path = OfflineDB::_getDatabasePath();
    switch (DatabaseWatch::halted()) {
    case DatabaseWatch::Halt::None:
        return;
    case DatabaseWatch::Halt::Damaged:
        Dialogs::stopWarning(parent, tk("warning"), tk("database_halted_damaged").arg(isolatedPath(path)), tk("ok"));
        return;
    case DatabaseWatch::Halt::LogOverwritten:
        Dialogs::stopWarning(parent, tk("warning"),
                             DatabaseWatch::mirrorReachesTheLog()
                                 ? tk("database_halted_log_overwritten_kept").arg(isolatedPath(SideFiles::logOf(path)))
                                 : tk("database_halted_log_overwritten")
                                       .arg(isolatedPath(SideFiles::logOf(path)), isolatedPath(path)),
                             tk("ok"));
        return;
    case DatabaseWatch::Halt::LocksLost:
        Dialogs::stopWarning(parent, tk("warning"), tk("database_halted_locks_lost").arg(isolatedPath(path)), tk("ok"));
        return;
    case DatabaseWatch::Halt::LogReplaced:
    case DatabaseWatch::Halt::Moved:
        break;
    }
    keepAndTell(parent);
}

QString tellFileGone(QWidget* parent)
{
    QString said = keepAndDescribe(parent);
    if (said.isEmpty())
        said = withReason(tk("database_import_failed"), tk("database_not_found"));
    warnStopped(parent, said);
    return said;
}

void tellKeptAtRefusal(QWidget* parent)
{
    const DatabaseWatch::Halt halt = DatabaseWatch::halted();
    if (halt == DatabaseWatch::Halt::Moved || halt == DatabaseWatch::Halt::LogReplaced)
        keepAndTell(parent);
}

void keepBeforeClosing(QWidget* window)
{
    window->installEventFilter(new BeforeClosing(window));
}

} // namespace DatabaseProblem
