#pragma once
#include <QColor>
#include <QImage>

class QWidget;

// Where a widget's picture holds marks (text, icons) on its background, read
// from the widget as drawn.
namespace Ink {

// The widget drawn into an image.
QImage picture(QWidget* widget);
// Columns between x and the nearest marked column, walking left (step -1) or
// right (step 1) from x; -1 when none is marked. A pixel marks when it differs
// from the background by more than anti-aliasing does.
int distanceToMark(const QImage& image, const QColor& background, int x, int step);
// The colour most of the image has.
QColor background(const QImage& image);
// The edge nearer to what is drawn in the image (a cell, a heading): Qt::AlignLeft or Qt::AlignRight.
Qt::AlignmentFlag side(const QImage& image);
// Where the character at `index` of a one-line text starts when the text is
// laid out on a page of that direction (x from the left).
qreal drawnX(const QString& text, int index, Qt::LayoutDirection page);
// Whether a signed amount ("+PKR 5.00", "- 5.00") laid out on a page of that
// direction shows its sign left of its digits, as an amount reads.
bool signLeftOfDigits(const QString& text, Qt::LayoutDirection page);
// The data rows of a test run on a page of each direction: "direction" (a
// Qt::LayoutDirection) and "side" (where its reading starts, a Qt::AlignmentFlag).
void readingSideRows();

} // namespace Ink
