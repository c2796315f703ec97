/*
 * Finds where content sits from rendered pixels, and where characters fall from Qt's text layout,
 * so that tests can compare left-to-right with right-to-left pages. side takes the commonest
 * colour as the background, then walks in from both edges with distanceToMark, which scans whole
 * columns for a pixel that stands out. signLeftOfDigits needs no image: it compares two positions
 * from drawnX.
 */
#include "Ink.h"

#include <QApplication>
#include <QHash>
#include <QRegularExpression>
#include <QTest>
#include <QTextLayout>
#include <QWidget>

#include <cstdlib>

namespace Ink {
namespace {

bool marked(QRgb pixel, const QColor& background)
{
    // The three channel differences are added up: on white, (240, 240, 240) differs by 45 and
    // passes as background, (230, 230, 230) by 75 and is a mark.
    constexpr int kTolerance = 60;
    return std::abs(qRed(pixel) - background.red()) + std::abs(qGreen(pixel) - background.green())
        + std::abs(qBlue(pixel) - background.blue())
        > kTolerance;
}

bool columnMarked(const QImage& image, const QColor& background, int x)
{
    for (int y = 0; y < image.height(); ++y) {
        if (marked(image.pixel(x, y), background))
            return true;
    }
    return false;
}

} // namespace

QImage picture(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

int distanceToMark(const QImage& image, const QColor& background, int x, int step)
{
    // The distance is 0 when x itself is marked, and an x outside the image gives -1 at once.
    for (int at = x, distance = 0; at >= 0 && at < image.width(); at += step, ++distance) {
        if (columnMarked(image, background, at))
            return distance;
    }
    return -1;
}

QColor background(const QImage& image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb most = 0;
    int seen = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > seen) {
            seen = it.value();
            most = it.key();
        }
    }
    return QColor::fromRgb(most);
}

Qt::AlignmentFlag side(const QImage& image)
{
    // A few columns in from each edge: cell borders and grid lines are no content.
    constexpr int kBorder = 3;
    const QColor bg = background(image);
    const QImage inner = image.copy(kBorder, 0, image.width() - 2 * kBorder, image.height());
    const int fromLeft = distanceToMark(inner, bg, 0, 1);
    const int fromRight = distanceToMark(inner, bg, inner.width() - 1, -1);
    // A tie counts as left, and so does an image without marks, where both distances are -1.
    return fromLeft <= fromRight ? Qt::AlignLeft : Qt::AlignRight;
}

qreal drawnX(const QString& text, int index, Qt::LayoutDirection page)
{
    QTextLayout layout(text, QApplication::font());
    QTextOption option;
    option.setTextDirection(page);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Wide enough that a short text isn't wrapped, as only this one line is created.
    line.setLineWidth(10000);
    layout.endLayout();
    return line.cursorToX(index);
}

bool signLeftOfDigits(const QString& text, Qt::LayoutDirection page)
{
    static const QRegularExpression sign(QStringLiteral("[+-]"));
    static const QRegularExpression digit(QStringLiteral("\\d"));
    // The text must hold both a sign and a digit, since indexOf gives -1 for a missing one. "+PKR
    // 5.00" compares characters 0 and 5.
    return drawnX(text, int(text.indexOf(sign)), page) < drawnX(text, int(text.indexOf(digit)), page);
}

void readingSideRows()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<Qt::AlignmentFlag>("side");
    QTest::newRow("left to right") << Qt::LeftToRight << Qt::AlignLeft;
    QTest::newRow("right to left") << Qt::RightToLeft << Qt::AlignRight;
}

} // namespace Ink
