#pragma once
#include <QDateTime>
#include <QList>
#include <QString>

// The one step of the start that decides what is put back beside the
// database file before anything opens it, and why.
//
// What the application keeps of a commit it says is saved, until the file
// holds it: the log itself (synced at every commit), a second name of the
// log in its own folder beside the database (SecondNames), and the log's
// mirror in its data folder (LogMirror: every write into the log, another
// program's commits read in before the application's next write; a commit
// is said saved only after both the log's sync and the mirror's write). The
// mirror's mark (FileMark) says which file it was written on: that file's
// size, time of change and header after each of the application's own syncs
// of it, and whether a write of it had begun since.
//
// What the start compares before it plays a log into a file:
// - A log held under its second name without its own is put back at its
//   name (what was there moved aside), and judged like any log.
// - A mirror is of this file when its mark names this file's inode, this
//   file's very bytes (moved alone, its folder renamed), or this path. Where
//   the log at the name holds the mirror byte for byte, or the file alone
//   went through the mirror's last commit, nothing is put back.
// - Otherwise the mirror goes to the log's name only when the file is the
//   one its mark describes, unchanged (or changed only by the application's
//   own checkpoint that a kill cut short: the file's last state is one of the
//   mirror's). What was at the log's name is moved aside, never written over;
//   a log left at the file's earlier place is named.
// - A file changed since (another program wrote it alone, a backup copied
//   over it, a new file at its inode or its name) never has the mirror put at
//   its log's name: it opens, or is judged, as it is found, and the mirror is
//   kept beside it byte for byte and named with the bookings the file lacks.
// - A mirror of a file no longer anywhere at its own place is named, and left
//   where it is for a start at that file's new place.
namespace LogAtStart {

// A mirror the start did not put back, for the bookings it holds.
struct Unplayed {
    QString path;     // where it is now
    QString of;       // the database file it mirrored the log of
    int bookings = 0; // saved there and not in the file
    QDateTime last;   // when the last was saved
};

struct Settled {
    QString failure;     // why the start must end: something could not be put back (it stays)
    QString failurePath;
    QString otherAtLogName; // another file at the log's name, moved aside for the log held under its second name
    bool mirrorPutBack = false;
    QString displaced;   // what was at the log's name instead of the mirror put back, moved aside
    QString movedFrom;   // the file was last there: moved alone, or its folder renamed
    QString logLeftThere; // the log left at that place, as it was
    QList<Unplayed> movedAside; // mirrors of a file changed since, beside the database now
    QList<Unplayed> waiting;   // mirrors of files gone from their place, left in the data folder
};

// Before anything opens the file at databasePath (once a start holds the
// database's lock): puts back what the file's log lacks, as above.
Settled settle(const QString& databasePath);

} // namespace LogAtStart
