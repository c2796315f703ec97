#pragma once
#include <QString>
#include <QStringList>

// The files kept beside a database file, named from it: SQLite's write-ahead
// log, the log's index and a rollback journal; and the folder in which the
// application holds a second name of the log and of the index while it runs
// (SecondNames), so that removing their names frees nothing.
namespace SideFiles {

QString logOf(const QString& databasePath);
QString indexOf(const QString& databasePath);
QString journalOf(const QString& databasePath);
QString secondNamesOf(const QString& databasePath);
// The second names in that folder.
QString secondLogOf(const QString& databasePath);
QString secondIndexOf(const QString& databasePath);
// Their suffixes: the log, its index, the journal, the second names. A move
// takes the file first and these in the reverse order, the log last.
const QStringList& suffixes();

// A name no file has: name followed by what and the time now (and a number
// when taken), for a file kept aside.
QString stampedAside(const QString& name, const QString& what);
// The file at name moved aside under such a name: the name it has now;
// empty when it could not be moved.
QString moveAside(const QString& name, const QString& what);

// Removes what is kept beside the file (the second names' folder with them);
// with removeWithFile, the file too.
void remove(const QString& databasePath);
void removeWithFile(const QString& databasePath);

} // namespace SideFiles
