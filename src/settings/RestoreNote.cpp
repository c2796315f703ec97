/*
 * Keeps a small JSON note beside the database, under the database's own name plus a suffix. write
 * reports success once the staged copy, the note and the folder are synced, so files should be
 * moved after it returns. read gives none for a note it can't use, so the caller has one case to
 * handle for missing and unusable notes.
 */
#include "settings/RestoreNote.h"

#include "core/Log.h"
#include "core/WithReason.h"
#include "i18n/I18n.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <fcntl.h>
#include <unistd.h>

namespace RestoreNote {
namespace {

const QString kKeptAs = QStringLiteral("keptAs");
const QString kChosen = QStringLiteral("chosen");

// What was written to path is on the disk.
bool synced(const QString& path, bool folder)
{
    const int fd = ::open(QFile::encodeName(path).constData(), (folder ? O_DIRECTORY : 0) | O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool done = ::fsync(fd) == 0;
    ::close(fd);
    return done;
}

} // namespace

QString pathOf(const QString& databasePath)
{
    return databasePath + QStringLiteral(".restoring");
}

Outcome write(const QString& databasePath, const QString& staged, const Note& note)
{
    const QString path = pathOf(databasePath);
    QFile file(path);
    const QByteArray text = QJsonDocument(QJsonObject{{kKeptAs, note.keptAs}, {kChosen, note.chosen}}).toJson();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size() || !file.flush())
        return Failure{withReason(tk("file_reason_note_not_written"), file.errorString())};
    file.close();
    // The folder is synced too, because a new file's name can be lost in a power cut even when its
    // contents were flushed. If one of the three fails the note is removed again, as the caller is
    // told it was not written.
    if (!synced(staged, false) || !synced(path, false) || !synced(QFileInfo(path).absolutePath(), true)) {
        QFile::remove(path);
        return Failure{tk("file_reason_note_not_written")};
    }
    return {};
}

std::optional<Note> read(const QString& databasePath)
{
    QFile file(pathOf(databasePath));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject fields = QJsonDocument::fromJson(file.readAll()).object();
    const Note note{fields.value(kKeptAs).toString(), fields.value(kChosen).toString()};
    // For /d/shop.db, /d/shop.db.old passes and /d/other.db doesn't. The folder is compared as
    // well because /d/shop.db.x/old begins rightly but lies deeper.
    const bool beside = note.keptAs.isEmpty()
        || (QFileInfo(note.keptAs).absolutePath() == QFileInfo(databasePath).absolutePath()
            && note.keptAs.startsWith(databasePath + QLatin1Char('.')));
    // Torn text parses to an empty object, so the missing key gives it away; a key that is present
    // but empty is valid.
    if (!fields.contains(kKeptAs) || !beside) {
        dlog(QStringLiteral("⚠️ A restore's note could not be read: ") + file.fileName());
        return std::nullopt;
    }
    return note;
}

void remove(const QString& databasePath)
{
    QFile::remove(pathOf(databasePath));
}

} // namespace RestoreNote
