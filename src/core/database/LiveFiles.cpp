/*
 * Tells whether a path leads to the live database or a file beside it, by name or else by the file
 * now there. The names derive from WindowConnection's path, while FollowedFile's record gives the
 * ids that still match once a followed file has moved.
 */
#include "core/database/LiveFiles.h"

#include "core/database/DatabaseLock.h"
#include "core/database/FileId.h"
#include "core/database/FollowedFile.h"
#include "core/database/SideFiles.h"
#include "core/database/WindowConnection.h"

#include <QFileInfo>
#include <QStringList>

#include <optional>

namespace LiveFiles {
namespace {

// The path with its folder resolved (links followed), for comparing names of
// files that may not exist yet.
QString resolved(const QString& path)
{
    const QFileInfo info(path);
    // Empty when the folder does not exist: the absolute path, links unresolved, stands in.
    const QString dir = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (dir.isEmpty() ? info.absolutePath() : dir) + QLatin1Char('/') + info.fileName();
}

bool sameName(const QString& path, const QString& name)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString named = resolved(name);
    // resolved() leaves a link in the last part of the path alone, so a link /a/x.db to /b/y.db
    // matches the name /b/y.db only by its canonical path, which is empty when nothing is there.
    return resolved(path) == named || (!canonical.isEmpty() && canonical == named);
}

// Whether path names the file at name, or the file there now is id.
bool same(const QString& path, const std::optional<FileId>& id, const QString& name)
{
    return sameName(path, name) || (id && id == FileId::of(name));
}

} // namespace

bool isTheFile(const QString& path)
{
    const std::optional<FileId> id = FileId::of(path);
    const std::optional<FollowedFile::Record> followed = FollowedFile::get();
    return same(path, id, WindowConnection::path()) || (id && followed && *id == followed->file);
}

bool reaches(const QString& path)
{
    if (isTheFile(path))
        return true;
    const QString live = WindowConnection::path();
    QStringList beside{DatabaseLock::lockPath(live), SideFiles::secondLogOf(live), SideFiles::secondIndexOf(live)};
    for (const QString& suffix : SideFiles::suffixes())
        beside << live + suffix;
    const std::optional<FileId> id = FileId::of(path);
    for (const QString& name : std::as_const(beside)) {
        if (same(path, id, name))
            return true;
    }
    const std::optional<FollowedFile::Record> followed = FollowedFile::get();
    // Without the test of id first, a path with no file would equal a followed log or index that
    // is not there either.
    return id && followed && (id == followed->log || id == followed->index);
}

} // namespace LiveFiles
