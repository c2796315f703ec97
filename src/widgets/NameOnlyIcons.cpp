/*
 * Gives file lists their icons and type texts from the current style and the translations, without
 * looking into a file's content. The overloads taking a file reduce it to drive, folder or file
 * first.
 */
#include "widgets/NameOnlyIcons.h"

#include "i18n/I18n.h"

#include <QApplication>
#include <QFileInfo>
#include <QStyle>

NameOnlyIcons& NameOnlyIcons::shared()
{
    // Never deleted, so models torn down late in the program can still point to it.
    static NameOnlyIcons* const one = new NameOnlyIcons();
    return *one;
}

QIcon NameOnlyIcons::icon(IconType type) const
{
    switch (type) {
    case Computer:
        return QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
    case Desktop:
        return QApplication::style()->standardIcon(QStyle::SP_DesktopIcon);
    case Trashcan:
        return QApplication::style()->standardIcon(QStyle::SP_TrashIcon);
    case Network:
        return QApplication::style()->standardIcon(QStyle::SP_DriveNetIcon);
    case Drive:
        return QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon);
    case Folder:
        return QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    case File:
        break;
    }
    return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
}

QIcon NameOnlyIcons::icon(const QFileInfo& info) const
{
    // Asked before isDir(), since a root is a directory too and would get the folder icon.
    if (info.isRoot())
        return icon(Drive);
    return icon(info.isDir() ? Folder : File);
}

QString NameOnlyIcons::type(const QFileInfo& info) const
{
    if (info.isDir())
        return tk("file_kind_folder");
    // The part after the last dot: "a.tar.gz" is told as GZ.
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? tk("file_kind_file") : tk("file_kind_of").arg(suffix.toUpper());
}
