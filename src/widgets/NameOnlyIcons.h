#pragma once
#include <QAbstractFileIconProvider>

// The icons and types a file list shows, told by a file's name and kind
// alone. Qt's own provider asks QMimeDatabase, which opens and reads each
// file listed: a read of the shop's database file, its log or its index
// closes a descriptor of it, and with it every POSIX lock the process holds
// on it (SQLite's).
class NameOnlyIcons : public QAbstractFileIconProvider {
public:
    // The one every list of files uses; it outlives them all.
    static NameOnlyIcons& shared();

    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};
