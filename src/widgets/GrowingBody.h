#pragma once

class QDialog;
class QVBoxLayout;
class QWidget;

// The body of a dialog whose content grows while it is open (a preview, a
// picker): it scrolls, and the dialog grows with it as far as the screen's
// work area allows, so that what the dialog lays out after the body in
// `outer` (its buttons) stays in view. Returns the widget to fill.
namespace GrowingBody {
QWidget* add(QDialog* dialog, QVBoxLayout* outer);
} // namespace GrowingBody
