#pragma once
#include "core/Result.h"

#include <QString>

#include <optional>

// The note a restore writes beside the database once it is confirmed, before
// the old file's backup is made, and removes once the new file is in place or
// the old one is back: what a restore cut short (the process killed, the
// power gone) was doing is read by the next start.
namespace RestoreNote {

struct Note {
    QString keptAs; // where the old file and its side files go, beside it; empty: nowhere
    QString chosen; // the file chosen to be put in place
};

QString pathOf(const QString& databasePath);
// On the disk before it returns, with the copy being put in place (staged).
Outcome write(const QString& databasePath, const QString& staged, const Note& note);
// None when there is no note, or only a torn one (written when nothing had
// moved yet), or one naming a place that is not beside the database. A note
// of an earlier version names no chosen file.
std::optional<Note> read(const QString& databasePath);
void remove(const QString& databasePath);

} // namespace RestoreNote
