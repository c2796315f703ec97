#include "widgets/FileChooser.h"

#include "core/database/LiveFiles.h"
#include "i18n/I18n.h"
#include "widgets/Dialogs.h"
#include "widgets/NameOnlyIcons.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Before the dialog is made: it picks the platform's at its making.
QWidget* withoutPlatformDialogs(QWidget* parent)
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    return parent;
}

} // namespace

FileChooser::FileChooser(QWidget* parent, const QString& caption, const QString& filter)
    : QFileDialog(withoutPlatformDialogs(parent))
{
    setOption(QFileDialog::DontUseNativeDialog);
    // Before any folder or file is given: a file chosen is looked up at once.
    setIconProvider(&NameOnlyIcons::shared());
    setWindowTitle(caption);
    if (!filter.isEmpty())
        setNameFilter(filter);
}

void FileChooser::startAt(const QString& path)
{
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    if (info.isDir()) {
        setDirectory(info.absoluteFilePath());
        return;
    }
    // A folder that isn't there leaves it where it opens, as Qt's own do.
    if (QFileInfo(info.absolutePath()).isDir())
        setDirectory(info.absolutePath());
    selectFile(info.fileName());
}

void FileChooser::accept()
{
    const QStringList chosen = selectedFiles();
    for (const QString& path : chosen) {
        if (LiveFiles::reaches(path)) {
            Dialogs::inform(this, tk("warning"), tk("file_of_the_shop"), tk("ok"));
            return;
        }
    }
    QFileDialog::accept();
}
