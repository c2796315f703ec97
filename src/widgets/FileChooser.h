#pragma once
#include <QFileDialog>

// The application's file dialog: Qt's own, never the platform's (a GTK or
// portal dialog reads the files it lists), listing files by name and kind
// alone (NameOnlyIcons), so that nothing of the process opens the shop's
// database file, its log or its index while it lists their folder. It
// refuses to take one of them (LiveFiles) and stays open.
class FileChooser : public QFileDialog {
public:
    FileChooser(QWidget* parent, const QString& caption, const QString& filter = {});

    // Opens in the folder of path (where it is), with its name chosen when
    // it names a file (a bare name: in the working folder).
    void startAt(const QString& path);

protected:
    void accept() override;
};
