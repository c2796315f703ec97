#pragma once
#include <QString>
#include <QStringList>

#include <functional>

class QPrinter;
class QWidget;

// The modal questions the application asks (confirmations, file choices),
// behind one seam so that tests can answer them without a window manager.
namespace Dialogs {

struct FileFilter {
    QString label;          // "database"
    QStringList extensions; // {"db", "sqlite"}
};

// Yes/no confirmation; false for "no" and for a dialog closed without an answer.
bool confirm(QWidget* parent, const QString& title, const QString& body, const QString& cancelText,
             const QString& confirmText);
// One of several answers: the index of the one chosen in answers (the
// first is the default, and Escape's), or -1 for none.
int choose(QWidget* parent, const QString& title, const QString& body, const QStringList& answers);
// A message with one button to close it.
void inform(QWidget* parent, const QString& title, const QString& body, const QString& closeText);
// A warning that stops the work (bookings refused): the till's own keys
// (Enter, Return, keypad Enter, Escape, the digits) don't close it, nor reach
// a field behind it; it closes by its button, clicked (or Tab to it and
// Space). Tests answer it as inform.
void stopWarning(QWidget* parent, const QString& title, const QString& body, const QString& closeText);
// The chosen path, or an empty text when nothing was chosen. The dialog
// opens in folder when one is given. The file dialogs are FileChooser's:
// they read none of the files they list, and refuse the shop's own.
QString openFile(QWidget* parent, const QString& caption, const QList<FileFilter>& filters,
                 const QString& acceptLabel = {}, const QString& folder = {});
QString saveFile(QWidget* parent, const QString& caption, const QString& suggestedName,
                 const QList<FileFilter>& filters = {});
QString chooseDirectory(QWidget* parent, const QString& caption);
// The system print dialog, printing to a PDF file too (named through the
// file dialog above, never the shop's own file): true when the user chose to
// print. Printing installs it as its dialog; tests answer through Printing.
bool print(QWidget* parent, QPrinter& printer);

// Tests install answers; an unset answer falls back to the real dialog.
struct Answers {
    std::function<bool(const QString& title, const QString& body)> confirm;
    std::function<int(const QString& title, const QString& body, const QStringList& answers)> choose;
    std::function<void(const QString& title, const QString& body)> inform;
    std::function<QString(const QString& caption, const QString& folder)> openFile;
    std::function<QString(const QString& caption, const QString& suggestedName)> saveFile;
    std::function<QString(const QString& caption)> chooseDirectory;
};
void setTestAnswers(const Answers& answers);
void clearTestAnswers();

} // namespace Dialogs
