/*
 * Gives a database's log and index a hard link each in a folder beside it, and restores a lost
 * name from that link. Each step is decided by FileId: a name counts only while it leads to the
 * recorded file, so names are looked up before a change and often again after it. make adds the
 * links when following begins, putBackLog and putBackIndex restore a name during the run, and
 * release, drop and dropAll take links away. atStart settles what an earlier run left, before the
 * database is opened.
 */
#include "core/database/SecondNames.h"

#include "core/database/SideFiles.h"
#include "core/Log.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace SecondNames {
namespace {

// Takes the existing name and the new one and returns 0 or an error number, as linkName does.
std::function<int(const char*, const char*)> g_linkForTests;

std::string local(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// 0, or the error number.
int linkName(const std::string& from, const std::string& to)
{
    if (g_linkForTests)
        return g_linkForTests(from.c_str(), to.c_str());
    // errno is read only after a failed call; a successful one leaves it without meaning.
    return ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// A second name of another file than the one to hold: kept, never removed
// (it may hold the only copy of some bookings).
void moveEarlierAside(const QString& secondName)
{
    if (const QString aside = SideFiles::moveAside(secondName, QStringLiteral(".earlier-")); !aside.isEmpty())
        dlog(QStringLiteral("⚠️ An earlier second name was moved aside as ") + aside);
}

// name's file under secondName too; true once secondName holds id.
bool link(const std::string& name, const QString& secondName, const FileId& id)
{
    // An empty optional never equals a FileId, so a missing second name goes on to be linked.
    const std::optional<FileId> now = FileId::of(secondName);
    if (now == id)
        return true;
    // A hard link is never made over an existing name, so another file has to leave first. If it
    // can't be moved, linkName gives EEXIST and the lookup further down decides.
    if (now)
        moveEarlierAside(secondName);
    const int error = linkName(name, local(secondName));
    // EEXIST is not yet a failure: the name may have come to hold the right file since the first
    // lookup.
    if (error != 0 && error != EEXIST) {
        dlog(QStringLiteral("⚠️ No second name for ") + QFile::decodeName(name.c_str()) + QStringLiteral(": ")
             + QString::fromLocal8Bit(std::strerror(error)));
        return false;
    }
    // The link is made by name, and another file may have been put at that name since the record
    // was taken, so success alone proves nothing.
    if (FileId::of(secondName) == id)
        return true;
    // The name changed hands meanwhile: what was linked is not ours to hold.
    if (error == 0)
        QFile::remove(secondName);
    return false;
}

// Restores name from secondName without replacing anything. With the name gone and the second one
// intact, atName is empty, the link is made and the last lookup gives Done.
PutBack putBack(const std::string& name, const QString& secondName, const std::optional<FileId>& id)
{
    // This has to come first: without an id, a missing name would compare equal to it (two empty
    // optionals) and be reported as Done.
    if (!id)
        return PutBack::NoSecondName;
    const std::optional<FileId> atName = FileId::of(name.c_str());
    if (atName == id)
        return PutBack::Done;
    if (atName)
        return PutBack::Taken;
    // Linking from a second name that now holds something else would put a wrong file at the
    // database's side.
    if (FileId::of(secondName) != id)
        return PutBack::NoSecondName;
    const int error = linkName(local(secondName), name);
    // Judged by what the name holds now, not by error, so a name restored by someone else in the
    // meantime is Done too.
    if (FileId::of(name.c_str()) == id)
        return PutBack::Done;
    return error == EEXIST ? PutBack::Taken : PutBack::NoSecondName;
}

// secondName at name, and only there: link, or a rename that replaces nothing.
bool moveBack(const QString& secondName, const QString& name)
{
    // Linking before removing means the file has a name at every moment in between.
    if (linkName(local(secondName), local(name)) == 0) {
        QFile::remove(secondName);
        return true;
    }
    // For file systems that take no links. atStart builds its failure text from the errno this
    // leaves, so nothing may come between the two.
    return ::renameat2(AT_FDCWD, local(secondName).c_str(), AT_FDCWD, local(name).c_str(), RENAME_NOREPLACE) == 0;
}

// rmdir takes only an empty folder, so a second name still needed, or a file kept there as
// ".earlier-", keeps the folder too.
void removeFolderIfEmpty(const QString& databasePath)
{
    QDir().rmdir(SideFiles::secondNamesOf(databasePath));
}

} // namespace

bool make(const FollowedFile::Record& followed)
{
    if (!followed.log)
        return false;
    const QString folder = SideFiles::secondNamesOf(followed.path);
    if (!QDir().mkpath(folder)) {
        dlog(QStringLiteral("⚠️ No folder for the log's second name: ") + folder);
        return false;
    }
    // The log alone decides the result, since it can hold commits the database file lacks, while
    // the index can be rebuilt from it.
    const bool log = link(followed.localLog, SideFiles::secondLogOf(followed.path), *followed.log);
    if (log && followed.index)
        (void)link(followed.localIndex, SideFiles::secondIndexOf(followed.path), *followed.index);
    if (!log)
        removeFolderIfEmpty(followed.path);
    return log;
}

bool made(const FollowedFile::Record& followed)
{
    // The first test keeps a record without a log from matching a missing second name as two empty
    // optionals.
    return followed.log && FileId::of(SideFiles::secondLogOf(followed.path)) == followed.log;
}

PutBack putBackLog(const FollowedFile::Record& followed)
{
    return putBack(followed.localLog, SideFiles::secondLogOf(followed.path), followed.log);
}

PutBack putBackIndex(const FollowedFile::Record& followed)
{
    return putBack(followed.localIndex, SideFiles::secondIndexOf(followed.path), followed.index);
}

void release(const QString& databasePath, bool logInFile)
{
    const QString secondLog = SideFiles::secondLogOf(databasePath);
    const std::optional<FileId> secondId = FileId::of(secondLog);
    if (secondId) {
        const std::optional<FileId> atName = FileId::of(SideFiles::logOf(databasePath));
        // The second name is spare when the log's own name holds the same file, or when that name
        // is gone and the log's content is in the database file. If another file has the name,
        // logInFile doesn't matter and the second name stays.
        if (atName == secondId || (!atName && logInFile))
            QFile::remove(secondLog);
        else
            dlog(QStringLiteral("⚠️ The database's log stays under its second name at ") + secondLog);
    }
    QFile::remove(SideFiles::secondIndexOf(databasePath)); // SQLite makes an index anew from the log
    removeFolderIfEmpty(databasePath);
}

// Each name that still holds its file.
void removeWhereStill(const std::initializer_list<std::pair<QString, std::optional<FileId>>>& names)
{
    for (const auto& [name, id] : names) {
        // Looked up again right before the removal, so a name that has passed to another file is
        // left alone.
        if (id && FileId::of(name) == id && !QFile::remove(name))
            dlog(QStringLiteral("⚠️ Could not remove ") + name);
    }
}

void drop(const FollowedFile::Record& followed)
{
    removeWhereStill({{SideFiles::secondLogOf(followed.path), followed.log},
                     {SideFiles::secondIndexOf(followed.path), followed.index}});
    removeFolderIfEmpty(followed.path);
}

void dropAll(const FollowedFile::Record& followed)
{
    // With the second names gone as well, the files live on only through descriptors or mappings
    // still open on them.
    removeWhereStill({{SideFiles::logOf(followed.path), followed.log}, {SideFiles::indexOf(followed.path), followed.index}});
    drop(followed);
}

AtStart atStart(const QString& databasePath)
{
    AtStart r;
    const QString secondLog = SideFiles::secondLogOf(databasePath);
    const QString log = SideFiles::logOf(databasePath);
    if (const std::optional<FileId> secondId = FileId::of(secondLog)) {
        const std::optional<FileId> atName = FileId::of(log);
        // Both names lead to one file, so removing the second loses nothing.
        if (atName == secondId) {
            QFile::remove(secondLog);
        } else {
            // moveBack replaces nothing, so the log's name has to be free before it is called.
            if (atName) {
                r.movedAside = SideFiles::moveAside(log, QStringLiteral(".other-"));
                if (r.movedAside.isEmpty()) {
                    r.failure = QStringLiteral("another file at the log's name could not be moved aside");
                    return r;
                }
                dlog(QStringLiteral("⚠️ Another file was at the database's log's name: kept as ") + r.movedAside);
            }
            if (!moveBack(secondLog, log)) {
                r.failure = QString::fromLocal8Bit(std::strerror(errno));
                return r;
            }
            dlog(QStringLiteral("🔧 The database's log was under its second name alone: put back at ") + log);
        }
    }
    // Reached only once the log is settled: a failure above returns early and leaves the second
    // index and the folder as they were.
    const QString secondIndex = SideFiles::secondIndexOf(databasePath);
    if (QFile::exists(secondIndex)) {
        const QString index = SideFiles::indexOf(databasePath);
        // Another program may still read through it: its name comes back, or the second one goes.
        if (QFile::exists(index) || !moveBack(secondIndex, index))
            QFile::remove(secondIndex);
    }
    removeFolderIfEmpty(databasePath);
    return r;
}

void setLinkForTests(const std::function<int(const char*, const char*)>& link)
{
    g_linkForTests = link;
}

} // namespace SecondNames
