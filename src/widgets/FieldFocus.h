#pragma once
#include <QList>

class QLineEdit;
class QWidget;

// How a form field takes the focus: a click on its caption, and a number
// selected whenever the field is reached.
namespace FieldFocus {

// A click anywhere on area (the field's caption, icon or frame) puts the
// caret in field, not in the field that had it (or nowhere).
void clickFocuses(QWidget* area, QWidget* field);

// Marks the fields that hold a number: however one is reached (a click, Tab
// or Backtab, a form's or a till's Enter, a shortcut, the screen moving the
// focus there, the window opening on it), its number is selected, so what is
// typed replaces it ("1000.000" and 5 typed give 5, not 1000.0005). A number
// the screen puts in while the field is reached and untouched is selected too.
// A drag still selects what it covers; once the user types, clicks or moves
// the caret in the field, or the focus only comes back from another window or
// a popup, the caret stays where they left it.
void selectsNumbers(const QList<QLineEdit*>& fields);

// Puts the focus in the field with its whole text selected, also when it has
// the focus already: what is typed next replaces what it holds.
void focusWhole(QWidget* field);

} // namespace FieldFocus
