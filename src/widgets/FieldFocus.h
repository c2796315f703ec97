#pragma once
#include <QList>

class QLineEdit;
class QWidget;

// What a click does to a form field.
namespace FieldFocus {

// A click anywhere on area (the field's caption, icon or frame) puts the
// caret in field, not in the field that had it (or nowhere).
void clickFocuses(QWidget* area, QWidget* field);

// Marks the fields that hold a number: a click into one selects the number,
// so what is typed replaces it ("0.00" and 80 typed give 80, not 0.0080). A
// drag still selects what it covers; Tab and the forms' Enter select it too.
void selectsNumbers(const QList<QLineEdit*>& fields);

} // namespace FieldFocus
