/*
 * Ties a message label to a text field, so that the first text change after a message appears
 * empties and hides it, then runs the caller's callback.
 */
#include "widgets/FieldMessage.h"

#include "widgets/DialogFrame.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace FieldMessage {
namespace {

std::function<void()> clearer(QLabel* message, std::function<void()> cleared)
{
    return [message, cleared = std::move(cleared)] {
        // With nothing shown, a keystroke ends here and cleared isn't run again. isHidden also
        // recognises a message set on a page that isn't on screen.
        if (message->isHidden() && message->text().isEmpty())
            return;
        message->clear();
        message->hide();
        if (cleared)
            cleared();
    };
}

} // namespace

void clearOnEdit(QLineEdit* field, QLabel* message, std::function<void()> cleared)
{
    DialogFrame::keepRoom(message);
    QObject::connect(field, &QLineEdit::textChanged, message, clearer(message, std::move(cleared)));
}

void clearOnEdit(QPlainTextEdit* field, QLabel* message, std::function<void()> cleared)
{
    DialogFrame::keepRoom(message);
    QObject::connect(field, &QPlainTextEdit::textChanged, message, clearer(message, std::move(cleared)));
}

} // namespace FieldMessage
