#pragma once
#include "documents/PageWriter.h"

#include <QList>

namespace doc {

// The column widths and the text size of a table. The columns share the width
// by their weights, but none is narrower than its widest word, so an amount,
// a quantity or a code never breaks inside: the room comes from the columns
// with some to spare (their text wraps at its blanks). When the words do not
// all fit, only those holding a digit are kept whole (a long name may break),
// and when even those are wider than the table, its text gets smaller until
// they fit.
struct TableFit {
    const Table* table = nullptr;
    QList<qreal> widths;
    qreal scale = 1; // of every text size of the table

    TextStyle headerStyle() const;
    TextStyle cellStyle(int row, int column) const;
    // A style given with a row, at the table's scale.
    TextStyle scaled(const TextStyle& style) const;
};

// The widest words of a table's columns, taken row by row, so a table whose
// rows are read from a query is fitted without holding them.
class TableMeasure {
public:
    explicit TableMeasure(const Table& table);
    // One body row; styles per column (bodyStyle where missing).
    void take(const QStringList& cells, const QList<TextStyle>& styles = {});
    TableFit fit(qreal width) const;

private:
    void takeCell(int column, const QString& text, const TextStyle& style);

    const Table* m_table;
    QList<qreal> m_words;
    QList<qreal> m_numbers;
};

TableFit fitTable(const Table& table, qreal width);

// The widest run of the text between blanks, in points (of those holding a
// digit only, with numbersOnly).
qreal widestWord(const QString& text, const TextStyle& style, bool numbersOnly = false);

} // namespace doc
