#pragma once
#include <QString>

class QLabel;

// The paths of a message (isolatedPath) laid out in a word-wrapped label:
// each that its width holds stays whole on a line; only a longer one breaks,
// after a separator.
namespace WholePaths {

// At the width the label is given.
QString within(const QString& text, QLabel* label, int width);
// At its width now.
QString within(const QString& text, QLabel* label);
// The label's text laid out again whenever its width changes, for a label in
// a window that follows its layout.
void follow(QLabel* label);

} // namespace WholePaths
