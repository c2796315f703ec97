#pragma once
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The message line under a form field ("Required", "Must be a number") goes
// as soon as the field's text changes, and comes back only with the next check.
// It keeps its room while hidden: nothing below it moves as it comes and goes.
namespace FieldMessage {
// `cleared` runs when a shown message goes (to drop the field's red outline).
void clearOnEdit(QLineEdit* field, QLabel* message, std::function<void()> cleared = {});
void clearOnEdit(QPlainTextEdit* field, QLabel* message, std::function<void()> cleared = {});
} // namespace FieldMessage
