#pragma once
#include "widgets/Dialogs.h"

#include <QList>
#include <QString>

class QWidget;

// Replaces the live database file with one the user chooses, keeping a
// ".backup" copy; offered by the login page, the settings page and the start
// (on a file it can't use, for a kept copy of the bookings, for a restore that
// did not happen). The chosen file must be an SQLite database that
// passes a quick check; otherwise, and on any failure, the live file stays as
// it was. A file put in place ends the session and the lock of the figures
// (Navigation's FilePutInPlace).
namespace DatabaseImportFlow {

// The open dialog's one type group: database files, the kept ".backup" copy among them.
QList<Dialogs::FileFilter> fileFilters();

enum class Outcome { NoFile, Cancelled, Imported, Failed };

struct Result {
    Outcome outcome = Outcome::NoFile;
    QString message; // what the message bar showed; empty when nothing was shown
    QString damagedKeptAs; // where a damaged live file was kept aside
    QString keptFile;      // what was kept of it: the file, its log with rows
    QString keptLog;
    QString backup; // where a sound live file was copied before it was replaced
};

// What was kept of the old file (aside, or its backup), said to the user.
QString describeKept(const Result& imported);

// The open dialog starts in folder; empty: where the newest copy of the
// bookings kept while running is (KeptCopies), if any. A kept copy put in
// place is named as restored. With the database's folder gone, nothing is
// asked: where its bookings are is said (DatabaseProblem::tellFileGone).
Result run(QWidget* context, const QString& folder = {});

enum class Confirmation { Ask, Given };
// The file at path put in place as run() puts the one chosen, without the
// open dialog: copied and checked again, with the progress shown, and asked
// to be confirmed unless the person already chose to put it in place.
Result importFile(QWidget* context, const QString& path, Confirmation confirmation);

} // namespace DatabaseImportFlow
