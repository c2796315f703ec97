#pragma once
#include <QString>

namespace SQLite { class Database; }

// Whether a database file can be used, found before anything opens it for
// writing: a file that can't be used is named and left exactly as it is.
namespace DatabaseCheck {

enum class Verdict {
    Usable,
    NotWritable,  // the file, a file SQLite keeps beside it, or its folder
    NotADatabase, // not an SQLite file at all
    Damaged,      // an SQLite file that can't be read whole (cut short, overwritten)
    Foreign,      // a sound database holding none of this application's tables
};

struct Finding {
    Verdict verdict = Verdict::Usable;
    QString path;   // the file or folder concerned
    QString detail; // the system's own words, for the log and the curious
    bool usable() const { return verdict == Verdict::Usable; }
};

// The folder, the file and the files beside it can be read and written by
// this user (a missing file only needs its folder). A side file of this user
// that a run on a read-only file left read-only gets the file's permissions
// back, so a file made writable again works.
Finding access(const QString& databasePath);

// The file as it lies on disk (no lock taken, nothing made beside it): it
// opens as SQLite, its size agrees with its header, its schema and the first
// page of each of the application's tables read, and it holds at least one
// of them. A missing or empty file is a new shop's. Reads a few pages only.
Finding contents(const QString& databasePath);

// A read-only connection to the file as it lies on disk: no lock, no
// write-ahead log or index made beside it, nothing ever written.
SQLite::Database openAsIs(const QString& path);

// How many of the application's tables the file behind db holds.
int knownTables(SQLite::Database& db);

} // namespace DatabaseCheck
