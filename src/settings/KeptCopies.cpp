/*
 * Finds the kept database copies that still belong to a given database and renames them once they
 * are dealt with. The mark table inside a copy, not its name alone, ties it to its database, and
 * the test for that is shared by the listing and both renames. A copy's state lives in its file
 * name and that table, so nothing is held in memory between calls.
 */
#include "settings/KeptCopies.h"

#include "core/Log.h"
#include "core/WithReason.h"
#include "core/database/DatabaseCheck.h"
#include "core/database/DatabaseLock.h"
#include "core/database/KeptFrom.h"
#include "core/database/MovedFile.h"
#include "i18n/I18n.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>

namespace KeptCopies {
namespace {

// The name with ".db" turned into ".<mark>.db" (".<mark>-<n>.db" when taken).
QString markedName(const QString& copy, const QString& mark)
{
    // Drops the three characters of ".db", so the name must end in it: "a.db" marked "restored"
    // gives "a.restored.db", then "a.restored-2.db".
    const QString stem = copy.chopped(3) + QLatin1Char('.') + mark;
    QString name = stem + QStringLiteral(".db");
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".db");
    return name;
}

// The database file the copy says it was kept from; empty for a file that
// says none (or is no database).
QString keptFrom(const QString& copy)
{
    try {
        SQLite::Database db = DatabaseCheck::openAsIs(copy);
        SQLite::Statement row(db, QStringLiteral("SELECT %1 FROM %2")
                                      .arg(QLatin1String(KeptFrom::kPathColumn), QLatin1String(KeptFrom::kTable))
                                      .toStdString());
        return row.executeStep() ? QString::fromStdString(row.getColumn(0).getString()) : QString();
    } catch (const std::exception&) {
        // A file that won't open or lacks the mark table throws, and so counts as naming no
        // origin.
        return {};
    }
}

bool isWaiting(const QString& databasePath, const QString& copy)
{
    const QFileInfo info(copy);
    // The name is tested first, so that unrelated files in the folder are never opened as
    // databases.
    if (!info.isFile() || !MovedFile::isCopyName(databasePath, info.fileName()))
        return false;
    // The same file whatever path names it: the one whose lock it is.
    const QString from = keptFrom(copy);
    return !from.isEmpty() && DatabaseLock::lockPath(from) == DatabaseLock::lockPath(databasePath);
}

Result<QString> renamed(const QString& databasePath, const QString& copy, const QString& mark)
{
    // A copy that isn't waiting is no failure: its path comes back unchanged.
    if (!isWaiting(databasePath, copy))
        return copy;
    const QString name = markedName(copy, mark);
    QFile file(copy);
    // QFile::rename() doesn't overwrite, so a name taken since markedName() looked gives a
    // Failure.
    if (!file.rename(name))
        return Failure{withReason(tk("kept_copy_not_renamed").arg(copy), file.errorString())};
    dlog(QStringLiteral("Kept copy ") + copy + QStringLiteral(" is now ") + name);
    return name;
}

// What orders copies by when they were kept: the time in the name, then its number.
QString orderOf(const QString& path)
{
    static const QRegularExpression kept(QStringLiteral("(\\d{8}-\\d{6})(?:-(\\d+))?\\.db$"));
    const QRegularExpressionMatch m = kept.match(path);
    const QString n = m.captured(2).isEmpty() ? QStringLiteral("1") : m.captured(2);
    // Padding makes text order follow number order: 2 becomes "000000002" and sorts before
    // "000000010". A name without a number counts as 1.
    return m.captured(1) + n.rightJustified(9, QLatin1Char('0'));
}

} // namespace

QStringList waiting(const QString& databasePath)
{
    QStringList folders{QFileInfo(databasePath).absolutePath()};
    folders << MovedFile::foldersAway();
    QSet<QString> seen;
    QStringList copies;
    for (const QString& folder : std::as_const(folders)) {
        const QString real = QFileInfo(folder).canonicalFilePath();
        // A missing folder has an empty canonical path; one reached by two paths is listed once.
        if (real.isEmpty() || seen.contains(real))
            continue;
        seen.insert(real);
        const QDir dir(folder);
        for (const QString& name : dir.entryList(QDir::Files)) {
            if (isWaiting(databasePath, dir.filePath(name)))
                copies << dir.filePath(name);
        }
    }
    // Newest first.
    std::sort(copies.begin(), copies.end(), [](const QString& a, const QString& b) { return orderOf(a) > orderOf(b); });
    return copies;
}

QString asideName(const QString& databasePath, const QString& copy)
{
    // The name putAside() would choose now; empty when the copy isn't waiting.
    return isWaiting(databasePath, copy) ? markedName(copy, QStringLiteral("put-aside")) : QString();
}

Result<QString> markRestored(const QString& databasePath, const QString& copy)
{
    return renamed(databasePath, copy, QStringLiteral("restored"));
}

Result<QString> putAside(const QString& databasePath, const QString& copy)
{
    return renamed(databasePath, copy, QStringLiteral("put-aside"));
}

void dropMark(SQLite::Database& staged)
{
    // IF EXISTS lets a database without the mark through; other SQLite errors throw to the caller.
    staged.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(KeptFrom::kTable)).toStdString());
}

} // namespace KeptCopies
