#include "documents/TableFit.h"

#include <QFontMetricsF>
#include <QRegularExpression>

namespace doc {
namespace {

// Text is never set below half its size: past that, words break after all.
constexpr qreal kSmallestScale = 0.5;
// Measured and laid-out widths differ by rounding.
constexpr qreal kSlack = 1;

TextStyle atScale(TextStyle style, qreal scale)
{
    style.size *= scale;
    return style;
}

qreal weightOf(const TableColumn& c)
{
    return qMax<qreal>(c.weight, 0.0001);
}

// Shares the width by weight, giving every column at least what it needs.
QList<qreal> share(const QList<TableColumn>& columns, const QList<qreal>& needs, qreal width)
{
    const int n = static_cast<int>(columns.size());
    QList<bool> atNeed(n, false);
    for (int round = 0; round <= n; ++round) {
        qreal left = width;
        qreal weights = 0;
        for (int c = 0; c < n; ++c) {
            if (atNeed[c])
                left -= needs[c];
            else
                weights += weightOf(columns[c]);
        }
        if (weights <= 0 || left <= 0)
            break;
        bool settled = true;
        for (int c = 0; c < n; ++c) {
            if (!atNeed[c] && left * weightOf(columns[c]) / weights < needs[c]) {
                atNeed[c] = true;
                settled = false;
            }
        }
        if (!settled)
            continue;
        QList<qreal> widths;
        for (int c = 0; c < n; ++c)
            widths << (atNeed[c] ? needs[c] : left * weightOf(columns[c]) / weights);
        return widths;
    }
    // The words alone are wider than the table: each column in proportion to its need.
    qreal total = 0;
    for (qreal need : needs)
        total += need;
    QList<qreal> widths;
    for (qreal need : needs)
        widths << width * need / total;
    return widths;
}

} // namespace

TextStyle TableFit::headerStyle() const
{
    return atScale(table->headerStyle, scale);
}

TextStyle TableFit::cellStyle(int row, int column) const
{
    return atScale(table->cellStyle ? table->cellStyle(row, column) : table->bodyStyle, scale);
}

qreal widestWord(const QString& text, const TextStyle& style, bool numbersOnly)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    static const QRegularExpression digit(QStringLiteral("\\d"));
    const QStringList words = text.split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return 0;
    const QFontMetricsF metrics(PageWriter::fontFor(text, style), Units::pointDevice());
    qreal widest = 0;
    for (const QString& word : words) {
        if (!numbersOnly || word.contains(digit))
            widest = qMax(widest, metrics.horizontalAdvance(word));
    }
    return widest;
}

TextStyle TableFit::scaled(const TextStyle& style) const
{
    return atScale(style, scale);
}

TableMeasure::TableMeasure(const Table& t)
    : m_table(&t)
    , m_words(t.columns.size(), 0)
    , m_numbers(t.columns.size(), 0)
{
    if (t.showHeader)
        for (int c = 0; c < t.columns.size(); ++c)
            takeCell(c, t.columns[c].title, t.headerStyle);
}

// The widest word of each column at full size, of all words and of those
// holding a digit (amounts, quantities, codes, dates).
void TableMeasure::takeCell(int c, const QString& text, const TextStyle& style)
{
    m_words[c] = qMax(m_words[c], widestWord(text, style, false));
    m_numbers[c] = qMax(m_numbers[c], widestWord(text, style, true));
}

void TableMeasure::take(const QStringList& cells, const QList<TextStyle>& styles)
{
    for (int c = 0; c < m_words.size(); ++c)
        takeCell(c, cells.value(c), c < styles.size() ? styles[c] : m_table->bodyStyle);
}

TableFit TableMeasure::fit(qreal width) const
{
    const Table& t = *m_table;
    TableFit fit;
    fit.table = &t;
    const int n = static_cast<int>(t.columns.size());
    const qreal fixedRoom = 2 * t.padding + kSlack;
    const auto needs = [&](const QList<qreal>& widest, qreal scale) {
        QList<qreal> out;
        for (qreal w : widest)
            out << w * scale + fixedRoom;
        return out;
    };
    const auto total = [](const QList<qreal>& list) {
        qreal sum = 0;
        for (qreal v : list)
            sum += v;
        return sum;
    };
    // Every word whole if it can be; else the numbers whole and long words
    // wrapped; else the numbers whole in smaller text.
    if (total(needs(m_words, 1)) <= width) {
        fit.widths = share(t.columns, needs(m_words, 1), width);
        return fit;
    }
    const qreal allNumbers = total(m_numbers);
    if (allNumbers > 0 && n * fixedRoom + allNumbers > width)
        fit.scale = qBound(kSmallestScale, (width - n * fixedRoom) / allNumbers, 1.0);
    fit.widths = share(t.columns, needs(m_numbers, fit.scale), width);
    return fit;
}

TableFit fitTable(const Table& t, qreal width)
{
    TableMeasure measure(t);
    const int n = static_cast<int>(t.columns.size());
    for (int r = 0; r < t.rows.size(); ++r) {
        QList<TextStyle> styles;
        for (int c = 0; c < n; ++c)
            styles << (t.cellStyle ? t.cellStyle(r, c) : t.bodyStyle);
        measure.take(t.rows[r], styles);
    }
    return measure.fit(width);
}

} // namespace doc
