#pragma once
#include "core/database/FileId.h"

#include <QByteArray>
#include <QString>

#include <optional>

// What the database file is as the application last left it: taken after
// each of the application's own syncs of it (a checkpoint's end), with
// whether a write of it has begun since (a checkpoint under way, which a
// kill cuts short between two marks). The log's mirror belongs to the file
// of its mark, wherever that file is now: a file moved keeps its size, time
// of change and header; one written since (by another program, a backup
// copied over it, a new file at its inode) has others.
namespace FileMark {

struct Mark {
    QString path; // where it was
    FileId file;
    qint64 size = 0;
    qint64 changedNs = 0;  // time of its last change
    quint32 counter = 0;   // the change counter of its header
    bool writing = false;  // a write of it began after this mark was taken

    // The same file as it was marked: the same bytes by size, time of change
    // and header, whatever its name or inode now.
    bool sameAs(const Mark& now) const;
};

// The file open as fd, named path.
std::optional<Mark> ofDescriptor(int fd, const QString& path);
// The file at path now (read by a descriptor of its own: only before
// anything of the process has the file open).
std::optional<Mark> ofPath(const QString& path);

QByteArray encode(const Mark& mark);
std::optional<Mark> decode(const QByteArray& bytes);

} // namespace FileMark
