#pragma once
#include "core/Result.h"

#include <QString>
#include <QStringList>

namespace SQLite { class Database; }

// The whole copies of the shop's bookings that the application kept when the
// database file left its name while it ran (MovedFile): beside the database,
// or in the folders away from it. A copy is named at every start on the file
// it was kept from (KeptFrom; whatever path reaches that file) until it is
// restored or put aside; either renames it, byte for byte, so that its name
// says which and no start takes it for one still waiting.
namespace KeptCopies {

// The copies of the database at databasePath neither restored nor put
// aside, the newest first: files under a copy's name that say they were
// kept from it.
QStringList waiting(const QString& databasePath);
// The name a copy takes once put aside; empty for a file that is no copy waiting.
QString asideName(const QString& databasePath, const QString& copy);
// Renames the copy so that no start names it again: it was restored, or the
// person put it aside. A file that is no copy waiting stays as it is. The
// name it has now.
Result<QString> markRestored(const QString& databasePath, const QString& copy);
Result<QString> putAside(const QString& databasePath, const QString& copy);
// A copy staged to be put in place loses the mark of the file it was kept
// from: the shop it becomes holds nothing of it. Throws on failure.
void dropMark(SQLite::Database& staged);

} // namespace KeptCopies
