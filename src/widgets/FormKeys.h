#pragma once
#include <QList>

class QWidget;

// Enter in a form never throws it away. In one of `fields` it moves the focus
// to the next (as Tab does), in the last of them to `last` (the save button);
// on a focused push button it presses that button; anywhere else it does
// nothing. No button of the dialog answers Enter by itself: Qt makes the first
// button of a dialog its default, and that is often Cancel. `dialog` may also
// be a form on a page (sign-up, a side panel): the same walk, to its button.
// Shift+Enter stays the field's own (a new line in an address or a note).
namespace FormKeys {
void walk(QWidget* dialog, const QList<QWidget*>& fields = {}, QWidget* last = nullptr);
// Focuses w and scrolls every scrolling form it sits in to show it, as Tab
// does (focus given by hand scrolls nothing).
void focusInView(QWidget* w);
} // namespace FormKeys
