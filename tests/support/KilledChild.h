#pragma once
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A process killed in the middle of a booking: the test starts a second copy
// of its own executable running one of its slots (the child), which opens
// the same database, writes part of a booking, drops a marker and waits to be
// killed; the test then reopens the database and checks what stayed.
namespace KilledChild {

// True in the child.
bool isChild();
// In the child: the parent's working folder (empty in the parent).
QString parentsFolder();
// A new temporary folder (`name`-XXXXXX). A child that a test kills can't
// remove its folders: in the child it is made inside the parent's, which goes
// when the parent's does.
std::unique_ptr<QTemporaryDir> temporaryFolder(const QString& name);
// Parent: runs `slot` of the current test file in a child, kills it once the
// marker is down (at most 20 s) and afterMs more have passed (a child that
// goes on booking is then killed at a moment of its own), and reopens the
// database. False when the child never got there.
bool killAtMarker(const QString& slot, int afterMs = 0);
// Who the child runs as. As root, the other user is "nobody" (the child's
// files then stand for another user's by owner and permissions); as anyone
// else it is this user, and permissions alone make the files another's.
enum class As { ThisUser, OtherUser };
// The other user's ids (this process's own when it isn't root).
unsigned otherUid();
unsigned otherGid();

// Parent: runs `slot` of the current test file in a child and hands it over
// running once the marker is down (at most 20 s); null when it never got there.
// Destroying it kills the child (kill() is SIGKILL, as kill -9).
std::unique_ptr<QProcess> startUntilMarker(const QString& slot, As as = As::ThisUser);
// Parent: runs `slot` in a child to its end (at most 60 s) and hands back
// what it wrote to its standard output.
QString runToEnd(const QString& slot, As as = As::ThisUser);
// Parent: runs `slot` in a child to its end (at most 60 s); whether it ended
// by itself with status 0.
bool endsCleanly(const QString& slot);
// Child: goes into the parent's working folder.
void enter();
// Child: opens the parent's database (its working folder).
void open();
// Child: drops the marker and goes on.
void mark();
// Child: drops the marker and sleeps until killed.
void markAndWait();

} // namespace KilledChild
