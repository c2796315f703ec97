#pragma once
#include <QString>
#include <QStringList>

// The files SQLite keeps beside a database file, named from it: its
// write-ahead log, the log's index, and a rollback journal.
namespace SideFiles {

QString logOf(const QString& databasePath);
QString indexOf(const QString& databasePath);
QString journalOf(const QString& databasePath);
// Their suffixes: the log, its index, the journal.
const QStringList& suffixes();

} // namespace SideFiles
