#include "settings/DatabaseFiles.h"

#include "core/database/DatabaseCheck.h"
#include "core/database/DatabaseWatch.h"
#include "core/database/FileId.h"
#include "core/database/FileStates.h"
#include "core/database/LiveFiles.h"
#include "core/database/LogMirror.h"
#include "core/Log.h"
#include "core/database/OfflineDB.h"
#include "core/Registry.h"
#include "core/Schema.h"
#include "core/database/SideFiles.h"
#include "core/database/SoleConnection.h"
#include "core/database/WholeCopy.h"
#include "core/Sql.h"
#include "core/WithReason.h"
#include "core/database/WorkerDb.h"
#include "settings/KeptCopies.h"
#include "settings/RestoreNote.h"
#include "i18n/I18n.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <filesystem>

namespace DatabaseFiles {
namespace {

Failure failure(const QString& why)
{
    return Failure{why};
}

// The reason in the language chosen; the system's own words, when any, after it.
Failure failure(const QString& why, const QString& detail)
{
    return Failure{withReason(why, detail)};
}

// The plain reason for the person at the till; SQLite's codes go to the log.
Failure failure(const std::exception& e)
{
    return Failure{sql::reasonLogged(QString(), e)};
}

std::string local(const QString& path)
{
    const QByteArray bytes = QFile::encodeName(path);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

Renamer g_renameForTests;

// Renames over the target in one step (the old target stays until then).
Outcome replaceFile(const QString& from, const QString& to)
{
    if (g_renameForTests)
        return g_renameForTests(from, to);
    std::error_code ec;
    std::filesystem::rename(local(from), local(to), ec);
    if (ec)
        return failure(QString::fromStdString(ec.message()));
    return {};
}

// Whatever is kept beside the file (SQLite's side files, the second names).
void removeSideFiles(const QString& path)
{
    SideFiles::remove(path);
}

// The file and whatever is kept beside it.
void removeWithSideFiles(const QString& path)
{
    SideFiles::removeWithFile(path);
}

QString importPath()
{
    return OfflineDB::_getDatabasePath() + QStringLiteral(".import");
}

// The file left with the rollback journal: one whole file that opens
// anywhere, with no write-ahead log beside it.
void settle(SQLite::Database& db)
{
    db.exec("PRAGMA journal_mode = DELETE");
}

// Copies from into to a piece at a time, saying how far it is (done counts
// on from `before` of `total`); stops when asked.
Outcome copyInPieces(const QString& from, const QString& to, qint64 before, qint64 total, const Progress& progress,
                     const std::atomic_bool* stop)
{
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly))
        return failure(tk("file_reason_not_read"), in.errorString());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return failure(tk("file_reason_copy_not_written"), out.errorString());
    constexpr qint64 kPiece = 4 * 1024 * 1024;
    qint64 done = before;
    for (;;) {
        if (stop && *stop)
            return failure(tk("file_reason_cancelled"));
        const QByteArray piece = in.read(kPiece);
        if (piece.isEmpty()) {
            if (!in.atEnd())
                return failure(tk("file_reason_not_read"), in.errorString());
            break;
        }
        if (out.write(piece) != piece.size())
            return failure(tk("file_reason_copy_not_written"), out.errorString());
        done += piece.size();
        if (progress)
            progress(done, total);
    }
    if (!out.flush())
        return failure(tk("file_reason_copy_not_written"), out.errorString());
    return {};
}

// Whether a file chosen for import may be read as it was found.
Outcome readable(const DatabaseCheck::Finding& found)
{
    switch (found.verdict) {
    case DatabaseCheck::Verdict::Usable:
    case DatabaseCheck::Verdict::NotWritable: // a file chosen to be copied is only read
        return {};
    case DatabaseCheck::Verdict::NotADatabase:
        return failure(tk("file_reason_not_database"));
    case DatabaseCheck::Verdict::Damaged:
        return failure(tk("file_reason_damaged"));
    case DatabaseCheck::Verdict::LogDisagrees:
        return failure(tk("database_reason_log_disagrees"));
    case DatabaseCheck::Verdict::LogWithoutFile:
        return failure(tk("database_reason_log_without_file"));
    case DatabaseCheck::Verdict::Unreadable:
        return failure(found.detail);
    case DatabaseCheck::Verdict::Foreign:
        return failure(tk("file_reason_foreign"));
    }
    return {};
}

// Copies the chosen file (and a WAL beside it, which may hold committed rows)
// and turns the copy into a rollback-journal database: the WAL is folded in
// and no side file stays. The live file itself is copied through SQLite: what
// is only in its WAL comes along, and a write meanwhile can't tear the copy.
Outcome settleCopy(const QString& chosen, const QString& incoming, const Progress& progress, const std::atomic_bool* stop)
{
    removeWithSideFiles(incoming);
    if (!QFileInfo(chosen).isFile())
        return failure(tk("file_reason_missing"));
    // The shop's own file, by whatever name it was chosen, is read through
    // SQLite (a copy by hand would let go of SQLite's locks on it), with its
    // log where its name still holds it; its log or index is no database.
    const QString live = OfflineDB::_getDatabasePath();
    if (LiveFiles::isTheFile(chosen))
        return copyDatabase(FileId::of(chosen) == FileId::of(live) ? live : chosen, incoming);
    if (LiveFiles::reaches(chosen))
        return failure(tk("file_reason_not_database"));
    const QString wal = SideFiles::logOf(chosen);
    const qint64 walSize = QFileInfo(wal).size();
    const qint64 total = QFileInfo(chosen).size() + walSize;
    if (Outcome copied = copyInPieces(chosen, incoming, 0, total, progress, stop); !copied)
        return copied;
    if (walSize > 0) {
        if (Outcome copied = copyInPieces(wal, SideFiles::logOf(incoming), total - walSize, total, progress, stop);
            !copied)
            return failure(tk("file_reason_log_not_copied"), copied.error());
    }
    if (progress)
        progress(0, 0); // folding the log in and checking: no measure of its own
    // The copy and its log are judged before the log is folded in: a log
    // written on another state of the file, or beside none, is refused.
    if (Outcome read = readable(DatabaseCheck::contents(incoming)); !read)
        return read;
    try {
        SQLite::Database db(local(incoming), SQLite::OPEN_READWRITE);
        settle(db);
        KeptCopies::dropMark(db);
    } catch (const std::exception& e) {
        return failure(e);
    }
    return {};
}

// The live file for this process alone, once its own connections are closed.
// A live file too damaged to be opened so is no one's to hold: damaged says so.
Outcome openAlone(std::unique_ptr<SQLite::Database>& alone, bool& damaged)
{
    try {
        alone = SoleConnection::open(OfflineDB::_getDatabasePath());
    } catch (const SQLite::Exception& e) {
        damaged = sql::isDamage(e.getErrorCode());
        return damaged ? Outcome{} : failure(e);
    } catch (const std::exception& e) {
        return failure(e);
    }
    if (!alone)
        return failure(tk("database_open_elsewhere"));
    return {};
}

void reloadControllers()
{
    Registry::forEachInstance([](Controller* c) { c->reloadFromDatabase(); });
}

// The live file as an import or an emptying needs it: its workers stopped
// (a report says what stopped it), every connection of this process closed,
// and the file held for this process alone (another process's connection
// would go on writing into a log removed beneath it). Afterwards the file is
// opened again, whatever happened, and every controller re-reads it.
struct FileAlone {
    SQLite::Database* connection = nullptr; // null: no live file, or a damaged one
    bool damaged = false;                   // the live file is not to be opened (see verdict)
    DatabaseCheck::Verdict verdict = DatabaseCheck::Verdict::Usable;
};

// Whether the live file is one not to be opened, nor written into: found so
// at the start, or while running. Once the open file left its name, a log
// still standing there is not the file's now at the name: the two go aside
// together, never read into each other.
DatabaseCheck::Verdict untrusted()
{
    using DatabaseCheck::Verdict;
    if (OfflineDB::state() == OfflineDB::State::Unusable) {
        const Verdict verdict = OfflineDB::problem().verdict;
        if (verdict != Verdict::NotWritable && verdict != Verdict::Unreadable)
            return verdict;
    }
    switch (DatabaseWatch::halted()) {
    case DatabaseWatch::Halt::Damaged:
        return Verdict::Damaged;
    case DatabaseWatch::Halt::Moved:
    case DatabaseWatch::Halt::LogReplaced:
    case DatabaseWatch::Halt::LogOverwritten:
        if (DatabaseCheck::logLeftBehind(OfflineDB::_getDatabasePath()))
            return liveDatabaseExists() ? Verdict::LogDisagrees : Verdict::LogWithoutFile;
        return Verdict::Usable;
    case DatabaseWatch::Halt::None:
    case DatabaseWatch::Halt::LocksLost:
        break;
    }
    return Verdict::Usable;
}

Outcome withFileAlone(WorkerDb::StopReason why, const Aside& aside,
                      const std::function<Outcome(const FileAlone&)>& work)
{
    WorkerDb::stopAll(why);
    OfflineDB::close();
    const DatabaseCheck::Verdict verdict = untrusted();
    std::unique_ptr<SQLite::Database> alone;
    FileAlone file;
    Outcome done;
    // A log without its file is what stands at the name: it goes aside too.
    if (liveDatabaseExists() || verdict == DatabaseCheck::Verdict::LogWithoutFile) {
        file.verdict = verdict;
        file.damaged = verdict != DatabaseCheck::Verdict::Usable;
        if (!file.damaged)
            done = openAlone(alone, file.damaged);
        if (file.damaged && file.verdict == DatabaseCheck::Verdict::Usable)
            file.verdict = DatabaseCheck::Verdict::Damaged;
    }
    file.connection = alone.get();
    const bool existed = liveDatabaseExists();
    if (done)
        done = aside ? aside([&] { return work(file); }) : work(file);
    alone.reset();
    // Never left on a closed handle: the new file, or the old one on failure.
    // But where no file is left at all (the old one could not be given its
    // place back), nothing is opened: an open would make an empty shop there.
    if (existed && !liveDatabaseExists()) {
        dlog(QStringLiteral("❌ No database file is left in place: nothing is opened until one is"));
        return done;
    }
    OfflineDB::reopen();
    reloadControllers();
    return done;
}

// The file and whatever SQLite keeps beside it, in the order they move: the
// file first and its log last, under names that open together. A move cut
// short at any step leaves at the old name a log without its file (refused)
// or nothing, never a file without the log that made it whole or refused.
QStringList withSideFiles()
{
    QStringList sides = SideFiles::suffixes();
    std::reverse(sides.begin(), sides.end());
    return QStringList{QString()} + sides;
}

// Whether anything of a file is at name: the file or one of its side files.
bool anyAt(const QString& name)
{
    for (const QString& suffix : withSideFiles()) {
        if (QFileInfo::exists(name + suffix))
            return true;
    }
    return false;
}

enum class Part { FileAndSides, SidesOnly };

// Moves the file and its side files (or its side files alone) to another
// name, all or none: a move that fails puts back those already moved, the
// last moved first. Nothing is moved over a file already at the new name.
Outcome moveWithSideFiles(const QString& from, const QString& to, Part part = Part::FileAndSides)
{
    QStringList moving;
    for (const QString& suffix : withSideFiles()) {
        if ((part == Part::SidesOnly && suffix.isEmpty()) || !QFileInfo::exists(from + suffix))
            continue;
        if (QFileInfo::exists(to + suffix))
            return failure(tk("file_reason_name_taken").arg(to + suffix));
        moving << suffix;
    }
    QStringList moved;
    for (const QString& suffix : std::as_const(moving)) {
        if (Outcome r = replaceFile(from + suffix, to + suffix); !r) {
            for (auto back = moved.crbegin(); back != moved.crend(); ++back)
                (void)replaceFile(to + *back, from + *back);
            return r;
        }
        moved << suffix;
    }
    return {};
}

// What a file kept aside is named for.
QString asideSuffix(DatabaseCheck::Verdict verdict)
{
    switch (verdict) {
    case DatabaseCheck::Verdict::NotADatabase:
        return QStringLiteral(".not-a-database");
    case DatabaseCheck::Verdict::Foreign:
        return QStringLiteral(".foreign");
    case DatabaseCheck::Verdict::LogDisagrees:
        return QStringLiteral(".mismatched");
    case DatabaseCheck::Verdict::LogWithoutFile:
        return QStringLiteral(".without-file");
    default:
        return QStringLiteral(".damaged");
    }
}

// A name beside the live file with nothing of a file at it: live followed by
// suffix, or, when that is taken, by the time too.
QString freeName(const QString& live, const QString& suffix)
{
    const QString named = live + suffix;
    const QString stamped = named + QLatin1Char('-') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString kept = named;
    for (int n = 1; anyAt(kept); ++n)
        kept = n == 1 ? stamped : stamped + QLatin1Char('-') + QString::number(n);
    return kept;
}

// A live file not to be opened is kept aside byte for byte, with its log and
// index, under a name of its own (see freeName): never copied through, never
// written over.
Outcome moveBeside(const QString& live, const QString& kept)
{
    if (Outcome moved = moveWithSideFiles(live, kept); !moved)
        return failure(tk("file_reason_not_kept_aside"), moved.error());
    dlog(QStringLiteral("Kept the old database aside as ") + kept);
    return {};
}

// What SQLite left beside a file whose log is already in it: removed. A log
// with rows in it is not the file's to lose, and is refused instead.
Outcome removeFoldedSideFiles(const QString& path)
{
    if (DatabaseCheck::logLeftBehind(path))
        return failure(tk("file_reason_log_not_folded"));
    removeSideFiles(path);
    return {};
}

// The staged copy takes the live file's place: what is at the name first
// goes aside to note.keptAs whole (with its log and index), or, with no
// keptAs, loses its folded side files. The note, written again before the
// first move, lets the next start finish a swap cut short; while the process
// runs, it is all or nothing (the old file given its place back), unless
// pieces could not be put back: finishLater then says the note must stay.
Outcome swapIn(const RestoreNote::Note& note, Imported& r, bool& finishLater)
{
    const QString live = OfflineDB::_getDatabasePath();
    const QString incoming = importPath();
    const QString& keptAs = note.keptAs;
    if (Outcome noted = RestoreNote::write(live, incoming, note); !noted)
        return noted;
    if (!keptAs.isEmpty()) {
        if (Outcome kept = moveBeside(live, keptAs); !kept) {
            // Pieces that could not be put back: the next start finishes the move.
            finishLater = anyAt(keptAs);
            return kept;
        }
    } else if (Outcome cleared = removeFoldedSideFiles(live); !cleared) {
        return cleared;
    }
    if (Outcome placed = replaceFile(incoming, live); !placed) {
        if (!keptAs.isEmpty() && !moveWithSideFiles(keptAs, live)) {
            finishLater = true;
            return failure(tk("file_reason_not_placed_kept").arg(keptAs), placed.error());
        }
        return failure(tk("file_reason_not_placed"), placed.error());
    }
    r.damagedKeptAs = keptAs;
    if (!keptAs.isEmpty()) {
        r.keptFile = QFileInfo::exists(keptAs) ? keptAs : QString();
        r.keptLog = DatabaseCheck::logLeftBehind(keptAs) ? SideFiles::logOf(keptAs) : QString();
    }
    return {};
}

// What a restore's note and the copy it was putting in place leave once the
// restore is over: nothing, unless a swap cut short is left to finish.
void restoreOver(bool finishLater)
{
    if (finishLater)
        return;
    RestoreNote::remove(OfflineDB::_getDatabasePath());
    removeWithSideFiles(importPath());
}

} // namespace

Outcome check(const QString& path)
{
    const DatabaseWatch::ReadingElsewhere checked;
    const QFileInfo info(path);
    if (!DatabaseCheck::logWithoutFile(path)) {
        if (!info.exists() || !info.isFile())
            return failure(tk("file_reason_missing"));
        if (DatabaseCheck::takenForEmpty(path))
            return failure(tk("file_reason_empty"));
    }
    if (Outcome read = readable(DatabaseCheck::contents(path)); !read)
        return read;
    try {
        SQLite::Database db = DatabaseCheck::openAsIs(path);
        SQLite::Statement st(db, "PRAGMA quick_check");
        QStringList answers;
        while (st.executeStep())
            answers << QString::fromUtf8(st.getColumn(0).getText());
        if (answers != QStringList{QStringLiteral("ok")}) {
            dlog(QStringLiteral("❌ Quick check of ") + path + QStringLiteral(": ") + answers.mid(0, 3).join(QStringLiteral("; ")));
            return failure(tk("file_reason_damaged"));
        }
        return {};
    } catch (const std::exception& e) {
        dlog(QStringLiteral("❌ Quick check of ") + path + QStringLiteral(": ") + sql::describe(e));
        return failure(tk("file_reason_damaged"));
    }
}

Outcome stageImport(const QString& chosenPath, const Progress& progress, const std::atomic_bool* stop)
{
    // Damage in the chosen file is that file's, not the open one's.
    const DatabaseWatch::ReadingElsewhere chosen;
    removeLeftovers();
    Outcome r = settleCopy(chosenPath, importPath(), progress, stop);
    if (r)
        r = check(importPath());
    if (!r)
        removeWithSideFiles(importPath());
    return r;
}

void dropStagedImport()
{
    removeWithSideFiles(importPath());
}

Outcome copyDatabase(const QString& sourcePath, const QString& targetPath)
{
    try {
        SQLite::Database source(local(sourcePath), SQLite::OPEN_READONLY);
        return WholeCopy::write(source, targetPath);
    } catch (const std::exception& e) {
        return failure(e);
    }
}

QString backupPath()
{
    return OfflineDB::_getDatabasePath() + QStringLiteral(".backup");
}

bool liveDatabaseExists()
{
    return QFileInfo::exists(OfflineDB::_getDatabasePath());
}

QString exportTargetRefusal(const QString& targetPath)
{
    const QFileInfo target(targetPath);
    if (target.exists() && !target.isFile())
        return tk("file_reason_target_not_file");
    return LiveFiles::reaches(targetPath) ? tk("file_reason_target_live") : QString();
}

// The names hold the file open and its log: a copy may be read through them.
static bool namesHoldTheShop()
{
    const DatabaseWatch::Standing names = DatabaseWatch::check();
    return names == DatabaseWatch::Standing::Ours || names == DatabaseWatch::Standing::Damaged;
}

bool canExport()
{
    return liveDatabaseExists() || !namesHoldTheShop();
}

Outcome exportTo(const QString& targetPath)
{
    removeLeftovers();
    const QString live = OfflineDB::_getDatabasePath();
    if (!canExport())
        return failure(tk("database_not_found"));
    const QString refusal = exportTargetRefusal(targetPath);
    if (!refusal.isEmpty())
        return failure(refusal);
    // A file or log no longer at its name is copied from what the window's
    // connection holds: the name may hold another file, or none. A log's
    // name lost a moment ago is put back first.
    if (OfflineDB::state() == OfflineDB::State::Open && !namesHoldTheShop()) {
        try {
            return WholeCopy::write(OfflineDB::handle(), targetPath);
        } catch (const std::exception& e) {
            return failure(e);
        }
    }
    return copyDatabase(live, targetPath);
}

Result<Imported> importStaged(const QString& chosenPath, const Aside& aside)
{
    const QString live = OfflineDB::_getDatabasePath();
    const QString incoming = importPath();
    if (!QFileInfo::exists(incoming))
        return failure(tk("file_reason_nothing_staged"));
    // From here on a restore cut short is said at the next start.
    if (Outcome noted = RestoreNote::write(live, incoming, {QString(), chosenPath}); !noted) {
        removeWithSideFiles(incoming);
        return failure(noted.error());
    }
    bool finishLater = false;
    Imported r;
    const Outcome replaced = withFileAlone(WorkerDb::StopReason::FileReplaced, aside, [&](const FileAlone& file) -> Outcome {
        if (file.connection) {
            bool damaged = false;
            const Outcome backup = WholeCopy::write(*file.connection, backupPath(), {}, &damaged);
            if (!backup && !damaged)
                return failure(tk("file_reason_backup_not_made"), backup.error());
            r.backupMade = bool(backup);
            if (r.backupMade)
                dlog(QStringLiteral("Created backup of existing database at ") + backupPath());
        }
        const bool keep = (liveDatabaseExists() || file.damaged) && !r.backupMade;
        return swapIn({keep ? freeName(live, asideSuffix(file.verdict)) : QString(), chosenPath}, r, finishLater);
    });
    if (!replaced) {
        restoreOver(finishLater);
        return failure(replaced.error());
    }
    // The note stays until the session has ended (sessionEnded()).
    removeWithSideFiles(incoming);
    return r;
}

namespace {

enum class Cut { None, Moved, NothingMoved };

// How far the restore of a note beside the database got before it was cut
// short: None once the new file is in place (or with no note).
Cut howFar(const std::optional<RestoreNote::Note>& note)
{
    const QString live = OfflineDB::_getDatabasePath();
    if (!note || !QFileInfo::exists(importPath()))
        return Cut::None;
    const bool oldMoved = !note->keptAs.isEmpty() && anyAt(note->keptAs);
    const bool nothingAtName = !liveDatabaseExists() && !DatabaseCheck::logLeftBehind(live);
    return oldMoved || nothingAtName ? Cut::Moved : Cut::NothingMoved;
}

} // namespace

std::optional<CutRestore> restoreCutShort()
{
    const QString live = OfflineDB::_getDatabasePath();
    const std::optional<RestoreNote::Note> note = RestoreNote::read(live);
    switch (howFar(note)) {
    case Cut::Moved:
        return CutRestore{importPath(), note->keptAs, note->chosen};
    case Cut::NothingMoved:
        // Said once the old file is open (restoreNotDone()), where the file chosen is named.
        if (!note->chosen.isEmpty())
            return std::nullopt;
        dlog(QStringLiteral("A restore cut short had moved nothing yet"));
        break;
    case Cut::None:
        if (note)
            dlog(QStringLiteral("A restore cut short had ended"));
        break;
    }
    restoreOver(false);
    return std::nullopt;
}

Result<Imported> finishRestore(const CutRestore& cut)
{
    Imported r;
    bool finishLater = false;
    if (Outcome done = swapIn({cut.keptAs, cut.chosen}, r, finishLater); !done) {
        // The old file back at its name: the copy waits for another try.
        if (!finishLater)
            RestoreNote::remove(OfflineDB::_getDatabasePath());
        return failure(done.error());
    }
    removeWithSideFiles(importPath());
    return r;
}

bool placedBeforeItsSessionEnded()
{
    const std::optional<RestoreNote::Note> note = RestoreNote::read(OfflineDB::_getDatabasePath());
    return note && howFar(note) == Cut::None;
}

void sessionEnded()
{
    RestoreNote::remove(OfflineDB::_getDatabasePath());
}

std::optional<QString> restoreNotDone()
{
    const std::optional<RestoreNote::Note> note = RestoreNote::read(OfflineDB::_getDatabasePath());
    if (howFar(note) != Cut::NothingMoved || note->chosen.isEmpty())
        return std::nullopt;
    return note->chosen;
}

void forgetRestoreNotDone()
{
    restoreOver(false);
}

bool folderGone()
{
    return !QFileInfo(QFileInfo(OfflineDB::_getDatabasePath()).absolutePath()).isDir();
}

void setRenameForTests(const Renamer& rename)
{
    g_renameForTests = rename;
}

Result<QString> setLogAside()
{
    const QString live = OfflineDB::_getDatabasePath();
    const QString kept = freeName(live, QStringLiteral(".log-set-aside"));
    if (Outcome moved = moveWithSideFiles(live, kept, Part::SidesOnly); !moved)
        return failure(tk("file_reason_log_not_set_aside"), moved.error());
    LogMirror::drop(live); // the same log: no start puts it back
    dlog(QStringLiteral("Set the database's log aside as ") + SideFiles::logOf(kept));
    return SideFiles::logOf(kept);
}

Result<Imported> importFrom(const QString& chosenPath)
{
    if (Outcome staged = stageImport(chosenPath); !staged)
        return failure(staged.error());
    Result<Imported> imported = importStaged(chosenPath);
    if (imported)
        sessionEnded(); // no session here to end
    return imported;
}

Outcome flush()
{
    if (OfflineDB::state() != OfflineDB::State::Open)
        return failure(tk("file_reason_not_open"));
    // The emptying runs on a connection that keeps every other process out.
    return withFileAlone(WorkerDb::StopReason::FileEmptied, {}, [](const FileAlone& file) -> Outcome {
        if (!file.connection)
            return failure(tk("file_reason_damaged"));
        try {
            FileStates::number(*file.connection); // a commit like any other
            file.connection->exec("BEGIN");
            OfflineDB::resetDatabase(*file.connection);
            file.connection->exec("COMMIT");
        } catch (const std::exception& e) {
            dlog(QStringLiteral("❌ Database reset failed"));
            file.connection->tryExec("ROLLBACK"); // all or nothing
            return failure(e);
        }
        return {};
    });
}

void removeLeftovers()
{
    // The copy a restore cut short was putting in place waits for the start
    // to finish the restore, or to say it did not happen.
    if (!QFileInfo::exists(RestoreNote::pathOf(OfflineDB::_getDatabasePath())))
        removeWithSideFiles(importPath());
    removeWithSideFiles(WholeCopy::partOf(OfflineDB::_getDatabasePath()));
    removeWithSideFiles(WholeCopy::partOf(backupPath()));
}

} // namespace DatabaseFiles
