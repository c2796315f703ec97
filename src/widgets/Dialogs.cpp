#include "widgets/Dialogs.h"

#include "core/TextRuns.h"
#include "widgets/FileChooser.h"
#include "widgets/PrintChooser.h"
#include "widgets/WholePaths.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <optional>

namespace Dialogs {
namespace {

Answers& answers()
{
    static Answers a;
    return a;
}

QString filterText(const QList<FileFilter>& filters)
{
    QStringList parts;
    for (const FileFilter& f : filters) {
        QStringList globs;
        for (const QString& e : f.extensions)
            globs << QStringLiteral("*.") + e;
        parts << f.label + QStringLiteral(" (") + globs.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return parts.join(QStringLiteral(";;"));
}

// Keys typed before a question showed (ahead, while the window was busy) are
// not its answer: until it has been on screen a moment, its keys are dropped.
// A warning that stops the work never takes the keys a sale is rung with
// either (Till::Held): the next sale keyed on neither closes it nor half-rings.
class TypedAhead : public QObject {
public:
    enum class Till { Pass, Held };
    explicit TypedAhead(QWidget* question, Till till = Till::Pass)
        : m_question(question)
        , m_till(till)
    {
        qApp->installEventFilter(this);
    }
    ~TypedAhead() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched == m_question && type == QEvent::Show && !m_shown.isValid())
            m_shown.start();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
            return false;
        if (!m_shown.isValid() || m_shown.elapsed() < kSettleMs)
            return true;
        return m_till == Till::Held && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == m_question
            && isTillKey(static_cast<QKeyEvent*>(event)->key());
    }

private:
    static bool isTillKey(int key)
    {
        return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || (key >= Qt::Key_0 && key <= Qt::Key_9);
    }

    static constexpr int kSettleMs = 300;
    QWidget* m_question;
    Till m_till;
    QElapsedTimer m_shown;
};

// Ctrl+C copies the message as it reads, without the marks that lay its
// paths out (a message box copies them otherwise).
class CopiesAsItReads : public QObject {
public:
    CopiesAsItReads(QMessageBox& box, const QString& body)
        : QObject(&box)
        , m_body(body)
    {
        box.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy))
            return false;
        QGuiApplication::clipboard()->setText(withoutLayoutMarks(m_body));
        return true;
    }

private:
    QString m_body;
};

// Shown before its loop runs, so that the paths in its text are laid out in
// the width it took.
void showKeepingPathsWhole(QMessageBox& box, const QString& body)
{
    new CopiesAsItReads(box, body);
    box.setWindowModality(Qt::ApplicationModal); // as exec() shows it
    box.show();
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        const QString fitted = WholePaths::within(body, label);
        if (fitted != body)
            box.setText(fitted);
    }
}

// A message with one button to close it; one that stops the work is closed
// by that button alone, and takes none of the till's keys.
void message(QWidget* parent, const QString& title, const QString& body, const QString& closeText, bool stopsWork)
{
    if (answers().inform) {
        answers().inform(title, body);
        return;
    }
    QMessageBox box(parent);
    box.setWindowTitle(title);
    box.setText(body);
    box.setIcon(QMessageBox::Warning);
    QPushButton* close = box.addButton(closeText, QMessageBox::AcceptRole);
    std::optional<TypedAhead> held;
    if (stopsWork) {
        close->setAutoDefault(false);
        held.emplace(&box, TypedAhead::Till::Held);
    }
    showKeepingPathsWhole(box, body);
    if (stopsWork) {
        // Not on its button: a space typed on (a product's name) doesn't close it either.
        box.setFocusPolicy(Qt::StrongFocus);
        box.setFocus();
    }
    box.exec();
}

// The path chosen in dialog, or an empty text when nothing was.
QString chosenIn(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace

void setTestAnswers(const Answers& a)
{
    answers() = a;
}

void clearTestAnswers()
{
    answers() = {};
}

bool confirm(QWidget* parent, const QString& title, const QString& body, const QString& cancelText,
             const QString& confirmText)
{
    if (answers().confirm)
        return answers().confirm(title, body);
    QMessageBox box(parent);
    box.setWindowTitle(title);
    box.setText(body);
    QPushButton* no = box.addButton(cancelText, QMessageBox::RejectRole);
    QPushButton* yes = box.addButton(confirmText, QMessageBox::AcceptRole);
    box.setDefaultButton(no);
    const TypedAhead dropped(&box);
    showKeepingPathsWhole(box, body);
    box.exec();
    return box.clickedButton() == yes;
}

int choose(QWidget* parent, const QString& title, const QString& body, const QStringList& answerTexts)
{
    if (answers().choose)
        return answers().choose(title, body, answerTexts);
    QMessageBox box(parent);
    box.setWindowTitle(title);
    box.setText(body);
    QList<QPushButton*> buttons;
    for (const QString& text : answerTexts)
        buttons << box.addButton(text, QMessageBox::ActionRole);
    if (!buttons.isEmpty()) {
        box.setDefaultButton(buttons.first());
        box.setEscapeButton(buttons.first());
    }
    const TypedAhead dropped(&box);
    showKeepingPathsWhole(box, body);
    box.exec();
    return int(buttons.indexOf(static_cast<QPushButton*>(box.clickedButton())));
}

void inform(QWidget* parent, const QString& title, const QString& body, const QString& closeText)
{
    message(parent, title, body, closeText, false);
}

void stopWarning(QWidget* parent, const QString& title, const QString& body, const QString& closeText)
{
    message(parent, title, body, closeText, true);
}

QString openFile(QWidget* parent, const QString& caption, const QList<FileFilter>& filters, const QString& acceptLabel,
                 const QString& folder)
{
    if (answers().openFile)
        return answers().openFile(caption, folder);
    FileChooser dialog(parent, caption, filterText(filters));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!acceptLabel.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, acceptLabel);
    dialog.startAt(folder);
    return chosenIn(dialog);
}

QString saveFile(QWidget* parent, const QString& caption, const QString& suggestedName,
                 const QList<FileFilter>& filters)
{
    if (answers().saveFile)
        return answers().saveFile(caption, suggestedName);
    FileChooser dialog(parent, caption, filterText(filters));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.startAt(suggestedName);
    return chosenIn(dialog);
}

QString chooseDirectory(QWidget* parent, const QString& caption)
{
    if (answers().chooseDirectory)
        return answers().chooseDirectory(caption);
    FileChooser dialog(parent, caption);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return chosenIn(dialog);
}

bool print(QWidget* parent, QPrinter& printer)
{
    PrintChooser dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace Dialogs
