#include "core/database/SideFiles.h"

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

const QStringList& suffixes()
{
    static const QStringList all = {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};
    return all;
}

} // namespace SideFiles
