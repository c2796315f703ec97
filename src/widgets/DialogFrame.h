#pragma once

class QHBoxLayout;
class QVBoxLayout;
class QWidget;

// The frame of a form dialog, so that its buttons never move under the
// pointer: the fields go in a body that scrolls, the buttons in a row below
// it. When first shown the dialog takes the height its body needs, as far as
// the screen's work area allows, and keeps it: a body that grows later (a
// message of several lines) scrolls, the buttons stay where they are. The
// rows that come and go in the body (a hint, an error line, a bank row) keep
// their room while hidden (keepRoom), so that nothing in it moves either. A
// form panel on a page (beside a list) takes the same frame, with the height
// its page gives it.
//
//   const DialogFrame::Parts frame = DialogFrame::make(this);
//   auto* v = new QVBoxLayout(frame.body);   // the fields, hints and messages
//   frame.buttons->addStretch(1);            // the buttons at the end
//   frame.buttons->addWidget(cancel);
//   frame.buttons->addWidget(save);
namespace DialogFrame {

struct Parts {
    QWidget* body = nullptr;        // to give a layout and fill
    QVBoxLayout* foot = nullptr;    // above the buttons, out of the scroll (a failed save's line)
    QHBoxLayout* buttons = nullptr; // the row of buttons
};
// spare: height beyond the body's needs at the first showing, for messages
// that may appear under its fields before the body has to scroll.
Parts make(QWidget* dialog, int spare = 0);

// A row of the body that may be hidden now and shown later, or the other way:
// it keeps its room while hidden (an empty label: `lines` lines).
void keepRoom(QWidget* row, int lines = 1);

} // namespace DialogFrame
