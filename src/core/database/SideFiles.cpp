/*
 * Derives the names kept beside a database file from its path, and moves or removes what is under
 * them. suffixes is the one source of the endings: the naming functions pick from it by position
 * and remove walks all of it.
 */
#include "core/database/SideFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace SideFiles {

QString logOf(const QString& databasePath)
{
    return databasePath + suffixes().at(0);
}

QString indexOf(const QString& databasePath)
{
    return databasePath + suffixes().at(1);
}

QString journalOf(const QString& databasePath)
{
    return databasePath + suffixes().at(2);
}

QString secondNamesOf(const QString& databasePath)
{
    return databasePath + suffixes().at(3);
}

// Named for what they hold, not for the file: the folder moves with the file
// under another name and still says what is in it.
QString secondLogOf(const QString& databasePath)
{
    return secondNamesOf(databasePath) + QStringLiteral("/wal");
}

QString secondIndexOf(const QString& databasePath)
{
    return secondNamesOf(databasePath) + QStringLiteral("/shm");
}

const QStringList& suffixes()
{
    // logOf, indexOf, journalOf and secondNamesOf read positions 0 to 3, so a change of order
    // changes which file each of them names.
    static const QStringList all = {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal"),
                                    QStringLiteral("-held")};
    return all;
}

QString stampedAside(const QString& name, const QString& what)
{
    const QString base = name + what + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString free = base;
    // The plain name counts as the first, so when it is taken the next tries end in -2, then -3.
    for (int n = 2; QFile::exists(free); ++n)
        free = base + QLatin1Char('-') + QString::number(n);
    return free;
}

QString moveAside(const QString& name, const QString& what)
{
    const QString aside = stampedAside(name, what);
    // QFile::rename does not overwrite, so a file that appeared at the new name since the check
    // survives and the result is empty.
    return QFile::rename(name, aside) ? aside : QString();
}

void remove(const QString& databasePath)
{
    for (const QString& suffix : suffixes())
        QFile::remove(databasePath + suffix);
    // The loop can't remove the folder of second names, as QFile::remove takes no folders: its two
    // files go first, then rmdir can.
    QFile::remove(secondLogOf(databasePath));
    QFile::remove(secondIndexOf(databasePath));
    QDir().rmdir(secondNamesOf(databasePath));
}

void removeWithFile(const QString& databasePath)
{
    QFile::remove(databasePath);
    remove(databasePath);
}

} // namespace SideFiles
